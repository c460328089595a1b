// The promotion screen: summary, the three lists, the commission detail, transfers, the link.
#include <gtest/gtest.h>

#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/LangSupport.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "kit/FakeHttp.h"
#include "kit/ScreenTest.h"
#include "promotion/BonusScene.h"
#include "promotion/PromotionBehaviours.h"

namespace {

// Drives the promotion screen from the outside: taps go in through the test screen, requests are
// caught by a fake HTTP transport, and results are read back as texts, active flags, toasts and
// recorded URLs. The fixture installs the engine and the transport in global slots, so a test
// works on its own pair and the destructor must empty the slots again. The usual order is to open
// the scene, answer its list request and then tap. Replies are JSON bodies built by the small
// helpers below, whose own "code" tells success from refusal.
constexpr int64_t kStamp = 1700000000;

ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterPromotionBehaviours(registry);
    return registry;
}

// Builds a successful list reply. The page count is separate from the number of rows given, so a
// test can claim two pages with one record, or none at all.
MessageDict Page(MessageDict queryset, int numPages = 1) {
    return {{"code", 200}, {"queryset", std::move(queryset)}, {"page", {{"num_pages", numPages}}}};
}

// The level-one contribution is a string and the level-two one a number, so a test that shows both
// covers the two forms: "45.5" and 2 must come out as "45.5" and "2".
MessageDict Summary(const std::string& profit) {
    return {{"code", 200},
            {"profit", profit},
            {"info",
             {{"one_level_user_count", 3},
              {"one_level_contribution", "45.5"},
              {"two_level_user_count", 1},
              {"two_level_contribution", 2}}}};
}

MessageDict BonusRecord(const std::string& serial, MessageDict infos) {
    MessageDict record{{"serial_number", serial}, {"change", "12.5"}, {"create_timestamp", kStamp}};
    // Null means the key is left out altogether. An empty array or a value of the wrong type is
    // still stored, which lets the detail test tell these cases apart.
    if (!infos.is_null()) record["bonus_infos"] = std::move(infos);
    return record;
}

class BonusSceneTest : public ::testing::Test {
  protected:
    BonusSceneTest() {
        core::InstallEngine(&screen.engine);
        Net::InstallHttpTransport(http);
        // The driver gets its toast texts through this hook, and LastToast() depends on it.
        screen.driver.toastReader = [](ui::Element& root) { return core::Toast::LiveTexts(root); };
        Net::SetLanguage("English");
        // The token and invite code are stored before any scene is loaded, so the screen finds
        // them when it opens. The code reappears in the invite text and in the copied link.
        screen.settings.SetString(Keys::UserToken, "tok-1");
        screen.settings.SetString(Keys::UserInviteCode, "QWERTY");
    }
    // The body runs before the members are destroyed, so the global slots are cleared while the
    // engine and transport still exist. The language goes back to English because the transfer
    // test switches it to Portuguese and it is not held by the fixture.
    ~BonusSceneTest() override {
        Net::InstallHttpTransport(nullptr);
        core::InstallEngine(nullptr);
        Net::SetLanguage("English");
    }
    // Leaves both opening requests unanswered, which is what the tests of the loading state and of
    // reply order need.
    void OpenBonus() {
        screen.Load("Scenes/Bonus");
        screen.Frame();
    }
    // Opened with its first list shown: until then the loading overlay covers the screen.
    void OpenBonusShown() {
        OpenBonus();
        // Only the list is answered. The summary request stays open, so a test can still reply to
        // it with an amount of its choice.
        Reply("/user/promotion_users", Page(MessageDict::array()));
    }
    void Reply(const std::string& urlPart, const MessageDict& body) {
        // The transport status is 200 even when the body carries 400 or 500, so refusals are
        // tested at the level of the body's code. A failed ASSERT leaves just this helper; the
        // calling test goes on.
        ASSERT_TRUE(http->Answer(urlPart, 200, body.dump())) << "no open request for " << urlPart;
        screen.Frame();
    }
    std::string LastUrl() const {
        // Meant for use straight after a list load, with at least two requests recorded. With six
        // requests it reads index 4, and index 5 is the summary.
        return http->Request(http->Count() - 2).url;
    }  // the list, then the summary
    bool Sent(const std::string& path) const {
        // Compares whole URLs, so the query must match too, including the order of its parameters.
        for (auto& url : http->Urls())
            if (url == Net::MBasePath + path) return true;
        return false;
    }
    // Tab 0 is the members, 1 the bonus records and 2 the transfers. The new list's request is
    // still open on return.
    void OpenTab(int tab) {
        screen.Tap("recordCategoryButtons[" + std::to_string(tab) + "]");
        screen.Frame();
    }
    // Rows are addressed by position: index 0 of "tableContent" reads "tableContent/#0/text1" and
    // the two texts after it.
    std::vector<std::string> Row(const std::string& container, size_t index) const {
        std::string row = container + "/#" + std::to_string(index) + "/";
        return {screen.TextOf(row + "text1"), screen.TextOf(row + "text2"), screen.TextOf(row + "text3")};
    }
    size_t Rows(const std::string& container) const { return screen.Must(container).children().size(); }
    std::string LastToast() const {
        auto toasts = screen.driver.Toasts();
        return toasts.empty() ? "" : toasts.back();
    }
    // Adds half the height to the position, treating the position as the element's centre.
    // Comparing the edge and not the centre keeps the expected value independent of how tall the
    // list is.
    float TopEdgeOfList() const {
        ui::Element& list = screen.Must("outerContent");
        return list.localPosition.y + list.size.y / 2;
    }
    // Dereferences the scene root's behaviour without a check, so it is for use only while the
    // bonus scene is loaded.
    promotion::BonusScene& Scene() const { return *screen.engine.SceneRoot()->Get<promotion::BonusScene>(); }

    // Must stay above screen: members are initialised in declaration order, and screen is
    // constructed from this registry.
    ui::BehaviourRegistry registry = Registry();
    std::shared_ptr<testkit::FakeHttp> http = std::make_shared<testkit::FakeHttp>();
    testkit::Screen screen{registry};
};

TEST_F(BonusSceneTest, OpensOnTheLevelOneMembersWhileTheSummaryLoads) {
    OpenBonus();
    EXPECT_TRUE(Sent("/user/promotion_users?level=1&p=1&p_size=10"));
    EXPECT_TRUE(Sent("/user/my_promotion_info"));
    EXPECT_EQ(screen.TextOf("myInviteCodeText"),
              "My Invite Code\n<color=#F9A825><size=30>QWERTY</size></color>");
    // The summary has not been answered yet, so its figures show a placeholder, while the invite
    // code comes from settings and is already there.
    EXPECT_EQ(screen.TextOf("oneLevelInfoText"), "Total people: loading\nContribution: ₹ loading");
    EXPECT_EQ(screen.TextOf("bonusValueText"), "");
    EXPECT_EQ(screen.driver.Get("levelDropdown")->options,
              (std::vector<std::string>{"One level", "Two level"}));
    EXPECT_EQ(screen.TextOf("tableTitleText"), "Promotion Members");
    EXPECT_EQ(screen.TextOf("tableHeaderTexts[0]"), "Member");
    EXPECT_FALSE(screen.IsActive("tableHeaderTexts[3]"));
    EXPECT_FALSE(screen.IsActive("bonusDetailPanel"));
    EXPECT_FALSE(screen.IsActive("dialog"));
    EXPECT_FLOAT_EQ(TopEdgeOfList(), -120);

    Reply("/user/my_promotion_info", Summary("88.25"));
    EXPECT_EQ(screen.TextOf("bonusValueText"), "Bonus: <color=#F9A825><size=26>88.25</size></color>");
    EXPECT_EQ(screen.TextOf("oneLevelInfoText"), "Total people: 3\nContribution: ₹ 45.5");
    EXPECT_EQ(screen.TextOf("twoLevelInfoText"), "Total people: 1\nContribution: ₹ 2");
}

TEST_F(BonusSceneTest, TabsAndTheLevelFilterPickTheList) {
    struct Case {
        // A level above 0 is picked in the dropdown after the tab opens. 0 keeps the level the tab
        // starts with, and -1 marks the tab that has no level filter.
        int tab, level;
        std::string path, title;
        bool levelShown, fourthHeader;
        float topEdge;
    };
    // The order matters, since one screen goes through all the rows. The row {0, 0} comes right
    // after {0, 1}, so it passes only if reopening the tab drops the earlier choice of level two.
    const std::vector<Case> cases{
        {1, 0, "/user/profit_transactions?level=1&p=1&p_size=10", "Bonus Record", true, true, -120},
        {1, 1, "/user/profit_transactions?level=2&p=1&p_size=10", "Bonus Record", true, true, -120},
        {2, -1, "/user/profit_transfers?p=1&p_size=10", "Apply to balance", false, false, -75},
        {0, 1, "/user/promotion_users?level=2&p=1&p_size=10", "Promotion Members", true, false, -120},
        {0, 0, "/user/promotion_users?level=1&p=1&p_size=10", "Promotion Members", true, false, -120},
    };
    OpenBonusShown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Cutting at '?' gives a part shared by both levels' URLs. For {1, 1}, the tab first asks
        // for level=1, that is answered, and the selection then asks for level=2.
        const std::string list = c.path.substr(0, c.path.find('?'));
        OpenTab(c.tab);
        if (c.level > 0) {
            Reply(list, Page(MessageDict::array()));  // the tab's first page, and its overlay gone
            screen.Select("levelDropdown", c.level);
            screen.Frame();
        }
        EXPECT_EQ(LastUrl(), Net::MBasePath + c.path);
        EXPECT_EQ(http->Request(http->Count() - 1).url, Net::MBasePath + "/user/my_promotion_info");
        EXPECT_EQ(screen.TextOf("tableTitleText"), c.title);
        EXPECT_EQ(screen.IsActive("levelDropdown"), c.levelShown);
        EXPECT_EQ(screen.IsActive("levelText"), c.levelShown);
        EXPECT_EQ(screen.IsActive("tableHeaderTexts[3]"), c.fourthHeader);
        EXPECT_FLOAT_EQ(TopEdgeOfList(), c.topEdge);
        // Answering the list takes the loading overlay away, so the next pass can tap a tab.
        Reply(list, Page(MessageDict::array()));
    }
    // Changing tab puts the filter back on level one.
    EXPECT_EQ(screen.driver.Get("levelDropdown")->value, 0);
}

TEST_F(BonusSceneTest, EachListFillsItsRows) {
    // The replies carry seconds, while the formatter takes milliseconds, hence the factor of 1000.
    const std::string date = Utils::FormatDateFromMilliseconds(kStamp * 1000);
    OpenBonus();
    Reply("/user/promotion_users", Page({{{"id", 7},
                                          {"mobile", "9800000001"},
                                          {"first_recharge_price", "100"},
                                          {"one_level_user_count", 2},
                                          {"two_level_user_count", 3},
                                          {"create_timestamp", kStamp}}}));
    // The number of promoted people is the sum of both levels: 2 + 3 = 5.
    EXPECT_EQ(Row("tableContent", 0),
              (std::vector<std::string>{"ID: 7\nMobile: 9800000001",
                                        "First recharge: 100\nNumbers of promote: 5", date}));
    EXPECT_FALSE(screen.IsActive("tableContent/#0/buttonGroup"));

    OpenTab(1);
    Reply("/user/profit_transactions", Page({BonusRecord("S-1", MessageDict::array())}));
    EXPECT_EQ(Row("tableContent", 0), (std::vector<std::string>{"S-1", "+12.5", date}));
    EXPECT_TRUE(screen.IsActive("tableContent/#0/buttonGroup"));

    OpenTab(2);
    // One price is a string and the other a number, and the two status words must be turned into
    // readable labels.
    Reply("/user/profit_transfers",
          Page({{{"price", "30.5"}, {"status", "Wait"}, {"create_timestamp", kStamp}},
                {{"price", 10}, {"status", "Success"}, {"create_timestamp", kStamp}}}));
    EXPECT_EQ(Row("tableContent", 0), (std::vector<std::string>{"30.5", "Waiting for review", date}));
    EXPECT_EQ(Row("tableContent", 1)[1], "Completed");
    EXPECT_FALSE(screen.IsActive("tableContent/#1/buttonGroup"));

    // A page with no pages at all: both buttons stay unusable.
    Scene().LoadListData(2, 1);
    screen.Frame();
    Reply("/user/profit_transfers", Page(MessageDict::array(), 0));
    EXPECT_EQ(screen.TextOf("pageInfoText"), "Page 1 of 0");
    EXPECT_FALSE(screen.Must("prevButton").Get<ui::Button>()->interactable);
    EXPECT_FALSE(screen.Must("nextButton").Get<ui::Button>()->interactable);
}

TEST_F(BonusSceneTest, TheDetailNamesTheGameOfEachCommission) {
    struct Case {
        std::string category, label;
    };
    // Two categories may share a label, as "P" and "E" do, and one without a label of its own,
    // "mines", is shown as it came.
    const std::vector<Case> cases{{"P", "Rez Ez"},
                                  {"E", "Rez Ez"},
                                  {"zoroz", "ZO Roz"},
                                  {"zaruzudo", "Zaruz Udo"},
                                  {"dodivuzez", "Dodivu Zez"},
                                  {"rozadove", "Didodo Za"},
                                  {"aviator", "Aviator"},
                                  {"BFFR", "Bonus from first recharge"},
                                  {"mines", "mines"}};
    MessageDict infos = MessageDict::array();
    for (const Case& c : cases)
        infos.push_back({{"nick_name", "n-" + c.category}, {"category", c.category}, {"money", "1.5"}});
    OpenBonusShown();
    OpenTab(1);
    Reply("/user/profit_transactions",
          Page({BonusRecord("S-1", infos), BonusRecord("S-2", nullptr), BonusRecord("S-3", "not a list")}));
    screen.Tap("tableContent/#0/viewDetailButton");
    ASSERT_TRUE(screen.IsActive("bonusDetailPanel"));
    // Stops the test on a wrong count, because the loop below reads a row for each case.
    ASSERT_EQ(Rows("bonusDetailContent"), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Row("bonusDetailContent", i),
                  (std::vector<std::string>{"n-" + cases[i].category, cases[i].label, "1.5"}));

    for (const char* row : {"tableContent/#1/viewDetailButton", "tableContent/#2/viewDetailButton"}) {
        // The first pass closes a panel that holds nine rows. Finding none after the next opening
        // shows that the old rows are cleared even when the record has no usable list.
        screen.Tap("closeBonusDetailButton");
        EXPECT_FALSE(screen.IsActive("bonusDetailPanel"));
        screen.Tap(row);
        screen.Frame();
        EXPECT_TRUE(screen.IsActive("bonusDetailPanel")) << row;
        EXPECT_EQ(Rows("bonusDetailContent"), 0u) << row;
    }
}

TEST_F(BonusSceneTest, TheTransferTakesTheWholeCommissionWithAPointForTheServer) {
    // Portuguese writes the decimal with a comma, so the field shows "12,5" while the request must
    // still carry "12.5".
    Net::SetLanguage("Portuguese");
    OpenBonusShown();
    Reply("/user/my_promotion_info", Summary("12.5"));
    screen.Tap("applyToBalanceButton");
    ASSERT_TRUE(screen.IsActive("dialog"));
    EXPECT_TRUE(screen.IsActive("dialogBg"));
    // The amount is still empty here, so the submit ends in a toast asking for one.
    screen.Tap("applySubmitButton");
    EXPECT_EQ(LastToast(), LangSupport::GetText("Please enter amount"));

    screen.Tap("applyAllButton");
    EXPECT_EQ(screen.TextOf("applyAmountInput"), "12,5");
    screen.Tap("applySubmitButton");
    screen.Frame();
    EXPECT_EQ(http->Request(http->Count() - 1).body, R"({"apply_bonus":"12.5"})");
    // The server's own message is shown unchanged, and the dialog stays open so the amount can be
    // corrected.
    Reply("/user/add_profit_transfer", {{"code", 400}, {"msg", "Valor mínimo 50"}});
    EXPECT_EQ(LastToast(), "Valor mínimo 50");
    EXPECT_TRUE(screen.IsActive("dialog"));

    // Again from the transfers tab, whose list the accepted transfer reloads.
    screen.Tap("applyBackButton");
    OpenTab(2);
    Reply("/user/profit_transfers", Page(MessageDict::array()));
    Reply("/user/my_promotion_info", Summary("12.5"));
    screen.Tap("applyToBalanceButton");
    screen.Tap("applyAllButton");
    // This count is also the index the transfer request will get. If it is 7, the transfer is
    // request 7, and the + 1 below starts the comparison at request 8.
    size_t before = http->Count();
    screen.Tap("applySubmitButton");
    screen.Frame();
    Reply("/user/add_profit_transfer", {{"code", 200}});
    EXPECT_EQ(LastToast(), LangSupport::GetText("Your commission apply has been successfully submitted"));
    EXPECT_FALSE(screen.IsActive("dialog"));
    EXPECT_FALSE(screen.IsActive("dialogBg"));
    std::vector<std::string> urls = http->Urls();
    std::vector<std::string> after(urls.begin() + static_cast<long>(before) + 1, urls.end());
    // Exactly two reloads follow, the summary before the list. That is the reverse of an ordinary
    // list load, so LastUrl() would read the wrong one here.
    EXPECT_EQ(after, (std::vector<std::string>{Net::MBasePath + "/user/my_promotion_info",
                                               Net::MBasePath + "/user/profit_transfers?p=1&p_size=10"}));
}

TEST_F(BonusSceneTest, TheInvitationLinkGoesOnTheClipboard) {
    for (const std::string& domain : {std::string(""), std::string("play.example.org")}) {
        screen.settings.SetString(Keys::AppDomain, domain);
        OpenBonusShown();
        screen.Tap("copyInviteCodeButton");
        std::string origin = domain.empty() ? Net::MBasePath : "https://" + domain;
        EXPECT_EQ(screen.platform.Clipboard(), origin + "/#/register?r_code=QWERTY");
        EXPECT_EQ(LastToast(), "The invite link has been copied");
    }
}

TEST_F(BonusSceneTest, RefusedRepliesLeaveWhatIsShown) {
    OpenBonus();
    Reply("/user/my_promotion_info", Summary("5"));
    Reply("/user/promotion_users", Page({{{"id", 1}, {"mobile", "1"}}}, 2));
    // Asks for page 2, which is then refused. The page text must still say page 1, so the page
    // shown changes on a good reply and not on the request.
    Scene().LoadListData(0, 2);
    screen.Frame();
    Reply("/user/promotion_users", {{"code", 500}});
    Reply("/user/my_promotion_info", {{"code", 500}});
    EXPECT_EQ(Rows("tableContent"), 1u);
    EXPECT_EQ(screen.TextOf("pageInfoText"), "Page 1 of 2");
    EXPECT_EQ(screen.TextOf("bonusValueText"), "Bonus: <color=#F9A825><size=26>5</size></color>");
    // The refusals are also silent: neither the list nor the summary raises a toast.
    EXPECT_TRUE(screen.driver.Toasts().empty());
}

TEST_F(BonusSceneTest, BackReturnsToTheLobby) {
    OpenBonusShown();
    screen.Tap("backButton");
    // Lets screen time pass after the tap before the scene name is read.
    screen.Advance(0.4);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

}  // namespace

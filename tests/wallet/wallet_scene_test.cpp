// The wallet screen: balance, the three paged records, their wording, and the dialogs over them.
#include "WalletTest.h"
#include "core/LangSupport.h"
#include "core/Utils.h"
#include "wallet/RechargeDialog.h"
#include "wallet/WalletScene.h"
#include "wallet/WithdrawDialog.h"

namespace wallettest {
namespace {

// In seconds, as the server sends it. The expected date below multiplies it by 1000, because the
// formatter takes milliseconds.
constexpr int64_t kStamp = 1700000000;

// The page count is independent of the records, so an empty list can still claim three pages. That
// is enough for the paging tests, which never look at rows.
MessageDict Page(MessageDict queryset, int numPages) {
    return {{"code", 200}, {"queryset", std::move(queryset)}, {"page", {{"num_pages", numPages}}}};
}

// Nothing is opened in advance here, so a test can set the language first or inspect the very
// first requests of the screen.
class WalletSceneTest : public WalletTest {
  protected:
    void OpenWallet() {
        screen.Load("Scenes/Wallet");
        screen.Frame();
    }
    // Opened with its first page shown: until then the loading overlay covers the screen.
    void OpenWalletShown() {
        OpenWallet();
        Reply("/user/recharges", Page(MessageDict::array(), 1));
    }
    // The texts of row `index` of the table.
    std::vector<std::string> Row(size_t index) const {
        // Rows are addressed by position, so row 0 has its first cell at "tableContent/#0/text1".
        std::string row = "tableContent/#" + std::to_string(index) + "/";
        return {screen.TextOf(row + "text1"), screen.TextOf(row + "text2"), screen.TextOf(row + "text3")};
    }
    // array() makes the list of one explicit, since bare braces around a single JSON value can be
    // read as that value itself.
    void ShowOneRecord(const std::string& list, const MessageDict& record) {
        Reply(list, Page(MessageDict::array({record}), 1));
    }
    // Gives the tests the scene object itself, for loading a page that the buttons would not offer
    // at that moment.
    wallet::WalletScene& Scene() const { return *screen.engine.SceneRoot()->Get<wallet::WalletScene>(); }
    // The tabs are numbered 0 for recharges, 1 for withdrawals and 2 for transactions. A tap needs
    // the overlay gone, so the previous list has to be answered before the next tab is opened.
    void OpenTab(int tab) {
        screen.Tap("recordCategoryButtons[" + std::to_string(tab) + "]");
        screen.Frame();
    }
};

TEST_F(WalletSceneTest, OpensOnTheRechargeRecordsWithTheStoredBalance) {
    OpenWallet();
    EXPECT_EQ(http->Request(0).url, Net::MBasePath + "/user/recharges?p=1&p_size=10");
    EXPECT_TRUE(Open("/user/get_balance"));
    EXPECT_TRUE(LoadingShown());
    // The balance request is still open at this point, so the figure on screen is the stored one
    // and not an answer from the server.
    EXPECT_EQ(screen.TextOf("balanceValueText"), "Balance: <color=#F9A825><size=26>₹ 250.5</size></color>");
    EXPECT_EQ(screen.TextOf("tableTitleText"), "Recharge Record");
    EXPECT_EQ(screen.TextOf("tableHeaderTexts[2]"), "Created at");
    EXPECT_EQ(Sprite("recordCategoryButtons[0]"), "tab_selected");
    EXPECT_EQ(Sprite("recordCategoryButtons[1]"), "tab_normal");

    // The price may arrive as a number or as a string, and both are shown without change: 500 and
    // "99.5".
    Reply("/user/recharges", Page({{{"price", 500}, {"status", "Success"}, {"create_timestamp", kStamp}},
                                   {{"price", "99.5"}, {"status", "Wait"}, {"create_timestamp", kStamp}}},
                                  1));
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(ChildCount("tableContent"), 2u);
    EXPECT_EQ(Row(0),
              (std::vector<std::string>{"500", "Success", Utils::FormatDateFromMilliseconds(kStamp * 1000)}));
    EXPECT_EQ(Row(1)[0], "99.5");

    // The reply updates the text and the stored value together, so the next visit starts from
    // 1200.75.
    Reply("/user/get_balance", {{"code", 200}, {"balance", "1200.75"}});
    EXPECT_EQ(screen.TextOf("balanceValueText"), "Balance: <color=#F9A825><size=26>₹ 1200.75</size></color>");
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "1200.75");

    // A refused balance changes nothing.
    OpenTab(1);
    Reply("/user/get_balance", {{"code", 500}, {"balance", "0"}});
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "1200.75");
}

TEST_F(WalletSceneTest, EachTabRequestsItsListAndShowsItsTitles) {
    struct Case {
        int tab;
        std::string path, title, firstHeader, thirdHeader;
    };
    // The recharge tab comes last because the screen already opens on it; in this order it is
    // reached by a real switch like the other two.
    const std::vector<Case> cases{
        {1, "/user/withdrawals?p=1&p_size=10", "Withdraw Record", "Amount", "Created at"},
        {2, "/user/transactions?p=1&p_size=10", "Transaction Record", "Change", "Changed at"},
        {0, "/user/recharges?p=1&p_size=10", "Recharge Record", "Amount", "Created at"},
    };
    OpenWallet();
    Reply("/user/recharges", Page(MessageDict::array(), 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The count before the tap is also the index of the first request after it: the list comes
        // at that index and the balance right behind it.
        size_t before = http->Count();
        OpenTab(c.tab);
        ASSERT_EQ(http->Count(), before + 2) << "one list and one balance request";
        EXPECT_EQ(http->Request(before).url, Net::MBasePath + c.path);
        EXPECT_EQ(http->Request(before + 1).url, Net::MBasePath + "/user/get_balance");
        EXPECT_EQ(screen.TextOf("tableTitleText"), c.title);
        EXPECT_EQ(screen.TextOf("tableHeaderTexts[0]"), c.firstHeader);
        EXPECT_EQ(screen.TextOf("tableHeaderTexts[2]"), c.thirdHeader);
        // Checks all three buttons, so the tab that was left must lose its highlight as well as
        // the new one gaining it.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Sprite("recordCategoryButtons[" + std::to_string(i) + "]"),
                      i == c.tab ? "tab_selected" : "tab_normal");
        // Cuts the query off, so "/user/withdrawals?p=1&p_size=10" is answered as
        // "/user/withdrawals". The answer also lifts the overlay before the next tab is tapped.
        Reply(c.path.substr(0, c.path.find('?')), Page(MessageDict::array(), 1));
    }
}

TEST_F(WalletSceneTest, PagingButtonsFollowThePageCount) {
    struct Case {
        int page, numPages;
        std::string text;
        bool prev, next;
    };
    // Back is usable from page 2 on, and forward only while the page is below the count. With a
    // count of 0, page 1 is not below it, so both stay off.
    const std::vector<Case> cases{{1, 1, "Page 1 of 1", false, false},
                                  {2, 3, "Page 2 of 3", true, true},
                                  {3, 3, "Page 3 of 3", true, false},
                                  {1, 0, "Page 1 of 0", false, false}};
    OpenWallet();
    Reply("/user/recharges", Page(MessageDict::array(), 3));
    ASSERT_EQ(screen.TextOf("pageInfoText"), "Page 1 of 3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Calls the scene directly, since the buttons could not reach each of these pages: after a
        // reply of one page in all, forward is disabled.
        Scene().LoadListData(0, c.page);
        screen.Frame();
        // The trailing "&" ends the page number, so that "p=1" cannot match a request for page 10.
        Reply("/user/recharges?p=" + std::to_string(c.page) + "&", Page(MessageDict::array(), c.numPages));
        EXPECT_EQ(screen.TextOf("pageInfoText"), c.text);
        EXPECT_EQ(Usable("prevButton"), c.prev);
        EXPECT_EQ(Usable("nextButton"), c.next);
    }
}

TEST_F(WalletSceneTest, NextAndPreviousStepThroughThePagesOfTheCurrentTab) {
    OpenWalletShown();
    OpenTab(2);
    Reply("/user/transactions?p=1&", Page(MessageDict::array(), 3));
    screen.Tap("nextButton");
    screen.Frame();
    Reply("/user/transactions?p=2&", Page(MessageDict::array(), 3));
    screen.Tap("nextButton");
    screen.Frame();
    Reply("/user/transactions?p=3&", Page(MessageDict::array(), 3));
    EXPECT_FALSE(Usable("nextButton"));
    screen.Tap("prevButton");
    screen.Frame();
    // The first request for page 2 was answered on the way forward, so an open one must come from
    // the step back.
    EXPECT_TRUE(Open("/user/transactions?p=2&"));
}

TEST_F(WalletSceneTest, TransactionsShowTheSignAndTitleOfTheirType) {
    struct Case {
        std::string language, type;
        MessageDict change;
        std::string amount, title;
    };
    // Taken from the translation table itself, so a change of wording there does not break this
    // test. at() throws if the entry is missing.
    const std::string portugueseBuy = LangSupport::_mPrTextMap.at("ZazIz Buy");
    // The server sends the change without a sign, and the type decides it: "GU" turns 10 into
    // "-10", "GUW" turns 19.6 into "+19.6". A type the screen does not know keeps the bare amount
    // and is its own title. Portuguese changes the decimal point to a comma.
    const std::vector<Case> cases{
        {"English", "GU", 10, "-10", "ZazIz Buy"},
        {"English", "GUW", "19.6", "+19.6", "ZazIz Win"},
        {"English", "Transfer in", 5, "+5", "Transfer in"},
        {"English", "Mines Lose", 7, "-7", "Mines Lose"},
        {"English", "NEWGAME", 5, "5", "NEWGAME"},
        {"Portuguese", "GU", "10.5", "-10,5", portugueseBuy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " " + c.type);
        Net::SetLanguage(c.language);
        OpenWalletShown();
        OpenTab(2);
        ShowOneRecord("/user/transactions",
                      {{"change_balance", c.change}, {"type", c.type}, {"create_timestamp", kStamp}});
        EXPECT_EQ(Row(0)[0], c.amount);
        EXPECT_EQ(Row(0)[1], c.title);
    }
}

TEST_F(WalletSceneTest, WithdrawalsShowBothAmountsAndTheirStatusWording) {
    struct Case {
        std::string status, payout, shown;
    };
    // The review status is looked at first: while it is "Wait", even a payout of "Success" is not
    // shown, and "Reject" reads as "Fail" whatever the payout says. Only after an approved review
    // does the payout status choose the wording.
    const std::vector<Case> cases{{"Wait", "Success", "Waiting for review"},
                                  {"Success", "Wait", "Approved, watting for payout"},
                                  {"Success", "Success", "Success"},
                                  {"Success", "Fail", "Fail"},
                                  {"Reject", "Wait", "Fail"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status + "/" + c.payout);
        OpenWalletShown();
        OpenTab(1);
        ShowOneRecord("/user/withdrawals", {{"price", 100},
                                            {"actual_price", 98},
                                            {"status", c.status},
                                            {"payout_status", c.payout},
                                            {"create_timestamp", kStamp}});
        EXPECT_EQ(Row(0)[0], "100 ac:98");
        EXPECT_EQ(Row(0)[1], c.shown);
    }

    Net::SetLanguage("Portuguese");
    OpenWalletShown();
    OpenTab(1);
    // This record has no timestamp, and the amount and status cells must still be filled in.
    ShowOneRecord(
        "/user/withdrawals",
        {{"price", "100.5"}, {"actual_price", "98.5"}, {"status", "Wait"}, {"payout_status", "Wait"}});
    EXPECT_EQ(Row(0)[0], "100,5 ac:98,5");
    EXPECT_EQ(Row(0)[1], LangSupport::GetText("Waiting for review"));
    // Needed beside the line above: if the translation were missing and the lookup gave the
    // English text back, both sides there would agree and the test would pass.
    EXPECT_NE(Row(0)[1], "Waiting for review");
    EXPECT_EQ(screen.TextOf("pageInfoText"), "Página 1 de 1");
    // rfind with position 0 can match only at the very start, so this is a test for the prefix.
    EXPECT_EQ(screen.TextOf("balanceValueText").rfind("Saldo: ", 0), 0u) << screen.TextOf("balanceValueText");
}

TEST_F(WalletSceneTest, OddRepliesLeaveTheScreenUsable) {
    OpenWallet();
    // The count of 2 is what makes the forward button usable for the next step.
    Reply("/user/recharges", Page({{{"price", 1}, {"status", "Success"}, {"create_timestamp", kStamp}}}, 2));
    ASSERT_EQ(ChildCount("tableContent"), 1u);

    // A refusal keeps the rows and the page text.
    screen.Tap("nextButton");
    screen.Frame();
    Reply("/user/recharges?p=2", {{"code", 401}, {"msg", "no"}});
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(ChildCount("tableContent"), 1u);
    // Page 2 was asked for, but the number shown changes only with an accepted reply.
    EXPECT_EQ(screen.TextOf("pageInfoText"), "Page 1 of 2");
    EXPECT_TRUE(Toasts().empty());

    // No array of records: the rows go, the page text still follows the reply.
    Scene().LoadListData(0, 2);
    screen.Frame();
    Reply("/user/recharges?p=2", {{"code", 200}, {"queryset", "none"}, {"page", {{"num_pages", 2}}}});
    EXPECT_EQ(ChildCount("tableContent"), 0u);
    EXPECT_EQ(screen.TextOf("pageInfoText"), "Page 2 of 2");

    // Records with missing fields show what they have; a page without a count is taken as the last.
    Scene().LoadListData(0, 1);
    screen.Frame();
    // The string in the middle still takes up a row, which is why the third record is read at
    // index 2. Without num_pages the requested page stands in for the count, giving "Page 1 of 1"
    // and no way forward.
    Reply("/user/recharges?p=1", {{"code", 200},
                                  {"queryset", {{{"price", 7}}, "not a record", {{"status", "Wait"}}}},
                                  {"page", MessageDict::object()}});
    EXPECT_EQ(ChildCount("tableContent"), 3u);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"7", "", ""}));
    EXPECT_EQ(Row(2)[1], "Wait");
    EXPECT_EQ(screen.TextOf("pageInfoText"), "Page 1 of 1");
    EXPECT_FALSE(Usable("nextButton"));

    // A transport failure only removes the overlay.
    OpenTab(2);
    FailRequest("/user/transactions", "connection refused");
    EXPECT_FALSE(LoadingShown());
    // The three rows of the recharge list are still there although the transactions tab is now
    // open: rows are replaced by a reply, not by the tap.
    EXPECT_EQ(ChildCount("tableContent"), 3u);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Wallet");
}

TEST_F(WalletSceneTest, AnExpiredSessionReturnsToTheLogin) {
    OpenWallet();
    // This 401 is the HTTP status, and it ends the session. A code of 401 inside the body, as in
    // the test above, counts as an ordinary refusal and leaves the wallet open.
    ASSERT_TRUE(http->Answer("/user/recharges", 401, "{}"));
    screen.Frame();
    screen.Frame();
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Login");
    EXPECT_EQ(screen.settings.GetString(Keys::UserToken), "");
}

TEST_F(WalletSceneTest, DialogsOpenOverTheScreenOneOfEachKind) {
    OpenWalletShown();
    // Presses straight to the buttons: once the first dialog shows, its backdrop would take a
    // player's, and the screen itself must still keep one dialog of each kind.
    for (const char* button : {"rechargeButton", "rechargeButton", "withdrawButton"}) {
        screen.Must(button).Get<ui::Button>()->onClick.Invoke();
        screen.Frame();
    }
    size_t recharge = 0, withdraw = 0;
    for (auto& child : screen.engine.SceneRoot()->children()) {
        // The comparison adds 1 for a child that carries the dialog and 0 for one that does not.
        recharge += child->Get<wallet::RechargeDialog>() != nullptr;
        withdraw += child->Get<wallet::WithdrawDialog>() != nullptr;
    }
    EXPECT_EQ(recharge, 1u);
    EXPECT_EQ(withdraw, 1u);
    // The second press asks for the channels again even though a single deposit dialog is left, so
    // the limit is on dialogs and not on requests.
    EXPECT_EQ(CountOf("/user/channels?type=pay"), 2u);
    EXPECT_TRUE(Open("/user/channels?type=withdrawal"));
}

TEST_F(WalletSceneTest, BackPlaysTheTapAndReturnsToTheLobby) {
    OpenWalletShown();
    screen.Tap("backButton");
    ASSERT_FALSE(screen.audio.plays.empty());
    EXPECT_EQ(screen.audio.plays.back().clip, "tap");
    // The scene must not change at once: the wallet is still there after 0.2 seconds and gone by
    // 0.4.
    screen.Advance(0.2);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Wallet");
    screen.Advance(0.2);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

}  // namespace
}  // namespace wallettest

// The RozadoVe screen as a player uses it: filters, matches and their score options, the bet
// dialog, and the orders with their detail.
#include <algorithm>

#include "RozadoVeTest.h"
#include "core/LangSupport.h"
#include "core/NetConfig.h"
#include "core/Utils.h"
#include "games/rozadove/RozadoVeMatches.h"
#include "games/rozadove/RozadoVeMyOrdersDialog.h"
#include "games/rozadove/RozadoVeScene.h"
#include "wallet/RechargeDialog.h"

namespace rozadovetest {
namespace {

// Drives the RozadoVe screen through taps, typed text and canned HTTP replies, then checks the
// texts shown, the URLs asked and the bodies sent. A test usually calls Open, acts on a control,
// runs a frame and answers the request that the action made; a reply given before its request
// exists has nothing to answer. Order builds one order record and OrdersPage wraps such records in
// the paged envelope that the orders dialog reads. Balance, filters, matches and orders are
// separate requests, so the order of the replies is part of what is tested.
class RozadoVeSceneTest : public RozadoVeTest {
  protected:
    // Looks the component up on the current scene root at each call and dereferences it, so it may
    // be used only while the RozadoVe scene is the loaded one.
    rozadove::RozadoVeScene& Scene() const {
        return *screen.engine.SceneRoot()->Get<rozadove::RozadoVeScene>();
    }
    // The index is the cell's place in the grid, counted row by row with the home goals first. In
    // the full-time grid of four columns, 4 is 1-0 (4 = 1*4 + 0); in the half-time grid of three,
    // 5 is 1-2 (5 = 1*3 + 2).
    void PickOption(const std::string& panel, size_t index) {
        screen.Tap(panel + "/#" + std::to_string(index) + "/selectButton");
        screen.Frame();
    }
    // Only status "S" carries a gain (12.5); the others carry -100, even "W" and "C", whose rows
    // must not show it. A waiting order has no open_score yet. Timestamps are in seconds, which is
    // why the tests multiply kKickOff by 1000 before formatting it.
    MessageDict Order(const std::string& status, const std::string& type = "FT") {
        return {{"match_id", 11},
                {"stage_name", "Highland Cup"},
                {"home_name", "Glenrock"},
                {"away_name", "Pinecrest"},
                {"start_timestamp", kKickOff},
                {"create_timestamp", kKickOff - 3600},
                {"select_type", type},
                {"select_score", "2-1"},
                {"select_profit", 12.5},
                {"delivery", 100},
                {"fee", 0},
                {"open_score", status == "W" ? "" : "1-1"},
                {"status", status},
                {"change_amount", status == "S" ? MessageDict(12.5) : MessageDict(-100)}};
    }
    // num_pages is the total the dialog pages within, not the number of records in queryset, so a
    // test can claim three pages and send a single order.
    MessageDict OrdersPage(MessageDict queryset, int pages) {
        return {{"code", 200}, {"page", {{"num_pages", pages}}}, {"queryset", std::move(queryset)}};
    }
};

// Loads the scene by hand instead of through Open, because the steps in between are what is
// checked: which requests start together and which one waits.
TEST_F(RozadoVeSceneTest, StartsWithTheBalanceBothFiltersAndTheFirstMatch) {
    screen.Load("Scenes/RozadoVe");
    screen.Frame();
    EXPECT_TRUE(http->FindOpen("/user/get_balance") >= 0);
    EXPECT_TRUE(http->FindOpen("/rozadove/available_match_dates") >= 0);
    EXPECT_TRUE(http->FindOpen("/rozadove/available_stages") >= 0);
    EXPECT_EQ(CountOf("/rozadove/matches"), 0u) << "matches wait for the date list";
    for (const char* dialog : {"dialogBg", "selectDialog", "ruleDialog", "myOrdersDialog"})
        EXPECT_FALSE(screen.IsActive(dialog)) << dialog;

    Reply("/user/get_balance", {{"code", 200}, {"balance", "880.5"}});
    EXPECT_EQ(screen.TextOf("balanceText"), "880.5") << "as received, like every balance header";
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "880.5");

    // The leagues are answered before the dates on purpose: with the dates first, the match
    // request would already be out and the check below could not tell which list releases it.
    Reply("/rozadove/available_stages", Listed({{{"stage_id", 3}, {"stage_name", "Highland Cup"}}}));
    EXPECT_EQ(Options("leagueDropdown"), (std::vector<std::string>{"All", "Highland Cup"}));
    EXPECT_EQ(CountOf("/rozadove/matches"), 0u) << "the league list alone loads no matches";
    // The server's compact dates get dashes for display only. "All" is put in front, so entry n of
    // the drop-down is the server's entry n - 1.
    Reply("/rozadove/available_match_dates", Listed({"20270115", "20270116"}));
    EXPECT_EQ(Options("dateDropdown"), (std::vector<std::string>{"All", "2027-01-15", "2027-01-16"}));
    // "All" goes out as date=all for the dates but as stage_id=0 for the leagues.
    EXPECT_EQ(LastUrl("/rozadove/matches"), Net::MBasePath + "/rozadove/matches?t=0&date=all&stage_id=0");
    EXPECT_TRUE(LoadingShown());

    Reply("/rozadove/matches", Listed({ServerMatch(11, "Glenrock", "Pinecrest")}));
    EXPECT_FALSE(LoadingShown());
    // Drops the first five characters and keeps the next eleven: "2027-01-15 18:00:00" would give
    // "01-15 18:00", without year and seconds.
    std::string kickOff = Utils::FormatDateFromMilliseconds(kKickOff * 1000).substr(5, 11);
    EXPECT_EQ(Options("matchDropdown"), std::vector<std::string>{"[" + kickOff + "] Glenrock vs Pinecrest"});
    // Full time offers 0 to 3 goals a side, 4 * 4 = 16 cells; half time offers 0 to 2, 3 * 3 = 9.
    EXPECT_EQ(Cells("fullScoreContent"), 16u);
    EXPECT_EQ(Cells("halfScoreContent"), 9u);
    EXPECT_EQ(CellTexts("fullScoreContent", "optionText"), rozadove::ScoreLabels(3));
    EXPECT_EQ(CellTexts("halfScoreContent", "optionText"), rozadove::ScoreLabels(2));
    EXPECT_EQ(screen.TextOf("fullScoreContent/#6/profitText"), "12%");    // 1-2
    EXPECT_EQ(screen.TextOf("halfScoreContent/#1/profitText"), "20.5%");  // 0-1
}

// Each filter change sends a request built from both current choices, so the league change must
// still carry the date picked before it.
TEST_F(RozadoVeSceneTest, BothFiltersBuildTheMatchRequest) {
    Open();
    // Entry 0 is "All", so entry 2 is the second date, which goes back to the server in its
    // compact form, 20270116.
    screen.Select("dateDropdown", 2);
    screen.Frame();
    EXPECT_EQ(LastUrl("/rozadove/matches"),
              Net::MBasePath + "/rozadove/matches?t=0&date=20270116&stage_id=0");
    auto lines = screen.log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DateDropdownValueChanged: 2"), lines.end());
    // A second choice that lands before the first request's overlay is drawn.
    screen.Must("leagueDropdown").Get<ui::Dropdown>()->SetValue(2);
    screen.Frame();
    EXPECT_EQ(LastUrl("/rozadove/matches"),
              Net::MBasePath + "/rozadove/matches?t=0&date=20270116&stage_id=4");
    // Both requests are still open; each takes its own overlay away.
    Reply("/rozadove/matches", Listed(MessageDict::array()));
    // Two requests raised two overlays and one reply has taken down one. Hiding the overlay
    // outright on the first reply would fail here.
    EXPECT_TRUE(LoadingShown());
    Reply("/rozadove/matches", Listed(MessageDict::array()));
    EXPECT_FALSE(LoadingShown());
}

// Match 12 has an empty away name and is dropped. The drop-down and the stored matches must be
// filtered alike, since the chosen entry is used as an index: entry 1 has to lead to match 13, not
// 12.
TEST_F(RozadoVeSceneTest, AMatchWithoutAnAwayTeamIsLeftOutAndTheOthersKeepTheirPlaces) {
    Open(MessageDict::array({ServerMatch(11, "Glenrock", "Pinecrest"), ServerMatch(12, "Eagle Ridge", ""),
                             ServerMatch(13, "Cairnmoor", "Braeside")}));
    ASSERT_EQ(Options("matchDropdown").size(), 2u);
    EXPECT_EQ(Scene().MatchInfos()[1]["matchId"], 13);

    screen.Select("matchDropdown", 1);
    screen.Frame();
    PickOption("fullScoreContent", 4);
    EXPECT_TRUE(screen.IsActive("dialogBg"));
    EXPECT_TRUE(screen.IsActive("selectDialog"));
    EXPECT_NE(screen.TextOf("matchText").find("Cairnmoor [Home]"), std::string::npos)
        << screen.TextOf("matchText");
    screen.Type("amountInput", "50");
    screen.Tap("submitButton");
    screen.Frame();
    // The amount is sent as a number, while the match id and the profit go as strings, although
    // the match was listed with a numeric id.
    EXPECT_EQ(LastBody("/rozadove/add_user_bet_order"), (MessageDict{{"amount", 50},
                                                                     {"match_id", "13"},
                                                                     {"profit", "11"},
                                                                     {"select_score", "1-0"},
                                                                     {"select_type", "FT"}}));
}

// A 200 reply without a usable list counts as no matches, while a reply with another code leaves
// the previous matches in place. In both cases the overlay has to come down.
TEST_F(RozadoVeSceneTest, AnEmptyOrBrokenMatchListEmptiesTheDropDownAndIgnoresTheOldCells) {
    struct Case {
        const char* what;
        MessageDict reply;
        size_t entries;
    };
    std::vector<Case> cases{
        {"an empty list", Listed(MessageDict::array()), 0},
        {"no list", {{"code", 200}}, 0},
        {"not a list", Listed("none"), 0},
        {"a refusal keeps the matches", {{"code", 400}, {"msg", "no"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opens the screen afresh for each case, so that each starts from the same two matches,
        // whatever the previous reply did to the list.
        Open();
        screen.Select("dateDropdown", 1);
        screen.Frame();
        Reply("/rozadove/matches", c.reply);
        EXPECT_FALSE(LoadingShown());
        EXPECT_EQ(Options("matchDropdown").size(), c.entries);
        // The score cells stay on screen without a match and can still be pressed, so the press
        // itself has to check that a match is selected.
        EXPECT_EQ(Cells("fullScoreContent"), 16u);
        PickOption("halfScoreContent", 0);
        EXPECT_EQ(screen.IsActive("selectDialog"), c.entries > 0);
        Scene().DeactiveAllDialog();
    }
}

// Checks the rich text of the dialog, then the shortcuts, then which amounts lead to an order. The
// amount field carries over from step to step.
TEST_F(RozadoVeSceneTest, TheBetDialogShowsTheOptionAndItsAmountShortcuts) {
    Open();
    PickOption("halfScoreContent", 5);  // 1-2 at half time
    std::string kickOffTime = Utils::FormatDateFromMilliseconds(kKickOff * 1000);
    EXPECT_EQ(screen.TextOf("kickOffDateText"), "Kick-off: <color=#03A9F4>" + kickOffTime + "</color>");
    EXPECT_EQ(screen.TextOf("matchText"),
              "<color=#4CAF50>[Highland Cup]</color> <color=#FFAB40>Glenrock [Home]</color> vs "
              "<color=#78909C>Pinecrest</color>");
    EXPECT_EQ(
        screen.TextOf("scoreText"),
        "<size=30><color=#F44336>Against</color></size> this match <color=#4DD0E1>Half Time 1-2</color>  "
        "Estimate profit: <color=#FFAB40>22%</color>");

    struct Step {
        const char* action;  // a button, or "type:<text>"
        const char* amount;
    };
    // The order of the steps matters: a shortcut replaces the amount and does not add to it, so
    // 100 after 1000 must read "100", not "1100".
    std::vector<Step> steps{{"type:250", "250"},
                            {"setAmount1000Button", "1000"},
                            {"setAmount100Button", "100"},
                            {"setAmount10000Button", "10000"},
                            {"setAmountAllInButton", "1234"},
                            {"setAmountClearButton", ""}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        std::string action = s.action;
        // rfind with position 0 is a prefix test; the five characters of "type:" are then cut off
        // to leave the text to type.
        if (action.rfind("type:", 0) == 0)
            screen.Type("amountInput", action.substr(5));
        else
            screen.Tap("selectDialog/" + action);
        EXPECT_EQ(screen.TextOf("amountInput"), s.amount);
    }
    // Together with the all-in step above, this pins the rounding of halves to the even neighbour:
    // 1234.5 gave 1234 and 1235.5 gives 1236. Cutting off the fraction would give 1235 here, and
    // rounding halves up would have given 1235 above.
    screen.settings.SetString(Keys::UserBalance, "1235.5");
    screen.Tap("setAmountAllInButton");
    EXPECT_EQ(screen.TextOf("amountInput"), "1236");
    screen.settings.SetString(Keys::UserBalance, "");
    screen.Tap("setAmountAllInButton");
    EXPECT_EQ(screen.TextOf("amountInput"), "1236") << "no stored balance leaves the amount";

    // Empty or not whole: nothing is sent.
    for (const char* typed : {"", "12.5", "99999999999"}) {
        // 99999999999 is a whole number but exceeds 2147483647, the largest 32-bit int, and is
        // turned down like the others.
        screen.Type("amountInput", typed);
        screen.Tap("submitButton");
        screen.Frame();
    }
    EXPECT_EQ(CountOf("/rozadove/add_user_bet_order"), 0u);
    screen.Type("amountInput", "300");
    screen.Tap("submitButton");
    screen.Frame();
    EXPECT_EQ(LastBody("/rozadove/add_user_bet_order"), (MessageDict{{"amount", 300},
                                                                     {"match_id", "11"},
                                                                     {"profit", "22"},
                                                                     {"select_score", "1-2"},
                                                                     {"select_type", "HT"}}));
    // The overlay stays up because the order has not been answered yet.
    EXPECT_TRUE(LoadingShown());
}

// Takes one dialog through a refusal by the server, a failed connection and an acceptance. Only
// the last closes it, so after the first two the player can submit again without picking the
// option anew.
TEST_F(RozadoVeSceneTest, AnAcceptedOrderClosesTheDialogsAndARefusedOneKeepsTheAmount) {
    Open();
    PickOption("fullScoreContent", 0);
    screen.Type("amountInput", "5000");
    screen.Tap("submitButton");
    screen.Frame();
    Reply("/rozadove/add_user_bet_order", {{"code", 400}, {"msg", "Insufficient balance"}});
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(Toasted("Insufficient balance"));
    EXPECT_TRUE(screen.IsActive("selectDialog"));
    EXPECT_EQ(screen.TextOf("amountInput"), "5000");

    screen.Tap("submitButton");
    screen.Frame();
    // The request fails without any reply, a different path from the refusal above; it too must
    // remove the overlay and leave the dialog open.
    FailRequest("/rozadove/add_user_bet_order", "connection refused");
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(screen.IsActive("selectDialog"));

    // Counted just before the accepted order, so that the check below sees only the read which the
    // acceptance triggers, not the earlier ones.
    size_t balanceReads = CountOf("/user/get_balance");
    screen.Type("amountInput", "100");
    screen.Tap("submitButton");
    screen.Frame();
    Reply("/rozadove/add_user_bet_order", {{"code", 200}});
    EXPECT_TRUE(Toasted("Your contract is successful completed"));
    EXPECT_FALSE(screen.IsActive("selectDialog"));
    EXPECT_FALSE(screen.IsActive("dialogBg"));
    EXPECT_EQ(CountOf("/user/get_balance"), balanceReads + 1);

    PickOption("fullScoreContent", 1);
    EXPECT_EQ(screen.TextOf("amountInput"), "") << "a new option starts with an empty amount";
    // The path names the dialog because the top bar and the orders dialog have a backButton of
    // their own.
    screen.Tap("selectDialog/backButton");
    EXPECT_FALSE(screen.IsActive("selectDialog"));
}

// An empty field gets its own message, while a decimal, letters or a number out of range share
// another. The typed text stays in the field for the player to correct.
TEST_F(RozadoVeSceneTest, AnAmountThatIsNotAWholeNumberIsRefusedWithAToast) {
    struct Case {
        const char* language;
        const char* typed;
        const char* toast;
    };
    for (Case c : {Case{"English", "12.5", "Please enter a whole number"},
                   Case{"English", "12,5", "Please enter a whole number"},
                   Case{"English", "abc", "Please enter a whole number"},
                   Case{"English", "99999999999", "Please enter a whole number"},
                   Case{"English", "", "Please enter amount"},
                   Case{"Portuguese", "abc", "Por favor, insira um número inteiro"}}) {
        // The language is set before the screen opens, and the screen is left again at the end of
        // each case, so no case runs on a screen built in the previous language.
        Net::SetLanguage(c.language);
        Open();
        PickOption("fullScoreContent", 0);
        screen.Type("amountInput", c.typed);
        screen.Tap("submitButton");
        screen.Frame();
        EXPECT_EQ(CountOf("/rozadove/add_user_bet_order"), 0u) << c.typed;
        EXPECT_TRUE(Toasted(c.toast)) << c.typed;
        EXPECT_TRUE(screen.IsActive("selectDialog")) << c.typed;
        EXPECT_EQ(screen.TextOf("amountInput"), c.typed);
        screen.Load("Scenes/Placeholder");
        screen.Frame();
    }
}

// The balance may come as a string or as a number and must read the same either way: 1000 stays
// "1000" with no decimals added. Portuguese keeps the dot here, unlike the profit rates.
TEST_F(RozadoVeSceneTest, TheHeaderShowsTheBalanceAsReceivedInBothMarkets) {
    struct Case {
        const char* language;
        MessageDict balance;
        const char* shown;
    };
    for (const Case& c : {Case{"English", "1234.5", "1234.5"}, Case{"Portuguese", "1234.5", "1234.5"},
                          Case{"Portuguese", 1234.5, "1234.5"}, Case{"Portuguese", "0.05", "0.05"},
                          Case{"Portuguese", 1000, "1000"}}) {
        SCOPED_TRACE(std::string(c.language) + " " + c.shown);
        Net::SetLanguage(c.language);
        screen.Load("Scenes/RozadoVe");
        screen.Frame();
        Reply("/user/get_balance", {{"code", 200}, {"balance", c.balance}});
        EXPECT_EQ(screen.TextOf("balanceText"), c.shown);
        // The stored value is the same text as the header's; the all-in shortcut reads it from the
        // settings.
        EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), c.shown);
        screen.Load("Scenes/Placeholder");
        screen.Frame();
    }
}

// The decimal comma belongs to the display alone. The order must send the rate back with its dot,
// "20.5", even though the cell and the dialog show "20,5%".
TEST_F(RozadoVeSceneTest, PortugueseRatesUseADecimalCommaWhileTheOrderEchoesTheQuote) {
    Net::SetLanguage("Portuguese");
    Open();
    EXPECT_EQ(screen.TextOf("halfScoreContent/#1/profitText"), "20,5%");
    PickOption("halfScoreContent", 1);
    EXPECT_NE(screen.TextOf("scoreText").find("Lucro estimado: <color=#FFAB40>20,5%</color>"),
              std::string::npos);
    screen.Type("amountInput", "10");
    screen.Tap("submitButton");
    screen.Frame();
    EXPECT_EQ(LastBody("/rozadove/add_user_bet_order")["profit"], "20.5");
    EXPECT_EQ(screen.TextOf("titleText"), "RozadoVe");
    EXPECT_EQ(screen.TextOf("myOrdersButton"), "Meus pedidos");
    EXPECT_EQ(screen.TextOf("loadingText"), "Carregando");
    Reply("/rozadove/add_user_bet_order", {{"code", 200}});
    screen.Tap("myOrdersButton");
    screen.Frame();
    Reply("/rozadove/user_bet_orders", OrdersPage({Order("W")}, 1));
    EXPECT_EQ(screen.TextOf("ordersContent/#0/viewDetailButton"), "Detalhe")
        << "rows made later are switched too";
}

// Covers how each status is shown, the stop at the last page and the return to page one when the
// dialog is opened again.
TEST_F(RozadoVeSceneTest, OrdersPageWithinTheirTotalAndStartAgainAtPageOne) {
    Open();
    screen.Tap("myOrdersButton");
    screen.Frame();
    EXPECT_TRUE(screen.IsActive("myOrdersDialog"));
    EXPECT_EQ(LastUrl("/rozadove/user_bet_orders"),
              Net::MBasePath + "/rozadove/user_bet_orders?p=1&p_size=10");
    Reply("/rozadove/user_bet_orders", OrdersPage({Order("W"), Order("S"), Order("F", "HT"), Order("C")}, 3));
    EXPECT_EQ(screen.TextOf("pageInfoText"), "Page 1 of 3");
    EXPECT_EQ(screen.TextOf("ordersContent/#0/resultText"), "<color=#FFA726>Wait</color>");
    // The plus sign is added for display, since change_amount is a bare 12.5; the minus of a
    // failed order comes with its value.
    EXPECT_EQ(screen.TextOf("ordersContent/#1/resultText"), "<color=#00E676>Success: +12.5</color>");
    EXPECT_EQ(screen.TextOf("ordersContent/#2/resultText"), "<color=#FF5252>Fail: -100</color>");
    // Half-time orders get an extra line above the score, so that the same 2-1 cannot be taken for
    // a full-time result.
    EXPECT_EQ(screen.TextOf("ordersContent/#2/selectScoreText"), "<size=18>Half Time</size>\n2-1");
    // This order also carries a change_amount of -100, but an invalid one shows no amount.
    EXPECT_EQ(screen.TextOf("ordersContent/#3/resultText"), "<color=#757575>Invalid</color>");
    EXPECT_EQ(screen.TextOf("ordersContent/#0/matchText"),
              "<color=#FFAB40>Glenrock</color> vs <color=#78909C>Pinecrest</color>");
    EXPECT_EQ(screen.TextOf("ordersContent/#0/amountText"), "100");
    EXPECT_EQ(screen.TextOf("ordersContent/#0/matchDateText"),
              Utils::FormatDateFromMilliseconds(kKickOff * 1000));

    // Page 1 is already shown, so two taps reach page 3. Each needs its reply before the next tap.
    for (int page = 2; page <= 3; ++page) {
        screen.Tap("nextButton");
        screen.Frame();
        Reply("/rozadove/user_bet_orders", OrdersPage({Order("W")}, 3));
    }
    EXPECT_EQ(screen.TextOf("pageInfoText"), "Page 3 of 3");
    size_t asked = CountOf("/rozadove/user_bet_orders");
    // Calls the handler directly, because a tap would only prove that the button is disabled, not
    // that the handler checks the page limit.
    Scene().myOrdersDialog->NextButtonClick();  // the button is off; the operation still refuses
    screen.Frame();
    EXPECT_EQ(CountOf("/rozadove/user_bet_orders"), asked);
    // Searches the requests by a part of their URL, so a fourth page asked for at any point in the
    // test would show up.
    EXPECT_EQ(CountOf("p=4"), 0u);

    screen.Tap("myOrdersDialog/backButton");
    EXPECT_FALSE(screen.IsActive("myOrdersDialog"));
    EXPECT_FALSE(screen.IsActive("dialogBg"));
    screen.Tap("myOrdersButton");
    screen.Frame();
    EXPECT_EQ(LastUrl("/rozadove/user_bet_orders"),
              Net::MBasePath + "/rozadove/user_bet_orders?p=1&p_size=10");
    Reply("/rozadove/user_bet_orders", OrdersPage({Order("W")}, 3));
    EXPECT_EQ(screen.TextOf("pageInfoText"), "Page 1 of 3");
}

// The number of lines is fixed, whatever the order contains: missing or malformed fields give
// empty values instead of fewer lines.
TEST_F(RozadoVeSceneTest, AnOrdersDetailHasTwelveLines) {
    Open();
    screen.Tap("myOrdersButton");
    screen.Frame();
    // The timestamp is text where a number is expected, and most other fields are absent, names
    // and scores among them.
    MessageDict broken{{"status", "S"}, {"start_timestamp", "soon"}};  // fields missing
    Reply("/rozadove/user_bet_orders", OrdersPage({Order("F", "HT"), broken}, 1));
    screen.Tap("ordersContent/#0/viewDetailButton");
    screen.Frame();
    EXPECT_TRUE(screen.IsActive("detailDialog"));
    EXPECT_TRUE(screen.IsActive("detailBg"));
    // An assertion that stops the test, because the checks below address lines by their position,
    // up to #10.
    ASSERT_EQ(Cells("detailScrollViewContent"), 12u);
    EXPECT_EQ(screen.TextOf("detailScrollViewContent/#6/labelText"), "Estimate profit");
    // The amount in brackets is not the plain product: 12.5% of the 100 staked would be 12.5, and
    // the line shows 11.87.
    EXPECT_EQ(screen.TextOf("detailScrollViewContent/#6/valueText"), "12.5% (11.87)");
    // This label follows the order's select_type, here "HT".
    EXPECT_EQ(screen.TextOf("detailScrollViewContent/#9/labelText"), "Half Time Score");
    EXPECT_EQ(screen.TextOf("detailScrollViewContent/#9/valueText"), "1-1");
    EXPECT_EQ(screen.TextOf("detailScrollViewContent/#10/valueText"), "<color=#FF5252>Fail: -100</color>");

    screen.Tap("detailDialog/backButton");
    screen.Frame();
    EXPECT_FALSE(screen.IsActive("detailDialog"));
    EXPECT_FALSE(screen.IsActive("detailBg"));
    // The detail has a background of its own, so closing it must leave the orders list open
    // underneath.
    EXPECT_TRUE(screen.IsActive("myOrdersDialog"));

    screen.Tap("ordersContent/#1/viewDetailButton");
    screen.Frame();
    // Twelve again, not twenty-four: the lines of the order viewed before must be gone.
    ASSERT_EQ(Cells("detailScrollViewContent"), 12u) << "an order with missing fields still opens";
    EXPECT_EQ(screen.TextOf("ordersContent/#1/matchDateText"), "");
    EXPECT_EQ(screen.TextOf("detailScrollViewContent/#0/valueText"), "");
}

TEST_F(RozadoVeSceneTest, RulesRechargeAndTheWayBack) {
    Open();
    screen.Tap("ruleButton");
    EXPECT_TRUE(screen.IsActive("ruleDialog"));
    EXPECT_TRUE(screen.IsActive("dialogBg"));
    screen.Tap("ruleDialogCloseButton");
    EXPECT_FALSE(screen.IsActive("ruleDialog"));
    EXPECT_FALSE(screen.IsActive("dialogBg"));

    // Counts the recharge dialogs under the scene root but skips those being destroyed, since a
    // replaced dialog can still hang in the tree for a while.
    auto dialogs = [&] {
        size_t n = 0;
        for (auto& child : screen.engine.SceneRoot()->children())
            n += !child->IsDestroying() && child->Get<wallet::RechargeDialog>() ? 1 : 0;
        return n;
    };
    screen.Tap("topBar/rechargeButton");
    screen.Frame();
    EXPECT_EQ(dialogs(), 1u);
    // A second press that landed before the dialog was drawn; once drawn, its backdrop takes them.
    screen.Must("topBar/rechargeButton").Get<ui::Button>()->onClick.Invoke();
    screen.Frame();
    EXPECT_EQ(dialogs(), 1u) << "a second tap replaces the dialog";
    for (int dialog = 0; dialog < 2; ++dialog)  // the replaced dialog's request, then the new one's
        Reply("/user/channels?type=pay", {{"code", 500}, {"msg", ""}});
    screen.Tap("panelBg/closeButton");

    screen.Tap("topBar/backButton");
    // Leaving is delayed: after 0.2 seconds the screen is still there, after 0.4 it has given way
    // to the lobby.
    screen.Advance(0.2);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/RozadoVe");
    screen.Advance(0.2);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

// Three separate reads are answered in turn: the one from opening the screen, the one from opening
// the orders and the one from regaining focus. Different amounts show which reply reached the
// header.
TEST_F(RozadoVeSceneTest, TheBalanceIsReadAgainOnTheOrdersAndWhenTheAppComesBack) {
    Open();
    // Open leaves its first balance request unanswered, so this reply goes to that one.
    Reply("/user/get_balance", {{"code", 200}, {"balance", "830"}});
    ASSERT_EQ(screen.TextOf("balanceText"), "830");
    screen.Tap("myOrdersButton");
    screen.Frame();
    Reply("/user/get_balance", {{"code", 200}, {"balance", "958.83"}});
    EXPECT_EQ(screen.TextOf("balanceText"), "958.83") << "orders that settled paid into the balance";
    screen.engine.PostApplicationFocus(true);
    screen.Frame();
    Reply("/user/get_balance", {{"code", 200}, {"balance", "1058.83"}});
    EXPECT_EQ(screen.TextOf("balanceText"), "1058.83");
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "1058.83");
}

// One press closes one layer: with a dialog open it closes the dialog and its backdrop, and only a
// press with none open leaves the screen.
TEST_F(RozadoVeSceneTest, TheBackKeyClosesTheOpenDialogThenLeaves) {
    Open();
    PickOption("fullScoreContent", 0);
    ASSERT_TRUE(screen.IsActive("selectDialog"));
    screen.Back();
    screen.Frame();
    EXPECT_FALSE(screen.IsActive("selectDialog"));
    EXPECT_FALSE(screen.IsActive("dialogBg"));
    screen.Tap("ruleButton");
    screen.Back();
    screen.Frame();
    EXPECT_FALSE(screen.IsActive("ruleDialog"));
    // Waits longer than the delay before leaving, so a press that closed the dialog and also
    // started the way back would be caught here.
    screen.Advance(0.5);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/RozadoVe");
    screen.Back();
    screen.Advance(0.5);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

// A reply that cannot be parsed and one that lacks its field must both leave the earlier state
// alone: the match list in the first case, the stored balance in the second.
TEST_F(RozadoVeSceneTest, AnUnreadableReplyChangesNothing) {
    Open();
    auto before = Options("matchDropdown");
    screen.Select("dateDropdown", 1);
    screen.Frame();
    // Answers with raw text, because Reply takes a message and could not produce broken JSON. The
    // assertion makes sure that a request was there to answer.
    ASSERT_TRUE(http->Answer("/rozadove/matches", 200, "{not json"));
    screen.Frame();
    // The overlay has to come down on this path too, or the screen would stay covered after one
    // bad reply.
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(Options("matchDropdown"), before);
    auto lines = screen.log.Lines();
    // Exactly one line is expected, matched by its beginning because the rest holds the details of
    // the error.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.rfind("RozadoVe match list dropped: ", 0) == 0; }),
        1);
    Reply("/user/get_balance", {{"code", 200}});  // no balance
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "1234.5");
}

}  // namespace
}  // namespace rozadovetest

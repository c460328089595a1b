// The player's balance on the three tables while a round is open: the server holds an accepted
// stake and reports it only at settlement, so the header takes it off at once.
#include "TableTest.h"

namespace tabletest {
namespace {

// Checks the arithmetic on the balance as text: the stakes come in hundredths and the result drops
// trailing zeros, so 878.43 less 10000 hundredths reads "778.43". Text that the function can't
// read as an amount comes back unchanged, so a strange server value is still shown as it was sent.
TEST(TableBalanceText, TheBalanceLessTheStakesKeepsTheServersWayOfWritingAmounts) {
    struct Case {
        const char* balance;
        int64_t stakes;  // hundredths
        const char* shown;
    };
    // "1000.5" is 100050 hundredths; less 50 that leaves 100000, written "1000" with no decimals.
    // "0.25" less 75 is -50 hundredths, written "-0.5", so the result may go below zero. Three
    // decimals, an exponent, a bare trailing point and a number beyond 64 bits are returned
    // untouched.
    for (Case c : {Case{"878.43", 10000, "778.43"}, Case{"1000.5", 1000, "990.5"}, Case{"1000.5", 50, "1000"},
                   Case{"100", 10000, "0"}, Case{"30", 10000, "-70"}, Case{"0.25", 75, "-0.5"},
                   Case{"878.43", 0, "878.43"}, Case{"12.345", 100, "12.345"}, Case{"abc", 100, "abc"},
                   Case{"", 100, ""}, Case{"1e3", 100, "1e3"}, Case{"5.", 100, "5."},
                   Case{"99999999999999999999", 100, "99999999999999999999"}})
        EXPECT_EQ(widgets::BalanceLessStakes(c.balance, c.stakes), c.shown) << c.balance << " - " << c.stakes;
}

// What differs between the three tables, so that one set of tests can run against them: the game,
// a button to bet on and the message numbers of the bet, its answer and the table info.
struct Table {
    protocol::GameId game;
    int bettingSecond;
    const char* areaButton;
    int betCmd;
    int resultCmd;
    int tableInfoCmd;
    const char* name;
};

class TableBalanceTest : public TableTest, public ::testing::WithParamInterface<Table> {
  protected:
    // Enters the table inside its betting window and sends the table info for round "p1". Answers
    // must name that same period to count. The amounts mix numbers and strings, such as 8000 and
    // "7000".
    void Open() {
        const Table& t = GetParam();
        OpenTableAt(t.game, t.bettingSecond, 0.1);
        Push(t.tableInfoCmd, {{"period", "p1"},
                              {"banker", {{"nickName", "House"}, {"balance", "50000.5"}}},
                              {"canBet", {{"t", 1000}, {"a", 8000}, {"b", "7000"}}},
                              {"desk", MessageDict::object()}});
    }
    // The player's bets answered in order, each accepted or not, for round `period`.
    void Answer(const std::vector<MessageDict>& sent, size_t i, bool accepted,
                const std::string& period = "p1") {
        // Echoes the bet's own area, odd and price, so the answer matches what was sent. The
        // message goes out with accepted bets too, though it only matters for a refusal.
        Push(GetParam().resultCmd, {{"period", period},
                                    {"betResult", sent[i]["betResult"]},
                                    {"oddNo", sent[i]["oddNo"]},
                                    {"betPrice", sent[i]["betPrice"]},
                                    {"status", accepted},
                                    {"msg", "Insufficient balance"}});
    }
};

// Follows the header through one round: 1000.5 falls by 10 for an accepted stake of the current
// round and by nothing for a refused one or for another round's answer.
TEST_P(TableBalanceTest, AcceptedStakesLeaveTheBalanceAtOnceUntilTheNextRound) {
    Open();
    const Table& t = GetParam();
    ASSERT_EQ(screen.TextOf("balanceText"), "1000.5");
    // Four taps make four separate bets of 10, which are then answered one at a time with
    // different outcomes.
    for (int i = 0; i < 4; ++i) screen.Tap(t.areaButton);
    auto sent = SentOf(t.betCmd);
    ASSERT_EQ(sent.size(), 4u);
    ASSERT_EQ(sent[0]["betPrice"], 10);

    Answer(sent, 0, true);
    EXPECT_EQ(screen.TextOf("balanceText"), "990.5");
    Answer(sent, 1, false);
    EXPECT_TRUE(Toasted("Your bet 10 failed, Insufficient balance"));
    EXPECT_EQ(screen.TextOf("balanceText"), "990.5") << "a refused stake is not taken";
    Answer(sent, 2, true, "p0");
    EXPECT_EQ(screen.TextOf("balanceText"), "990.5") << "an answer of another round is not this round's";
    Answer(sent, 3, true);
    EXPECT_EQ(screen.TextOf("balanceText"), "980.5");

    // The server's balance read in the round (the profile asked for on entry) still holds the stakes.
    size_t reads = CountOf("/user/get_balance");
    // The profile answer arrives late and carries the full 1000.5. The header must still take off
    // the two accepted stakes: 1000.5 - 20 = 980.5.
    ASSERT_TRUE(
        http->Answer("/user/profile", 200,
                     MessageDict{{"code", 200},
                                 {"entry", {{"nick_name", "Asha"}, {"avatar_index", 3}, {"balance", 1000.5}}}}
                         .dump()));
    screen.Frame();
    EXPECT_EQ(screen.TextOf("balanceText"), "980.5");

    // The next round starts from the server's figure, which has settled the stakes.
    AdvanceTo(0);
    // Exactly one new balance request marks the start of the round.
    ASSERT_EQ(CountOf("/user/get_balance"), reads + 1);
    ASSERT_TRUE(
        http->Answer("/user/get_balance", 200, MessageDict{{"code", 200}, {"balance", "975.25"}}.dump()));
    screen.Frame();
    // The old stakes must be forgotten here. If the 20 were still taken off, the header would read
    // 955.25.
    EXPECT_EQ(screen.TextOf("balanceText"), "975.25");
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "975.25");
}

TEST_P(TableBalanceTest, RegainingTheFocusReloadsTheBalance) {
    Open();
    ExpectRegainedFocusReloadsTheBalance();
}

// One press of the back key undoes one thing: the first closes the rules, the second leaves for
// the lobby.
TEST_P(TableBalanceTest, TheBackKeyClosesTheRulesThenLeavesTheTable) {
    Open();
    screen.Tap("ruleButton");
    ASSERT_TRUE(screen.IsActive("ruleDialogCloseButton"));
    screen.Back();
    screen.Frame();
    EXPECT_FALSE(screen.IsActive("ruleDialogCloseButton"));
    // Half a second is enough for a scene change to finish, as the second press shows, so staying
    // here proves the first press started none.
    screen.Advance(0.5);
    EXPECT_EQ(screen.engine.SceneName(), protocol::GameRow(GetParam().game).scene);
    screen.Back();
    screen.Advance(0.5);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, TableBalanceTest,
    ::testing::Values(Table{protocol::GameId::ZoRoz, 10, "andarAreaButton", WsClientMessageCmd::ZoRozBet,
                            WsServerMessageCmd::ZoRozBetResult, WsServerMessageCmd::ZoRozTableInfo, "ZoRoz"},
                      Table{protocol::GameId::ZaruzUdo, 6, "baharAreaButton", WsClientMessageCmd::ZaruzUdoBet,
                            WsServerMessageCmd::ZaruzUdoBetResult, WsServerMessageCmd::ZaruzUdoTableInfo,
                            "ZaruzUdo"},
                      Table{protocol::GameId::DodivuZez, 5, "vwBetButton", WsClientMessageCmd::DodivuZezBet,
                            WsServerMessageCmd::DodivuZezBetResult, WsServerMessageCmd::DodivuZezTableInfo,
                            "DodivuZez"}),
    [](const ::testing::TestParamInfo<Table>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tabletest

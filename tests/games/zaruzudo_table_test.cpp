// The Zaruz Udo table: what it does differently from ZO Roz on the same shared steps.
#include "TableTest.h"
#include "games/tables/PokerCard.h"
#include "games/tables/ZoRozWinOrLose.h"

namespace tabletest {
namespace {

// The helpers feed the table server messages for a round whose period is normally "p1".
// PushTableInfo has to come before Lottery, because a result is checked against the period the
// table is in, and ProfitLoss has "p1" fixed inside it, so a test using another period can't
// settle with it.
class ZaruzUdoTest : public TableTest {
  protected:
    void OpenAt(int roundSecond, double into = 0.1) {
        OpenTableAt(protocol::GameId::ZaruzUdo, roundSecond, into);
    }
    tables::ZaruzUdoScene* scene() const { return tables::ZaruzUdoScene::Instance(); }
    void PushTableInfo(const std::string& period) {
        Push(WsServerMessageCmd::ZaruzUdoTableInfo, {{"period", period}, {"desk", MessageDict::object()}});
    }
    // Builds three cards with "t" running 1 to 3 as text and "n" rising from first as numbers.
    // Hand(1) gives n 1, 2, 3, whose outer cards show as poker_1_a and poker_3_3; Hand(9) gives 9,
    // 10, 11.
    static MessageDict Hand(int first) {
        return MessageDict::array(
            {{{"t", "1"}, {"n", first}}, {{"t", "2"}, {"n", first + 1}}, {{"t", "3"}, {"n", first + 2}}});
    }
    void Lottery(bool blackWin, bool lucky, const std::string& period = "p1", bool withRight = true) {
        MessageDict open = {{"blackWin", blackWin}, {"triggerZaruzUdo", lucky}, {"cards1", Hand(1)}};
        // Without the right hand the cards2 key is missing altogether, not sent as an empty list.
        if (withRight) open["cards2"] = Hand(9);
        Push(WsServerMessageCmd::ZaruzUdoLotteryResult,
             {{"periodInfo", {{"todayTimes", period}}}, {"openResult", open}});
    }
    // Every seat gets an empty object, so the player in "mine" is the only one who can be a
    // winner.
    MessageDict ProfitLoss(const MessageDict& mine) {
        MessageDict data = {{"periodInfo", {{"todayTimes", "p1"}}}, {"mine", mine}};
        for (const char* key : tables::kSeatKeys) data[key] = MessageDict::object();
        return data;
    }
    // Puts count chips of 10 from user 99 on one area. The totals in betTotal are fixed whatever
    // the type and count, and "b" is sent as text while the other two are numbers, so both forms
    // have to be read.
    void OthersBet(const std::string& type, int count) {
        Push(WsServerMessageCmd::ZaruzUdoPlayersBetInfo,
             {{"betInfos",
               {{{"userId", 99}, {"chipInfo", {{"10", count}}}, {"type", type}, {"from", "outside"}}}},
              {"betTotal", {{"a", 10}, {"b", "20"}, {"t", 30}}}});
    }
    // Left cards take indexes 0 to 2 and right cards 3 to 5, which is also the order they are
    // expected to open in. An entry is null if its container holds no PokerCard.
    std::vector<tables::PokerCard*> Cards() const {
        std::vector<tables::PokerCard*> cards;
        for (const char* side : {"left", "right"})
            for (int i = 1; i <= 3; ++i)
                cards.push_back(screen.Must(side + std::string("CardContainer") + std::to_string(i))
                                    .GetInChildren<tables::PokerCard>());
        return cards;
    }
    // The container order andar, bahar, tie matters: the settlement test compares targets with a
    // list built in this order.
    std::vector<tables::AbChip*> AllChips() const {
        std::vector<tables::AbChip*> chips;
        for (const char* c : {"andarChipContainer", "baharChipContainer", "tieChipContainer"})
            for (auto* chip : ChipsIn(c)) chips.push_back(chip);
        return chips;
    }
};

// Within the betting window the countdown is 19 minus the round second: second 4 shows 15 and
// second 18 shows 1.
TEST_F(ZaruzUdoTest, TheClockShowsTheBareCountdownInItsGroupAndTheVsImageOutsideTheWindow) {
    OpenAt(29, 0.5);
    EXPECT_FALSE(screen.IsActive("trendButton"));
    EXPECT_TRUE(screen.IsActive("vsImage"));
    EXPECT_FALSE(screen.IsActive("betTimeGroup"));
    struct Step {
        int second;
        const char* countdown;
        int phase;
        bool vs, startPanel;
    };
    // The steps must rise in time, as the clock is only moved forward; from the opening at second
    // 29 the first one crosses into the next round. At second 19 the text still reads "1", but its
    // group is hidden by then.
    const Step steps[] = {
        {0, "", 0, true, true},     {4, "15", 1, false, false}, {7, "12", 1, false, false},
        {18, "1", 1, false, false}, {19, "1", 2, true, false},
    };
    for (const Step& step : steps) {
        AdvanceTo(step.second);
        screen.Frame();
        SCOPED_TRACE("second " + std::to_string(step.second));
        EXPECT_EQ(screen.TextOf("countdownText"), step.countdown);
        EXPECT_EQ(scene()->GameState(), step.phase);
        EXPECT_EQ(screen.IsActive("vsImage"), step.vs);
        EXPECT_EQ(screen.IsActive("betTimeGroup"), !step.vs);
        EXPECT_EQ(screen.IsActive("panelAVsBAndStartBetting"), step.startPanel);
    }
    EXPECT_TRUE(screen.IsActive("panelStopBetting"));
    EXPECT_FALSE(scene()->JoinSeatAvailable());
}

// The first card opens as the result arrives and another follows every 0.3 seconds, so all six are
// open after 1.5 seconds.
TEST_F(ZaruzUdoTest, SixCardsOpenOneAfterAnotherWithTheFacesTheResultGives) {
    OpenAt(20);
    PushTableInfo("p1");
    auto cards = Cards();
    for (auto* card : cards) {
        ASSERT_TRUE(card);
        EXPECT_FALSE(card->cardBackAttachImage->element().ActiveInHierarchy()) << "no letters on these backs";
    }
    Lottery(true, false, "p1", false);
    EXPECT_EQ(cards[0]->cardFrontImage->sprite, "poker_1_a");
    EXPECT_EQ(cards[2]->cardFrontImage->sprite, "poker_3_3");
    EXPECT_EQ(cards[3]->cardFrontImage->sprite, "poker_1_a") << "no right hand: the template's face";
    // Counts the open cards from the front, then checks that none after the first closed one is
    // open, so the number returned also proves the order. EXPECT is used because gtest's ASSERT
    // can't stand in a lambda that returns a value.
    auto opened = [&] {
        size_t n = 0;
        while (n < cards.size() && cards[n]->IsOpen()) ++n;
        for (size_t k = n; k < cards.size(); ++k) EXPECT_FALSE(cards[k]->IsOpen()) << "out of order at " << k;
        return n;
    };
    EXPECT_EQ(opened(), 1u);
    for (size_t expected = 2; expected <= 6; ++expected) {
        screen.Advance(0.3);
        EXPECT_EQ(opened(), expected);
    }
}

TEST_F(ZaruzUdoTest, AResultOfAnotherRoundIsIgnoredAndABadOneDroppedWhole) {
    OpenAt(20);
    PushTableInfo("p1");
    Lottery(true, true, "p0");
    EXPECT_EQ(LogLinesWith("ignore ZaruzUdoLotteryResult").size(), 1u);
    // The period is the current one and a missing cards2 is accepted elsewhere, which leaves the
    // text "yes" in place of a bool as the reason for the drop.
    Push(WsServerMessageCmd::ZaruzUdoLotteryResult,
         {{"periodInfo", {{"todayTimes", "p1"}}},
          {"openResult", {{"blackWin", "yes"}, {"triggerZaruzUdo", false}, {"cards1", Hand(1)}}}});
    auto dropped = LogLinesWith("ZaruzUdoLotteryResult dropped");
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_NE(dropped[0].find("openResult"), std::string::npos) << dropped[0];
    EXPECT_NE(dropped[0].find("blackWin"), std::string::npos) << dropped[0];
    // Two seconds is longer than the 1.5 a full opening takes, so a card started by either message
    // would show up here.
    screen.Advance(2.0);
    for (auto* card : Cards()) EXPECT_FALSE(card->IsOpen());
}

TEST_F(ZaruzUdoTest, BetsGoOutAsBlackRedAndLuckyAndOthersChipsLandByTheirType) {
    OpenAt(6);
    PushTableInfo("p1");
    screen.Tap("andarAreaButton");
    screen.Tap("baharAreaButton");
    screen.Tap("tieAreaButton");
    auto sent = SentOf(WsClientMessageCmd::ZaruzUdoBet);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]["betResult"], "B");
    EXPECT_EQ(sent[1]["betResult"], "R");
    EXPECT_EQ(sent[2]["betResult"], "L");
    EXPECT_EQ(sent[0]["period"], "p1");
    // The reply carries the oddNo of the bet it answers, taken from the sent message.
    Push(WsServerMessageCmd::ZaruzUdoBetResult, {{"period", "p1"},
                                                 {"betResult", "R"},
                                                 {"oddNo", sent[1]["oddNo"]},
                                                 {"betPrice", 10},
                                                 {"status", true}});
    EXPECT_EQ(screen.TextOf("userBaharBetTotalText"), Net::Currency + "10");
    Push(WsServerMessageCmd::ZaruzUdoBetResult, {{"period", "p1"},
                                                 {"betResult", "L"},
                                                 {"oddNo", sent[2]["oddNo"]},
                                                 {"betPrice", 10},
                                                 {"status", false},
                                                 {"msg", "Betting is closed"}});
    EXPECT_TRUE(Toasted("Your bet 10 failed, Betting is closed"));

    struct Case {
        const char* type;
        const char* container;
    };
    // "X" is neither black nor red and still lands in the tie container, as "L" does in the
    // settlement test.
    for (Case c :
         {Case{"B", "andarChipContainer"}, Case{"R", "baharChipContainer"}, Case{"X", "tieChipContainer"}}) {
        // Counted first because the player's own taps can already have left chips in the
        // container.
        size_t before = ChipsIn(c.container).size();
        OthersBet(c.type, 2);
        EXPECT_EQ(ChipsIn(c.container).size(), before + 2) << c.type;
    }
    // The totals are replaced by each message, not added up: after three pushes andar reads 10,
    // not 30.
    EXPECT_EQ(screen.TextOf("andarBetTotalText"), "10");
    EXPECT_EQ(screen.TextOf("baharBetTotalText"), "20");
    EXPECT_EQ(screen.TextOf("tieBetTotalText"), "30");
}

// Black or red lights one of the first two areas, and the lucky light is independent of them, so a
// round can light two areas at once. All are out 4.1 seconds after the settlement.
TEST_F(ZaruzUdoTest, LightsFollowTheBlackWinAndTheLuckyHit) {
    struct Case {
        bool blackWin, lucky;
        bool a, b, t;
    };
    for (Case c : {Case{true, true, true, false, true}, Case{false, false, false, true, false},
                   Case{false, true, false, true, true}}) {
        OpenAt(20);
        PushTableInfo("p1");
        Lottery(c.blackWin, c.lucky);
        screen.Advance(3.0);
        Push(WsServerMessageCmd::ZaruzUdoProfitLossResult, ProfitLoss({{"win", false}, {"balance", "1000"}}));
        SCOPED_TRACE(std::to_string(c.blackWin) + " " + std::to_string(c.lucky));
        EXPECT_EQ(screen.IsActive("aWinAreaLight"), c.a);
        EXPECT_EQ(screen.IsActive("bWinAreaLight"), c.b);
        EXPECT_EQ(screen.IsActive("tWinAreaLight"), c.t);
        screen.Advance(4.1);
        EXPECT_FALSE(screen.IsActive("aWinAreaLight") || screen.IsActive("bWinAreaLight") ||
                     screen.IsActive("tWinAreaLight"));
        // Leaves the table between cases so that the next OpenAt starts a new scene, without the
        // lights and result of the last one.
        screen.Load("Scenes/Placeholder");
        screen.Frame();
    }
}

// One own chip, four on red and three on lucky make eight. They are first sent to the middle, then
// out to the winners, and the popup and new balance follow at 2 seconds; the phase turns to 3
// about a second later.
TEST_F(ZaruzUdoTest, TheSettlementGathersEveryChipThenHandsThemOutByTheWinnersList) {
    OpenAt(16);
    PushTableInfo("p1");
    screen.Tap("andarAreaButton");
    OthersBet("R", 4);
    OthersBet("L", 3);
    screen.Advance(1.0);
    Lottery(true, false);
    screen.Advance(3.0);
    random->ints = {3};  // the player's last chip is chip 3
    Push(WsServerMessageCmd::ZaruzUdoProfitLossResult,
         ProfitLoss({{"win", true}, {"changeAmount", 10}, {"balance", "1010.5"}}));
    auto chips = AllChips();
    ASSERT_EQ(chips.size(), 8u);
    ui::Rect middle = screen.Must("endChipArea").WorldRect();
    // Target is where a chip is heading, so this holds as soon as the settlement arrives, before
    // the chips have flown there.
    for (auto* chip : chips) {
        EXPECT_TRUE(chip->Target().x >= middle.x0 && chip->Target().x <= middle.x1)
            << "gathered in the middle";
        EXPECT_TRUE(chip->Target().y >= middle.y0 && chip->Target().y <= middle.y1);
    }
    EXPECT_FALSE(screen.IsActive("userAndarBetTotalFrame"));
    screen.Advance(1.25);
    // The last chip index of 3 gives the player chips 0 to 3: the own one and three of the red
    // ones. The resize keeps those four entries and fills indexes 4 to 7 with playersButton.
    std::vector<std::string> expected(4, "avatarImage");
    expected.resize(8, "playersButton");
    EXPECT_EQ(TargetsOf(AllChips(), {"avatarImage", "playersButton"}), expected)
        << "the player's own chip and the others' go by the list, in container order";
    // Brings the time since the settlement to 2.05 seconds, just past the popup.
    screen.Advance(0.8);
    EXPECT_TRUE(screen.Must("avatarImage").GetInChildren<tables::ZoRozWinOrLose>()) << "popup at 2 seconds";
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "1010.5");
    EXPECT_TRUE(AllChips().empty());
    EXPECT_EQ(scene()->GameState(), 2);
    screen.Advance(1.0);
    EXPECT_EQ(scene()->GameState(), 3);
    EXPECT_TRUE(scene()->JoinSeatAvailable());
}

// With "win" false and empty seats the winners list is empty, so nothing is sent to the avatar.
TEST_F(ZaruzUdoTest, WithNoWinnersEveryChipGoesToThePlayers) {
    OpenAt(10);
    PushTableInfo("p1");
    OthersBet("B", 3);
    Lottery(false, false);
    screen.Advance(3.0);
    Push(WsServerMessageCmd::ZaruzUdoProfitLossResult, ProfitLoss({{"win", false}, {"balance", "1000"}}));
    screen.Advance(1.25);
    EXPECT_EQ(TargetsOf(AllChips(), {"avatarImage", "playersButton"}),
              std::vector<std::string>(3, "playersButton"));
}

// Twenty results are sent and the first sixteen are drawn in reverse: result i sits at strip index
// 15 - i. The leading "L" therefore ends at index 15 and "R" at 14, while the last four "B" are
// left out.
TEST_F(ZaruzUdoTest, TheStripDrawsSixteenWithBlackAndRedIconsAndTheTemplatesOwnForOthers) {
    OpenAt(10);
    MessageDict results = MessageDict::array();
    results.push_back("L");
    results.push_back("R");
    for (int i = 0; i < 18; ++i) results.push_back("B");
    Push(WsServerMessageCmd::ZaruzUdoLotteryResultList, {{"results", results}});
    auto& strip = screen.Must("lotteryResultContainer").children();
    ASSERT_EQ(strip.size(), 16u);
    EXPECT_EQ(strip[15]->Get<ui::Image>()->sprite, "small_lucky") << "the template's own icon";
    EXPECT_EQ(strip[14]->Get<ui::Image>()->sprite, "small_red");
    EXPECT_EQ(strip[0]->Get<ui::Image>()->sprite, "small_black");
}

}  // namespace
}  // namespace tabletest

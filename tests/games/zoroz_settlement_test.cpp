// The settlement picture: losing chips to the banker, the banker's payout, the hand-out by the
// winners' and refund lists, popups, and when each step happens.
#include "TableTest.h"
#include "games/tables/ZoRozWinOrLose.h"

namespace tabletest {
namespace {

// What ProfitLoss sends for a seat the test says nothing about: the key is present but holds an
// empty object.
MessageDict NoChange() {
    return MessageDict::object();
}

// Plays a round against an open scene: OthersBet puts chips on the areas, Lottery opens the cards
// and ProfitLoss builds the message that settles them. The period "p1" pushed in SetUp is the
// default of Lottery and ProfitLoss, so a test that names no period speaks of the current round.
// With another period the scene ignores the message.
class ZoRozSettlementTest : public ZoRozTest {
  protected:
    void SetUp() override {
        OpenAt(10);
        PushTableInfo("p1");
    }
    // Places `count` chips of 10 as the bet of user 99, so OthersBet("B", 3) leaves three chips in
    // baharChipContainer. The totals are sent as zero whatever the count.
    void OthersBet(const std::string& area, int count, const std::string& from = "outside") {
        Push(WsServerMessageCmd::ZoRozPlayersBetInfo,
             {{"betInfos", {{{"userId", 99}, {"chipInfo", {{"10", count}}}, {"type", area}, {"from", from}}}},
              {"canBet", {{"a", 0}, {"b", 0}, {"t", 0}}},
              {"betTotal", {{"a", 0}, {"b", 0}, {"t", 0}}}});
    }
    // The cards are the same for any result: c1 shows as poker_1_q on the left, c2 as poker_4_a on
    // the right. The winning area comes from `result`, so the letter need not fit the cards.
    void Lottery(const std::string& result, const std::string& period = "p1") {
        Push(WsServerMessageCmd::ZoRozLotteryResult, {{"periodInfo", {{"todayTimes", period}}},
                                                      {"result", result},
                                                      {"c1", {{"t", "1"}, {"n", 12}}},
                                                      {"c2", {{"t", "4"}, {"n", 1}}}});
    }
    // `mine` is the player's own outcome and `seats` holds outcomes by seat key. A key that is not
    // in kSeatKeys is dropped without notice.
    MessageDict ProfitLoss(const MessageDict& mine, const MessageDict& seats = MessageDict::object(),
                           const std::string& period = "p1") {
        MessageDict data = {{"periodInfo", {{"todayTimes", period}}}, {"mine", mine}};
        for (const char* key : tables::kSeatKeys) data[key] = seats.contains(key) ? seats[key] : NoChange();
        return data;
    }
    // The cards open, then the profit and loss late enough to settle at once.
    void Settle(const std::string& result, const MessageDict& profitLoss) {
        Lottery(result);
        // Three seconds is past the 2.5 that the settlement waits after the lottery result, so the
        // push below is time zero for the checks that follow.
        screen.Advance(3.0);
        Push(WsServerMessageCmd::ZoRozProfitLossResult, profitLoss);
    }
    // Where the chips of a container are going, by the place they go to.
    std::vector<std::string> Destinations(const std::string& container) {
        // One name per chip, in the order of the pile, so comparing with Repeat and Join checks
        // who gets which chips and not just how many.
        return TargetsOf(ChipsIn(container), {"avatarImage", "l1AvatarButton", "l2AvatarButton",
                                              "r1AvatarButton", "playersButton", "bankerBg"});
    }
    static std::vector<std::string> Repeat(const std::string& s, size_t n) {
        return std::vector<std::string>(n, s);
    }
    static std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(ZoRozSettlementTest, TheCardsOpenLeftFirstThenRight) {
    Lottery("A");
    // The right card carries its face while still closed; what changes within the next 1.05
    // seconds is its open flag.
    auto* left = screen.Must("leftCardContainer").GetInChildren<tables::PokerCard>();
    auto* right = screen.Must("rightCardContainer").GetInChildren<tables::PokerCard>();
    EXPECT_TRUE(left->IsOpen());
    EXPECT_EQ(left->cardFrontImage->sprite, "poker_1_q");
    EXPECT_FALSE(right->IsOpen());
    EXPECT_EQ(right->cardFrontImage->sprite, "poker_4_a");
    screen.Advance(1.05);
    EXPECT_TRUE(right->IsOpen());
    EXPECT_EQ(LogLinesWith("Start handle WsServerMessageType.ZoRozLotteryResult").size(), 1u);
}

// The area light is the sign that the settlement has begun, due 2.5 seconds after the lottery
// result. A profit and loss pushed at 1 second waits 1.5 more, about 90 frames; one pushed at 3
// seconds settles with no frame in between.
TEST_F(ZoRozSettlementTest, TheSettlementWaitsForTheRightCard) {
    for (int elapsed : {0, 1, 2, 3}) {
        SCOPED_TRACE("elapsed " + std::to_string(elapsed));
        // A round is settled once, so each pass needs a period of its own.
        std::string period = "q" + std::to_string(elapsed);
        PushTableInfo(period);
        Lottery("A", period);
        screen.Advance(elapsed);
        Push(WsServerMessageCmd::ZoRozProfitLossResult,
             ProfitLoss({{"win", false}, {"balance", "1"}}, MessageDict::object(), period));
        int frames = 0;
        // The cap of 400 frames, over six seconds, ends the loop if the light never comes on. The
        // tolerance below is three frames.
        while (!screen.IsActive("aWinAreaLight") && frames < 400) {
            screen.Frame();
            ++frames;
        }
        double expected = elapsed >= 3 ? 0.0 : 2.5 - elapsed;
        EXPECT_NEAR(frames / 60.0, expected, 0.05);
        screen.Advance(4.5);  // light off again
        ASSERT_FALSE(screen.IsActive("aWinAreaLight"));
    }
}

TEST_F(ZoRozSettlementTest, AnAndarWinTimeline) {
    // The player's own chip and the nine of the others make the ten Andar chips counted below.
    screen.Tap("andarAreaButton");
    Push(WsServerMessageCmd::ZoRozBetResult, {{"period", "p1"},
                                              {"betResult", "A"},
                                              {"oddNo", SentOf(WsClientMessageCmd::ZoRozBet)[0]["oddNo"]},
                                              {"betPrice", 10},
                                              {"status", true}});
    ASSERT_TRUE(screen.IsActive("userAndarBetTotalFrame"));
    OthersBet("A", 9);
    OthersBet("B", 3);
    OthersBet("T", 2);
    AdvanceTo(20);
    // The last chip index of each winner's share, in list order. 6 gives the player chips 0 to 6,
    // which is seven; 12 gives l2 chips 7 to 12, which is six. Of the 20 chips, 13 to 19 are left
    // for the outside players.
    random->ints = {6, 12};
    Settle("A", ProfitLoss({{"win", true}, {"changeAmount", 12.5}, {"balance", "1012.5"}},
                           {{"l2", {{"win", true}, {"changeAmount", 40}, {"balance", "140"}}},
                            {"r1", {{"win", true}, {"balance", "5"}}}}));  // no change: no share, no popup
    // 0: totals hidden, losers fly to the banker, Andar lit.
    EXPECT_FALSE(screen.IsActive("userAndarBetTotalFrame"));
    EXPECT_TRUE(screen.IsActive("aWinAreaLight"));
    EXPECT_EQ(Destinations("baharChipContainer"), Repeat("bankerBg", 3));
    EXPECT_EQ(Destinations("tieChipContainer"), Repeat("bankerBg", 2));
    screen.Advance(0.85);
    EXPECT_TRUE(ChipsIn("baharChipContainer").empty());
    EXPECT_TRUE(ChipsIn("tieChipContainer").empty());
    // 1.5: the banker adds one chip per winning chip.
    EXPECT_EQ(ChipsIn("andarChipContainer").size(), 10u);
    screen.Advance(0.7);
    EXPECT_EQ(ChipsIn("andarChipContainer").size(), 20u);
    // 3.0: chips 0-6 to the player, 7-12 to l2 and the rest outside.
    screen.Advance(1.5);
    EXPECT_EQ(Destinations("andarChipContainer"),
              Join(Join(Repeat("avatarImage", 7), Repeat("l2AvatarButton", 6)), Repeat("playersButton", 7)));
    // Two draws for two winners: r1 has no changeAmount, so no index is drawn for it. The ranges
    // lie 2 either way around 6 and 12.
    ASSERT_EQ(random->asked.size(), 2u);
    EXPECT_EQ(random->asked[0], (std::pair<int, int>{4, 8}));
    EXPECT_EQ(random->asked[1], (std::pair<int, int>{10, 14}));
    EXPECT_FALSE(scene()->JoinSeatAvailable());
    // 3.8: chips gone, popups, seat requests allowed, table totals reset.
    screen.Advance(0.8);
    EXPECT_TRUE(ChipsIn("andarChipContainer").empty());
    auto* mine = screen.Must("avatarImage").GetInChildren<tables::ZoRozWinOrLose>();
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->numberText->text, "+12.5");
    EXPECT_EQ(mine->bgImage->sprite, "win");
    EXPECT_TRUE(screen.Must("l2AvatarButton").GetInChildren<tables::ZoRozWinOrLose>());
    EXPECT_FALSE(screen.Must("r1AvatarButton").GetInChildren<tables::ZoRozWinOrLose>());
    // The stored balance is new by now, while the header text follows about a second later.
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "1012.5");
    EXPECT_EQ(screen.TextOf("andarBetTotalText"), "0");
    EXPECT_TRUE(scene()->JoinSeatAvailable());
    EXPECT_EQ(scene()->GameState(), tables::kBettingClosed);
    // 4.0 light off; 4.8 idle; 4.9 seat balances and the header.
    screen.Advance(0.25);
    EXPECT_FALSE(screen.IsActive("aWinAreaLight"));
    screen.Advance(0.75);
    EXPECT_EQ(scene()->GameState(), tables::kIdle);
    screen.Advance(0.1);
    EXPECT_EQ(screen.TextOf("l2BalanceText"), "140");
    // r1 had neither share nor popup, yet its balance is still taken over.
    EXPECT_EQ(screen.TextOf("r1BalanceText"), "5");
    EXPECT_EQ(screen.TextOf("balanceText"), "1012.5");
}

// A tie settles faster than an area win: the banker's chips are there at once, the hand-out is
// under way by 1.55 seconds instead of 3.05, and the scene is idle by 3.35 instead of 4.85.
TEST_F(ZoRozSettlementTest, ATiePaysSevenChipsPerTieChipAndRefundsTheOtherAreas) {
    OthersBet("T", 2);
    OthersBet("A", 3);
    OthersBet("B", 2);
    AdvanceTo(20);
    // An index past the end of a pile gives the whole pile to that place: 4 covers all three Andar
    // chips and both Bahar chips. In the tie pile, 5 gives the player chips 0 to 5 and leaves ten.
    random->ints = {5, 4, 4};  // winners: the player; refunds: A to the player, B to l1
    Settle("T", ProfitLoss({{"win", true}, {"changeAmount", -20}, {"balance", "980"}, {"refundA", 1}},
                           {{"l1", {{"win", false}, {"changeAmount", 0}, {"refundB", 1}}}}));
    EXPECT_TRUE(screen.IsActive("tWinAreaLight"));
    // The two chips bet plus 2 x 7 from the banker.
    EXPECT_EQ(ChipsIn("tieChipContainer").size(), 16u);
    screen.Advance(1.55);
    EXPECT_EQ(Destinations("tieChipContainer"), Join(Repeat("avatarImage", 6), Repeat("playersButton", 10)));
    EXPECT_EQ(Destinations("andarChipContainer"), Repeat("avatarImage", 3));
    EXPECT_EQ(Destinations("baharChipContainer"), Repeat("l1AvatarButton", 2));
    screen.Advance(0.8);
    EXPECT_TRUE(ChipsIn("tieChipContainer").empty());
    EXPECT_TRUE(ChipsIn("andarChipContainer").empty());
    auto* mine = screen.Must("avatarImage").GetInChildren<tables::ZoRozWinOrLose>();
    ASSERT_TRUE(mine);
    // The popup follows the sign of changeAmount, not the win flag, which is true here.
    EXPECT_EQ(mine->numberText->text, "-20");
    EXPECT_EQ(mine->bgImage->sprite, "lose");
    screen.Advance(1.0);
    EXPECT_EQ(scene()->GameState(), tables::kIdle);
}

TEST_F(ZoRozSettlementTest, AProfitAndLossBeforeAnyCardsSettlesAtOnceAsATieWithNoLight) {
    OthersBet("T", 1);
    Push(WsServerMessageCmd::ZoRozProfitLossResult,
         ProfitLoss({{"win", false}, {"changeAmount", 0}, {"balance", "77"}}));
    // With no lottery result there is nothing to wait for: the one tie chip has become 1 + 7 = 8
    // right after the push.
    EXPECT_EQ(ChipsIn("tieChipContainer").size(), 8u);
    for (auto* light : {"aWinAreaLight", "bWinAreaLight", "tWinAreaLight"})
        EXPECT_FALSE(screen.IsActive(light));
    screen.Advance(2.4);
    // No change: no popup and no header refresh, but the balance is stored.
    EXPECT_FALSE(screen.Must("avatarImage").GetInChildren<tables::ZoRozWinOrLose>());
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "77");
    // This makes 3.9 seconds, beyond the time a tie takes to reach idle, so a header refresh would
    // have shown by now.
    screen.Advance(1.5);
    EXPECT_EQ(screen.TextOf("balanceText"), "1000.5");
}

TEST_F(ZoRozSettlementTest, ARoundIsSettledOnce) {
    OthersBet("T", 2);
    MessageDict result = ProfitLoss({{"win", false}, {"balance", "3"}});
    Push(WsServerMessageCmd::ZoRozProfitLossResult, result);
    Push(WsServerMessageCmd::ZoRozProfitLossResult, result);
    // A second settlement would add the banker's chips again. The count staying at 2 + 2 x 7 = 16
    // shows that the repeated message was dropped.
    EXPECT_EQ(ChipsIn("tieChipContainer").size(), 16u);
    EXPECT_EQ(LogLinesWith("settled already").size(), 1u);
}

TEST_F(ZoRozSettlementTest, ResultsOfAnotherPeriodAreIgnored) {
    OthersBet("B", 2);
    Lottery("B", "p0");
    EXPECT_FALSE(screen.Must("leftCardContainer").GetInChildren<tables::PokerCard>()->IsOpen());
    MessageDict stale = ProfitLoss({{"win", true}, {"changeAmount", 5}, {"balance", "9"}});
    stale["periodInfo"]["todayTimes"] = "p0";
    Push(WsServerMessageCmd::ZoRozProfitLossResult, stale);
    // Five seconds is longer than a whole settlement, so the chips still lying there and the
    // unchanged balance show that nothing was started or put off.
    screen.Advance(5);
    EXPECT_EQ(ChipsIn("baharChipContainer").size(), 2u);
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "1000.5");
}

// Drives TableChips directly, without a round. An entry of indexs is the last chip of a share,
// counted over the whole pile: with ten chips and {3, 7}, chips 0 to 3 go to the first place, 4 to
// 7 to the second, and 8 and 9 to the rest. With three chips and {6, 12} the pile ends inside the
// first share and the second place gets nothing.
TEST_F(ZoRozSettlementTest, HandingOutByAList) {
    struct Case {
        const char* what;
        size_t chips;
        std::vector<int> indexs;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"fewer chips than the first share", 3, {6, 12}, Repeat("avatarImage", 3)},
        {"no winners", 4, {}, Repeat("playersButton", 4)},
        {"two winners and the rest",
         10,
         {3, 7},
         Join(Join(Repeat("avatarImage", 4), Repeat("l2AvatarButton", 4)), Repeat("playersButton", 2))},
    };
    tables::TableChips chips;
    chips.Setup(*scene(), "Prefabs/AbChip", random, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Element& container = screen.Must("andarChipContainer");
        tables::TableChips::DestroyChipsIn(container);
        // Gives the destroyed chips of the last case a frame to go before the new pile is built.
        screen.Frame();
        for (size_t i = 0; i < c.chips; ++i)
            chips.CreateChip(10, "ab_chip_1", {}, screen.Must("andarArea"), container);
        tables::HandOutList list;
        const char* places[] = {"avatarImage", "l2AvatarButton"};
        // indexs and places run in parallel: entry j of both belongs to one winner.
        for (size_t j = 0; j < c.indexs.size(); ++j) {
            list.indexs.push_back(c.indexs[j]);
            list.places.emplace_back(&screen.Must(places[j]));
        }
        chips.HandOut(tables::TableChips::ChipsIn(container), list, screen.Must("playersButton"));
        EXPECT_EQ(Destinations("andarChipContainer"), c.expected);
    }
}

// Gains carry a sign too, the decimal mark follows the language, and a float shows in short form:
// 0.1f must not come out as a long run of digits, nor a million with an exponent.
TEST(ZoRozWinOrLoseText, AmountsAsTheyShow) {
    struct Case {
        const char* language;
        float change;
        const char* text;
    };
    for (const Case& c :
         {Case{"English", 12.5f, "+12.5"}, Case{"Portuguese", 12.5f, "+12,5"}, Case{"English", -40.0f, "-40"},
          Case{"English", 0.1f, "+0.1"}, Case{"English", 1000000.0f, "+1000000"}}) {
        Net::SetLanguage(c.language);
        EXPECT_EQ(tables::ZoRozWinOrLose::ChangeText(c.change), c.text) << c.change;
    }
    // The language is static state of Net and would carry over into later tests of the same
    // process.
    Net::SetLanguage("English");
}

}  // namespace
}  // namespace tabletest

// Chips, bets and their results, and other players' chips.
#include "TableTest.h"

namespace tabletest {
namespace {

// Checks both directions of a bet: a tap on an area has to send a bet message and put a chip into
// that area's container, and pushed server messages have to raise totals, send refused chips back
// or bring in other players' chips. The serial number in oddNo ties the two together: SnOf reads
// it out of the message the screen sent and Result hands it back as the server would. So a bet
// must be tapped before SnOf can name it.
class ZoRozBettingTest : public ZoRozTest {
  protected:
    // Second 6 lies in the betting window, and the table info gives the table its period; without
    // it a bet would go out with a null period.
    void OpenInWindow() {
        OpenAt(6);
        PushTableInfo("p1");
    }
    // The player's serial number of the n-th bet sent.
    std::string SnOf(size_t n) {
        // n counts from zero in order of sending; at() throws when fewer bets were sent, which
        // fails the test instead of reading past the end.
        return SentOf(WsClientMessageCmd::ZoRozBet).at(n)["oddNo"].get<std::string>();
    }
    void Result(const std::string& sn, const std::string& area, int price, bool ok, const char* msg = nullptr,
                const std::string& period = "p1") {
        MessageDict data = {
            {"period", period}, {"betResult", area}, {"oddNo", sn}, {"betPrice", price}, {"status", ok}};
        if (msg) data["msg"] = msg;
        Push(WsServerMessageCmd::ZoRozBetResult, data);
    }
};

TEST_F(ZoRozBettingTest, ChipLabelsShowThousandsAsK) {
    OpenAt(25);
    std::vector<std::string> labels, styles;
    for (auto* chip : ChipsIn("chipContainer")) {
        labels.push_back(chip->label->text);
        styles.push_back(chip->image->sprite);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"10", "100", "500", "1K", "10K"}));
    // Up to 1000 the sprite number is a tenth of the value, but the 10000 chip wears ab_chip_500.
    EXPECT_EQ(styles, (std::vector<std::string>{"ab_chip_1", "ab_chip_10", "ab_chip_50", "ab_chip_100",
                                                "ab_chip_500"}));
    // Thousands are cut, not rounded: 1500 gives 1K. Below 1000 the number stays as it is.
    EXPECT_EQ(tables::ChipLabel(1500), "1K");
    EXPECT_EQ(tables::ChipLabel(999), "999");
}

TEST_F(ZoRozBettingTest, ABetFliesTheChosenChipAndSendsTheCurrentPeriod) {
    OpenInWindow();
    ChipsIn("chipContainer")[2]->button->onClick.Invoke();
    EXPECT_TRUE(ChipsIn("chipContainer")[2]->highlight->activeSelf());
    EXPECT_FALSE(ChipsIn("chipContainer")[0]->highlight->activeSelf());
    screen.Tap("baharAreaButton");
    auto sent = SentOf(WsClientMessageCmd::ZoRozBet);
    ASSERT_EQ(sent.size(), 1u);
    // The order of the keys is part of the check; sorted by name, betPrice would come first.
    std::vector<std::string> keys;
    for (auto& [k, v] : sent[0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"period", "betResult", "oddNo", "betPrice"}));
    EXPECT_EQ(sent[0]["period"], "p1");
    EXPECT_EQ(sent[0]["betResult"], "B");
    EXPECT_EQ(sent[0]["betPrice"], 500);
    std::string sn = sent[0]["oddNo"].get<std::string>();
    EXPECT_EQ(sn.substr(0, 10), std::to_string(Now()));
    EXPECT_EQ(sn.size(), 16u);
    auto chips = ChipsIn("baharChipContainer");
    ASSERT_EQ(chips.size(), 1u);
    EXPECT_EQ(chips[0]->GetChipNumber(), 500);
    EXPECT_EQ(chips[0]->GetChipStyle(), "ab_chip_50");
    EXPECT_FALSE(chips[0]->button->interactable);
    // It lands inside the area.
    screen.Advance(1.0);
    ui::Rect area = screen.Must("baharArea").WorldRect();
    ui::Vec3 at = chips[0]->element().Position();
    EXPECT_GE(at.x, area.x0);
    EXPECT_LE(at.x, area.x1);
    EXPECT_GE(at.y, area.y0);
    EXPECT_LE(at.y, area.y1);
}

TEST_F(ZoRozBettingTest, TapsOutsideTheBettingWindowDoNothing) {
    struct Case {
        const char* what;
        int openAt;
        int tapAt;
    };
    // Opened at 25 the table has not yet seen a window; opened at 6 it has seen one, which closes
    // at 19, before the tap at 20.
    for (const Case& c : {Case{"phase 0", 25, 27}, Case{"phase 2", 6, 20}}) {
        SCOPED_TRACE(c.what);
        OpenAt(c.openAt);
        AdvanceTo(c.tapAt);
        screen.Tap("tieAreaButton");
        EXPECT_TRUE(SentOf(WsClientMessageCmd::ZoRozBet).empty());
        EXPECT_TRUE(ChipsIn("tieChipContainer").empty());
        screen.engine.LoadScene("Scenes/Placeholder");
    }
}

TEST_F(ZoRozBettingTest, AcceptedBetsAddUpPerAreaAndRefusalsFlyBackWithAToast) {
    OpenInWindow();
    screen.Tap("tieAreaButton");  // 10
    ChipsIn("chipContainer")[1]->button->onClick.Invoke();
    screen.Tap("tieAreaButton");    // 100
    screen.Tap("andarAreaButton");  // 100, refused
    // Totals follow the server's answers and not the taps: 10 first, then 10 + 100 = 110, while
    // the Andar bet, still unanswered, shows no frame.
    Result(SnOf(0), "T", 10, true);
    EXPECT_TRUE(screen.IsActive("userTieBetTotalFrame"));
    EXPECT_EQ(screen.TextOf("userTieBetTotalText"), "₹ 10");
    Result(SnOf(1), "T", 100, true);
    EXPECT_EQ(screen.TextOf("userTieBetTotalText"), "₹ 110");
    EXPECT_FALSE(screen.IsActive("userAndarBetTotalFrame"));

    struct Refusal {
        const char* msg;
        const char* toast;
    };
    // The same bet is refused twice; each answer gives a toast, and the comma appears only with a
    // reason after it.
    for (const Refusal& r :
         {Refusal{nullptr, "Your bet 100 failed"}, Refusal{"limit", "Your bet 100 failed, limit"}}) {
        Result(SnOf(2), "A", 100, false, r.msg);
        EXPECT_TRUE(Toasted(r.toast)) << r.toast;
    }
    EXPECT_FALSE(screen.IsActive("userAndarBetTotalFrame"));
    // The refused chip finishes its first 0.6 seconds, turns back and goes 0.5 seconds later.
    EXPECT_EQ(ChipsIn("andarChipContainer").size(), 1u);
    screen.Advance(1.2);
    EXPECT_TRUE(ChipsIn("andarChipContainer").empty());
    EXPECT_EQ(ChipsIn("tieChipContainer").size(), 2u);
}

TEST_F(ZoRozBettingTest, ARefusedChipStillFlyingOutTurnsBackOnlyAfterItsFirstMove) {
    OpenInWindow();
    screen.Tap("andarAreaButton");
    Result(SnOf(0), "A", 10, false);  // one frame after the tap
    ASSERT_EQ(ChipsIn("andarChipContainer").size(), 1u);
    tables::AbChip* chip = ChipsIn("andarChipContainer")[0];
    // Target tells where the current move is heading, so the turn shows as soon as it happens:
    // unchanged at 0.5 seconds, the chip button at 0.7.
    ui::Vec3 outward = chip->Target();
    screen.Advance(0.5);
    EXPECT_EQ(chip->Target(), outward);
    screen.Advance(0.2);  // past 0.6: on its way back to the chip button
    ASSERT_EQ(ChipsIn("andarChipContainer").size(), 1u);
    EXPECT_EQ(chip->Target(), ChipsIn("chipContainer")[0]->element().Position());
    screen.Advance(0.6);
    EXPECT_TRUE(ChipsIn("andarChipContainer").empty());
}

TEST_F(ZoRozBettingTest, ResultsOfAnotherRoundOrAnUnknownSerialAreDropped) {
    OpenAt(6);
    screen.Tap("andarAreaButton");  // before any table info: period null
    EXPECT_TRUE(SentOf(WsClientMessageCmd::ZoRozBet)[0]["period"].is_null());
    // An empty period does not match a period that is still null, so even an acceptance with the
    // right serial is dropped.
    Result(SnOf(0), "A", 10, true, nullptr, "");
    EXPECT_FALSE(screen.IsActive("userAndarBetTotalFrame"));
    PushTableInfo("p2");
    Result(SnOf(0), "A", 10, true, nullptr, "p1");
    Result(SnOf(0), "A", 10, false, nullptr, "p1");
    EXPECT_FALSE(screen.IsActive("userAndarBetTotalFrame"));
    EXPECT_TRUE(screen.driver.Toasts().empty());
    // Here the period is right but the serial belongs to no bet, so there is no toast and the chip
    // stays.
    Result("1800000000ABCDEF", "A", 10, false, nullptr, "p2");
    EXPECT_TRUE(screen.driver.Toasts().empty());
    EXPECT_EQ(ChipsIn("andarChipContainer").size(), 1u);
    // An accepted bet on a key that is no area changes no total.
    Result(SnOf(0), "X", 10, true, nullptr, "p2");
    for (auto* frame : {"userAndarBetTotalFrame", "userBaharBetTotalFrame", "userTieBetTotalFrame"})
        EXPECT_FALSE(screen.IsActive(frame)) << frame;
}

TEST_F(ZoRozBettingTest, OtherPlayersChipsFlyInFromWhereTheySit) {
    OpenInWindow();
    MessageDict bets = {
        {"betInfos",
         {{{"userId", 7}, {"chipInfo", {{"10", 3}}}, {"type", "A"}, {"from", "outside"}},  // the player's own
          {{"userId", 21}, {"chipInfo", {{"100", 2}, {"500", 0}}}, {"type", "A"}, {"from", "l2"}},
          {{"userId", 22}, {"chipInfo", {{"1000", 1}}}, {"type", "Q"}, {"from", "somewhere"}},
          {{"userId", 23}, {"chipInfo", {{"250", 1}, {"5", 1}}}, {"type", "B"}, {"from", "outside"}}}},
        {"canBet", {{"a", 10}, {"b", 20}, {"t", 30}}},
        {"betTotal", {{"a", 1200}, {"b", 255}, {"t", 1000}}}};
    // Sounds count values and not chips: 100, 1000, 250 and 5 make four, although five chips are
    // drawn.
    size_t playsBefore = screen.audio.plays.size();
    Push(WsServerMessageCmd::ZoRozPlayersBetInfo, bets);
    auto andar = ChipsIn("andarChipContainer");
    // Two chips come from 100 with count 2; the player's own bet adds none and 500 with count 0
    // draws nothing.
    ASSERT_EQ(andar.size(), 2u);
    EXPECT_EQ(andar[0]->GetChipNumber(), 100);
    auto tie = ChipsIn("tieChipContainer");
    // Type Q is neither A nor B and lands on the tie area.
    ASSERT_EQ(tie.size(), 1u);
    // Values outside the set wear the nearest lower chip's style.
    auto bahar = ChipsIn("baharChipContainer");
    ASSERT_EQ(bahar.size(), 2u);
    EXPECT_EQ(bahar[0]->GetChipStyle(), "ab_chip_10");
    // 5 is below the lowest chip, 10, and wears that chip's sprite.
    EXPECT_EQ(bahar[1]->GetChipStyle(), "ab_chip_1");
    EXPECT_EQ(screen.TextOf("andarCanBetText"), "Can bet: 10");
    EXPECT_EQ(screen.TextOf("tieBetTotalText"), "1000");
    EXPECT_EQ(screen.TextOf("baharBetTotalText"), "255");
    // One players' sound per value drawn.
    EXPECT_EQ(screen.audio.plays.size() - playsBefore, 4u);
    // The seat's chips start at its avatar, the others' at the players button.
    ui::Vec3 seat = PositionOf("l2AvatarButton");
    ui::Vec3 players = PositionOf("playersButton");
    EXPECT_LT(std::abs(andar[0]->element().Position().x - seat.x), 60.0f);
    EXPECT_LT(std::abs(tie[0]->element().Position().x - players.x), 60.0f);
}

}  // namespace
}  // namespace tabletest

// The Dodivu Zez table: its own clock window and digits, the brands' bets, the ring run, the
// badges and the final chips.
#include "TableTest.h"
#include "games/tables/DodivuZezBrand.h"
#include "games/tables/ZoRozWinOrLose.h"

namespace tabletest {
namespace {

// The totals message has to carry all eight of these keys; one missing key gets the whole message
// dropped, as the test of the others' bets shows.
const char* const kKeys[8] = {"lam", "fer", "bmw", "benz", "audi", "vw", "toyota", "honda"};

class DodivuZezTest : public TableTest {
  protected:
    void OpenAt(int roundSecond, double into = 0.1) {
        OpenTableAt(protocol::GameId::DodivuZez, roundSecond, into);
    }
    // Asked for anew on each call, because some tests leave the table and open it again, and a
    // pointer kept from the first opening would belong to a scene that has been unloaded.
    tables::DodivuZezScene* scene() const { return tables::DodivuZezScene::Instance(); }
    // The period given here is the one later messages are matched against. A lottery result for
    // another period is ignored, so tests send this before they push results.
    void PushTableInfo(const std::string& period) {
        Push(WsServerMessageCmd::DodivuZezTableInfo, {{"period", period}});
    }
    // Starts from zero for each brand and then fills in two, so the message is complete whatever
    // the test cares about.
    MessageDict Totals(int lam, int vw) {
        MessageDict totals = MessageDict::object();
        for (const char* key : kKeys) totals[key] = 0;
        totals["lam"] = lam;
        totals["vw"] = vw;
        return totals;
    }
    // The default user "99" is not the player, whose own entries draw no chips here. The count
    // becomes that many chips on the table, while the zero totals leave the brand sums at 0.
    void OthersBet(const std::string& type, int count, const std::string& userId = "99") {
        Push(WsServerMessageCmd::DodivuZezPlayersBetInfo,
             {{"betTotal", Totals(0, 0)},
              {"betInfos",
               {{{"userId", userId}, {"chipInfo", {{"10", count}}}, {"type", type}, {"from", "outside"}}}}});
    }
    // The default period matches the "p1" the tests pass to PushTableInfo; pass another one to get
    // a result that is ignored.
    void Lottery(const std::string& brand, const std::string& period = "p1") {
        Push(WsServerMessageCmd::DodivuZezLotteryResult,
             {{"periodInfo", {{"todayTimes", period}}}, {"result", brand}});
    }
    void ProfitLoss(const MessageDict& mine) {
        Push(WsServerMessageCmd::DodivuZezProfitLossResult,
             {{"periodInfo", {{"todayTimes", "p1"}}}, {"mine", mine}});
    }
    size_t TableChips() const { return ChipsIn("allChipContainer").size(); }
    // The runner is compared with the place of the ring's own highlight, so the tests hold no
    // coordinates and survive a change of layout.
    ui::Vec3 RingIcon(size_t i) const {
        return screen.Must("carIconHighlight" + std::to_string(i)).Position();
    }
};

// Inside the betting window the number shown is 14 minus the second: 12 at second 2, 9 at second 5
// and 1 at second 13. Outside it both digits are 0, and the phase tells the wait before the bets
// (0) from the wait after them (2).
TEST_F(DodivuZezTest, TheCountdownShowsBetWithTwoDigitsFromSecondTwoToThirteen) {
    // Opening late in a round makes the first AdvanceTo below cross into a new one, so the steps
    // also cover the change of round with the table already open.
    OpenAt(29, 0.5);
    EXPECT_EQ(screen.TextOf("countDownStatusText"), "WAIT");
    struct Step {
        int second;
        const char *status, *left, *right;
        int phase;
        const char* sprite;
    };
    const Step steps[] = {
        {1, "WAIT", "0", "0", 0, "countdown_wait"}, {2, "BET", "1", "2", 1, "countdown_bet"},
        {4, "BET", "1", "0", 1, "countdown_bet"},   {5, "BET", "0", "9", 1, "countdown_bet"},
        {13, "BET", "0", "1", 1, "countdown_bet"},  {14, "WAIT", "0", "0", 2, "countdown_wait"},
    };
    for (const Step& step : steps) {
        AdvanceTo(step.second);
        screen.Frame();
        SCOPED_TRACE("second " + std::to_string(step.second));
        EXPECT_EQ(screen.TextOf("countDownStatusText"), step.status);
        EXPECT_EQ(screen.TextOf("countDownLeftNumberText"), step.left);
        EXPECT_EQ(screen.TextOf("countDownRightNumberText"), step.right);
        EXPECT_EQ(scene()->GameState(), step.phase);
        EXPECT_EQ(scene()->countDownBgImage->sprite, step.sprite);
    }
    // The last step left the clock at second 14, where betting closes and this animation starts;
    // 2.1 seconds later it has to be gone.
    EXPECT_TRUE(screen.IsActive("stopBetAnimationGroup"));
    screen.Advance(2.1);
    EXPECT_FALSE(screen.IsActive("stopBetAnimationGroup"));
}

TEST_F(DodivuZezTest, BetsOnlyInTheWindowWithTheBrandsKeyAndItsTotals) {
    // Seconds 1 and 14 are the nearest ones outside the window that runs from 2 to 13, so a bound
    // that is off by one shows up here.
    for (int second : {1, 14}) {
        OpenAt(second);
        PushTableInfo("p1");
        screen.Tap("lamBetButton");
        EXPECT_EQ(TableChips(), 0u) << second;
        EXPECT_TRUE(SentOf(WsClientMessageCmd::DodivuZezBet).empty()) << second;
        // Leaves the table so that the next OpenAt loads it afresh at its own second, with nothing
        // carried over from this pass.
        screen.Load("Scenes/Placeholder");
        screen.Frame();
    }
    OpenAt(5);
    PushTableInfo("p1");
    scene()->bets().SelectChip(1);  // 100
    screen.Tap("vwBetButton");
    screen.Tap("lamBetButton");
    // The sent bets are in the order of the taps, vw and then lam. Their oddNo values go back in
    // the replies below, so each reply names the bet it answers.
    auto sent = SentOf(WsClientMessageCmd::DodivuZezBet);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["betResult"], "vw");
    EXPECT_EQ(sent[0]["betPrice"], 100);
    // Both chips lie on the table before any reply has come; the brand's own total, checked
    // further down, waits for the server to accept.
    EXPECT_EQ(TableChips(), 2u);
    Push(WsServerMessageCmd::DodivuZezBetResult, {{"period", "p1"},
                                                  {"betResult", "vw"},
                                                  {"oddNo", sent[0]["oddNo"]},
                                                  {"betPrice", 100},
                                                  {"status", true}});
    EXPECT_EQ(screen.TextOf("vwBetTotalText"), Net::Currency + "100");
    EXPECT_TRUE(screen.IsActive("vwBetTotalFrame"));
    Push(WsServerMessageCmd::DodivuZezBetResult, {{"period", "p1"},
                                                  {"betResult", "lam"},
                                                  {"oddNo", sent[1]["oddNo"]},
                                                  {"betPrice", 100},
                                                  {"status", false},
                                                  {"msg", "limit"}});
    // The refusal's toast is built from the bet's price and the server's msg, and the refused
    // brand gets no total frame although its chip was drawn.
    EXPECT_TRUE(Toasted("Your bet 100 failed, limit"));
    EXPECT_FALSE(screen.IsActive("lamBetTotalFrame"));
}

// The sums come from betTotal and the chips from betInfos, and the two are independent: 100 + 50
// gives the 150, while of the 2 + 3 + 4 chips listed just the two on lam are drawn.
TEST_F(DodivuZezTest, OthersBetsAddUpAndOnlyTheEightBrandsDrawChips) {
    OpenAt(5);
    PushTableInfo("p1");
    Push(WsServerMessageCmd::DodivuZezPlayersBetInfo,
         {{"betTotal", Totals(100, 50)},
          {"betInfos",
           {{{"userId", "99"}, {"chipInfo", {{"10", 2}}}, {"type", "lam"}, {"from", "outside"}},
            {{"userId", "98"}, {"chipInfo", {{"10", 3}}}, {"type", "tesla"}, {"from", "outside"}},
            {{"userId", "7"}, {"chipInfo", {{"10", 4}}}, {"type", "vw"}, {"from", "outside"}}}}});
    EXPECT_EQ(screen.TextOf("totalBetText"), "150");
    EXPECT_EQ(screen.TextOf("lamBetTableSumText"), "100");
    EXPECT_EQ(screen.TextOf("vwBetTableSumText"), "50");
    EXPECT_EQ(screen.TextOf("hondaBetTableSumText"), "0");
    EXPECT_EQ(TableChips(), 2u) << "the player's own entry and an unknown brand draw nothing";

    // Had this message been taken, the total would read 2. Without honda it is dropped as a whole,
    // the log line names the missing key, and the earlier 150 stays.
    MessageDict shortTotals = Totals(1, 1);
    shortTotals.erase("honda");
    Push(WsServerMessageCmd::DodivuZezPlayersBetInfo,
         {{"betTotal", shortTotals}, {"betInfos", MessageDict::array()}});
    auto dropped = LogLinesWith("DodivuZezPlayersBetInfo dropped");
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_NE(dropped[0].find("honda"), std::string::npos) << dropped[0];
    EXPECT_EQ(screen.TextOf("totalBetText"), "150");
}

// Follows a draw from the message to the end of the reveal. The scripted pick chooses one of the
// brand's step counts, and the ring must then stop on the icon of the same brand: 65 steps end on
// icon 0, 96 on icon 7.
TEST_F(DodivuZezTest, TheRunnerStopsOnTheDrawnBrandsIconThenTheResultIsRevealed) {
    struct Case {
        const char* brand;
        int pick;  // which of the brand's four step counts
        int steps;
        size_t icon;
    };
    for (Case c : {Case{"vw", 3, 65, 0}, Case{"fer", 0, 96, 7}}) {
        OpenAt(14);
        PushTableInfo("p1");
        // Has to be set before the lottery message, because the step count is drawn while that
        // message is handled.
        random->ints = {c.pick};
        Lottery(c.brand);
        SCOPED_TRACE(c.brand);
        EXPECT_EQ(scene()->Run().Steps(), c.steps);
        EXPECT_TRUE(screen.IsActive("carIconHightLightRunnerImage"));
        EXPECT_EQ(screen.Must("carIconHightLightRunnerImage").Position(), RingIcon(0))
            << "starts on the first icon";
        // The car's picture is already set when the run starts, though the group that reveals it
        // is still hidden; the result image must therefore not be shown early.
        EXPECT_EQ(scene()->resultCarImage->sprite, std::string("car_") + c.brand);
        while (!scene()->Run().Done()) screen.Frame();
        EXPECT_EQ(screen.Must("carIconHightLightRunnerImage").Position(), RingIcon(c.icon));
        // The last step waits its 0.4 seconds before the run is found over; the reveal is 0.5 after.
        screen.Advance(0.85);
        // The two waits add up to 0.9 seconds, so 0.85 lies just before the reveal and the 0.95
        // reached next lies just after it.
        EXPECT_FALSE(screen.IsActive("carOpenResultAnimationGroup"));
        screen.Advance(0.1);
        EXPECT_TRUE(screen.IsActive("carOpenResultAnimationGroup"));
        EXPECT_TRUE(screen.IsActive("resultCarImage"));
        screen.Advance(3.0);
        // Three seconds after the reveal both the result group and the runner are hidden again,
        // which leaves the ring clear for the next draw.
        EXPECT_FALSE(screen.IsActive("carOpenResultAnimationGroup"));
        EXPECT_FALSE(screen.IsActive("carIconHightLightRunnerImage"));
        screen.Load("Scenes/Placeholder");
        screen.Frame();
    }
}

// An unknown brand has no step counts to choose from, so there is no run and no car to show. It
// still belongs to the current period, which is why the one "ignore" line counted at the end comes
// from the "p0" result.
TEST_F(DodivuZezTest, AResultOutsideTheBrandsHidesTheCarAndRunsNothing) {
    OpenAt(14);
    PushTableInfo("p1");
    Lottery("tesla");
    EXPECT_FALSE(screen.IsActive("resultCarImage"));
    EXPECT_FALSE(screen.IsActive("carIconHightLightRunnerImage"));
    Lottery("lam", "p0");
    EXPECT_EQ(LogLinesWith("ignore DodivuZezLotteryResult").size(), 1u);
}

TEST_F(DodivuZezTest, BadgesShowTheLastResultsNewestLastAndAreMarkedOnceTheRoundIsSettled) {
    OpenAt(14);
    PushTableInfo("p1");
    // The server lists the newest result first and the table shows it last, so l, z, h become HON,
    // BENZ, LAM from the first badge to the last.
    Push(WsServerMessageCmd::DodivuZezLotteryResultList, {{"results", {"l", "z", "h"}}});
    auto& badges = screen.Must("historyOpenCarGroup").children();
    ASSERT_EQ(badges.size(), 3u);
    struct Badge {
        const char *name, *colour, *ground;
    };
    // The letters stand for brands, with z for benz. The ground goes with the brand too: red for
    // honda, blue for benz and lam.
    const Badge expected[] = {{"HON", "brand_stripe_honda", "red_brand_bg"},
                              {"BENZ", "brand_stripe_benz", "blue_brand_bg"},
                              {"LAM", "brand_stripe_lam", "blue_brand_bg"}};
    for (size_t i = 0; i < 3; ++i) {
        auto* badge = badges[i]->Get<tables::DodivuZezBrand>();
        EXPECT_EQ(badge->carBrandNameText->text, expected[i].name) << i;
        EXPECT_EQ(badge->carBrandImage->sprite, expected[i].colour) << i;
        EXPECT_EQ(badge->backgroundImage->sprite, expected[i].ground) << i;
        // The name is read at a glance from the table: no smaller than the table's other small print.
        EXPECT_GE(badge->carBrandNameText->fontSize, 14) << i;
        EXPECT_GE(badge->carBrandNameText->element().WorldRect().Height(), 14.0f) << i;
    }
    // A list of results alone does not mark the newest badge. The mark appears once the round's
    // profit and loss has come and the list is sent again, as the next two messages do.
    EXPECT_FALSE(screen.IsActive("latestCarBrandHightlightGroup"));
    ProfitLoss({{"win", false}, {"balance", "1000"}});
    Push(WsServerMessageCmd::DodivuZezLotteryResultList,
         {{"results", {"a", "x", "l", "z", "h", "v", "t", "f", "b"}}});
    // Nine results were sent and seven badges remain, so a long list is cut to what the row holds.
    EXPECT_EQ(screen.Must("historyOpenCarGroup").children().size(), 7u);
    EXPECT_TRUE(screen.IsActive("latestCarBrandHightlightGroup"));
    // A new round takes the mark away, because its own result is not known yet.
    AdvanceTo(0);
    screen.Frame();
    EXPECT_FALSE(screen.IsActive("latestCarBrandHightlightGroup"));
}

// One chip of the player and nine of others make ten. They gather in the middle, split between the
// avatar and the players button, and disappear; the popup, the stored balance and the idle phase
// are then checked in turn.
TEST_F(DodivuZezTest, TheFinalChipsGatherThenGoToTheWinnerAndThePopupFollows) {
    OpenAt(12);
    PushTableInfo("p1");
    screen.Tap("lamBetButton");
    OthersBet("vw", 9);
    ASSERT_EQ(TableChips(), 10u);
    AdvanceTo(14);
    // The numbers are used in order: the first picks the run's step count, the second splits the
    // chips. For the run, (94 - 1) % 8 is 5, which is lam's place on the ring. Swapping the two
    // would change both the run and the split.
    random->ints = {0, 4};  // 94 steps; the player's last chip is chip 4
    Lottery("lam");
    ProfitLoss({{"win", true}, {"changeAmount", 290}, {"balance", "1290"}});
    while (!scene()->Run().Done()) screen.Frame();
    // The 0.4 is the last step's wait, after which the run is found over; the 2.55 brings the
    // chips to the stage where their targets lie inside the middle area.
    screen.Advance(0.4 + 2.55);
    ui::Rect middle = screen.Must("endChipArea").WorldRect();
    for (auto* chip : ChipsIn("allChipContainer"))
        EXPECT_TRUE(chip->Target().x >= middle.x0 && chip->Target().x <= middle.x1 &&
                    chip->Target().y >= middle.y0 && chip->Target().y <= middle.y1);
    screen.Advance(1.0);
    // Chip 4 is the last of the player's, counted from 0, so five targets are the avatar and the
    // other five the players button.
    std::vector<std::string> expected(5, "avatarImage");
    expected.resize(10, "playersButton");
    EXPECT_EQ(TargetsOf(ChipsIn("allChipContainer"), {"avatarImage", "playersButton"}), expected);
    screen.Advance(0.75);
    EXPECT_TRUE(ChipsIn("allChipContainer").empty());
    EXPECT_TRUE(screen.Must("avatarImage").GetInChildren<tables::ZoRozWinOrLose>());
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "1290");
    // The phase stays at 2 while the chips are being paid out. It turns to 3 within the next 0.6
    // seconds, and the sums on the table read zero from then on.
    EXPECT_EQ(scene()->GameState(), 2);
    screen.Advance(0.6);
    EXPECT_EQ(scene()->GameState(), 3);
    EXPECT_EQ(screen.TextOf("totalBetText"), "0");
    EXPECT_EQ(screen.TextOf("vwBetTableSumText"), "0");
}

TEST_F(DodivuZezTest, WithoutTheRoundsProfitAndLossTheChipsStayUntilTheNextRound) {
    OpenAt(12);
    PushTableInfo("p1");
    OthersBet("vw", 3);
    AdvanceTo(14);
    Lottery("vw");
    while (!scene()->Run().Done()) screen.Frame();
    // With a profit and loss message the chips were gone 4.7 seconds after the last step, so 5
    // seconds are enough to show that without one they are still waiting.
    screen.Advance(5.0);
    EXPECT_EQ(TableChips(), 3u);
    EXPECT_EQ(scene()->GameState(), 2) << "no idle phase";
    // The new round clears what was left, so chips of an unsettled round do not mix with the next
    // round's bets.
    AdvanceTo(0);
    screen.Frame();
    EXPECT_EQ(TableChips(), 0u);
}

}  // namespace
}  // namespace tabletest

// The round clock as the player sees it, second by second, and the table's start-up.
#include "TableTest.h"

namespace tabletest {
namespace {

// Moves the clock through the table's 30-second round and reads the countdown, banners, cards,
// seats and balance off the screen. Betting is open from second 4 to second 18, and the countdown
// shows 19 minus the second, so 15 down to 1. Each test opens the scene at a chosen second, which
// matters because a scene opened after a round's start skips that round's start-up steps. Server
// messages are pushed in and HTTP requests answered by hand, so nothing arrives that a test did
// not send.
std::string BetTime(int n) {
    return "Bet Time: <b><color=lime><size=14>" + std::to_string(n) + "</size></color></b>";
}

TEST_F(ZoRozTest, StartUpBindsConnectsWithTheTokenAndDealsTwoCardBacks) {
    OpenAt(25);
    EXPECT_NE(socket->Url().find("?token=tok"), std::string::npos);
    EXPECT_TRUE(socket->ConnectCalled());
    EXPECT_EQ(CountOf("/user/profile"), 1u);
    // The profile request is still unanswered here, so the name and balance come from what was
    // stored before the scene opened.
    EXPECT_EQ(screen.TextOf("nicknameText"), "Asha");
    EXPECT_EQ(screen.TextOf("balanceText"), "1000.5");
    EXPECT_FALSE(screen.IsActive("trendPanel"));
    EXPECT_FALSE(screen.IsActive("ruleDialog"));
    auto* left = screen.Must("leftCardContainer").GetInChildren<tables::PokerCard>();
    auto* right = screen.Must("rightCardContainer").GetInChildren<tables::PokerCard>();
    // Both pointers are used below, so a missing card has to end the test here.
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->cardBackAttachImage->sprite, "letter_a");
    EXPECT_EQ(right->cardBackAttachImage->sprite, "letter_b");
    EXPECT_FALSE(left->IsOpen());
    // Five chips, the first one chosen.
    auto chips = ChipsIn("chipContainer");
    ASSERT_EQ(chips.size(), 5u);
    EXPECT_TRUE(chips[0]->highlight->activeSelf());
    EXPECT_FALSE(chips[1]->highlight->activeSelf());
    // The profile reply refreshes the header from the cache.
    ASSERT_TRUE(
        http->Answer("/user/profile", 200,
                     R"({"code":200,"entry":{"nick_name":"Bela","avatar_index":5,"balance":77.25}})"));
    // The reply is handled on the UI thread during a frame, so the header is read after one has
    // run.
    screen.Frame();
    EXPECT_EQ(screen.TextOf("nicknameText"), "Bela");
    // The balance arrives as a number and is stored as text.
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "77.25");
}

TEST_F(ZoRozTest, ARoundSecondBySecond) {
    OpenAt(1);
    struct Step {
        int second;
        std::string countdown;
        int phase;
        bool stopPanel, startPanel, bar;
    };
    // The steps run in order on one open scene, and the later ones depend on the earlier. Second 3
    // is phase 0 the first time, but phase 2 in the next round, because the scene has by then seen
    // betting close. Phase 2 lasts from second 19 across the round's start until the window opens
    // at 4.
    const Step steps[] = {
        // Opened after this round's start: no start panel and no bar until the next one.
        {3, "Waiting", 0, false, false, false},   {4, BetTime(15), 1, false, false, false},
        {5, BetTime(14), 1, false, false, false}, {18, BetTime(1), 1, false, false, false},
        {19, "Waiting", 2, true, false, false},   {29, "Waiting", 2, true, false, false},
        {0, "Waiting", 2, false, true, false},    {3, "Waiting", 2, false, true, false},
        {4, BetTime(15), 1, false, false, true},  {18, BetTime(1), 1, false, false, true},
        {19, "Waiting", 2, true, false, false},
    };
    for (const Step& step : steps) {
        // Going from 29 to 0 and from 18 to 19 both move time forward; the first crosses into the
        // next round.
        AdvanceTo(step.second);
        screen.Frame();
        SCOPED_TRACE("second " + std::to_string(step.second));
        EXPECT_EQ(screen.TextOf("countdownText"), step.countdown);
        EXPECT_EQ(scene()->GameState(), step.phase);
        EXPECT_EQ(screen.IsActive("panelStopBetting"), step.stopPanel);
        EXPECT_EQ(screen.IsActive("panelAVsBAndStartBetting"), step.startPanel);
        EXPECT_EQ(screen.IsActive("countdownBar"), step.bar);
    }
}

TEST_F(ZoRozTest, ARoundStartReloadsTheBalanceDealsFreshCardsAndClearsTheChips) {
    OpenAt(5);
    PushTableInfo("p1");
    screen.Tap("andarAreaButton");
    // Without a chip on the table first, the check for an empty container after the round start
    // would prove nothing.
    ASSERT_EQ(ChipsIn("andarChipContainer").size(), 1u);
    auto* before = screen.Must("leftCardContainer").GetInChildren<tables::PokerCard>();
    AdvanceTo(0);
    screen.Frame();
    EXPECT_EQ(CountOf("/user/get_balance"), 1u);
    EXPECT_TRUE(ChipsIn("andarChipContainer").empty());
    auto* after = screen.Must("leftCardContainer").GetInChildren<tables::PokerCard>();
    // Only the addresses are compared: the round start must put a new card object in place and not
    // turn the old one over.
    EXPECT_NE(before, after);
    ASSERT_TRUE(http->Answer("/user/get_balance", 200, R"({"code":200,"balance":321.5})"));
    screen.Frame();
    EXPECT_EQ(screen.TextOf("balanceText"), "321.5");
    // The new balance goes to the settings as well as to the header, so the two agree.
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "321.5");
    // A period is kept across the round start.
    EXPECT_EQ(scene()->CurrentPeriod().value_or(""), "p1");
}

TEST_F(ZoRozTest, OpeningMidRound) {
    struct Case {
        int second;
        int phaseOnFirstFrame;
        std::string countdown;
    };
    // At second 10 the window is already open with 19 - 10 = 9 seconds left. At 25 betting has
    // closed, but a scene that did not see it close starts in phase 0 and not in phase 2.
    for (const Case& c : {Case{10, 1, BetTime(9)}, Case{0, 0, "Waiting"}, Case{25, 0, "Waiting"}}) {
        SCOPED_TRACE("opened at " + std::to_string(c.second));
        OpenAt(c.second);
        EXPECT_EQ(scene()->GameState(), c.phaseOnFirstFrame);
        EXPECT_EQ(screen.TextOf("countdownText"), c.countdown);
        // Leaves the table so that the next case opens a new scene and inherits no phase from this
        // one.
        screen.engine.LoadScene("Scenes/Placeholder");
    }
}

TEST_F(ZoRozTest, OpenedAtSecondZeroSkipsThatRoundsStart) {
    // Opens 0.05 seconds into second 0. Advancing 0.9 reaches 0.95, still the same second, and a
    // further 0.2 reaches 1.15, which is second 1.
    OpenAt(0, 0.05);
    auto* dealt = screen.Must("leftCardContainer").GetInChildren<tables::PokerCard>();
    screen.Advance(0.9);
    EXPECT_EQ(CountOf("/user/get_balance"), 0u);
    EXPECT_FALSE(screen.IsActive("panelAVsBAndStartBetting"));
    screen.Advance(0.2);
    EXPECT_EQ(RoundSecond(), 1);
    // The same card object as before shows that no second deal took place.
    EXPECT_EQ(screen.Must("leftCardContainer").GetInChildren<tables::PokerCard>(), dealt);
    EXPECT_EQ(CountOf("/user/get_balance"), 0u);
}

TEST_F(ZoRozTest, SeatRequestsAreAllowedUntilAWindowClosesAndAgainAfterTheSettlement) {
    OpenAt(25);
    screen.Tap("l2JoinSitButton");
    auto sent = SentOf(WsClientMessageCmd::ZoRozSitDown);
    ASSERT_EQ(sent.size(), 1u);
    // The avatar index travels as text, and the exact string also fixes the order of the fields.
    EXPECT_EQ(sent[0].dump(), R"({"site":"l2","nickName":"Asha","avatarIndex":"3"})");
    AdvanceTo(4);  // next round's window: still allowed
    screen.Tap("r3JoinSitButton");
    EXPECT_EQ(SentOf(WsClientMessageCmd::ZoRozSitDown).size(), 2u);
    AdvanceTo(19);
    // The scene notices that the window has closed when a frame runs, so the seat is tried after
    // one.
    screen.Frame();
    EXPECT_FALSE(scene()->JoinSeatAvailable());
    screen.Tap("l3JoinSitButton");
    // The count still stands at 2, so the refused tap sent nothing and raised a toast instead.
    EXPECT_EQ(SentOf(WsClientMessageCmd::ZoRozSitDown).size(), 2u);
    EXPECT_TRUE(Toasted("Can't sit down now, please wait a moment"));
    // A refusal from the server is shown; a success shows nothing.
    Push(WsServerMessageCmd::ZoRozSitDownResult, {{"success", false}, {"msg", "Seat taken"}});
    EXPECT_TRUE(Toasted("Seat taken"));
    Push(WsServerMessageCmd::ZoRozSitDownResult, {{"success", true}});
    // One toast is the screen's own refusal and one the server's; the success in between added
    // none.
    EXPECT_EQ(screen.driver.Toasts().size(), 2u);
}

TEST_F(ZoRozTest, SeatsShowWhatTheServerReports) {
    OpenAt(25);
    PushTableInfo("p1", {{"l1", {{"userId", 12}, {"avatarIndex", 4}, {"balance", 99.5}}},
                         {"l2", {{"userId", 0}, {"avatarIndex", 1}, {"balance", 0}}},
                         {"r2", {{"userId", "15"}, {"avatarIndex", "2"}, {"balance", "10"}}}});
    EXPECT_EQ(screen.TextOf("roundText"), "Round: <color=#64B5F6>p1</color>");
    EXPECT_EQ(screen.TextOf("bankerNickNameText"), "House");
    EXPECT_EQ(screen.TextOf("andarCanBetText"), "Can bet: 8000");
    EXPECT_EQ(screen.TextOf("baharCanBetText"), "Can bet: 7000");
    EXPECT_EQ(screen.TextOf("tieCanBetText"), "Can bet: 1000");
    // A user id other than 0 makes the seat taken: the avatar and balance replace the button for
    // sitting down. Seat l2 has id 0 and shows the reverse.
    EXPECT_FALSE(screen.IsActive("l1BillNullButton"));
    EXPECT_TRUE(screen.IsActive("l1AvatarButton"));
    EXPECT_EQ(screen.Must("l1AvatarButton").Get<ui::Image>()->sprite, "avatar4");
    EXPECT_EQ(screen.TextOf("l1BalanceText"), "99.5");
    EXPECT_TRUE(screen.IsActive("l1BalanceFrame"));
    EXPECT_TRUE(screen.IsActive("l2JoinSitButton"));
    EXPECT_FALSE(screen.IsActive("l2AvatarButton"));
    EXPECT_FALSE(screen.IsActive("l2BalanceFrame"));
    // The text "0" empties a seat as the number does; seats left out keep their display.
    Push(WsServerMessageCmd::ZoRozSeatChanged,
         {{"desk", {{"r2", {{"userId", "0"}, {"avatarIndex", 0}, {"balance", 0}}}}}});
    // The table info filled r2 with its values sent as text, so this seat covers both filling and
    // emptying by text.
    EXPECT_TRUE(screen.IsActive("r2JoinSitButton"));
    EXPECT_FALSE(screen.IsActive("r2AvatarButton"));
    EXPECT_TRUE(screen.IsActive("l1AvatarButton"));
}

TEST_F(ZoRozTest, PortugueseShowsDecimalCommasAndItsOwnChips) {
    Net::SetLanguage("Portuguese");
    // Stored with a decimal point whatever the language; the comma is put in when the text is
    // shown.
    screen.settings.SetString(Keys::UserBalance, "12.5");
    OpenAt(25);
    EXPECT_EQ(screen.TextOf("balanceText"), "12,5");
    EXPECT_EQ(screen.TextOf("backButton"), "Voltar");
    std::vector<std::string> labels;
    for (auto* chip : ChipsIn("chipContainer")) labels.push_back(chip->label->text);
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "10", "50", "100", "1K"}));

    // The table's own texts too; the house is named in Portuguese, a player keeps the name chosen.
    Push(WsServerMessageCmd::ZoRozTableInfo, {{"period", "p1"},
                                              {"banker", {{"nickName", "House"}, {"balance", "50000.5"}}},
                                              {"canBet", {{"t", 1000}, {"a", "8000.5"}, {"b", 7000}}},
                                              {"desk", MessageDict::object()}});
    EXPECT_EQ(screen.TextOf("roundText"), "Rodada: <color=#64B5F6>p1</color>");
    EXPECT_EQ(screen.TextOf("bankerNickNameText"), "Banca");
    EXPECT_EQ(screen.TextOf("bankerBalanceText"), "50000,5");
    // The limit was sent as text, "8000.5", and still gets the decimal comma.
    EXPECT_EQ(screen.TextOf("andarCanBetText"), "Limite: 8000,5");
    Push(WsServerMessageCmd::ZoRozTableInfo, {{"period", "p1"},
                                              {"banker", {{"nickName", "Ravi"}, {"balance", 1}}},
                                              {"canBet", {{"t", 1}, {"a", 1}, {"b", 1}}},
                                              {"desk", MessageDict::object()}});
    // Only the name "House" was translated above; another banker's name passes through unchanged.
    EXPECT_EQ(screen.TextOf("bankerNickNameText"), "Ravi");
    screen.Frame();
    EXPECT_EQ(screen.TextOf("countdownText"), "Aguardando");
    AdvanceTo(4);
    screen.Frame();
    EXPECT_EQ(screen.TextOf("countdownText"),
              "Tempo de aposta: <b><color=lime><size=14>15</size></color></b>");
}

TEST_F(ZoRozTest, LeavingClosesTheSocketAndLoadsTheLobby) {
    OpenAt(25);
    screen.Tap("backButton");
    // The socket closes on the tap itself, while the table is still the open scene.
    EXPECT_TRUE(socket->CloseCalled());
    ASSERT_FALSE(screen.audio.plays.empty());
    EXPECT_EQ(screen.audio.plays.back().clip, "tap");
    // The lobby loads after a short delay: the table is still there 0.2 seconds after the tap and
    // gone by 0.4.
    screen.Advance(0.2);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ZORoz");
    screen.Advance(0.2);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

// A round in which nothing arrives: the banners come up once, the bet-time bar runs down in steps
// of a tenth of a second, and from the stop banner to the next round the picture stands still.
TEST_F(ZoRozTest, ARoundWithNothingArrivingRedrawsOnlyWhatItShowsChanging) {
    // Opened before the round's start so that the scene sees it happen; opened later, it would
    // show neither the start banner nor the bar.
    OpenAt(29, 0.5);
    AdvanceTo(0);
    // Runs frames until the given second begins and counts those that changed the picture. Each
    // call goes on from where the last one stopped, so their order divides the round into
    // stretches.
    auto redrawsUntil = [&](int second) {
        int redraws = 0;
        while (RoundSecond() != second) {
            screen.Frame();
            redraws += screen.engine.PictureChanged();
        }
        return redraws;
    };
    int startBanner = redrawsUntil(4);
    // The bar alone moves between two countdown texts: ten steps a second.
    redrawsUntil(10);
    // The count up to second 10 is dropped, so this one covers a single second. Ten bar steps and
    // a new countdown text give about eleven redraws, and the limits of 9 and 12 leave room for
    // steps falling on either edge.
    int oneSecondOfBetting = redrawsUntil(11);
    EXPECT_GE(oneSecondOfBetting, 9);
    EXPECT_LE(oneSecondOfBetting, 12);
    int restOfBetting = redrawsUntil(19);
    int stopBanner = redrawsUntil(21);
    // From second 21 to 29 the stop banner stands finished, so a single redraw in these eight
    // seconds means something is being set again without a change.
    EXPECT_EQ(redrawsUntil(29), 0) << "nothing moves between rounds";
    // Each banner comes up in a third of a second and then stands; before, both pulsed for as long
    // as they were shown (4 and 11 seconds of frames).
    EXPECT_LE(startBanner, 40);
    EXPECT_LE(stopBanner, 40);
    // Seconds 11 to 18 are eight seconds of betting, each allowed the same 12 redraws as the one
    // measured, 96 in all.
    EXPECT_LE(restOfBetting, 8 * 12);
}

}  // namespace
}  // namespace tabletest

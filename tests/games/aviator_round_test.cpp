// The Aviator round as the player sees it: start-up, the phase of each status, the local
// countdown, the coefficient and the plane, the strip of results, the round detail, leaving.
#include "AviatorTest.h"

namespace aviatortest {
namespace {

// No group info has arrived yet, so this is the state before any phase is known: the bet button is
// visible but disabled, and the texts, planes and panels of a round are hidden.
TEST_F(AviatorTest, StartUpConnectsWithTheTokenAndShowsAnIdleRound) {
    Open();
    EXPECT_NE(socket->Url().find("?token=tok"), std::string::npos);
    EXPECT_EQ(CountOf("/user/profile"), 1u);
    EXPECT_EQ(screen.TextOf("nicknameText"), "Asha");
    EXPECT_EQ(screen.TextOf("balanceText"), "1000.5");
    EXPECT_EQ(screen.TextOf("betAmountInput"), "50");
    for (const char* hidden :
         {"rulePanel", "getCashNowButton", "roundDetailPanel", "cashOutSuccessDialog", "flewAwayText",
          "multiXText", "multiXFinalText", "waitingForNextImage", "waitingCountDownText",
          "planeTakeOffAnimator", "planeFlyingAnimator", "planeFlewAwayAnimator", "myBetsBoard"})
        EXPECT_FALSE(screen.IsActive(hidden)) << hidden;
    EXPECT_TRUE(screen.IsActive("startBetButton"));
    EXPECT_FALSE(Interactable("startBetButton"));
    EXPECT_EQ(SpriteOf("tabBetsButton"), "tab_selected");
    EXPECT_TRUE(Played("bgm") == 1);
}

TEST_F(AviatorTest, ThePortugueseMarketBetsFiveAndReadsItsTexts) {
    // Set before Open, so the scene starts up in this language, with a default stake of 5 where
    // the start-up test finds 50.
    Net::SetLanguage("Portuguese");
    Open();
    EXPECT_EQ(screen.TextOf("betAmountInput"), "5");
    EXPECT_EQ(screen.TextOf("startBetButton"), "APOSTAR");

    // The multiplier takes the decimal comma as every amount does, in flight, at the fly-away
    // and in the strip of results.
    GroupInfo(31);
    Coefficient({{"tag", "t1"}, {"coefficient", 1.87}, {"flyEnd", 0}});
    EXPECT_EQ(screen.TextOf("multiXText"), "1,87x");
    Coefficient({{"tag", "t1"}, {"coefficient", 2.05}, {"flyEnd", 1}});
    EXPECT_EQ(screen.TextOf("multiXFinalText"), "2,05x");
    // A whole result has no decimals, so 2 reads "2x" while 1.99 reads "1,99x".
    Push(WsServerMessageCmd::AviatorLatest60ResultList, {{"results", {1.99, 2}}});
    auto rows = Rows("coefficientContainer");
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0]->Find("coefficientText")->Get<ui::Text>()->text, "1,99x");
    EXPECT_EQ(rows[1]->Find("coefficientText")->Get<ui::Text>()->text, "2x");
}

// One scene goes through the statuses in the order of the table, so each case also checks that
// what the previous phase showed is put away.
TEST_F(AviatorTest, EachStatusPhase) {
    struct Case {
        int status;
        bool reset;  // a balance request and the waiting state
        bool startBet, cashOut, waiting, takeOff;
    };
    // 5 and 600 reset the round, 10 to 25 are the betting window, 30 is the take-off, and 45 and
    // 601 are flight. 601 therefore must not be taken for a reset like 600. The take-off plane is
    // already visible during the betting window.
    const Case cases[] = {
        {5, true, true, false, false, false},   {600, true, true, false, false, false},
        {10, false, true, false, true, true},   {21, false, true, false, true, true},
        {25, false, true, false, true, true},   {30, false, false, true, false, true},
        {45, false, false, true, false, false}, {601, false, false, true, false, false},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status));
        // Requests add up over the whole test, so the check is on the difference: one more for a
        // reset status, none for the others.
        size_t balance = CountOf("/user/get_balance");
        // The period differs from case to case, so a stale one left by the previous status would
        // fail the check.
        GroupInfo(c.status, "p" + std::to_string(c.status));
        EXPECT_EQ(scene()->GameState(), c.status);
        EXPECT_EQ(scene()->CurrentPeriod(), "p" + std::to_string(c.status));
        EXPECT_EQ(CountOf("/user/get_balance"), balance + (c.reset ? 1 : 0));
        EXPECT_EQ(screen.IsActive("startBetButton"), c.startBet);
        EXPECT_EQ(screen.IsActive("getCashNowButton"), c.cashOut);
        EXPECT_EQ(screen.IsActive("waitingForNextImage"), c.waiting);
        EXPECT_EQ(screen.IsActive("planeTakeOffAnimator"), c.takeOff);
        // The take-off plane goes after its one-second animation; the flying plane takes over.
        if (c.status == 30) {
            EXPECT_TRUE(AnimatorOn("planeTakeOffAnimator"));
            EXPECT_TRUE(Played("start") > 0);
            // Just over the one-second animation. It also clears the take-off plane before status
            // 45, which expects it gone.
            screen.Advance(1.1);
            EXPECT_FALSE(screen.IsActive("planeTakeOffAnimator"));
            EXPECT_TRUE(AnimatorOn("planeFlyingAnimator"));
        }
    }
    // Flight without a bet: the cash-out button shows but takes no taps.
    EXPECT_FALSE(Interactable("getCashNowButton"));
}

TEST_F(AviatorTest, TheCountdownShowsTenToOneAndLetsBetsUntilThree) {
    Open();
    GroupInfo(10);
    // Status 10 gives 11 and status 21, further down, gives 0; both fit 21 minus the status.
    EXPECT_EQ(scene()->BetCountdown(), 11);
    Seconds(1);
    EXPECT_FALSE(screen.IsActive("waitingCountDownText")) << "11 is not shown";
    // The text and the button are sampled together after each second, so the comparison ties the
    // betting cut-off to the number on screen: at "3" a bet is still taken, at "2" it is not.
    std::vector<std::pair<std::string, bool>> seen;
    for (int i = 0; i < 10; ++i) {
        Seconds(1);
        seen.emplace_back(screen.TextOf("waitingCountDownText"), Interactable("startBetButton"));
        EXPECT_TRUE(screen.IsActive("waitingCountDownText"));
    }
    std::vector<std::pair<std::string, bool>> expected{{"10", true}, {"9", true}, {"8", true}, {"7", true},
                                                       {"6", true},  {"5", true}, {"4", true}, {"3", true},
                                                       {"2", false}, {"1", false}};
    EXPECT_EQ(seen, expected);
    // The second after "1" hides the text rather than showing a zero.
    Seconds(1);
    EXPECT_FALSE(screen.IsActive("waitingCountDownText"));

    // A window joined at its very end has nothing left to count, so no number may appear.
    GroupInfo(21);
    EXPECT_EQ(scene()->BetCountdown(), 0);
    Seconds(1);
    EXPECT_FALSE(screen.IsActive("waitingCountDownText"));
}

TEST_F(AviatorTest, CoefficientsAndTheFlyAway) {
    Open();
    // Joins at 31, so no take-off has run that could have brought in the flying plane; the first
    // coefficient has to show it.
    GroupInfo(31);
    Coefficient({{"tag", "t1"}, {"coefficient", 1.87}, {"flyEnd", 0}});
    EXPECT_EQ(screen.TextOf("multiXText"), "1.87x");
    EXPECT_TRUE(screen.IsActive("multiXText"));
    EXPECT_TRUE(AnimatorOn("planeFlyingAnimator")) << "a screen opened mid-flight shows the plane";
    EXPECT_TRUE(AnimatorOn("planeBackgroundAnimator"));
    EXPECT_EQ(scene()->CoefficientTag(), "t1");
    // Has no tag on purpose: the multiplier must move to 2x while the tag stays "t1".
    Coefficient({{"coefficient", 2}, {"flyEnd", 0}});
    EXPECT_EQ(screen.TextOf("multiXText"), "2x");
    EXPECT_EQ(scene()->CoefficientTag(), "t1") << "a coefficient without a tag keeps the last one";

    // flyEnd 1 ends the flight: the value moves from the running text to the final one, and the
    // flying plane gives way to the one flying off.
    Coefficient({{"tag", "t3"}, {"coefficient", 2.05}, {"flyEnd", 1}});
    EXPECT_EQ(screen.TextOf("multiXFinalText"), "2.05x");
    EXPECT_TRUE(screen.IsActive("multiXFinalText"));
    EXPECT_FALSE(screen.IsActive("multiXText"));
    EXPECT_TRUE(screen.IsActive("flewAwayText"));
    EXPECT_FALSE(screen.IsActive("planeFlyingAnimator"));
    EXPECT_TRUE(AnimatorOn("planeFlewAwayAnimator"));
    EXPECT_FALSE(AnimatorOn("planeBackgroundAnimator"));
    EXPECT_TRUE(Played("lose") > 0);
    // Outlasts the fly-away animation, after which its plane must be hidden.
    screen.Advance(1.1);
    EXPECT_FALSE(screen.IsActive("planeFlewAwayAnimator"));

    // The round reset keeps the final coefficient and the caption; the next window hides them.
    GroupInfo(600);
    EXPECT_TRUE(screen.IsActive("multiXFinalText"));
    EXPECT_TRUE(screen.IsActive("flewAwayText"));
    // The reset drops the tag although the final coefficient stays on screen, so the ended
    // flight's tag does not carry over into the next round.
    EXPECT_FALSE(scene()->CoefficientTag());
    GroupInfo(10);
    EXPECT_FALSE(screen.IsActive("multiXFinalText"));
    EXPECT_FALSE(screen.IsActive("flewAwayText"));
}

TEST_F(AviatorTest, AFlyAwayDuringTheTakeOffStopsItAndNoFlyingPlaneFollows) {
    Open();
    GroupInfo(30);
    ASSERT_TRUE(AnimatorOn("planeTakeOffAnimator"));
    // The flight ends at 1x while the take-off animation is still running.
    Coefficient({{"tag", "t0"}, {"coefficient", 1}, {"flyEnd", 1}});
    EXPECT_FALSE(screen.IsActive("planeTakeOffAnimator"));
    // In an undisturbed round this wait ends the take-off and brings in the flying plane. Here
    // that follow-up must have been cancelled, or a plane would fly after the round is over.
    screen.Advance(1.1);
    EXPECT_FALSE(screen.IsActive("planeFlyingAnimator"));
    EXPECT_EQ(screen.TextOf("multiXFinalText"), "1x");
}

TEST_F(AviatorTest, UnreadableRoundMessagesAreDroppedWhole) {
    Open();
    GroupInfo(31);
    // The baseline that the bad messages must leave untouched. It carries no flyEnd and still
    // counts as a coefficient in flight.
    Coefficient({{"tag", "t1"}, {"coefficient", 1.5}});
    struct Case {
        int cmd;
        MessageDict data;
    };
    // The bad values are a wrong type, a missing field, a status too large for a 32-bit int
    // (1e12), a cashOut that is neither 0 nor 1, and a myBet that is not an object. In the last
    // three the period and status are readable, yet they must not be applied either.
    const Case cases[] = {
        {WsServerMessageCmd::AviatorCoefficientChanged, {{"tag", "t9"}, {"coefficient", "fast"}}},
        {WsServerMessageCmd::AviatorCoefficientChanged, {{"tag", "t9"}}},
        {WsServerMessageCmd::AviatorGroupInfo, {{"period", "p2"}, {"status", "soon"}}},
        {WsServerMessageCmd::AviatorGroupInfo, {{"period", "p2"}}},
        {WsServerMessageCmd::AviatorGroupInfo, {{"period", "p2"}, {"status", 1e12}}},
        {WsServerMessageCmd::AviatorGroupInfo,
         {{"period", "p2"}, {"status", 31}, {"myBet", {{"betAmount", "lots"}, {"cashOut", 0}}}}},
        {WsServerMessageCmd::AviatorGroupInfo,
         {{"period", "p2"}, {"status", 31}, {"myBet", {{"betAmount", 10}, {"cashOut", 2}}}}},
        {WsServerMessageCmd::AviatorGroupInfo, {{"period", "p2"}, {"status", 31}, {"myBet", 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.dump());
        // Taken anew for each case, so that every bad message has to log exactly one drop.
        size_t dropped = LogCount("dropped");
        Push(c.cmd, c.data);
        EXPECT_EQ(LogCount("dropped"), dropped + 1);
        EXPECT_EQ(screen.TextOf("multiXText"), "1.5x");
        EXPECT_EQ(scene()->CoefficientTag(), "t1");
        EXPECT_EQ(scene()->GameState(), 31);
        EXPECT_EQ(scene()->CurrentPeriod(), kPeriod);
    }
    // Bad input is dropped by the handlers themselves and must not surface as an engine error.
    EXPECT_EQ(screen.engine.ErrorCount(), 0);
}

TEST_F(AviatorTest, AGroupInfoWithoutAPeriodIsTheMaintenanceToast) {
    Open();
    GroupInfo(31);
    // The status is readable here, but without a period nothing of the message is applied: the
    // state stays at 31 and the seed field stays empty. The same kind of message with a period,
    // pushed next, does fill in the seed.
    Push(WsServerMessageCmd::AviatorGroupInfo, {{"status", 600}, {"serverSeed", "s"}});
    EXPECT_TRUE(Toasted("Aviator is maintenance, please try again later"));
    EXPECT_EQ(scene()->GameState(), 31);
    EXPECT_EQ(screen.TextOf("serverSeedInput"), "");
    Push(WsServerMessageCmd::AviatorGroupInfo, {{"period", "p2"}, {"status", 31}, {"serverSeed", "c0ffee"}});
    EXPECT_EQ(screen.TextOf("serverSeedInput"), "c0ffee");
}

TEST_F(AviatorTest, TheResultStripHoldsWhatItsWidthAllows) {
    Open();
    MessageDict sixty = MessageDict::array();
    // The first three values sit on the edges of the colour bands: 1.99 is just below 2, while 2
    // and 10 are the lowest values of theirs. The rest is filler.
    for (int i = 0; i < 60; ++i) sixty.push_back(i == 0 ? 1.99 : i == 1 ? 2 : i == 2 ? 10 : 1.5);
    struct Case {
        float width;
        size_t shown;
    };
    // A width of 30 has no room for even one result, and 5000 has room to spare, so there the
    // sixty results sent are the limit.
    for (Case c : {Case{455, 6}, Case{525, 8}, Case{30, 0}, Case{5000, 60}}) {
        SCOPED_TRACE(c.width);
        // Set before the push, because the strip is filled anew for the current width when results
        // arrive.
        screen.Must("coefficientContainer").size.x = c.width;
        Push(WsServerMessageCmd::AviatorLatest60ResultList, {{"results", sixty}});
        EXPECT_EQ(Rows("coefficientContainer").size(), c.shown);
    }
    // These rows come from the last and widest case. They show that the strip keeps the order of
    // the message, beginning with its first result.
    auto rows = Rows("coefficientContainer");
    std::vector<std::pair<std::string, std::string>> firstThree;
    for (size_t i = 0; i < 3; ++i)
        firstThree.emplace_back(rows[i]->Find("coefficientText")->Get<ui::Text>()->text,
                                rows[i]->Find("backgroundImage")->Get<ui::Image>()->sprite);
    std::vector<std::pair<std::string, std::string>> expected{
        {"1.99x", "xbg1"}, {"2x", "xbg2"}, {"10x", "xbg3"}};
    EXPECT_EQ(firstThree, expected);
    // Not an array: the strip empties.
    Push(WsServerMessageCmd::AviatorLatest60ResultList, {{"results", "none"}});
    EXPECT_TRUE(Rows("coefficientContainer").empty());
}

TEST_F(AviatorTest, TheRoundDetailShowsEveryStepOfTheResult) {
    Open();
    ASSERT_TRUE(scene());
    // Calls the handler with a record, as a tap on a row of past bets would need one. The period
    // exceeds 32 bits and must reach the request's address unshortened.
    scene()->AuthInfoButtonClick({{"period", 18000000000LL}});
    ASSERT_EQ(CountOf("/aviator/round_detail?period=18000000000"), 1u);
    // rfind from position 0 tests only that the title starts with this text.
    EXPECT_EQ(screen.TextOf("roundDetailTitleText").rfind("Round: ", 0), 0u);
    MessageDict entity = {{"result", 1.99},
                          {"server_seed", "srv"},
                          {"player_avatar1", 4},
                          {"player_avatar2", 5},
                          {"player_avatar3", 6},
                          {"player_nickname1", "Ravi"},
                          {"player_nickname2", "Meera"},
                          {"player_nickname3", "Asha"},
                          {"player_seed1", "s1"},
                          {"player_seed2", "s2"},
                          {"player_seed3", "s3"},
                          {"sha512hash", "ab12"},
                          {"hex", "ab12"},
                          {"decimal", "43794"}};
    ASSERT_TRUE(
        http->Answer("/aviator/round_detail", 200, MessageDict{{"code", 200}, {"entity", entity}}.dump()));
    // The answer takes effect in the scene only once a frame has run.
    screen.Frame();
    EXPECT_TRUE(screen.IsActive("roundDetailPanel"));
    // The same result appears twice: with the "x" and its colour band in the title, and as the
    // bare number 1.99 in the result field below.
    EXPECT_EQ(screen.TextOf("rightMultiTitleText"), "1.99x");
    EXPECT_EQ(SpriteOf("rightMultiTitleImage"), "xbg1");
    EXPECT_EQ(screen.TextOf("roundServerSeedText"), "srv");
    // The three player checks each take a different slot and a different field, so swapped players
    // or mixed-up fields would show.
    EXPECT_EQ(SpriteOf("n3AvatarImage"), "avatar6");
    EXPECT_EQ(screen.TextOf("n2NickNameText"), "Meera");
    EXPECT_EQ(screen.TextOf("n1SeedText"), "s1");
    EXPECT_EQ(screen.TextOf("sha512HashText"), "ab12");
    EXPECT_EQ(screen.TextOf("decimalText"), "43794");
    EXPECT_EQ(screen.TextOf("roundResultText"), "1.99");
    screen.Tap("roundDetailPanelCloseButton");
    EXPECT_FALSE(screen.IsActive("roundDetailPanel"));

    // Another code, or an entity short of a field, shows nothing.
    scene()->AuthInfoButtonClick({{"period", 18000000001LL}});
    ASSERT_TRUE(http->Answer("/aviator/round_detail", 200, R"({"code":404,"msg":"Unknown round"})"));
    screen.Frame();
    // One missing field is enough to reject an entity that was displayed in full above.
    entity.erase("hex");
    scene()->AuthInfoButtonClick({{"period", 18000000002LL}});
    ASSERT_TRUE(
        http->Answer("/aviator/round_detail", 200, MessageDict{{"code", 200}, {"entity", entity}}.dump()));
    screen.Frame();
    // One check covers both bad answers: the panel was closed before them, and had either opened
    // it, it would still be open.
    EXPECT_FALSE(screen.IsActive("roundDetailPanel"));
}

TEST_F(AviatorTest, BackClosesTheSocketAndReturnsToTheLobby) {
    Open();
    screen.Tap("backButton");
    // The socket is closed at the tap, before the scene changes.
    EXPECT_TRUE(socket->CloseCalled());
    EXPECT_TRUE(Played("tap") == 1);
    // The lobby loads after a short delay: at 0.2 s the game scene is still up, and by 0.4 s the
    // lobby has replaced it.
    screen.Advance(0.2);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Aviator");
    screen.Advance(0.2);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

}  // namespace
}  // namespace aviatortest

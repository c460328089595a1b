// The ViduVo match screen: finding a table, the seats and pieces a table object sets, the turn
// cycle with its countdowns, dice and moves, choosing a piece, the winner and leaving.
#include "ViduVoTest.h"

namespace viduvotest {
namespace {

using Cmd = WsServerMessageCmd;

// Connecting alone must send the table request, exactly once, since the ASSERT on the size guards
// the finds[0] read below. Both level values travel as text, "1" and "10", so a change to numbers
// would fail the comparison.
TEST_F(ViduVoTest, TheConfirmedConnectionAsksForATableAtTheStoredLevel) {
    OpenMatch();
    EXPECT_EQ(socket->Url(), Net::MViduVoWebSocketPath + "?token=tok");
    auto finds = SentOf(WsClientMessageCmd::ViduVoFindGameTable);
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0],
              (MessageDict{{"levelConfigId", "1"}, {"levelJoinAmount", "10"}, {"checkPoint", "noready"}}));
    EXPECT_FALSE(screen.IsActive("blueSeat"));
    EXPECT_FALSE(screen.IsActive("greenSeat"));
    EXPECT_FALSE(scene()->Piece("blue", 1)) << "a two-player table has red and yellow pieces only";
}

TEST_F(ViduVoTest, ATableObjectSetsTheSeatsAndPutsEachPieceOnItsCell) {
    OpenMatch();
    MessageDict table = Table("wait", {"red"});
    // One number encodes where a piece stands. A path value n is child n-1 of path, so 12 lands on
    // #11. 201 and up are base cells, so 203 is redBase/#2. 106 is the final point, where pieces 1
    // and 3 with the same value take successive slots #0 and #1 instead of covering each other.
    // The text "203" is read like the number.
    table["red_piece1"] = 106;
    table["red_piece2"] = 12;
    table["red_piece3"] = 106;
    table["red_piece4"] = "203";
    table["blue_user_id"] = "99";  // not read at a two-player table
    Push(Cmd::ViduVoPlayerJoin, {{"table", table}});
    EXPECT_EQ(scene()->GameTableStatus(), "wait");
    EXPECT_EQ(screen.TextOf("redSeat/nickNameText"), "Asha");
    EXPECT_EQ(screen.driver.Get("redSeat/avatarImage")->sprite, "avatar7");
    EXPECT_TRUE(screen.IsActive("redSeat/avatarBackground")) << "the own seat";
    EXPECT_TRUE(screen.IsActive("yellowSeat/avatarNoneImage"));
    EXPECT_EQ(PiecePosition("red", 1), CellPosition("redFinalPoint/#0"));
    EXPECT_EQ(PiecePosition("red", 2), CellPosition("path/#11"));
    EXPECT_EQ(PiecePosition("red", 3), CellPosition("redFinalPoint/#1"));
    EXPECT_EQ(PiecePosition("red", 4), CellPosition("redBase/#2"));
    for (int piece = 1; piece <= 4; ++piece) {
        EXPECT_TRUE(scene()->Piece("red", piece)->element().activeSelf());
        EXPECT_FALSE(scene()->Piece("yellow", piece)->element().activeSelf()) << "an empty seat's pieces";
    }

    // A piece already on the board glides to its next place.
    table["red_piece2"] = 14;
    // The first table places pieces directly, while this second one only sets a new target. Right
    // after the push the target is already path/#13 but the position is not, and two seconds are
    // enough for the piece to arrive.
    Push(Cmd::ViduVoGameWillStart, {{"table", table}});
    EXPECT_EQ(PieceTarget("red", 2), CellPosition("path/#13"));
    EXPECT_NE(PiecePosition("red", 2), CellPosition("path/#13"));
    screen.Advance(2);
    EXPECT_TRUE(Near(PiecePosition("red", 2), CellPosition("path/#13")));
    EXPECT_TRUE(Toasted("The game starts now"));
    EXPECT_EQ(Plays("start"), 1u);
}

TEST_F(ViduVoTest, AMessageThatCannotBeReadChangesNothing) {
    StartedMatch();
    // The table claims "wait" as well as holding one unreadable piece, so the status check below
    // shows that a message is rejected whole. Applying the readable fields first would leave the
    // match in "wait" with half a board.
    MessageDict bad = Table("wait", {"red", "yellow"});
    bad["red_piece2"] = "twelve";
    struct Case {
        int cmd;
        MessageDict data;
    };
    // Each message breaks at a different depth: a piece value that is no number, a table that is
    // no object, an action without a table, a move with a colour but no piece or steps, and a
    // winner id that is an array. Every one must be dropped with its own log line, hence the five
    // below.
    for (const Case& c :
         {Case{Cmd::ViduVoPlayerJoin, {{"table", bad}}}, Case{Cmd::ViduVoGameWillStart, {{"table", 5}}},
          Case{Cmd::ViduVoPlayerAction, {{"rollColor", "red"}, {"rollNumber", 3}}},
          Case{Cmd::ViduVoPlayerAction,
               Action("red", 3, Table("playing", {"red", "yellow"}), {{{"color", "red"}}})},
          Case{Cmd::ViduVoPlayerWin, {{"winnerUserId", MessageDict::array()}}}})
        Push(c.cmd, c.data);
    EXPECT_EQ(scene()->GameTableStatus(), "playing");
    EXPECT_EQ(PiecePosition("red", 2), CellPosition("redBase/#1"));
    EXPECT_FALSE(screen.IsActive("redSeat/rightRollAnimator")) << "no dice for a dropped action";
    EXPECT_EQ(LogLinesWith("dropped"), 5u);
    // A result is first told about three seconds after the win message, so four seconds is long
    // enough for the malformed win to show a toast if it had been accepted.
    screen.Advance(4);
    for (const auto& toast : screen.driver.Toasts())
        EXPECT_EQ(toast.find("winner"), std::string::npos) << toast;
}

TEST_F(ViduVoTest, ATurnToRollCountsDownFiveOnItsSeatAndOnlyTheOwnDiceReacts) {
    StartedMatch();
    Push(Cmd::ViduVoNeedsPlayerRoll, {{"rollColor", "yellow"}});
    EXPECT_EQ(screen.TextOf("yellowSeat/bottomCountDownText"), "5");
    EXPECT_FALSE(screen.IsActive("yellowSeat/topCountDownText"));
    ASSERT_TRUE(screen.IsActive("yellowSeat/leftRollBgButton"));
    // The dice button is shown on the other player's seat but cannot be pressed. Visibility tells
    // whose turn it is, and interactable tells whether this player may act on it.
    EXPECT_FALSE(screen.driver.Get("yellowSeat/leftRollBgButton")->interactable.value());
    EXPECT_TRUE(screen.IsActive("yellowSeat/leftRequestRollAnimator"));
    std::vector<std::string> shown;
    // The count starts at 5, so six seconds give 4, 3, 2, 1 and then two blanks. The text is
    // hidden at the end instead of showing 0, and it must stay hidden afterwards.
    for (int i = 0; i < 6; ++i) {
        screen.Advance(1);
        shown.push_back(screen.IsActive("yellowSeat/bottomCountDownText")
                            ? screen.TextOf("yellowSeat/bottomCountDownText")
                            : "");
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1", "", ""}));

    // "blue" at a two-player table is the red seat's turn; the yellow seat loses the dice.
    Push(Cmd::ViduVoNeedsPlayerRoll, {{"rollColor", "blue"}});
    EXPECT_TRUE(screen.IsActive("redSeat/rightRollBgButton"));
    EXPECT_TRUE(screen.driver.Get("redSeat/rightRollBgButton")->interactable.value());
    EXPECT_EQ(screen.TextOf("redSeat/topCountDownText"), "5");
    EXPECT_FALSE(screen.IsActive("yellowSeat/leftRollBgButton"));
    Push(Cmd::ViduVoNeedsPlayerRoll, {{"rollColor", "red"}});  // the same seat again keeps its dice
    EXPECT_TRUE(screen.IsActive("redSeat/rightRollBgButton"));
}

TEST_F(ViduVoTest, TheOwnRollIsSentAndItsFaceShowsNoEarlierThanOneSecond) {
    StartedMatch();
    Push(Cmd::ViduVoNeedsPlayerRoll, {{"rollColor", "red"}});
    // The tap sends an empty request and starts the animation without waiting for the answer. The
    // button goes dead at once, so a second tap cannot send another roll for the same turn.
    screen.Tap("redSeat/rightRollBgButton");
    EXPECT_EQ(SentOf(WsClientMessageCmd::ViduVoPlayerRequestRoll),
              std::vector<MessageDict>{MessageDict::object()});
    EXPECT_FALSE(screen.driver.Get("redSeat/rightRollBgButton")->interactable.value());
    EXPECT_TRUE(screen.IsActive("redSeat/rightRollAnimator"));
    Push(Cmd::ViduVoPlayerAction,
         Action("red", 4, Table("playing", {"red", "yellow"}), MessageDict::array()));
    EXPECT_EQ(Plays("chip"), 1u) << "the dice sound";
    // The answer came right after the tap, yet the face waits for the animation: still hidden at
    // 0.85 s, shown at 0.85 + 0.2 = 1.05 s. The minimum of one second runs from the tap for the
    // own roll.
    screen.Advance(0.85);
    EXPECT_FALSE(screen.IsActive("redSeat/rightRollImage"));
    screen.Advance(0.2);
    EXPECT_TRUE(screen.IsActive("redSeat/rightRollImage"));
    EXPECT_EQ(screen.driver.Get("redSeat/rightRollImage")->sprite, "dice_4");
    EXPECT_FALSE(screen.IsActive("redSeat/rightRollAnimator"));

    // Another player's roll starts its animation when the value arrives.
    Push(Cmd::ViduVoPlayerAction,
         Action("yellow", 6, Table("playing", {"red", "yellow"}), MessageDict::array()));
    EXPECT_TRUE(screen.IsActive("yellowSeat/leftRollAnimator"));
    // Here nothing was tapped, so the same second runs from the arrival of the value: no face at
    // 0.95 s, the face at 1.05 s.
    screen.Advance(0.95);
    EXPECT_FALSE(screen.IsActive("yellowSeat/leftRollImage"));
    screen.Advance(0.1);
    EXPECT_EQ(screen.driver.Get("yellowSeat/leftRollImage")->sprite, "dice_6");
}

TEST_F(ViduVoTest, TheMovingPieceWalksItsStepsAndThePiecesItSendsHomeFollowAfterIt) {
    StartedMatch();
    MessageDict yellowOut = Table("playing", {"red", "yellow"});
    yellowOut["yellow_piece2"] = 3;
    yellowOut["red_piece1"] = 1;
    Push(Cmd::ViduVoGameWillStart, {{"table", yellowOut}});
    screen.Advance(1);
    // Ticks are compared with this baseline because placing the pieces above may already have
    // played some; only those of the walk count.
    size_t ticks = Plays("tick");
    MessageDict after = yellowOut;
    // The steps below end on 4 while the table says 5. The mismatch is deliberate: it lets the
    // checks tell a piece that followed its steps (path/#3) from one that was moved by the table
    // (path/#4).
    after["red_piece1"] = 5;  // where the table says the walk ends
    after["yellow_piece2"] = 202;
    // The moves run in list order, red first and the piece it sends home after it. The step "3" is
    // text and must be read as a number. The blue move names a piece that a two-player table does
    // not have, so it is logged and skipped without stopping the others.
    MessageDict moves = {{{"color", "red"}, {"pieceNumber", 1}, {"steps", {2, "3", 4}}},
                         {{"color", "yellow"}, {"pieceNumber", 2}, {"steps", {202}}},
                         {{"color", "blue"}, {"pieceNumber", 1}, {"steps", {5}}}};
    Push(Cmd::ViduVoPlayerAction, Action("red", 0, after, moves));
    EXPECT_FALSE(screen.IsActive("redSeat/rightRollAnimator")) << "a roll of 0 shows no dice";
    EXPECT_EQ(PieceTarget("red", 1), CellPosition("path/#1"));
    struct Moment {
        double at;
        size_t ticks;
        bool yellowGone;
    };
    // The clock of the moments starts one frame in, so the first advance is 0.28 - 1/60, about
    // 0.26 s, and each later one is the difference to the previous moment.
    double t = 1.0 / 60;
    // Each step lasts 0.6 s and ticks halfway, at 0.3, 0.9 and 1.5 s. Three steps end at 1.8 s,
    // and only then does yellow get its base cell as target. The moments come in pairs 0.02 s
    // either side of each event, so a timing change of a few frames fails here.
    for (Moment m :
         {Moment{0.28, 0, false}, Moment{0.32, 1, false}, Moment{0.88, 1, false}, Moment{0.92, 2, false},
          Moment{1.48, 2, false}, Moment{1.52, 3, false}, Moment{1.78, 3, false}, Moment{1.82, 3, true}}) {
        screen.Advance(m.at - t);
        t = m.at;
        EXPECT_EQ(Plays("tick") - ticks, m.ticks) << m.at;
        EXPECT_EQ(PieceTarget("yellow", 2) == CellPosition("yellowBase/#1"), m.yellowGone) << m.at;
    }
    // The walk stops at its last step, cell 4, even though the table of the same message says 5.
    // That table is kept and not applied yet.
    EXPECT_EQ(PieceTarget("red", 1), CellPosition("path/#3"));
    EXPECT_EQ(Plays("stop"), 1u) << "one destroy sound for the piece sent home";
    EXPECT_EQ(LogLinesWith("no piece blue1"), 1u);
    screen.Advance(1);
    EXPECT_TRUE(Near(PiecePosition("red", 1), CellPosition("path/#3")));

    // The next move message first settles the board on the table that came with the last one.
    Push(Cmd::ViduVoPlayerAction, Action("yellow", 1, yellowOut, MessageDict::array()));
    // The new message carries a table with red_piece1 at 1, which would be path/#0. The target is
    // path/#4 instead, the 5 of the previous table, which proves that the stored table is settled
    // before the new message is played.
    EXPECT_EQ(PieceTarget("red", 1), CellPosition("path/#4"));
}

TEST_F(ViduVoTest, ANewQueueReplacesTheStepsAPieceHasLeft) {
    StartedMatch();
    viduvo::ViduVoPiece* piece = scene()->Piece("red", 1);
    piece->StartMoveAnimation({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
    // At 0.6 s a step, 0.7 s completes the first and starts the second, so the target is 20 with
    // 30 still queued. The new queue then takes over in mid-step: its only point becomes the
    // target at once, and the waiting 30 must never be visited.
    screen.Advance(0.7);
    EXPECT_EQ(piece->Target(), (ui::Vec3{20, 0, 0}));
    piece->StartMoveAnimation({{-50, 0, 0}});
    EXPECT_EQ(piece->Target(), (ui::Vec3{-50, 0, 0}));
    EXPECT_EQ(piece->StepsLeft(), 0u);
    screen.Advance(2);
    EXPECT_TRUE(Near(piece->element().Position(), {-50, 0, 0}));
}

TEST_F(ViduVoTest, TheOwnChoiceShowsButtonsOverThePiecesAndSendsTheOneTapped) {
    StartedMatch();
    MessageDict choose = Action("red", 6, Table("playing", {"red", "yellow"}), MessageDict::array(), true);
    choose["canChoosePieces"] = {1, 3};
    // The choice arrives together with the roll, so the buttons must not appear yet. They come
    // only after the dice have had their second, which is why they are absent here and checked
    // 1.25 s later.
    Push(Cmd::ViduVoPlayerAction, choose);
    EXPECT_FALSE(screen.IsActive("redSeat/topCountDownText")) << "10 does not fit";
    EXPECT_FALSE(screen.IsActive("choosePieceButtonContainer"));
    screen.Advance(1.25);
    ASSERT_TRUE(screen.IsActive("choosePieceButtonContainer"));
    ASSERT_EQ(screen.Must("choosePieceButtonContainer").children().size(), 2u);
    // A button's place in the container follows the list of choosable pieces, while its label and
    // position follow the piece. For {1, 3} the button #1 is the second one and stands for piece
    // 3, so sending the index would move the wrong piece.
    EXPECT_EQ(screen.TextOf("choosePieceButtonContainer/#1/numberText"), "3");
    EXPECT_EQ(screen.Must("choosePieceButtonContainer/#1").Position(), PiecePosition("red", 3));
    EXPECT_EQ(screen.TextOf("redSeat/topCountDownText"), "9");
    screen.Tap("choosePieceButtonContainer/#1");
    EXPECT_EQ(SentOf(WsClientMessageCmd::ViduVoChoosePieceMove),
              (std::vector<MessageDict>{MessageDict{{"pieceNumber", 3}}}));
    // The buttons leave the container's children with the next frame, so the emptiness is checked
    // only after one has run.
    screen.Frame();
    EXPECT_TRUE(screen.Must("choosePieceButtonContainer").children().empty());
}

TEST_F(ViduVoTest, AnotherPlayersChoiceOrAnUnreadableListShowsNoButtons) {
    StartedMatch();
    // The three values cover two reasons for showing nothing. The array is a readable list but
    // goes to yellow, the other player. The text "1,2" and the null go to red, the own seat, where
    // the list itself is unusable; for null the field is not set at all.
    for (const MessageDict& pieces : {MessageDict{1, 2}, MessageDict("1,2"), MessageDict()}) {
        bool yellow = pieces.is_array();
        const char* colour = yellow ? "yellow" : "red";
        MessageDict choose =
            Action(colour, 6, Table("playing", {"red", "yellow"}), MessageDict::array(), true);
        if (!pieces.is_null()) choose["canChoosePieces"] = pieces;
        Push(Cmd::ViduVoPlayerAction, choose);
        screen.Advance(1);
        std::string text = yellow ? "yellowSeat/bottomCountDownText" : "redSeat/topCountDownText";
        EXPECT_EQ(screen.TextOf(text), "9") << "a choice counts down 10 on its seat";
        screen.Advance(0.5);
        EXPECT_TRUE(screen.Must("choosePieceButtonContainer").children().empty()) << pieces.dump();
    }
}

TEST_F(ViduVoTest, TheMatchingReminderComesEveryFiveSecondsWhileMatching) {
    OpenMatch();
    Push(Cmd::ViduVoPlayerJoin, {{"table", Table("wait", {"red"})}});
    auto count = [&] {
        size_t n = 0;
        for (const auto& toast : screen.driver.Toasts()) n += toast == "Matching opponent, please wait..";
        return n;
    };
    // The reminder follows the seconds of the device clock, not the time since the table was
    // joined. The clock is put 0.1 s before a second divisible by 5, so the first frame shows
    // nothing and 0.2 s later the reminder is due.
    screen.clock.SetUnixMillis(1'800'000'004'900);
    screen.Frame();
    EXPECT_EQ(count(), 0u);
    screen.Advance(0.2);  // second ...005
    EXPECT_EQ(count(), 1u);
    screen.Advance(4.5);  // the toast has gone; ...009 is no multiple of 5
    EXPECT_EQ(count(), 0u);
    screen.Tap("backButton");
    EXPECT_TRUE(screen.IsActive("exitConfirmPanel"));
    screen.Advance(1);  // ...010 with the confirmation open
    EXPECT_EQ(count(), 0u);
    screen.Tap("exitPanelCloseButton");
    screen.Advance(5);  // ...015
    EXPECT_EQ(count(), 1u);
    screen.Advance(1);
    socket->ServerClose("1006");
    // The clock stood near ...016.6 when the socket closed, so this ends just after ...020, when a
    // reminder would be due. Being offline must suppress it, as the open confirmation did before.
    screen.Advance(3.45);  // ...020, before the screen leaves
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ViduVoGame");
    EXPECT_TRUE(scene()->IsOffline());
    EXPECT_EQ(count(), 0u);
}

TEST_F(ViduVoTest, ALostConnectionResumesTheMatchTheServerKeptAndLeavesOnlyWhenItIsGone) {
    struct Case {
        const char* what;
        const char* tableAfter;  // the status of the table the server sends back
        const char* scene;       // where the player is 4 s after the answer
    };
    for (Case c : {Case{"the seat was kept", "playing", "Scenes/ViduVoGame"},
                   Case{"the seat was given up", "wait", "Scenes/Home"}}) {
        SCOPED_TRACE(c.what);
        StartedMatch();
        live.Close("1006");
        EXPECT_TRUE(scene()->IsOffline());
        EXPECT_TRUE(screen.IsActive("reconnectingBanner"));
        screen.Advance(4);
        EXPECT_EQ(screen.engine.SceneName(), "Scenes/ViduVoGame") << "the screen waits for the server";
        socket = live.Open(protocol::GameId::ViduVo);
        ASSERT_TRUE(socket);
        screen.Frame();
        EXPECT_FALSE(scene()->IsOffline());
        EXPECT_EQ(screen.Find("reconnectingBanner"), nullptr);
        Push(WsServerMessageCmd::ViduVoWebSocketConnected, MessageDict::object());
        ASSERT_EQ(SentOf(WsClientMessageCmd::ViduVoFindGameTable).size(), 1u)
            << "the same request finds the seat";
        // The table's status alone decides the outcome: "playing" means the old match goes on,
        // while "wait" is a fresh table, so the old match is gone and the player is told and taken
        // home.
        Push(WsServerMessageCmd::ViduVoPlayerJoin, {{"table", Table(c.tableAfter, {"red", "yellow"})}});
        // Converting to std::string makes this compare the text; two const char pointers would
        // compare addresses.
        EXPECT_EQ(Toasted("Your match could not be resumed"), std::string(c.tableAfter) == "wait");
        screen.Advance(4);
        EXPECT_EQ(screen.engine.SceneName(), c.scene);
    }
}

// Under the banner nothing on the table may send: the die takes no tap and starts no roll, the
// ready toggle is off, and the turn's count stops, whether the roll was still to come or sent
// with its answer lost. Back, the turn the server asks again gives the die back.
TEST_F(ViduVoTest, WhileDisconnectedTheDiceAndTheSeatsSendNothingAndTheTurnStops) {
    struct Case {
        const char* what;
        bool rolledBeforeTheCut;
    };
    for (Case c : {Case{"the roll was still to come", false}, Case{"the roll's answer was lost", true}}) {
        SCOPED_TRACE(c.what);
        StartedMatch();
        Push(Cmd::ViduVoNeedsPlayerRoll, {{"rollColor", "red"}});
        if (c.rolledBeforeTheCut) screen.Tap("redSeat/rightRollBgButton");
        auto dead = socket;
        // Counted after the optional tap, so a roll request already sent belongs to the baseline
        // and the later comparison shows only what went out during the cut.
        size_t sent = dead->Sent().size();
        live.Close("1006");
        ASSERT_TRUE(scene()->IsOffline());

        EXPECT_FALSE(screen.driver.Get("redSeat/rightRollBgButton")->interactable.value());
        EXPECT_FALSE(scene()->redSeat->readyButton->interactable);
        EXPECT_FALSE(screen.IsActive("redSeat/rightRollAnimator")) << "no roll goes on under the banner";
        // Calling the handler directly goes around the interactable flag. The handler itself must
        // therefore refuse to roll while offline, not just rely on the disabled button.
        scene()->redSeat->rightRollBgButton->onClick.Invoke();  // a tap that reached it all the same
        screen.Frame();
        EXPECT_FALSE(screen.IsActive("redSeat/rightRollAnimator"));
        EXPECT_FALSE(screen.IsActive("redSeat/topCountDownText"));
        screen.Advance(0.4);  // before the first attempt, a second has gone by
        EXPECT_FALSE(screen.IsActive("redSeat/topCountDownText")) << "the turn's count stops";
        EXPECT_FALSE(screen.IsActive("redSeat/rightRollImage")) << "no face shows";
        EXPECT_EQ(dead->Sent().size(), sent);

        // The first attempt comes after 0.5 s give or take a tenth, that is between 0.45 and 0.55
        // s. The 0.4 s above stay before it and these 0.3 s, 0.7 in total, go past it, so there is
        // a new socket to open.
        screen.Advance(0.3);
        socket = live.Open(protocol::GameId::ViduVo);
        ASSERT_TRUE(socket);
        screen.Frame();
        Push(Cmd::ViduVoWebSocketConnected, MessageDict::object());
        Push(Cmd::ViduVoPlayerJoin, {{"table", Table("playing", {"red", "yellow"})}});
        EXPECT_TRUE(scene()->redSeat->readyButton->interactable) << "the own seat's again";
        Push(Cmd::ViduVoNeedsPlayerRoll, {{"rollColor", "red"}});
        EXPECT_EQ(screen.TextOf("redSeat/topCountDownText"), "5");
        screen.Tap("redSeat/rightRollBgButton");
        EXPECT_EQ(SentOf(WsClientMessageCmd::ViduVoPlayerRequestRoll).size(), 1u);
        EXPECT_TRUE(screen.IsActive("redSeat/rightRollAnimator"));
    }
}

// The server keeps a started match's seat for 30 s after a drop. While it does, the attempts come
// at most 2 s apart (each within a tenth), so that a cut that ends well inside the grace finds the
// seat; matching, there is no seat to keep and the waits grow as on every screen.
TEST_F(ViduVoTest, WhileTheSeatIsHeldTheAttemptsComeOftenEnoughToFindItInsideTheGrace) {
    struct Case {
        const char* what;
        const char* status;
        std::vector<double> steps;
    };
    const Case cases[] = {
        {"a started match", "playing", {0.5, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"matching", "wait", {0.5, 1, 2, 5, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenMatch();
        Push(Cmd::ViduVoPlayerJoin, {{"table", Table(c.status, {"red", "yellow"})}});
        live.Close("1006");
        for (double step : c.steps) {
            SCOPED_TRACE(step);
            size_t made = sockets.Made().size();
            // The two advances bracket the allowed spread of a tenth with 0.02 s to spare. For a
            // step of 2 the first runs 1.78 s, before the earliest attempt at 1.8, and the second
            // adds 0.44 to reach 2.22, past the latest at 2.2. Exactly one attempt must fall
            // between them.
            screen.Advance(step * 0.9 - 0.02);
            EXPECT_EQ(sockets.Made().size(), made) << "too early";
            screen.Advance(step * 0.2 + 0.04);
            ASSERT_EQ(sockets.Made().size(), made + 1) << "not yet";
            // Refusing the attempt starts the next wait, so every step is measured from its own
            // failure and the spread of earlier steps does not add up.
            sockets.Last()->ServerClose("503");  // the cut goes on
            screen.Frame();
        }
    }
}

// The cut that was reported: 20 s, against the server's 30 s grace.
TEST_F(ViduVoTest, AfterATwentySecondCutTheMatchIsBackWellInsideTheGrace) {
    StartedMatch();
    live.Close("1006");
    const double cutAt = screen.engine.Time();
    // The limit of 40 s only keeps the loop from running for ever if the screen stops trying; the
    // check after it then fails.
    while (screen.engine.Time() - cutAt < 40) {
        screen.Frame();
        auto attempt = sockets.Last();
        // Frames are skipped while the latest socket is still the one that was cut, has not begun
        // to connect, or has already been refused. Without the last condition the same attempt
        // would be closed again on every frame.
        if (attempt == socket || !attempt->ConnectCalled() || !attempt->CloseReason().empty()) continue;
        if (screen.engine.Time() - cutAt < 20) {
            attempt->ServerClose("503");
            continue;
        }
        break;
    }
    // The last refusal falls before 20 s and the next wait is at most 2 s plus a tenth, so the new
    // attempt comes by about 22.2 s; 23 leaves room for frames.
    EXPECT_LT(screen.engine.Time() - cutAt, 23) << "back at most one short step after the cut";
    socket = live.Open(protocol::GameId::ViduVo);
    ASSERT_TRUE(socket);
    screen.Frame();
    EXPECT_FALSE(scene()->IsOffline());
}

TEST_F(ViduVoTest, AServersRefusalLeavesWithoutReconnecting) {
    struct Case {
        int cmd;
        const char* scene;
    };
    for (Case c :
         {Case{Cmd::ViduVoConnectRefuse, "Scenes/Home"}, Case{Cmd::ViduVoPlayerJoin, "Scenes/ViduVo"}}) {
        OpenMatch();
        Push(c.cmd, {{"errorTag", "no"}, {"msg", "Insufficient balance"}});
        EXPECT_TRUE(socket->CloseCalled());
        // The screen has already closed the socket itself, and this is the server's side of that
        // close. It must not be taken for a lost connection, or the banner would appear and a new
        // attempt would hold the player here.
        socket->ServerClose("1000");
        screen.Frame();
        EXPECT_TRUE(Toasted("Insufficient balance"));
        EXPECT_EQ(screen.Find("reconnectingBanner"), nullptr) << c.scene;
        screen.Advance(3.6);
        EXPECT_EQ(screen.engine.SceneName(), c.scene);
    }
}

// A player back after the grace finds the seat played by the server: the refused tap is told once,
// in the market's language, and the match is watched to its end with no own controls.
TEST_F(ViduVoTest, ASeatThePlayerLostToTheServerIsToldOnceAndTheMatchWatched) {
    struct Case {
        const char* language;
        const char* told;
    };
    for (Case c : {Case{"English", "The server played your seat while you were away"},
                   Case{"Portuguese", "O servidor jogou por você enquanto esteve ausente"}}) {
        SCOPED_TRACE(c.language);
        Net::SetLanguage(c.language);
        StartedMatch();
        MessageDict refusal = {{"errorTag", "played_by_server"},
                               {"msg", "You were away too long: the server plays your seat"}};
        // The refusal is recognised by its errorTag and the toast is the client's own text in the
        // chosen language, not msg. It is pushed twice because every refused action may bring it
        // again, and the player should read it once.
        Push(Cmd::ViduVoPlayerAction, refusal);
        Push(Cmd::ViduVoPlayerAction, refusal);
        size_t told = 0;
        for (const auto& toast : Toasts()) told += toast == c.told;
        EXPECT_EQ(told, 1u) << testing::PrintToString(Toasts());
        EXPECT_FALSE(Toasted(refusal["msg"].get<std::string>())) << "the server's English text";

        Push(Cmd::ViduVoNeedsPlayerRoll, {{"rollColor", "red"}});
        // The server still announces red's turn after the seat was lost, so the tap is tried on
        // purpose: no request may go out. The choice below is tested the same way, with a list
        // that would normally give two buttons.
        screen.Tap("redSeat/rightRollBgButton");
        EXPECT_TRUE(SentOf(WsClientMessageCmd::ViduVoPlayerRequestRoll).empty());
        MessageDict choose =
            Action("red", 6, Table("playing", {"red", "yellow"}), MessageDict::array(), true);
        choose["canChoosePieces"] = {1, 3};
        Push(Cmd::ViduVoPlayerAction, choose);
        screen.Advance(1.5);
        EXPECT_TRUE(screen.Must("choosePieceButtonContainer").children().empty());

        // The server's own moves for the seat still show.
        Push(Cmd::ViduVoPlayerAction,
             Action("red", 4, Table("playing", {"red", "yellow"}), MessageDict::array()));
        screen.Advance(1.1);
        EXPECT_EQ(screen.driver.Get("redSeat/rightRollImage")->sprite, "dice_4");
        EXPECT_FALSE(socket->CloseCalled());
        screen.Advance(4);
        EXPECT_EQ(screen.engine.SceneName(), "Scenes/ViduVoGame");
    }
}

TEST_F(ViduVoTest, ALateCloseOfAnotherGamesSocketNeverReachesTheMatch) {
    // The lobby's ZO Roz visit leaves a socket closing when the player has already moved on.
    screen.Load("Scenes/ZORoz");
    screen.Frame();
    auto zoRozSocket = live.Open(protocol::GameId::ZoRoz);
    ASSERT_TRUE(zoRozSocket);
    OpenMatch();
    zoRozSocket->ServerClose("1006");
    screen.Advance(4);
    EXPECT_EQ(screen.Find("reconnectingBanner"), nullptr);
    EXPECT_FALSE(scene()->IsOffline());
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ViduVoGame");
    live.Close("1006");  // its own socket, though, is heard
    EXPECT_TRUE(scene()->IsOffline());
}

TEST_F(ViduVoTest, TheResultComesBackEveryFourSecondsAndBackThenLeavesAtOnce) {
    StartedMatch();
    Push(Cmd::ViduVoNeedsPlayerRoll, {{"rollColor", "yellow"}});
    // The winner's id picks the message: "8" brings the line for the loser here, and "7" brings
    // the congratulation in the test of the winner's amount.
    Push(Cmd::ViduVoPlayerWin, {{"winnerUserId", "8"}, {"winnerUserNickName", "Bruno"}, {"winAmount", 18}});
    const std::string lost = "Sorry you lost this game, winner is Bruno";
    // The result first shows at 3 s, bracketed by 2.9 and 3.1, and again 4 s later at about 7 s.
    // The sound belongs to the first showing only, so the count of plays stays 1.
    screen.Advance(2.9);
    EXPECT_FALSE(Toasted(lost));
    screen.Advance(0.2);
    EXPECT_TRUE(Toasted(lost));
    EXPECT_EQ(Plays("lose"), 1u);
    EXPECT_FALSE(screen.IsActive("yellowSeat/leftRollBgButton"));
    screen.Advance(4);
    EXPECT_EQ(Plays("lose"), 1u) << "the sound once, the toast again";
    EXPECT_TRUE(Toasted(lost));
    screen.Tap("backButton");
    // With the result known there is nothing left to lose, so back skips the question that it asks
    // during a running match.
    EXPECT_FALSE(screen.IsActive("exitConfirmPanel"));
    screen.Advance(0.35);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
    EXPECT_TRUE(socket->CloseCalled());
}

TEST_F(ViduVoTest, TheBackKeyAsksBeforeLeavingAMatchAndThenTakesTheQuestionAway) {
    StartedMatch();
    screen.Back();
    screen.Frame();
    EXPECT_TRUE(screen.IsActive("exitConfirmPanel"));
    screen.Back();
    screen.Frame();
    EXPECT_FALSE(screen.IsActive("exitConfirmPanel"));
    // The second press must only close the question. Waiting half a second gives an unwanted exit
    // time to change the scene before the check.
    screen.Advance(0.5);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ViduVoGame");
}

TEST_F(ViduVoTest, TheWinnerIsCongratulatedWithTheAmountInTheMarketsFormat) {
    Net::SetLanguage("Portuguese");
    StartedMatch();
    Push(Cmd::ViduVoPlayerWin, {{"winnerUserId", "7"}, {"winnerUserNickName", "Asha"}, {"winAmount", 18.5}});
    screen.Advance(3.1);
    // The amount 18.5 is written with a decimal comma, so the number is formatted for the market
    // as well as the sentence translated.
    EXPECT_TRUE(Toasted("Parabéns pela vitória, você ganhou 18,5"));
    EXPECT_EQ(Plays("win"), 1u);
}

TEST_F(ViduVoTest, AFourPlayerTableSeatsBlueAndGreen) {
    OpenMatch("FP");
    MessageDict table = Table("playing", {"red", "green", "yellow", "blue"});
    // Green uses the same path numbering as red does at a two-player table: 14 is path/#13, with
    // no offset for the colour.
    table["green_piece1"] = 14;
    Push(Cmd::ViduVoGameWillStart, {{"table", table}});
    EXPECT_TRUE(screen.IsActive("greenSeat"));
    EXPECT_EQ(PiecePosition("green", 1), CellPosition("path/#13"));
    EXPECT_TRUE(scene()->Piece("blue", 4)->element().activeSelf());
    Push(Cmd::ViduVoNeedsPlayerRoll, {{"rollColor", "green"}});
    EXPECT_EQ(screen.TextOf("greenSeat/topCountDownText"), "5");
    Push(Cmd::ViduVoNeedsPlayerRoll, {{"rollColor", "purple"}});  // any other colour is red's
    EXPECT_EQ(screen.TextOf("redSeat/topCountDownText"), "5");
}

}  // namespace
}  // namespace viduvotest

// The Ludo rules on the board of the match screen's scene.
#include <gtest/gtest.h>

#include "games/viduvo/LudoGame.h"

namespace devserver::viduvo {
namespace {

// The rules tests use the shared board, built from the match screen's scene, so the cell numbers
// below are that scene's.
const LudoBoard& Board() {
    return LudoBoard::Shared();
}

// The progress that puts a colour's piece on a track cell.
int ProgressOn(Colour colour, int cell) {
    const LudoBoard& b = Board();
    // Adding the track length before the remainder keeps the result from going negative: green
    // starts on 14, so cell 1 gives (1 - 14 + 52) % 52 = 39.
    return (cell - b.startCell[static_cast<int>(colour)] + b.trackLength) % b.trackLength;
}

TEST(LudoBoardTest, TheSceneNumbersTheTrackTheStartsAndTheFinalLines) {
    const LudoBoard& b = Board();
    EXPECT_EQ(b.trackLength, 52);
    // Codes come in three ranges: 1 to 52 on the track, 101 to 106 on a colour's final line, and
    // 200 plus the piece's number in the base.
    EXPECT_EQ(b.FinishedCode(), 106);
    EXPECT_EQ(b.startCell, (std::array<int, 4>{1, 14, 27, 40}));
    // The safe cells are the four starts and the cell eight further on from each.
    for (int cell : {1, 9, 14, 22, 27, 35, 40, 48}) EXPECT_TRUE(b.IsSafe(cell)) << cell;
    for (int cell : {2, 8, 13, 51, 52, 101, 203}) EXPECT_FALSE(b.IsSafe(cell)) << cell;
    struct Case {
        Colour colour;
        int progress;
        int code;
    };
    // Progress counts from a colour's own start, with -1 for the base. Red turns off after
    // progress 50 on cell 51 and does not reach 52, while green passes from 52 to 1 at progress
    // 39. Progress 51 to 56 is the final line, 101 to 106.
    for (Case c : {Case{Colour::Red, -1, 203}, Case{Colour::Red, 0, 1}, Case{Colour::Red, 50, 51},
                   Case{Colour::Red, 51, 101}, Case{Colour::Red, 56, 106}, Case{Colour::Green, 0, 14},
                   Case{Colour::Green, 38, 52}, Case{Colour::Green, 39, 1}, Case{Colour::Green, 50, 12},
                   Case{Colour::Blue, 55, 105}})
        EXPECT_EQ(b.CodeAt(c.colour, 3, c.progress), c.code) << ColourName(c.colour) << " " << c.progress;
}

TEST(LudoBoardTest, ABoardTheServerCannotNumberIsRefused) {
    auto cells = [](int n, const std::string& sprite) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int i = 0; i < n; ++i) list.push_back({{"name", "c"}, {"sprite", sprite}});
        return list;
    };
    // Builds the smallest scene the parser takes: the path plus base, final line and final point
    // for each colour, with four cells in each part.
    auto scene = [&](nlohmann::ordered_json path) {
        nlohmann::ordered_json children = {{{"name", "path"}, {"children", path}}};
        for (const char* colour : {"red", "green", "yellow", "blue"})
            for (const char* part : {"Base", "FinalLine", "FinalPoint"})
                children.push_back({{"name", std::string(colour) + part}, {"children", cells(4, "c")}});
        return nlohmann::ordered_json{{"name", "canvas"}, {"children", children}};
    };
    auto track = cells(20, "viduvo_cell");
    track[0]["sprite"] = "viduvo_start_red";
    track[5]["sprite"] = "viduvo_start_green";
    track[10]["sprite"] = "viduvo_start_yellow";
    track[15]["sprite"] = "viduvo_start_blue";
    // The unchanged scene has to load, so the refusals below come from the one thing each bad
    // scene changes.
    EXPECT_EQ(LudoBoard::FromScene(scene(track)).finalLineLength, 4);

    auto twice = track;
    twice[15]["sprite"] = "viduvo_start_green";
    auto unknown = track;
    unknown[15]["sprite"] = "viduvo_start_purple";
    // Two green starts and no blue one, a colour that does not exist, a path without any start,
    // and a canvas with nothing in it.
    for (const auto& bad : {scene(twice), scene(unknown), scene(cells(3, "viduvo_cell")),
                            nlohmann::ordered_json{{"name", "canvas"}}})
        EXPECT_THROW(LudoBoard::FromScene(bad), std::runtime_error);
}

TEST(LudoGameTest, OnlyASixLeavesTheBaseAndASixRollsAgain) {
    LudoGame game(Board(), {Colour::Red, Colour::Yellow});
    // With all four pieces in the base a 5 moves nothing, so the turn passes at once without a
    // choice.
    TurnStep spent = game.Roll(5);
    EXPECT_TRUE(spent.moves.empty());
    EXPECT_FALSE(spent.needsChoose);
    EXPECT_EQ(game.Turn(), Colour::Yellow);

    game.Roll(2);
    ASSERT_EQ(game.Turn(), Colour::Red);
    TurnStep six = game.Roll(6);
    ASSERT_TRUE(six.needsChoose);  // four pieces in the base may leave
    EXPECT_EQ(six.canChoose, (std::vector<int>{1, 2, 3, 4}));
    auto left = game.Choose(2);
    ASSERT_TRUE(left);
    ASSERT_EQ(left->moves.size(), 1u);
    // Leaving the base uses up the whole six: the piece makes one step to its start cell and goes
    // no further.
    EXPECT_EQ(left->moves[0].steps, std::vector<int>{1});
    EXPECT_EQ(left->roll, 0);
    EXPECT_EQ(game.Code(Colour::Red, 2), 1);
    // The six gives red another roll, so the turn has not passed on.
    EXPECT_EQ(game.Turn(), Colour::Red);

    TurnStep single = game.Roll(3);  // one piece out: it moves without a choice
    ASSERT_EQ(single.moves.size(), 1u);
    EXPECT_EQ(single.moves[0].steps, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(game.Turn(), Colour::Yellow);
}

TEST(LudoGameTest, TheThirdSixInARowIsSpentAndEndsTheTurn) {
    LudoGame game(Board(), {Colour::Red, Colour::Yellow});
    // Progress 56 is home. With three pieces there, just one can move, so no roll in this test
    // stops to ask for a choice.
    for (int piece = 2; piece <= 4; ++piece) game.Place(Colour::Red, piece, 56);
    game.Place(Colour::Red, 1, 10);
    EXPECT_EQ(game.Roll(6).moves.size(), 1u);
    EXPECT_EQ(game.Roll(6).moves.size(), 1u);
    EXPECT_EQ(game.Turn(), Colour::Red);
    TurnStep third = game.Roll(6);
    EXPECT_TRUE(third.moves.empty());
    // Two sixes took the piece from 10 to 22. It would stand on 28 if the third had been played.
    EXPECT_EQ(game.Code(Colour::Red, 1), Board().CodeAt(Colour::Red, 1, 22));
    EXPECT_EQ(game.Turn(), Colour::Yellow);
    // Yellow has no piece out, so its 1 is spent and the turn returns to red.
    game.Roll(1);
    EXPECT_EQ(game.Roll(6).moves.size(), 1u);  // the count starts again on the next turn
    EXPECT_EQ(game.Turn(), Colour::Red);
}

TEST(LudoGameTest, ALandingCapturesExceptOnSafeCells) {
    struct Case {
        const char* what;
        int moverCell;
        int victimCell;
        int roll;
        bool captured;
    };
    // Red lands on 4 + 3 = 7 and captures. 9 is a safe cell and 14 is safe although it is green's
    // start and not red's. In the last case red goes from 4 to 9 over the piece on 6, which stays,
    // as only the landing cell counts.
    for (Case c : {Case{"plain cell", 4, 7, 3, true}, Case{"star", 4, 9, 5, false},
                   Case{"green's start", 11, 14, 3, false}, Case{"passed over", 4, 6, 5, false}}) {
        LudoGame game(Board(), {Colour::Red, Colour::Green});
        game.Place(Colour::Red, 1, ProgressOn(Colour::Red, c.moverCell));
        game.Place(Colour::Green, 3, ProgressOn(Colour::Green, c.victimCell));
        TurnStep step = game.Roll(c.roll);
        ASSERT_FALSE(step.moves.empty()) << c.what;
        EXPECT_EQ(step.moves[0].steps.back(), c.moverCell + c.roll) << c.what;
        if (c.captured) {
            // A capture is reported as a second move in the same step, after the mover's own: the
            // victim goes straight to its base cell, 203 for piece 3.
            ASSERT_EQ(step.moves.size(), 2u) << c.what;
            EXPECT_EQ(step.moves[1].colour, Colour::Green);
            EXPECT_EQ(step.moves[1].piece, 3);
            EXPECT_EQ(step.moves[1].steps, std::vector<int>{203});
            EXPECT_EQ(game.Code(Colour::Green, 3), 203);
        } else {
            EXPECT_EQ(step.moves.size(), 1u) << c.what;
            // The victim keeps its cell, so on a safe cell both pieces stand together.
            EXPECT_EQ(game.Code(Colour::Green, 3), c.victimCell) << c.what;
        }
    }
}

TEST(LudoGameTest, HomeTakesAnExactRollAndFourHomeWin) {
    LudoGame game(Board(), {Colour::Red, Colour::Yellow});
    for (int piece = 1; piece <= 3; ++piece) game.Place(Colour::Red, piece, 56);
    game.Place(Colour::Red, 4, 53);  // 103 on the final line
    // 53 + 4 = 57 is past the last place, 56. The other three pieces are home already, so no move
    // is left and the turn passes.
    EXPECT_TRUE(game.Roll(4).moves.empty()) << "4 would overshoot 106";
    EXPECT_FALSE(game.Winner());
    game.Roll(1);  // yellow
    TurnStep last = game.Roll(3);
    ASSERT_EQ(last.moves.size(), 1u);
    EXPECT_EQ(last.moves[0].steps, (std::vector<int>{104, 105, 106}));
    EXPECT_EQ(last.winner, Colour::Red);
    EXPECT_EQ(game.phase(), LudoGame::Phase::Over);
    // Once the game is over a further roll is an error for the caller, not an empty step.
    EXPECT_THROW(game.Roll(1), std::logic_error);
}

TEST(LudoGameTest, TheTrackTurnsIntoTheColoursOwnFinalLine) {
    LudoGame game(Board(), {Colour::Green, Colour::Blue});
    // Cell 11 is progress 49 for green. The first step reaches 12, the last track cell on its way,
    // and the other three lead into its own final line at 101.
    game.Place(Colour::Green, 1, ProgressOn(Colour::Green, 11));
    TurnStep step = game.Roll(4);
    ASSERT_EQ(step.moves.size(), 1u);
    EXPECT_EQ(step.moves[0].steps, (std::vector<int>{12, 101, 102, 103}));
}

TEST(LudoGameTest, FourPlayersTakeTurnsInTheOrderOfPlay) {
    LudoGame game(Board(), {Colour::Red, Colour::Green, Colour::Yellow, Colour::Blue});
    std::vector<Colour> seen;
    for (int i = 0; i < 5; ++i) {
        seen.push_back(game.Turn());
        // A 1 brings no piece out of the base, so each roll just hands the turn on; the fifth turn
        // shows that the order wraps round to red.
        game.Roll(1);
    }
    EXPECT_EQ(seen,
              (std::vector<Colour>{Colour::Red, Colour::Green, Colour::Yellow, Colour::Blue, Colour::Red}));
}

TEST(LudoGameTest, AChoiceMustBeAPieceTheRollCanMove) {
    LudoGame game(Board(), {Colour::Red, Colour::Yellow});
    game.Place(Colour::Red, 1, 10);
    game.Place(Colour::Red, 2, 20);
    game.Place(Colour::Red, 3, 55);  // 105: a 3 would overshoot
    TurnStep step = game.Roll(3);
    ASSERT_TRUE(step.needsChoose);
    EXPECT_EQ(step.canChoose, (std::vector<int>{1, 2}));
    // 0 and 5 are not piece numbers, 3 would overshoot, and 4 is still in the base and needs a
    // six.
    for (int wrong : {0, 3, 4, 5}) EXPECT_FALSE(game.Choose(wrong)) << wrong;
    // A refused choice changes nothing: the game still waits for one for the same roll.
    EXPECT_EQ(game.phase(), LudoGame::Phase::Choose);
    auto chosen = game.Choose(1);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->moves[0].piece, 1);
    EXPECT_FALSE(game.Choose(2)) << "the roll is spent";
}

TEST(LudoGameTest, TheAutomaticChoiceTakesACaptureElseThePieceNearestHome) {
    for (bool victim : {false, true}) {
        LudoGame game(Board(), {Colour::Red, Colour::Yellow});
        game.Place(Colour::Red, 1, ProgressOn(Colour::Red, 4));
        game.Place(Colour::Red, 2, ProgressOn(Colour::Red, 20));
        // Yellow's piece stands on cell 6, where red's first piece lands with 4 + 2. Without it
        // the second piece is chosen, as 20 is further along red's way than 4.
        if (victim) game.Place(Colour::Yellow, 1, ProgressOn(Colour::Yellow, 6));
        ASSERT_TRUE(game.Roll(2).needsChoose);
        EXPECT_EQ(game.AutoChoice(), victim ? 1 : 2);
    }
}

}  // namespace
}  // namespace devserver::viduvo

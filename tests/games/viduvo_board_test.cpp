// The look-up from the server's position codes to the board's cells, and a seat's countdown.
#include <gtest/gtest.h>

#include "games/viduvo/ViduVoBoard.h"
#include "games/viduvo/ViduVoCountDown.h"

namespace viduvo {
namespace {

// Codes below 100, zero and negatives included, are path cells given by number with an empty name.
// From 100 up the number is 0 and the name is built from the colour.
TEST(ViduVoBoardTest, ACodePicksAPathCellOrOneOfTheColoursOwnCells) {
    struct Case {
        int64_t code;
        BoardSpot spot;
    };
    // The cases sit on the edges of the ranges: 101 to 105 are the final line, 201 and above the
    // base, and what was tried between or beside them (100, 106, 150, 200) falls to the fourth
    // final point.
    for (const Case& c :
         {Case{1, {1, ""}}, Case{52, {52, ""}}, Case{99, {99, ""}}, Case{0, {0, ""}}, Case{-3, {-3, ""}},
          Case{101, {0, "blue_final_line_101"}}, Case{105, {0, "blue_final_line_105"}},
          Case{106, {0, "blue_final_point_4"}}, Case{100, {0, "blue_final_point_4"}},
          Case{200, {0, "blue_final_point_4"}}, Case{150, {0, "blue_final_point_4"}},
          Case{201, {0, "blue_base_201"}}, Case{299, {0, "blue_base_299"}}})
        EXPECT_EQ(SpotOfCode("blue", c.code), c.spot) << c.code;
}

// A single code 106 can't tell finished pieces apart, so the table look-up hands out slots by
// counting them: pieces 1 and 3 are finished and take slots 1 and 2, while piece 2 stays on path
// cell 12.
TEST(ViduVoBoardTest, FinishedPiecesOfATableTakeTheHomeSlotsInPieceOrder) {
    auto spots = SpotsOfTable("red", {106, 12, 106, 203});
    EXPECT_EQ(spots[0], (BoardSpot{0, "red_final_point_1"}));
    EXPECT_EQ(spots[1], (BoardSpot{12, ""}));
    EXPECT_EQ(spots[2], (BoardSpot{0, "red_final_point_2"}));
    EXPECT_EQ(spots[3], (BoardSpot{0, "red_base_203"}));
    auto all = SpotsOfTable("green", {106, 106, 106, 106});
    EXPECT_EQ(all[3], (BoardSpot{0, "green_final_point_4"}));
}

// A countdown of 5 shows its first number at once, while one of 10 stays hidden until the next
// second and then shows 9.
TEST(ViduVoCountDownTest, FiveShowsFiveToOneAndTenShowsNineToOne) {
    struct Case {
        int start;
        std::vector<int> shown;  // at the start, then at each new second; 0 for hidden
    };
    for (const Case& c : {Case{5, {5, 4, 3, 2, 1, 0, 0}}, Case{10, {0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}}}) {
        ViduVoCountDown countDown;
        // The tick before the start gives the countdown its current second, so second 101 is the
        // first new one: a start of 5 then shows 4.
        countDown.Tick(100);
        countDown.Start(c.start);
        std::vector<int> seen{countDown.Shown().value_or(0)};
        for (int64_t second = 101; seen.size() < c.shown.size(); ++second) {
            countDown.Tick(second);
            countDown.Tick(second);  // a second frame within the second changes nothing
            seen.push_back(countDown.Shown().value_or(0));
        }
        EXPECT_EQ(seen, c.shown) << c.start;
    }
    // Hiding ends the countdown rather than covering it, so a later tick doesn't bring the number
    // back.
    ViduVoCountDown hidden;
    hidden.Start(5);
    hidden.Hide();
    EXPECT_FALSE(hidden.Shown());
    hidden.Tick(200);
    EXPECT_FALSE(hidden.Shown());
}

}  // namespace
}  // namespace viduvo

// The trend panel and the strip of recent results.
#include "TableTest.h"

namespace tabletest {
namespace {

// Lets a test write a result list as one string: "ABT" becomes {"A", "B", "T"}, the newest result
// first.
std::vector<std::string> Split(const std::string& letters) {
    std::vector<std::string> out;
    for (char c : letters) out.emplace_back(1, c);
    return out;
}

class ZoRozTrendTest : public ZoRozTest {
  protected:
    void SetUp() override { OpenAt(25); }
    void PushResults(const std::vector<std::string>& results) {
        Push(WsServerMessageCmd::ZoRozLotteryResultList, {{"results", results}});
    }
    std::vector<std::string> Sprites(const std::string& container) {
        std::vector<std::string> out;
        // Children marked for destruction are skipped, because a redraw can leave the old ones in
        // the container for a while and counting them would mix two drawings.
        for (auto& child : screen.Must(container).children())
            if (!child->IsDestroying())
                if (auto* image = child->Get<ui::Image>()) out.push_back(image->sprite);
        return out;
    }
    std::vector<size_t> ColumnSizes() {
        std::vector<size_t> out;
        for (auto& column : screen.Must("rightContainer").children())
            if (!column->IsDestroying()) out.push_back(column->children().size());
        return out;
    }
};

TEST_F(ZoRozTrendTest, OpeningBeforeAnyResultListShowsAnEmptyPanel) {
    screen.Tap("trendButton");
    EXPECT_TRUE(screen.IsActive("trendPanel"));
    EXPECT_TRUE(Sprites("lineContainer").empty());
    EXPECT_TRUE(ColumnSizes().empty());
    EXPECT_EQ(screen.TextOf("aPercentText"), "0%");
    EXPECT_EQ(screen.TextOf("tTimesText"), "T: 0");
    screen.Frame();
    screen.Tap("closeButton");
    EXPECT_FALSE(screen.IsActive("trendPanel"));
}

// Percentages and bars are shares of 20, taken from the first 20 entries even if fewer came: three
// A in twelve results are 3 / 20 = 15%. The grid and the counts use the whole list. So 15 A
// followed by 15 B gives 75% and 25%, from 15 and 5 of the first 20, while the counts say 15 and
// 15.
TEST_F(ZoRozTrendTest, SharesLinesGridsColumnsAndCounts) {
    struct Case {
        std::string results;
        std::string aPercent, bPercent;
        float aBar, bBar;
        size_t line, grid;
        // A column is a run of equal letters. AABTTTA has runs of 2, 1, 3 and 1, which are drawn
        // in reverse as 1, 3, 1, 2.
        std::vector<size_t> columns;  // as drawn, oldest run first
        std::string counts;
    };
    const Case cases[] = {
        {"AABBBTTBBABT", "15%", "30%", 0.15f, 0.3f, 12, 12, {1, 1, 1, 2, 2, 3, 2}, "A: 3, B: 6, T: 3"},
        {"AABTTTA", "15%", "5%", 0.15f, 0.05f, 7, 7, {1, 3, 1, 2}, "A: 3, B: 1, T: 3"},
        {std::string(15, 'A') + std::string(15, 'B'),
         "75%",
         "25%",
         0.75f,
         0.25f,
         20,
         30,
         {15, 15},
         "A: 15, B: 15, T: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.results);
        PushResults(Split(c.results));
        screen.Tap("trendButton");
        EXPECT_EQ(screen.TextOf("aPercentText"), c.aPercent);
        EXPECT_EQ(screen.TextOf("bPercentText"), c.bPercent);
        EXPECT_FLOAT_EQ(screen.Must("aSlider").Get<ui::Slider>()->value(), c.aBar);
        EXPECT_FLOAT_EQ(screen.Must("bSlider").Get<ui::Slider>()->value(), c.bBar);
        EXPECT_EQ(Sprites("lineContainer").size(), c.line);
        EXPECT_EQ(Sprites("leftGridContainer").size(), c.grid);
        EXPECT_EQ(ColumnSizes(), c.columns);
        EXPECT_EQ(screen.TextOf("aTimesText") + ", " + screen.TextOf("bTimesText") + ", " +
                      screen.TextOf("tTimesText"),
                  c.counts);
        screen.Frame();
    }
}

// The columns hang from the top of their container: none rises into the strip above it.
TEST_F(ZoRozTrendTest, RightColumnsStayInsideTheirContainer) {
    // Runs of 5, 2, 1 and 1, nine circles in all.
    PushResults(Split("AAAAABBTA"));
    screen.Tap("trendButton");
    ui::Rect box = screen.Must("rightContainer").WorldRect();
    size_t circles = 0;
    for (auto& column : screen.Must("rightContainer").children())
        for (auto& circle : column->children()) {
            ui::Rect r = circle->WorldRect();
            EXPECT_TRUE(r.x0 >= box.x0 && r.x1 <= box.x1 && r.y0 >= box.y0 && r.y1 <= box.y1)
                << "circle at " << r.x0 << "," << r.y0 << " outside " << box.x0 << "," << box.y0 << " - "
                << box.x1 << "," << box.y1;
            ++circles;
        }
    // Without this count the test would also pass on a panel that draws no circles.
    EXPECT_EQ(circles, 9u);
}

TEST_F(ZoRozTrendTest, ColumnsStopAtTwentyFour) {
    std::string alternating;
    // Thirty alternating letters make thirty runs of one, of which 24 are kept.
    for (int i = 0; i < 30; ++i) alternating += i % 2 ? 'B' : 'A';
    auto columns = tables::ZoRozTrendPanel::Columns(Split(alternating));
    EXPECT_EQ(columns.size(), 24u);
    // The 24th run would hold three equal entries: only its first is drawn.
    std::string runs = std::string(23, 'X');
    // The last letter set here, at index 22, is an A, so the TTT added next starts a run of its
    // own, the 24th. Columns keeps the order of the list, which puts that run at the back; the
    // panel draws the columns the other way round.
    for (int i = 0; i < 23; ++i) runs[i] = i % 2 ? 'B' : 'A';
    runs += "TTT";
    columns = tables::ZoRozTrendPanel::Columns(Split(runs));
    ASSERT_EQ(columns.size(), 24u);
    EXPECT_EQ(columns.back(), (std::vector<std::string>{"T"}));
}

TEST_F(ZoRozTrendTest, TheLineReversesTheListAndAnUpdateReachesAnOpenPanel) {
    screen.Tap("trendButton");
    // The panel is already open and no tap follows, so the arriving list itself has to redraw it.
    // The letter X is drawn and counted as a tie.
    PushResults({"A", "B", "X"});
    EXPECT_EQ(Sprites("lineContainer"), (std::vector<std::string>{"small_t", "small_b", "small_a"}));
    EXPECT_EQ(screen.TextOf("tTimesText"), "T: 1");
}

TEST_F(ZoRozTrendTest, TheStripDrawsTheFirstEighteenNewestLast) {
    std::vector<std::string> results = Split("BTAAAAAAAAAAAAAAAAAAAAAAAAAAAA");  // 30 entries
    PushResults(results);
    auto sprites = Sprites("lotteryResultContainer");
    ASSERT_EQ(sprites.size(), 18u);
    // Entries 0 to 17 are drawn in reverse: entry 0, the B, lands at index 17, entry 1, the T, at
    // 16, and entry 17 at index 0.
    EXPECT_EQ(sprites[16], "small_t");
    EXPECT_EQ(sprites[17], "small_b");
    EXPECT_EQ(sprites[0], "small_a");
    // The panel is closed: it is not drawn until opened.
    EXPECT_TRUE(Sprites("lineContainer").empty());
}

}  // namespace
}  // namespace tabletest

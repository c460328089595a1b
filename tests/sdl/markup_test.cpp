// The label markup: which tags style the text and which stay in it as written.
#include "platform/sdl/Markup.h"

#include <gtest/gtest.h>

namespace {

using platform::sdl::ParseMarkup;
using platform::sdl::TextRun;

// Far from each tag colour below in at least one channel, so a run that wrongly keeps or loses a
// tag's colour fails.
const ui::Color kBase{0.1f, 0.1f, 0.1f, 1};
const ui::Color kRed{1, 0, 0, 1};
const ui::Color kGold{1, 215 / 255.0f, 0, 1};
// With eight hex digits the last two are the alpha: the 80 in #0000FF80 is 128, giving 128 / 255,
// about 0.502.
const ui::Color kHalfBlue{0, 0, 1, 128 / 255.0f};

// The defaults repeat the colour and size that SplitsIntoStyledRuns passes to ParseMarkup, so a
// case spells out only what its tags change. The 24 here, in Break and in that call must stay the
// same.
TextRun Run(std::string text, ui::Color color = kBase, int size = 24, bool bold = false) {
    return {std::move(text), color, size, bold, false};
}
// A line break is a run of its own with no text, yet it carries the style in force where it
// stands: after an unclosed red tag the break is red too.
TextRun Break(ui::Color color = kBase, int size = 24, bool bold = false) {
    return {"", color, size, bold, true};
}

struct Case {
    const char* name;
    const char* markup;
    std::vector<TextRun> runs;
};

class MarkupCases : public ::testing::TestWithParam<Case> {};

TEST_P(MarkupCases, SplitsIntoStyledRuns) {
    const Case& c = GetParam();
    std::vector<TextRun> got = ParseMarkup(c.markup, kBase, 24);
    // The loop indexes both lists by the same i, so a differing count has to end the test here;
    // going on could read past the expected runs.
    ASSERT_EQ(got.size(), c.runs.size()) << c.markup;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, c.runs[i].text) << c.markup << " run " << i;
        EXPECT_EQ(got[i].lineBreak, c.runs[i].lineBreak) << c.markup << " run " << i;
        EXPECT_EQ(got[i].size, c.runs[i].size) << c.markup << " run " << i;
        EXPECT_EQ(got[i].bold, c.runs[i].bold) << c.markup << " run " << i;
        // Colours given as bytes become fractions, hence the tolerance. One byte step is 1 / 255,
        // about 0.004, so neighbouring byte values still count as different.
        EXPECT_NEAR(got[i].color.r, c.runs[i].color.r, 1e-3) << c.markup << " run " << i;
        EXPECT_NEAR(got[i].color.g, c.runs[i].color.g, 1e-3) << c.markup << " run " << i;
        EXPECT_NEAR(got[i].color.b, c.runs[i].color.b, 1e-3) << c.markup << " run " << i;
        EXPECT_NEAR(got[i].color.a, c.runs[i].color.a, 1e-3) << c.markup << " run " << i;
    }
}

// A closer ends the latest open tag of its own kind: in ClosingOtherKindFirst bold ends after x
// while red goes on to y, and in SameKindNested c returns to the outer red. In LineBreaks, \r\n
// makes one break and the empty line a second, with no text run between them. Case names become
// test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Markup, MarkupCases,
    ::testing::Values(
        Case{"Plain", "Balance 100", {Run("Balance 100")}},
        Case{"HexColour", "Win <color=#FF0000>500</color>!", {Run("Win "), Run("500", kRed), Run("!")}},
        Case{"HexColourWithAlpha", "<color=#0000FF80>x</color>", {Run("x", kHalfBlue)}},
        Case{"NamedColour", "<color=gold>VIP</color>", {Run("VIP", kGold)}},
        Case{"QuotedColour", "<color=\"red\">a</color>", {Run("a", kRed)}},
        Case{"Size", "<size=40>Big</size> small", {Run("Big", kBase, 40), Run(" small")}},
        Case{"Bold", "<b>Total</b>: 3", {Run("Total", kBase, 24, true), Run(": 3")}},
        Case{"Nested",
             "<b>a<color=red>b<size=30>c</size>d</color>e</b>",
             {Run("a", kBase, 24, true), Run("b", kRed, 24, true), Run("c", kRed, 30, true),
              Run("d", kRed, 24, true), Run("e", kBase, 24, true)}},
        Case{"SameKindNested",
             "<color=red>a<color=gold>b</color>c</color>",
             {Run("a", kRed), Run("b", kGold), Run("c", kRed)}},
        Case{"ClosingOtherKindFirst",
             "<b><color=red>x</b>y</color>",
             {Run("x", kRed, 24, true), Run("y", kRed)}},
        Case{"UnclosedRunsToTheEnd",
             "<color=red>no end\nstill red",
             {Run("no end", kRed), Break(kRed), Run("still red", kRed)}},
        Case{"UnknownTagIsText", "<i>slanted</i>", {Run("<i>slanted</i>")}},
        Case{"BadColourIsText", "<color=#GG0000>x</color>", {Run("<color=#GG0000>x</color>")}},
        Case{"BadSizeIsText", "<size=big>x</size>", {Run("<size=big>x</size>")}},
        Case{"StrayCloserIsText", "a</b>c", {Run("a</b>c")}},
        Case{"LessThanIsText", "1 < 2 and 3 > 2", {Run("1 < 2 and 3 > 2")}},
        Case{"UnfinishedTagIsText", "x <color=red", {Run("x <color=red")}},
        Case{"LineBreaks",
             "one\ntwo\r\n\nthree",
             {Run("one"), Break(), Run("two"), Break(), Break(), Run("three")}},
        Case{"RupeeSignKept",
             "\xE2\x82\xB9 <b>1.000,50</b>",
             {Run("\xE2\x82\xB9 "), Run("1.000,50", kBase, 24, true)}},
        Case{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Markup, PlainTextDropsOnlyTheTagsItUnderstands) {
    // The line feed stays a character here, where ParseMarkup makes a separate run of it.
    EXPECT_EQ(platform::sdl::PlainText("<b>Hi</b> <i>there</i>\n<color=red>you</color>"),
              "Hi <i>there</i>\nyou");
}

}  // namespace

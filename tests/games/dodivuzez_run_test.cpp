// The Dodivu Zez ring runner and countdown digits, without a screen.
#include <gtest/gtest.h>

#include <cmath>

#include "games/tables/DodivuZezRun.h"

namespace {

using tables::CarRun;
using tables::kDodivuZezBrands;

// The ring's icons as the scene places them.
const char* const kRing[8] = {"vw", "bmw", "toyota", "benz", "honda", "lam", "audi", "fer"};

// The first step lights icon 0, so a run of n steps ends on icon (n - 1) % icons. With 65 steps on
// 24 icons that is 16, and 16 % 8 gives 0, vw; ring sizes that are multiples of 8 therefore agree
// on the brand.
TEST(DodivuZezRun, EveryStepCountOfABrandEndsOnThatBrandsIcon) {
    for (const auto& brand : kDodivuZezBrands)
        for (int steps : brand.steps)
            for (std::size_t icons : {8u, 16u, 24u})
                EXPECT_STREQ(kRing[CarRun::EndIcon(steps, icons) % 8], brand.key) << steps << " on " << icons;
    EXPECT_EQ(CarRun::EndIcon(65, 8), 0u);
    EXPECT_EQ(CarRun::EndIcon(96, 8), 7u);
}

// Walks a whole run as the screen does: the icons visited and the seconds until it is found done.
struct Walk {
    std::vector<std::size_t> icons;
    std::vector<double> waits;
    double seconds = 0;
};
// Done is asked before each step and the last step's wait is added too, so seconds reaches to the
// moment the run is found over, not to when the last icon lights.
Walk RunOf(int steps) {
    CarRun run;
    run.Begin(steps);
    Walk walk;
    while (!run.Done()) {
        CarRun::Step step = run.TakeStep(8);
        walk.icons.push_back(step.icon);
        walk.waits.push_back(step.nextSeconds);
        walk.seconds += step.nextSeconds;
    }
    return walk;
}

TEST(DodivuZezRun, TheRunSpeedsUpKeepsItsPaceAndSlowsDown) {
    struct Case {
        int steps;
        double seconds;
        std::size_t lastIcon;
    };
    // The totals can be added up by hand. For 65 steps, fourteen waits falling from 0.098 to 0.072
    // make 1.19, forty at 0.07 make 2.8, and eleven rising from 0.1 to 0.4 make 2.75: 6.74 in all.
    // Longer runs add more waits of 0.07.
    for (Case c : {Case{65, 6.74, 0}, Case{96, 8.91, 7}, Case{80, 7.79, 7}}) {
        Walk walk = RunOf(c.steps);
        ASSERT_EQ(walk.icons.size(), static_cast<std::size_t>(c.steps));
        EXPECT_EQ(walk.icons.front(), 0u);
        EXPECT_EQ(walk.icons.back(), c.lastIcon) << c.steps;
        EXPECT_NEAR(walk.seconds, c.seconds, 1e-9) << c.steps;
        EXPECT_NEAR(walk.waits.front(), 0.098, 1e-9);
        EXPECT_NEAR(walk.waits[14], 0.07, 1e-9);
        EXPECT_NEAR(walk.waits[c.steps - 12], 0.07, 1e-9) << "the pace holds until the last eleven";
        EXPECT_NEAR(walk.waits[c.steps - 11], 0.1, 1e-9);
        EXPECT_NEAR(walk.waits.back(), 0.4, 1e-9);
    }
}

TEST(DodivuZezRun, CountdownDigits) {
    struct Case {
        int countdown;
        const char *left, *right;
    };
    // A countdown below ten keeps a leading "0", so both digit fields have something to show.
    for (Case c :
         {Case{12, "1", "2"}, Case{10, "1", "0"}, Case{9, "0", "9"}, Case{1, "0", "1"}, Case{0, "0", "0"}}) {
        auto [left, right] = tables::CountdownDigits(c.countdown);
        EXPECT_EQ(left, c.left) << c.countdown;
        EXPECT_EQ(right, c.right) << c.countdown;
    }
}

}  // namespace

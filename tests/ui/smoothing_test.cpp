#include "ui/Smoothing.h"

#include <gtest/gtest.h>

namespace {

TEST(SmoothDamp, ReachesTheTargetWithoutOvershooting) {
    struct Case {
        ui::Vec3 from, to;
        float dt;
    };
    const Case cases[] = {
        {{0, 0, 0}, {100, 0, 0}, 1.0f / 60},
        {{500, 300, 0}, {-20, 700, 5}, 1.0f / 60},
        {{0, 0, 0}, {1, 1, 0}, 1.0f / 30},
        {{10, 10, 0}, {300, -300, 0}, 0.5f},  // a long frame
    };
    for (const Case& c : cases) {
        ui::Vec3 at = c.from, velocity;
        float start = (c.to - c.from).Length();
        float last = start;
        for (int i = 0; i < static_cast<int>(3.0f / c.dt); ++i) {
            at = ui::SmoothDamp(at, c.to, velocity, 0.3f, c.dt);
            float left = (c.to - at).Length();
            EXPECT_LE(left, last + 1e-4f) << "moved away";
            // Never past the target: the remaining way still points the way the move began.
            EXPECT_GE((c.to - at).Dot(c.to - c.from), -1e-3f) << "overshot";
            last = left;
        }
        EXPECT_LT(last, 0.01f * std::max(1.0f, start));
    }
}

// A move that has come to rest stops exactly on its target instead of creeping towards it for
// seconds, so that what follows it (a redraw each frame) stops as well.
TEST(SmoothDamp, LandsExactlyOnTheTargetSoonAfterTheMoveIsDone) {
    ui::Vec3 target{300, -200, 0};
    ui::Vec3 at{0, 0, 0}, velocity;
    int steps = 0;
    while (!(at == target) && steps < 60 * 10) {
        at = ui::SmoothDamp(at, target, velocity, 0.3f, 1.0f / 60);
        ++steps;
    }
    EXPECT_EQ(at, target);
    EXPECT_EQ(velocity, (ui::Vec3{}));
    EXPECT_LT(steps, 60 * 2) << "within two seconds of a 0.3 s smooth time";
    EXPECT_GT(steps, 36) << "but not before the move is visibly done";
}

TEST(SmoothDamp, MostOfTheWayIsCoveredWithinTheSmoothTime) {
    ui::Vec3 at{0, 0, 0}, velocity;
    for (int i = 0; i < 36; ++i) at = ui::SmoothDamp(at, {100, 0, 0}, velocity, 0.3f, 1.0f / 60);  // 0.6 s
    EXPECT_GT(at.x, 90);
    EXPECT_LE(at.x, 100);
}

}  // namespace

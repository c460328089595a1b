// The server's clock as the end-to-end tests follow it: however far apart a busy machine runs the
// frames, a screen's delayed call comes due when the server's clock has moved as far, so a round's
// settlement on the screen keeps the server's pace.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "DevServerTest.h"
#include "core/CoreBehaviours.h"

namespace {

constexpr const char* kClockCode = "192837";
constexpr int64_t kClockStart = 1'800'000'000;

ui::BehaviourRegistry ClockRegistry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    return registry;
}

struct FramePace {
    const char* name;
    int pauseMillis;  // what the machine spends between two frames besides the frame's own work
};

void PrintTo(const FramePace& pace, std::ostream* out) {
    *out << pace.name;
}

class FollowedClockEndToEnd : public e2e::DevServerTest, public ::testing::WithParamInterface<FramePace> {
  protected:
    FollowedClockEndToEnd()
        : DevServerTest(ClockRegistry(), kClockCode, {"--clock", std::to_string(kClockStart)}) {
        FollowServerClock(kClockStart);
    }
};

TEST_P(FollowedClockEndToEnd, AScreensDelayedCallComesDueWithTheServersClock) {
    const FramePace& pace = GetParam();
    screen.Load("Scenes/Placeholder");
    ASSERT_TRUE(RunUntil([&] { return screen.engine.SceneStarted(); })) << Failure();

    const int64_t scheduledAt = screen.clock.UnixMillis();
    const double engineAt = screen.engine.Time();
    int64_t calledAt = 0;
    auto alive = std::make_shared<char>();
    screen.engine.scheduler().Schedule(this, alive, "due", engineAt + 1.0,
                                       [&] { calledAt = screen.clock.UnixMillis(); });
    ASSERT_TRUE(RunForServerSeconds(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(pace.pauseMillis));
            return calledAt != 0;
        },
        30))
        << "the call never came due" << Failure();

    EXPECT_GE(calledAt - scheduledAt, 1000) << "never before the server's clock has moved as far";
    // The screens' time moved with the device clock; a frame after a stall is cut to a quarter of
    // a second, as in the client's own loop, and only the frame the call ran in can have been one.
    EXPECT_NEAR(screen.engine.Time() - engineAt, (screen.clock.UnixMillis() - scheduledAt) / 1000.0,
                ui::Engine::kLongestFrame)
        << "the screens' time lags the server's";
}

INSTANTIATE_TEST_SUITE_P(Paces, FollowedClockEndToEnd,
                         ::testing::Values(FramePace{"AsFastAsItGoes", 0}, FramePace{"Busy", 40},
                                           FramePace{"VeryBusy", 150}),
                         [](const ::testing::TestParamInfo<FramePace>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

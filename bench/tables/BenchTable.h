#pragma once
// A live table on the headless engine for the benchmarks: its scene opened at a round second with
// the socket open, messages pushed as the server sends them, frames at 60 per second.
#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

#include "core/MessageDict.h"
#include "core/SettingsKeys.h"
#include "core/protocol/WsCommands.h"
#include "games/tables/TableChips.h"
#include "kit/BenchScreen.h"

namespace benchtables {

inline constexpr int64_t kRoundStart = 1'800'000'000;  // a round start

struct BenchTable : benchkit::BenchScreen {
    BenchTable(const char* scene, int roundSecond) {
        settings.SetString(Keys::UserId, "7");
        clock.SetUnixMillis((kRoundStart + roundSecond) * 1000 + 100);
        engine.LoadScene(scene);
        Frame();
        sockets.Last()->Open();
    }
    size_t ChipsIn(const char* container) {
        return tables::TableChips::ChipsIn(*engine.SceneRoot()->Find(container)).size();
    }
};

}  // namespace benchtables

namespace benchtables {

// The busiest and the mean of a run of frames, in the thread's CPU time: the busiest of many
// frames in wall time is mostly the machine's other work.
struct FrameTimes {
    double maxSeconds = 0, totalSeconds = 0;
    int frames = 0;
    double MeanSeconds() const { return frames ? totalSeconds / frames : 0; }
};

inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline FrameTimes TimeFrames(BenchTable& table, int frames) {
    FrameTimes times;
    for (int i = 0; i < frames; ++i) {
        double start = ThreadSeconds();
        table.Frame();
        double seconds = ThreadSeconds() - start;
        times.maxSeconds = std::max(times.maxSeconds, seconds);
        times.totalSeconds += seconds;
        ++times.frames;
    }
    return times;
}

}  // namespace benchtables

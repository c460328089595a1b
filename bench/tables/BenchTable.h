#pragma once
// A live table on the headless engine for the benchmarks: its scene opened at a round second with
// the socket open, messages pushed as the server sends them, frames at 60 per second.
#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

#include "core/CoreBehaviours.h"
#include "core/MessageDict.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/protocol/WsCommands.h"
#include "games/tables/TableBehaviours.h"
#include "games/tables/TableChips.h"
#include "kit/FakeHttp.h"
#include "kit/FakeWebSocket.h"
#include "platform/headless/Headless.h"
#include "ui/Engine.h"

namespace benchtables {

inline constexpr int64_t kRoundStart = 1'800'000'000;  // a round start
inline constexpr double kFrame = 1.0 / 60;

class NullLog : public ui::DebugLog {
  public:
    void Write(const std::string&) override {}
};

inline ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterTableBehaviours(registry);
    return registry;
}

struct BenchTable {
    BenchTable(const char* scene, int roundSecond) {
        core::InstallEngine(&engine);
        Net::InstallHttpTransport(http);
        Net::SetLanguage("English");
        settings.SetString(Keys::UserToken, "tok");
        settings.SetString(Keys::UserId, "7");
        clock.SetUnixMillis((kRoundStart + roundSecond) * 1000 + 100);
        engine.LoadScene(scene);
        Frame();
        sockets.Last()->Open();
    }
    ~BenchTable() {
        Net::InstallHttpTransport(nullptr);
        core::InstallEngine(nullptr);
    }
    void Frame() {
        clock.AdvanceNanos(16'666'667);
        engine.RunFrame(kFrame);
    }
    // Queues a message; it is handled in the next frame.
    void Queue(int cmd, const MessageDict& data) {
        sockets.Last()->Push(MessageDict{{"cmd", cmd}, {"data", data.dump()}}.dump());
    }
    void Push(int cmd, const MessageDict& data) {
        Queue(cmd, data);
        Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    size_t ChipsIn(const char* container) {
        return tables::TableChips::ChipsIn(*engine.SceneRoot()->Find(container)).size();
    }

    platform::MemorySettingsStore settings;
    platform::ManualClock clock;
    platform::RecordingAudio audio;
    platform::RecordingPlatform platform{"1.0.0"};
    NullLog log;
    ui::BehaviourRegistry registry = Registry();
    ui::Engine engine{{&settings, &clock, &audio, &platform, &log}, ASSET_DIR, registry};
    std::shared_ptr<testkit::FakeHttp> http = std::make_shared<testkit::FakeHttp>();
    testkit::FakeWebSocketFactory sockets;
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

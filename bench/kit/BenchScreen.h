#pragma once
// A screen on the headless engine for the benchmarks: the manual clock, the fake REST transport
// and sockets, every behaviour the client registers (each game's through its folder's
// registration), no log, and frames at 60 a second. A benchmark loads its scene and plays the
// server with Queue and Push.
#include <memory>
#include <string>

#include "app/Behaviours.h"
#include "core/MessageDict.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "kit/FakeHttp.h"
#include "kit/FakeWebSocket.h"
#include "platform/headless/Headless.h"
#include "ui/Engine.h"
#include "ui/Registry.h"

namespace benchkit {

inline constexpr double kFrame = 1.0 / 60;

// Benchmarks run millions of frames: the lines are built as usual but not kept.
class NullLog : public ui::DebugLog {
  protected:
    void Emit(ui::LogLevel, const std::string&) override {}
};

inline ui::BehaviourRegistry ClientRegistry() {
    ui::BehaviourRegistry registry;
    app::RegisterClientBehaviours(registry);
    return registry;
}

struct BenchScreen {
    BenchScreen() {
        core::InstallEngine(&engine);
        Net::InstallHttpTransport(http);
        Net::SetLanguage("English");
        settings.SetString(Keys::UserToken, "tok");
    }
    ~BenchScreen() {
        Net::InstallHttpTransport(nullptr);
        core::InstallEngine(nullptr);
    }
    BenchScreen(const BenchScreen&) = delete;
    BenchScreen& operator=(const BenchScreen&) = delete;

    void Frame() {
        clock.AdvanceNanos(16'666'667);
        engine.RunFrame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Queues a message on the screen's socket; it is handled in the next frame.
    void Queue(int cmd, const MessageDict& data) {
        sockets.Last()->Push(MessageDict{{"cmd", cmd}, {"data", data.dump()}}.dump());
    }
    void Push(int cmd, const MessageDict& data) {
        Queue(cmd, data);
        Frame();
    }

    platform::MemorySettingsStore settings;
    platform::ManualClock clock;
    platform::RecordingAudio audio;
    platform::RecordingPlatform platform{"1.0.0"};
    NullLog log;
    ui::BehaviourRegistry registry = ClientRegistry();
    ui::Engine engine{{&settings, &clock, &audio, &platform, &log}, ASSET_DIR, registry};
    std::shared_ptr<testkit::FakeHttp> http = std::make_shared<testkit::FakeHttp>();
    testkit::FakeWebSocketFactory sockets;
};

}  // namespace benchkit

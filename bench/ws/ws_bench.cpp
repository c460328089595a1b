// The socket router's costs: decoding and routing 1 KB frames on one core, and the delay from
// the network thread reading a frame to its handler running on the UI thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "LibraryJsonReader.h"
#include "core/ListReply.h"
#include "core/NetWebSocket.h"
#include "core/Runtime.h"
#include "core/protocol/JsonReader.h"
#include "core/protocol/WsEnvelope.h"
#include "kit/FakeWebSocket.h"
#include "platform/headless/Headless.h"
#include "platform/net/NetworkThread.h"
#include "platform/net/WebSocketAdapter.h"
#include "ui/Engine.h"
#include "ws/LoopbackServer.h"
#include "ws/Probes.h"

namespace {

using Clock = std::chrono::steady_clock;

// The lines are built as in the client but not kept, so that the figures are the router's.
class DiscardingLog : public ui::DebugLog {
  protected:
    void Emit(ui::LogLevel, const std::string&) override {}
};

struct Headless {
    Headless() { core::InstallEngine(&engine); }
    ~Headless() { core::InstallEngine(nullptr); }

    platform::MemorySettingsStore settings;
    platform::ManualClock clock;
    platform::RecordingAudio audio;
    platform::RecordingPlatform platform{"1.0.0"};
    DiscardingLog log;
    ui::BehaviourRegistry registry = wstest::ProbeRegistry();
    ui::Engine engine{{&settings, &clock, &audio, &platform, &log}, WS_TEST_ASSET_DIR, registry};
};

// A table-info payload of about 1 KB, like a full table of players' bets.
std::string KilobytePayload(int sequence) {
    MessageDict payload;
    payload["n"] = sequence;
    payload["period"] = "202401010001";
    payload["sent"] = 0;
    MessageDict bets = MessageDict::array();
    for (int seat = 0; bets.dump().size() < 850; ++seat) {
        MessageDict bet;
        bet["seat"] = seat;
        bet["nick"] = "player" + std::to_string(seat);
        bet["area"] = seat % 3;
        bet["amount"] = 100 * (seat + 1);
        bets.push_back(bet);
    }
    payload["bets"] = bets;
    return payload.dump();
}

// A result-history payload of about 1 KB: one flat list, as the lottery result lists are.
std::string KilobyteListPayload() {
    MessageDict payload;
    payload["n"] = 1;
    MessageDict results = MessageDict::array();
    for (int i = 0; results.dump().size() < 1000; ++i) results.push_back(i % 2 ? i * 7 % 10 : i * 131);
    payload["results"] = results;
    return payload.dump();
}

// Arg 0: a table payload of 17 objects of four members; arg 1: a flat list of numbers.
void BM_DecodeAndRoute1KB(benchmark::State& state) {
    Headless world;
    testkit::FakeWebSocketFactory sockets;
    world.engine.LoadScene("Scenes/ZoRozProbe");
    world.engine.RunFrame(1.0 / 60);
    // A handler that only counts, so that the figure is the router's and not a copy of the payload.
    int64_t handled = 0;
    Net::WebSocketBind(WsServerMessageCmd::ZoRozTableInfo, "zoroz", [&](const MessageDict&) { ++handled; });
    const std::string frame = protocol::BuildEnvelopeFromText(
        WsServerMessageCmd::ZoRozTableInfo, state.range(0) == 0 ? KilobytePayload(1) : KilobyteListPayload());
    int64_t frames = 0;
    for (auto _ : state) {
        Net::WebSocketReceive(frame);
        if (++frames % 256 == 0) world.engine.RunFrame(1.0 / 60);  // the UI thread's share: the handlers
    }
    world.engine.RunFrame(1.0 / 60);
    if (handled != frames) state.SkipWithError("frames were lost");
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(frames * static_cast<int64_t>(frame.size()));
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_DecodeAndRoute1KB)->Arg(0)->Arg(1);

// What a handler's payload costs by itself: copying the table payload's MessageDict (the
// allocations of its 17 objects), for comparison with the figure above.
void BM_CopyTablePayload(benchmark::State& state) {
    const MessageDict payload = MessageDict::parse(KilobytePayload(1));
    for (auto _ : state) {
        MessageDict copy = payload;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyTablePayload);

// The tree's JSON reader against the SIMD library building the same values. Arg 0: 0 the reader,
// 1 the library; arg 1: 0 the 1 KB table payload, 1 the 64 KB list reply.
void BM_ReadJson(benchmark::State& state) {
    const std::string text = state.range(1) == 0 ? KilobytePayload(1) : benchdata::ListReply(64 * 1024);
    auto read = [&](std::string_view t) {
        return state.range(0) == 0 ? protocol::ReadJson(t, protocol::kMaxJsonDepth)
                                   : wsbench::ReadJsonWithLibrary(t, protocol::kMaxJsonDepth);
    };
    if (read(text) != MessageDict::parse(text)) state.SkipWithError("a different value");
    for (auto _ : state) {
        MessageDict value = read(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetLabel(std::string(state.range(0) == 0 ? "reader" : "library") + ", " +
                   std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_ReadJson)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// Stamps the moment the network thread hands a frame over, then lets the router have it.
class StampingSocket : public core::WebSocketClient {
  public:
    StampingSocket(std::shared_ptr<core::WebSocketClient> inner, std::vector<std::atomic<int64_t>>& stamps)
        : _mInner(std::move(inner)), _mStamps(stamps) {}
    void SetEvents(core::WebSocketEvents events) override {
        auto route = events.onMessage;
        events.onMessage = [this, route](const std::string& frame) {
            int64_t now = Clock::now().time_since_epoch().count();
            auto at = frame.find(R"(\"n\":)");
            if (at != std::string::npos) {
                size_t n = std::stoul(frame.substr(at + 6, 10));
                if (n < _mStamps.size()) _mStamps[n] = now;
            }
            route(frame);
        };
        _mInner->SetEvents(std::move(events));
    }
    void SetEnabledSslProtocols(int p) override { _mInner->SetEnabledSslProtocols(p); }
    int EnabledSslProtocols() const override { return _mInner->EnabledSslProtocols(); }
    void ConnectAsync() override { _mInner->ConnectAsync(); }
    void SendAsync(std::string text) override { _mInner->SendAsync(std::move(text)); }
    void CloseAsync() override { _mInner->CloseAsync(); }
    bool IsAlive() const override { return _mInner->IsAlive(); }
    std::string CloseReason() const override { return _mInner->CloseReason(); }

  private:
    std::shared_ptr<core::WebSocketClient> _mInner;
    std::vector<std::atomic<int64_t>>& _mStamps;
};

// The server sends 1000 frames a second over loopback; the UI thread runs real-time frames at
// 60 a second; each handler records how long its frame waited since the network thread read it.
void BM_ReadToHandlerLatency(benchmark::State& state) {
    constexpr int kFrames = 3000;
    constexpr auto kFrameInterval = std::chrono::nanoseconds(16'666'667);
    std::vector<std::atomic<int64_t>> stamps(kFrames);
    std::vector<double> delaysMs;
    for (auto _ : state) {
        delaysMs.clear();
        Headless world;
        platform::NetworkThread network;
        std::vector<std::string> frames;
        for (int i = 0; i < kFrames; ++i)
            frames.push_back(
                protocol::BuildEnvelopeFromText(WsServerMessageCmd::ZoRozBetResult, KilobytePayload(i)));
        wstest::LoopbackServer server([&](wstest::ServerConnection& c) {
            auto start = Clock::now();
            for (int i = 0; i < kFrames; ++i) {
                std::this_thread::sleep_until(start + std::chrono::milliseconds(i));
                c.Write(frames[i]);
            }
            c.ReadUntilClosed();
        });
        core::InstallWebSocketFactory([&](const std::string& url) {
            return std::make_shared<StampingSocket>(platform::MakeWebSocket(network, url), stamps);
        });
        Net::MWebSocketPath = "ws://127.0.0.1:" + std::to_string(server.Port()) + "/websocket";
        world.engine.LoadScene("Scenes/ZoRozProbe");
        auto* probe = wstest::ZoRozProbe::Instance();
        auto next = Clock::now();
        size_t seen = 0;
        auto giveUp = Clock::now() + std::chrono::seconds(30);
        while (seen < static_cast<size_t>(kFrames) && Clock::now() < giveUp) {
            next += kFrameInterval;
            std::this_thread::sleep_until(next);
            world.engine.RunFrame(1.0 / 60);
            int64_t now = Clock::now().time_since_epoch().count();
            for (; seen < probe->received.size(); ++seen) {
                int n = probe->received[seen].data["n"];
                delaysMs.push_back(static_cast<double>(now - stamps[n].load()) / 1e6);
            }
        }
        // The probe closes its socket as it goes, as a screen does: while the network thread runs,
        // which the iteration stops before the engine goes.
        world.engine.CloseScene();
        server.Join();
        wstest::ZoRozProbe::_mWebSocket.reset();
        core::InstallWebSocketFactory(nullptr);
        if (seen != static_cast<size_t>(kFrames)) state.SkipWithError("not every frame arrived");
    }
    std::sort(delaysMs.begin(), delaysMs.end());
    auto at = [&](double q) {
        return delaysMs.empty() ? 0.0 : delaysMs[static_cast<size_t>(q * (delaysMs.size() - 1))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = at(1.0);
    state.counters["frames"] = static_cast<double>(delaysMs.size());
}
BENCHMARK(BM_ReadToHandlerLatency)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

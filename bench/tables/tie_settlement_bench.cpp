// The busiest frames of a ZO Roz tie settlement, headless: 100 tie chips on the table, the
// banker adds seven per chip, and all 800 fly at once, each with its own smoothing step.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/CoreBehaviours.h"
#include "core/MessageDict.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/protocol/WsCommands.h"
#include "games/tables/TableBehaviours.h"
#include "games/tables/TableChips.h"
#include "games/tables/ZoRozScene.h"
#include "kit/FakeHttp.h"
#include "kit/FakeWebSocket.h"
#include "platform/headless/Headless.h"
#include "ui/Engine.h"

namespace {

constexpr int64_t kRoundStart = 1'800'000'000;  // a round start
constexpr double kFrame = 1.0 / 60;

class NullLog : public ui::DebugLog {
  public:
    void Write(const std::string&) override {}
};

ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterTableBehaviours(registry);
    return registry;
}

// A table at round second 21 with 100 tie chips on it and the cards open.
struct Table {
    Table() {
        core::InstallEngine(&engine);
        Net::InstallHttpTransport(http);
        Net::SetLanguage("English");
        settings.SetString(Keys::UserToken, "tok");
        settings.SetString(Keys::UserId, "7");
        clock.SetUnixMillis((kRoundStart + 21) * 1000 + 100);
        engine.LoadScene("Scenes/ZORoz");
        Frame();
        sockets.Last()->Open();
        Push(WsServerMessageCmd::ZoRozTableInfo, {{"period", "p1"},
                                                  {"banker", {{"nickName", "House"}, {"balance", 1}}},
                                                  {"canBet", {{"t", 1}, {"a", 1}, {"b", 1}}},
                                                  {"desk", MessageDict::object()}});
        Push(WsServerMessageCmd::ZoRozPlayersBetInfo,
             {{"betInfos",
               {{{"userId", 9}, {"chipInfo", {{"100", 100}}}, {"type", "T"}, {"from", "outside"}}}},
              {"canBet", {{"a", 1}, {"b", 1}, {"t", 1}}},
              {"betTotal", {{"a", 0}, {"b", 0}, {"t", 10000}}}});
        for (int i = 0; i < 60; ++i) Frame();  // the chips have landed
        MessageDict mine = {{"win", true}, {"changeAmount", 800}, {"balance", "900"}};
        profitLoss = {{"periodInfo", {{"todayTimes", "p1"}}}, {"mine", mine}};
        for (const char* key : {"l1", "l2", "l3", "r1", "r2", "r3"}) profitLoss[key] = MessageDict::object();
    }
    ~Table() {
        Net::InstallHttpTransport(nullptr);
        core::InstallEngine(nullptr);
    }
    void Frame() {
        clock.AdvanceNanos(16'666'667);
        engine.RunFrame(kFrame);
    }
    void Push(int cmd, const MessageDict& data) {
        sockets.Last()->Push(MessageDict{{"cmd", cmd}, {"data", data.dump()}}.dump());
        Frame();
    }
    // The profit and loss arrives; the settlement starts in the next frame.
    void QueueSettlement() {
        sockets.Last()->Push(MessageDict{
            {"cmd", WsServerMessageCmd::ZoRozProfitLossResult},
            {"data",
             profitLoss.dump()}}.dump());
    }
    size_t TieChips() {
        return tables::TableChips::ChipsIn(*engine.SceneRoot()->Find("tieChipContainer")).size();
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
    MessageDict profitLoss;
};

// The frame that starts the settlement: 700 payout chips are made and all 800 start to fly.
void BM_TieSettlementStartFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<Table>();
        table->QueueSettlement();
        state.ResumeTiming();
        table->Frame();
        state.PauseTiming();
        if (table->TieChips() != 800) state.SkipWithError("the tie did not pay seven chips per chip");
        table.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TieSettlementStartFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

// A frame while the 800 chips fly: one smoothing step each.
void BM_TieSettlementMovingFrame(benchmark::State& state) {
    Table table;
    table.QueueSettlement();
    table.Frame();
    if (table.TieChips() != 800) state.SkipWithError("the tie did not pay seven chips per chip");
    for (auto _ : state) table.Frame();
    state.counters["chips"] = static_cast<double>(table.TieChips());
}
BENCHMARK(BM_TieSettlementMovingFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();

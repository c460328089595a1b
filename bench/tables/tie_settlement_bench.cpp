// The busiest frames of a ZO Roz tie settlement, headless: 100 tie chips on the table, the
// banker adds seven per chip, and all 800 fly at once, each with its own smoothing step.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchTable.h"

namespace {

using benchtables::BenchTable;

// A ZO Roz table at round second 21 with 100 tie chips on it and the cards open.
struct Table : BenchTable {
    Table() : BenchTable("Scenes/ZORoz", 21) {
        Push(WsServerMessageCmd::ZoRozTableInfo, {{"period", "p1"},
                                                  {"banker", {{"nickName", "House"}, {"balance", 1}}},
                                                  {"canBet", {{"t", 1}, {"a", 1}, {"b", 1}}},
                                                  {"desk", MessageDict::object()}});
        Push(WsServerMessageCmd::ZoRozPlayersBetInfo,
             {{"betInfos",
               {{{"userId", 9}, {"chipInfo", {{"100", 100}}}, {"type", "T"}, {"from", "outside"}}}},
              {"canBet", {{"a", 1}, {"b", 1}, {"t", 1}}},
              {"betTotal", {{"a", 0}, {"b", 0}, {"t", 10000}}}});
        Frames(60);  // the chips have landed
        MessageDict mine = {{"win", true}, {"changeAmount", 800}, {"balance", "900"}};
        profitLoss = {{"periodInfo", {{"todayTimes", "p1"}}}, {"mine", mine}};
        for (const char* key : {"l1", "l2", "l3", "r1", "r2", "r3"}) profitLoss[key] = MessageDict::object();
    }
    // The profit and loss arrives; the settlement starts in the next frame.
    void QueueSettlement() { Queue(WsServerMessageCmd::ZoRozProfitLossResult, profitLoss); }
    size_t TieChips() { return ChipsIn("tieChipContainer"); }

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

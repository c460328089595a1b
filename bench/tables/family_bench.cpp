// The busiest frames of the other two tables, headless. Zaruz Udo: 800 chips on the table gather
// in the middle and are handed out by the winners' list. Dodivu Zez: a full table of chips (100 on
// each of the eight brands) rests while the ring runs, then all 800 gather and are handed out.
// Each iteration plays the whole stretch and reports its busiest frame as the iteration's time.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchTable.h"

namespace {

using benchtables::BenchTable;
using benchtables::TimeFrames;

// 800 chips of other players: `perEntry` chips of 10 in each entry, entries over the types.
MessageDict BetInfos(const std::vector<const char*>& types, int entries, int perEntry) {
    MessageDict infos = MessageDict::array();
    for (int i = 0; i < entries; ++i)
        infos.push_back({{"userId", 9},
                         {"chipInfo", {{"10", perEntry}}},
                         {"type", types[i % types.size()]},
                         {"from", "outside"}});
    return infos;
}

void Report(benchmark::State& state, const benchtables::FrameTimes& times, size_t chips) {
    state.SetIterationTime(times.maxSeconds);
    state.counters["mean_ms"] = times.MeanSeconds() * 1000;
    state.counters["chips"] = static_cast<double>(chips);
}

void BM_ZaruzUdoGatheringAndHandOut(benchmark::State& state) {
    for (auto _ : state) {
        auto table = std::make_unique<BenchTable>("Scenes/ZaruzUdo", 16);
        table->Push(WsServerMessageCmd::ZaruzUdoTableInfo,
                    {{"period", "p1"}, {"desk", MessageDict::object()}});
        table->Push(
            WsServerMessageCmd::ZaruzUdoPlayersBetInfo,
            {{"betInfos", BetInfos({"B", "R", "L"}, 8, 100)}, {"betTotal", {{"a", 0}, {"b", 0}, {"t", 0}}}});
        table->Frames(60);  // the chips have landed
        size_t chips = table->ChipsIn("andarChipContainer") + table->ChipsIn("baharChipContainer") +
                       table->ChipsIn("tieChipContainer");
        if (chips != 800) state.SkipWithError("the table does not hold 800 chips");
        table->Push(WsServerMessageCmd::ZaruzUdoLotteryResult,
                    {{"periodInfo", {{"todayTimes", "p1"}}},
                     {"openResult", {{"blackWin", true}, {"triggerZaruzUdo", false}}}});
        table->Frames(190);  // the cards have opened
        MessageDict profitLoss = {{"periodInfo", {{"todayTimes", "p1"}}},
                                  {"mine", {{"win", true}, {"changeAmount", 10}, {"balance", "900"}}}};
        for (const char* key : {"l1", "l2", "l3", "r1", "r2", "r3"})
            profitLoss[key] = {{"win", true}, {"changeAmount", 10}, {"balance", "90"}};
        table->Queue(WsServerMessageCmd::ZaruzUdoProfitLossResult, profitLoss);
        // From the gathering to the hand-out's end: 2 seconds.
        Report(state, TimeFrames(*table, 125), chips);
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ZaruzUdoGatheringAndHandOut)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DodivuZezRunWithAFullTable(benchmark::State& state) {
    const std::vector<const char*> brands = {"lam", "fer", "bmw", "benz", "audi", "vw", "toyota", "honda"};
    MessageDict totals = MessageDict::object();
    for (const char* brand : brands) totals[brand] = 1000;
    for (auto _ : state) {
        auto table = std::make_unique<BenchTable>("Scenes/DodivuZez", 12);
        table->Push(WsServerMessageCmd::DodivuZezTableInfo, {{"period", "p1"}});
        table->Push(WsServerMessageCmd::DodivuZezPlayersBetInfo,
                    {{"betTotal", totals}, {"betInfos", BetInfos(brands, 8, 100)}});
        table->Frames(60);
        size_t chips = table->ChipsIn("allChipContainer");
        if (chips != 800) state.SkipWithError("the table does not hold 800 chips");
        table->Push(WsServerMessageCmd::DodivuZezLotteryResult,
                    {{"periodInfo", {{"todayTimes", "p1"}}}, {"result", "fer"}});
        table->Push(WsServerMessageCmd::DodivuZezProfitLossResult,
                    {{"periodInfo", {{"todayTimes", "p1"}}},
                     {"mine", {{"win", true}, {"changeAmount", 10}, {"balance", "900"}}}});
        // The longest run, the reveal, the gathering and the hand-out: 14 seconds.
        Report(state, TimeFrames(*table, 14 * 60), chips);
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DodivuZezRunWithAFullTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

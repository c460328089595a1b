// The busiest frame of the ZazIz screen, headless: two seconds into a period the history of the
// period that has just ended arrives, ten rows are replaced and the result animation is made.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/MessageDict.h"
#include "core/NetConfig.h"
#include "core/SettingsKeys.h"
#include "games/zaziz/ZazIzScene.h"
#include "kit/BenchScreen.h"
#include "ui/Engine.h"

namespace {

constexpr int64_t kPeriodStart = 1'800'000'000;  // a period start

std::string HistoryPage(int newest) {
    MessageDict queryset = MessageDict::array();
    for (int i = 0; i < 10; ++i) {
        int n = (newest + i) % 10;
        queryset.push_back({{"period", "20270115" + std::to_string(160 - i)},
                            {"price", 31230 + n},
                            {"last_num", n},
                            {"is_green", n % 2 == 1 || n == 5},
                            {"is_red", n % 2 == 0},
                            {"is_violet", n == 0 || n == 5}});
    }
    return MessageDict{{"code", 200}, {"page", {{"num_pages", 5}}}, {"queryset", queryset}}.dump();
}

// The screen a second before the period ends, with a full page of history.
struct Screen : benchkit::BenchScreen {
    Screen() {
        clock.SetUnixMillis((kPeriodStart - 1) * 1000 + 100);
        engine.LoadScene("Scenes/ZazIz");
        Frame();
        http->Answer("/win/next_period_info", 200,
                     R"({"code":200,"balance":1000,"next_period":"20270115160"})");
        http->Answer("/win/guesses", 200, HistoryPage(1));
        Frame();
        while (clock.UnixMillis() / 1000 < kPeriodStart + 2) Frame();  // countdown 178: the reload leaves
        http->Answer("/win/next_period_info", 200,
                     R"({"code":200,"balance":1000,"next_period":"20270115161"})");
        Frame();
    }
    ~Screen() { engine.LoadScene("Scenes/Placeholder"); }
    zaziz::ZazIzScene* scene() const { return engine.SceneRoot()->Get<zaziz::ZazIzScene>(); }
};

// The frame that receives the history of the period that ended: ten rows go, ten are made, and
// the result animation starts.
void BM_ZazIzDrawFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<Screen>();
        screen->http->Answer("/win/guesses", 200, HistoryPage(7));
        state.ResumeTiming();
        screen->Frame();
        state.PauseTiming();
        if (!screen->scene()->OpenEffectObject()) state.SkipWithError("no result animation");
        screen.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ZazIzDrawFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);

// An ordinary frame: the clock reads the same second and does nothing more.
void BM_ZazIzIdleFrame(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) screen.Frame();
}
BENCHMARK(BM_ZazIzIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

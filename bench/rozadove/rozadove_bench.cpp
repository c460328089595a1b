// The busiest frames of the RozadoVe screen, with its real controllers on the headless engine: the
// frame in which a week of matches arrives (the reply read, 70 match records and their drop-down
// entries made, the 25 option cells of the first match replaced), the frame that switches the
// match, and the browser drawn through the software renderer.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/MessageDict.h"
#include "core/NetConfig.h"
#include "core/SettingsKeys.h"
#include "games/rozadove/RozadoVeScene.h"
#include "kit/BenchScreen.h"
#include "platform/headless/Driver.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"
#include "ui/Engine.h"

namespace {

constexpr int kMatches = 70;  // four leagues, two or three matches each, for a week

std::string WeekOfMatches() {
    MessageDict list = MessageDict::array();
    for (int i = 0; i < kMatches; ++i) {
        MessageDict m{{"match_id", 2081101 + i},
                      {"stage_name", "Northern Premier"},
                      {"home_name", "Harbor City " + std::to_string(i)},
                      {"away_name", "Redmoor United " + std::to_string(i)},
                      {"start_timestamp", 1'800'000'000 + 5400 * i}};
        for (int h = 0; h <= 3; ++h)
            for (int a = 0; a <= 3; ++a)
                m["ft_" + std::to_string(h) + "_" + std::to_string(a)] =
                    0.1 * ((i + 7 * h + 3 * a) % 170 + 1);
        for (int h = 0; h <= 2; ++h)
            for (int a = 0; a <= 2; ++a)
                m["ht_" + std::to_string(h) + "_" + std::to_string(a)] =
                    0.1 * ((i + 11 * h + 5 * a) % 600 + 1);
        list.push_back(m);
    }
    return MessageDict{{"code", 200}, {"queryset", list}}.dump();
}

// The screen with its filters answered and the week's matches shown.
struct Screen : benchkit::BenchScreen {
    Screen() {
        settings.SetString(Keys::UserBalance, "1000");
        engine.LoadScene("Scenes/RozadoVe");
        Frame();
        http->Answer("/rozadove/available_stages", 200,
                     R"({"code":200,"queryset":[{"stage_id":1,"stage_name":"Northern Premier"}]})");
        http->Answer("/rozadove/available_match_dates", 200,
                     R"({"code":200,"queryset":["20270115","20270116"]})");
        Frame();
        http->Answer("/rozadove/matches", 200, week);
        Frame();
    }
    rozadove::RozadoVeScene& Scene() { return *engine.SceneRoot()->Get<rozadove::RozadoVeScene>(); }
    size_t Cells() { return engine.SceneRoot()->Find("fullScoreContent")->children().size(); }

    std::string week = WeekOfMatches();
    platform::Driver driver{engine};
};

// A date change asked for the week again; this is the frame in which it arrives.
void BM_WeekOfMatchesArrivesFrame(benchmark::State& state) {
    Screen screen;
    int date = 0;
    for (auto _ : state) {
        state.PauseTiming();
        date = 1 - date;
        screen.driver.Select("dateDropdown", date);
        screen.Frame();
        screen.http->Answer("/rozadove/matches", 200, screen.week);
        state.ResumeTiming();
        screen.Frame();
    }
    if (screen.Scene().MatchInfos().size() != kMatches || screen.Cells() != 16)
        state.SkipWithError("the week was not shown");
    state.counters["matches"] = static_cast<double>(screen.Scene().MatchInfos().size());
    state.counters["reply_bytes"] = static_cast<double>(screen.week.size());
}
BENCHMARK(BM_WeekOfMatchesArrivesFrame)->Unit(benchmark::kMicrosecond);

// Another match picked: its 25 option cells replace the old ones.
void BM_MatchSwitchFrame(benchmark::State& state) {
    Screen screen;
    int match = 0;
    for (auto _ : state) {
        match = (match + 1) % kMatches;
        screen.driver.Select("matchDropdown", match);
        screen.Frame();
    }
    if (screen.Cells() != 16) state.SkipWithError("the cells were not shown");
}
BENCHMARK(BM_MatchSwitchFrame)->Unit(benchmark::kMicrosecond);

// The browser with its 25 cells drawn, the match switching every frame.
void BM_DrawBrowserSwitchingMatch(benchmark::State& state) {
    Screen screen;
    platform::sdl::Screenshotter shooter(platform::sdl::LoadAtlas(ASSET_DIR));
    shooter.Capture(screen.engine);
    int match = 0;
    for (auto _ : state) {
        match = (match + 1) % kMatches;
        screen.driver.Select("matchDropdown", match);
        screen.Frame();
        shooter.renderer().Draw(screen.engine);
    }
    state.counters["textures"] = static_cast<double>(shooter.renderer().CachedTextures());
    state.counters["damaged"] = shooter.renderer().LastDamage();
}
BENCHMARK(BM_DrawBrowserSwitchingMatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

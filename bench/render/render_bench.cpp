// Drawing through the software renderer: the lobby, the busiest table with 800 chips, and the
// start-up to the first drawn login frame. The layouts are the real ones; their controllers are
// stood in for by behaviours that do nothing, so that only drawing is measured.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "platform/headless/Headless.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"
#include "ui/Behaviour.h"
#include "ui/Controls.h"
#include "ui/Engine.h"

namespace {

class Idle : public ui::Behaviour {};

void CollectClasses(const nlohmann::json& e, ui::BehaviourRegistry& registry) {
    if (!e.is_object()) return;
    if (e.contains("behaviours"))
        for (auto& b : e["behaviours"])
            if (b.contains("class")) registry.Register<Idle>(b["class"].get<std::string>());
    if (e.contains("children"))
        for (auto& c : e["children"]) CollectClasses(c, registry);
}

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

struct Stage {
    platform::MemorySettingsStore settings;
    platform::ManualClock clock;
    platform::RecordingAudio audio;
    platform::RecordingPlatform services{"1.0.0"};
    platform::RecordingLog log;
    ui::BehaviourRegistry registry;
    std::unique_ptr<ui::Engine> engine;

    explicit Stage(const std::string& scene) {
        for (const char* name : {scene.c_str(), "Prefabs/Toast", "Prefabs/Loading"}) {
            std::ifstream in(std::string(ASSET_DIR) + "/" + name + ".json");
            if (in) CollectClasses(nlohmann::json::parse(in, nullptr, false), registry);
        }
        engine = std::make_unique<ui::Engine>(ui::Services{&settings, &clock, &audio, &services, &log},
                                              ASSET_DIR, registry);
        std::string chosen = engine->assets().Exists(scene) ? scene : "Scenes/Placeholder";
        engine->LoadScene(chosen);
        engine->RunFrame(1.0 / 60);
    }
};

// With the argument "whole" 1, every frame is drawn whole, as it was before frames were drawn in
// part; with 0, only what changed since the last frame.
void DrawFrames(benchmark::State& state, Stage& stage, const std::function<void(int)>& perFrame) {
    const bool whole = state.range(0) != 0;
    platform::sdl::Screenshotter shooter(platform::sdl::LoadAtlas(ASSET_DIR));
    shooter.Capture(*stage.engine);  // rasterize once, as the first frame on screen does
    int frame = 0;
    for (auto _ : state) {
        perFrame(frame++);
        stage.engine->RunFrame(1.0 / 60);
        if (whole) shooter.renderer().Invalidate();
        shooter.renderer().Draw(*stage.engine);
    }
    state.counters["damaged"] = shooter.renderer().LastDamage();
    state.counters["textures"] = static_cast<double>(shooter.renderer().CachedTextures());
    state.counters["rss_MB"] = ResidentMegabytes();
}

void BM_DrawLobby(benchmark::State& state) {
    Stage stage("Scenes/Home");
    DrawFrames(state, stage, [](int) {});
}
BENCHMARK(BM_DrawLobby)->ArgName("whole")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The table with 800 chips of the five styles, all moving every frame.
void BM_DrawTable800Chips(benchmark::State& state) {
    Stage stage("Scenes/ZORoz");
    ui::Element* root = stage.engine->SceneRoot();
    ui::Element* layer = root->AddChild("benchChips");
    const char* styles[] = {"ab_chip_1", "ab_chip_10", "ab_chip_50", "ab_chip_100", "ab_chip_500"};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-560, 560), y(-260, 160);
    std::vector<ui::Element*> chips;
    for (int i = 0; i < 800; ++i) {
        ui::Element* chip = layer->AddChild("chip");
        chip->size = {40, 40};
        chip->localPosition = {x(random), y(random), 0};
        chip->Add<ui::Image>()->sprite = styles[i % 5];
        chips.push_back(chip);
    }
    DrawFrames(state, stage, [&](int frame) {
        for (size_t i = 0; i < chips.size(); ++i)
            chips[i]->localPosition.x += ((static_cast<int>(i) + frame) % 2 ? 1.0f : -1.0f);
    });
    state.counters["elements"] = static_cast<double>(chips.size());
}
BENCHMARK(BM_DrawTable800Chips)->ArgName("whole")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From nothing to the first drawn login frame: engine, scene, atlas, fonts, every rasterization.
void BM_StartupToFirstLoginFrame(benchmark::State& state) {
    for (auto _ : state) {
        Stage stage("Scenes/Login");
        platform::sdl::Screenshotter shooter(platform::sdl::LoadAtlas(ASSET_DIR));
        benchmark::DoNotOptimize(shooter.Capture(*stage.engine));
    }
}
BENCHMARK(BM_StartupToFirstLoginFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

// One frame of a busy scene: 2000 elements each moved by a smoothing step and 500 text labels; and
// the part of it that tells whether the picture changed.
#include <benchmark/benchmark.h>

#include "platform/headless/Headless.h"
#include "ui/Behaviour.h"
#include "ui/Controls.h"
#include "ui/Engine.h"
#include "ui/Picture.h"
#include "ui/Smoothing.h"

namespace {

// Moves its element towards a target and turns round on arrival, so the scene keeps changing from
// frame to frame.
class Mover : public ui::Behaviour {
  public:
    void Update() override {
        ui::Element& e = element();
        // The velocity is a member because the smoothing carries it from one frame to the next.
        ui::Vec3 next =
            ui::SmoothDamp(e.Position(), target, velocity, 0.3f, static_cast<float>(engine().DeltaTime()));
        e.SetPosition(next);
        // Within one unit of the target, the goal is mirrored through the middle of a 1280 by 720
        // area: (100, 200) becomes (1180, 520).
        if ((next - target).Length() < 1) target = {1280 - target.x, 720 - target.y, 0};
    }
    ui::Vec3 target;
    ui::Vec3 velocity;
};

struct BusyScene {
    BusyScene() {
        engine.LoadScene("Scenes/Placeholder");
        ui::Element* root = engine.SceneRoot();
        ui::Element* layer = root->AddChild("chips");
        for (int i = 0; i < 2000; ++i) {
            ui::Element* chip = layer->AddChild("chip" + std::to_string(i));
            chip->size = {40, 40};
            chip->Add<ui::Image>()->sprite = "chip_10";
            auto* mover = chip->Add<Mover>();
            // Spreads the goals over the area: chip 1500 heads for (220, 60).
            mover->target = {static_cast<float>(i % 1280), static_cast<float>(i % 720), 0};
            engine.OnActivationChanged(*chip, true);
        }
        ui::Element* labels = root->AddChild("labels");
        for (int i = 0; i < 500; ++i) {
            auto* t = labels->AddChild("label" + std::to_string(i))->Add<ui::Text>();
            t->text = "<color=#FFD700>" + std::to_string(i) + "</color>";
        }
    }
    platform::MemorySettingsStore settings;
    platform::ManualClock clock;
    platform::RecordingAudio audio;
    platform::RecordingPlatform services{"1.0.0"};
    platform::RecordingLog log;
    ui::BehaviourRegistry registry;
    // Holds pointers to the members above, so it must stay declared after them: it is then built
    // last and destroyed first.
    ui::Engine engine{{&settings, &clock, &audio, &services, &log}, ASSET_DIR, registry};
};

void BM_BusyFrame(benchmark::State& state) {
    BusyScene scene;
    for (auto _ : state) {
        // The clock and the frame step advance by the same sixtieth of a second.
        scene.clock.AdvanceNanos(16'666'667);
        scene.engine.RunFrame(1.0 / 60);
    }
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The fingerprint every frame ends with, over the same 2500 elements.
void BM_PictureOfBusyTree(benchmark::State& state) {
    // No frame runs in this benchmark, so each pass hashes the same unchanged tree.
    BusyScene scene;
    for (auto _ : state) {
        ui::PictureHash hash(scene.engine.Time());
        ui::AddTree(*scene.engine.SceneRoot(), hash);
        benchmark::DoNotOptimize(hash.value());
    }
}
BENCHMARK(BM_PictureOfBusyTree)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

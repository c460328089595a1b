// The client: reads its options once, wires the adapters and loads the first screen, then runs in
// a window or headless, either of them under the automation console when asked.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/Console.h"
#include "app/ConsoleLink.h"
#include "app/HeadlessLoop.h"
#include "app/Options.h"
#include "app/Player.h"
#include "app/Recorder.h"
#include "app/Wiring.h"
#include "platform/headless/Driver.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/Window.h"
#include "platform/store/SqliteSettingsStore.h"
#include "ui/Engine.h"
#include "ui/Registry.h"

namespace {

// The login screen when it can load; the placeholder keeps the client usable while a screen is
// still missing pieces (its error is in the log).
void LoadFirstScene(ui::Engine& engine) {
    if (engine.assets().Exists("Scenes/Login")) {
        try {
            engine.LoadScene("Scenes/Login");
            return;
        } catch (const ui::AssetError& e) {
            engine.Log(std::string("Error loading scene: ") + e.what());
        }
    }
    engine.LoadScene("Scenes/Placeholder");
}

int RunHeadless(const app::Options& options, ui::SettingsStore& settings, ui::DeviceClock& clock,
                platform::RecordingLog& log, app::SessionCapture& capture) {
    // Screenshots draw in memory; nothing here may look for a display or a sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::RecordingAudio audio;
    platform::RecordingPlatform services(CLIENT_VERSION);
    ui::BehaviourRegistry registry;
    ui::Engine engine({&settings, &clock, &audio, &services, &log}, ASSET_DIR, registry);
    platform::Driver driver(engine);
    auto wiring = app::WireServices(options, engine, registry, &driver, capture);
    LoadFirstScene(engine);
    if (!options.console) {
        app::StartCapture(capture, engine, services, nullptr, true);
        return app::RunHeadless(engine, services, nullptr);
    }

    std::unique_ptr<platform::sdl::Screenshotter> shooter;
    auto screenshot = [&](const std::string& file) -> std::string {
        try {
            if (!shooter)
                shooter = std::make_unique<platform::sdl::Screenshotter>(platform::sdl::LoadAtlas(ASSET_DIR));
            return shooter->Save(engine, file);
        } catch (const std::exception& e) {
            return e.what();
        }
    };
    app::Console console(
        engine, driver, log, services, [&services] { return services.opened; }, screenshot);
    app::StartCapture(capture, engine, services, &console, true);
    app::ConsoleLink link(engine.dispatcher(), console);
    return app::RunHeadless(engine, services, &link);
}

int RunWindow(const app::Options& options, ui::SettingsStore& settings, ui::DeviceClock& clock,
              platform::RecordingLog& log, app::SessionCapture& capture) {
    // Before anything else starts: without a display the window would show nothing and never end.
    platform::sdl::RequireDisplay();
    platform::sdl::SdlPlatform services(CLIENT_VERSION);
    platform::sdl::MixerAudio audio(ASSET_DIR, &log);
    ui::BehaviourRegistry registry;
    ui::Engine engine({&settings, &clock, &audio, &services, &log}, ASSET_DIR, registry);
    platform::sdl::Window window(engine, services, platform::sdl::LoadAtlas(ASSET_DIR), "Game client");
    std::unique_ptr<platform::Driver> driver;
    if (options.console) driver = std::make_unique<platform::Driver>(engine);
    auto wiring = app::WireServices(options, engine, registry, driver.get(), capture);
    LoadFirstScene(engine);
    window.SetRedrawAlways(options.redrawAlways);
    if (capture.recorder) {
        // A player's own taps and typing go into the recording as the console commands that repeat them.
        window.SetActionObserver(
            [namer = platform::Driver(engine), recorder = capture.recorder](
                const std::string& verb, const ui::Element* element, const std::string& argument) {
                std::string line = verb;
                if (element) line += " " + namer.NameOf(*element);
                if (!argument.empty()) line += " " + argument;
                recorder->Command(line);
            });
    }
    if (!options.console) {
        app::StartCapture(capture, engine, services, nullptr, false);
        return window.Run();
    }

    // The same commands as headless, on the real window: screenshots are what it shows.
    app::Console console(
        engine, *driver, log, services, [&services] { return services.Opened(); },
        [&window](const std::string& file) { return window.Screenshot(file); });
    app::StartCapture(capture, engine, services, &console, false);
    app::ConsoleLink link(engine.dispatcher(), console);
    return window.Run(
        {[&link](double now) { return link.AfterFrame(now); }, [&link] { return link.Deadline(); }});
}

}  // namespace

int main(int argc, char** argv) {
    app::ParsedOptions parsed = app::ParseOptions(argc, argv);
    if (!parsed.options) {
        if (!parsed.error) {
            std::cout << parsed.message;  // --help or --version
            return 0;
        }
        std::cerr << "client: " << parsed.message << '\n' << app::kUsage << '\n';
        return 2;
    }
    app::Options options = *parsed.options;
    try {
        std::string settingsPath = options.dataDir.empty() ? platform::SqliteSettingsStore::DefaultPath()
                                                           : options.dataDir + "/settings.db";
        platform::SqliteSettingsStore settings(settingsPath);
        platform::SystemClock systemClock;
        // The debug log goes to standard error. Only the console's `log` reads it back, so the client
        // holds the lines since the last `log`, within a bound, and none without a console.
        platform::RecordingLog log(
            true, options.console
                      ? platform::RecordingLog::Bound{app::Console::kLogBytes, app::Console::kLogLines}
                      : platform::RecordingLog::Bound{});
        log.SetLevel(options.logLevel);
        app::SessionCapture capture = app::MakeCapture(options, log);
        ui::DeviceClock& clock = capture.Clock(systemClock);
        int status = options.headless ? RunHeadless(options, settings, clock, log, capture)
                                      : RunWindow(options, settings, clock, log, capture);
        // A replay that stopped on a mismatch fails the run.
        if (capture.player && !capture.player->Failure().empty()) return 3;
        return status;
    } catch (const std::exception& e) {
        std::cerr << "client: " << e.what() << '\n';
        return 1;
    }
}

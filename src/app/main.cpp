// The client: reads its options once, wires the adapters and loads the first screen.
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "platform/headless/Headless.h"
#include "platform/store/SqliteSettingsStore.h"
#include "ui/Engine.h"
#include "ui/Registry.h"

namespace {

struct Options {
    bool headless = false;
    bool console = false;
    bool dev = false;
    std::string language = "English";
    std::string dataDir;
};

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = arg + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--headless") options.headless = true;
        else if (arg == "--console") options.console = true;
        else if (arg == "--dev") options.dev = true;
        else if (arg == "--lang") {
            const char* v = value("a language (English or Portuguese)");
            if (!v) return false;
            options.language = v;
            if (options.language != "English" && options.language != "Portuguese") {
                error = "--lang takes English or Portuguese";
                return false;
            }
        } else if (arg == "--data") {
            const char* v = value("a folder");
            if (!v) return false;
            options.dataDir = v;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::cerr << "client: " << error << "\nusage: client [--headless] [--console] [--dev] [--lang English|Portuguese] [--data DIR]\n";
        return 2;
    }
    try {
        std::string settingsPath = options.dataDir.empty() ? platform::SqliteSettingsStore::DefaultPath()
                                                           : options.dataDir + "/settings.db";
        platform::SqliteSettingsStore settings(settingsPath);
        platform::SystemClock clock;
        platform::RecordingAudio audio;
        platform::RecordingPlatform services(CLIENT_VERSION);
        platform::RecordingLog log(true);
        ui::BehaviourRegistry registry;
        ui::Engine engine({&settings, &clock, &audio, &services, &log}, ASSET_DIR, registry);
        engine.LoadScene("Scenes/Placeholder");
        // Until the console lands: run frames until standard input closes or says "quit".
        std::string line;
        while (std::getline(std::cin, line) && line != "quit") engine.RunFrame(1.0 / 60);
    } catch (const std::exception& e) {
        std::cerr << "client: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

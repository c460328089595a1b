#include "app/Options.h"

#include <cstdlib>

#include "app/Capture.h"
#include "core/NetConfig.h"

namespace app {

bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = arg + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--console") {
            options.console = true;
        } else if (arg == "--dev") {
            options.dev = true;
        } else if (arg == "--redraw-always") {
            options.redrawAlways = true;
        } else if (arg == "--lang") {
            const char* v = value("a language (English or Portuguese)");
            if (!v) return false;
            options.language = v;
            options.languageGiven = true;
            if (options.language != "English" && options.language != "Portuguese") {
                error = "--lang takes English or Portuguese";
                return false;
            }
        } else if (arg == "--server") {
            // A development server of one's own; its game ports come from its report of them.
            const char* v = value("a server origin (http://HOST:PORT)");
            if (!v) return false;
            options.server = v;
            if (!Net::IsServerOrigin(options.server)) {
                error = "--server takes http://HOST:PORT or https://HOST:PORT";
                return false;
            }
            options.dev = true;
        } else if (arg == "--data") {
            const char* v = value("a folder");
            if (!v) return false;
            options.dataDir = v;
        } else if (arg == "--record" || arg == "--replay") {
            const char* v = value("a file");
            if (!v) return false;
            (arg == "--record" ? options.recordFile : options.replayFile) = v;
        } else if (arg == "--record-level") {
            const char* v = value("redacted or full");
            if (!v) return false;
            std::string level = v;
            if (level != "redacted" && level != "full") {
                error = "--record-level takes redacted or full";
                return false;
            }
            options.recordFull = level == "full";
        } else if (arg == "--record-limit") {
            const char* v = value("a size in MB");
            if (!v) return false;
            char* end = nullptr;
            long mb = std::strtol(v, &end, 10);
            if (*v == '\0' || *end != '\0' || mb < 1 || mb > capture::kMaxRecordMb) {
                error = "--record-limit takes a whole number of MB from 1 to " +
                        std::to_string(capture::kMaxRecordMb);
                return false;
            }
            options.recordLimitMb = static_cast<int>(mb);
        } else if (arg == "--replay-speed") {
            const char* v = value("recorded or fast");
            if (!v) return false;
            std::string speed = v;
            if (speed != "recorded" && speed != "fast") {
                error = "--replay-speed takes recorded or fast";
                return false;
            }
            options.replayFast = speed == "fast";
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (!options.recordFile.empty() && !options.replayFile.empty()) {
        error = "--record and --replay exclude each other";
        return false;
    }
    // The recorded commands play through the console; standard input may add commands of its own.
    if (!options.replayFile.empty()) options.console = true;
    return true;
}

}  // namespace app

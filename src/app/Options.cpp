#include "app/Options.h"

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
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

}  // namespace app

#pragma once
// The client's options, read once before the first screen.
#include <optional>
#include <string>

#include "ui/Services.h"

namespace app {

struct Options {
    bool headless = false;
    bool console = false;
    bool dev = false;
    // The window draws and presents every frame at the frame rate, changed or not: the cost of
    // drawing only what changed is measured against it.
    bool redrawAlways = false;
    std::string language = "English";
    bool languageGiven = false;  // --lang was on the command line
    std::string dataDir;         // empty: the user's data directory
    std::string server;          // a development server's REST origin; empty: the default one
    // A capture of the session's traffic (app/Capture.h) to write, or to play instead of a server.
    std::string recordFile;
    bool recordFull = false;  // keep tokens, passwords and codes in it
    int recordLimitMb = 64;
    std::string replayFile;
    bool replayFast = false;  // frames as fast as the client drains them, not at their recorded times
    ui::LogLevel logLevel = ui::LogLevel::info;
};

struct ParsedOptions {
    std::optional<Options> options;  // empty when the process exits at once
    // Without options: the usage (--help) or the version (--version) for standard output, or why
    // the command line was refused.
    std::string message;
    bool error = false;
};

ParsedOptions ParseOptions(int argc, const char* const* argv);

// The synopsis that heads --help and follows every refusal.
constexpr const char* kUsage =
    "usage: client [--headless] [--console] [--dev] [--server http://HOST:PORT] [--lang English|Portuguese]\n"
    "              [--data DIR] [--redraw-always]\n"
    "              [--record FILE [--record-level redacted|full] [--record-limit MB]]\n"
    "              [--replay FILE [--replay-speed recorded|fast]]\n"
    "              [--log-level error|warn|info|debug] [--help] [--version]";

}  // namespace app

#pragma once
// The client's options, read once before the first screen.
#include <string>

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
};

// Fills `options`; on a bad command line returns false with `error` saying why.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);

constexpr const char* kUsage =
    "usage: client [--headless] [--console] [--dev] [--server http://HOST:PORT] [--lang English|Portuguese] "
    "[--data DIR] [--redraw-always] [--record FILE [--record-level redacted|full] [--record-limit MB]] "
    "[--replay FILE [--replay-speed recorded|fast]]";

}  // namespace app

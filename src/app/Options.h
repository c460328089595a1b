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
    std::string dataDir;  // empty: the user's data directory
    std::string server;   // a development server's REST origin; empty: the default one
};

// Fills `options`; on a bad command line returns false with `error` saying why.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);

constexpr const char* kUsage =
    "usage: client [--headless] [--console] [--dev] [--server http://HOST:PORT] [--lang English|Portuguese] "
    "[--data DIR] [--redraw-always]";

}  // namespace app

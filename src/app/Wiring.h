#pragma once
// Where the client's own services meet the engine: the core's runtime, the network adapters, the
// language and endpoints chosen by the options, and the behaviours of every screen.
#include <memory>

namespace ui {
class BehaviourRegistry;
class Engine;
}  // namespace ui
namespace platform {
class Driver;
}

namespace app {

struct Options;

// What the wiring owns: the network thread and the adapters on it. Keep it alive while the
// engine runs and let it go before the engine: it uninstalls the adapters and stops the thread,
// so that no completion reaches a screen that is going.
class Wiring {
  public:
    ~Wiring();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Runs once, after the engine exists and before the first scene loads. `driver` is the console's
// (null in the window), for the toast widget to install its reader. Throws when the build's
// settings are unusable (a bad cipher key, say).
std::unique_ptr<Wiring> WireServices(const Options& options, ui::Engine& engine,
                                     ui::BehaviourRegistry& registry, platform::Driver* driver);

}  // namespace app

#pragma once
// Where the client's own services meet the engine: the core's runtime, the network adapters, the
// language and endpoints chosen by the options, and the behaviours of every screen.
namespace ui {
class BehaviourRegistry;
class Engine;
}  // namespace ui
namespace platform {
class Driver;
}

namespace app {

struct Options;

// Runs once, after the engine exists and before the first scene loads. `driver` is the console's
// (null in the window), for the toast widget to install its reader.
void WireServices(const Options& options, ui::Engine& engine, ui::BehaviourRegistry& registry,
                  platform::Driver* driver);

}  // namespace app

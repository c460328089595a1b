#pragma once
// Where the client's own services meet the engine: the core's runtime, the network adapters, the
// language and endpoints chosen by the options, and the behaviours of every screen.
#include <memory>

namespace ui {
class BehaviourRegistry;
class DebugLog;
class DeviceClock;
class Engine;
class Platform;
}  // namespace ui
namespace platform {
class Driver;
}

namespace app {

struct Options;
class Console;
class Player;
class Recorder;

// The recorder or the player the options ask for, or neither (then nothing is wrapped). Made
// before the engine, whose device clock it wraps, and kept until the engine is gone: a screen may
// close its socket late.
struct SessionCapture {
    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<Player> player;
    // The device clock to give the engine.
    ui::DeviceClock& Clock(ui::DeviceClock& device);
};
// Throws when the recording cannot be opened or read. A replay takes the server, the development
// mode and the language of the recording, unless the command line names its own.
SessionCapture MakeCapture(Options& options, ui::DebugLog& log);

// What the wiring owns: the network thread and the adapters on it. Keep it alive while the
// engine runs and let it go before the engine: it takes the engine's scene down first (the
// screens close their sockets through the running network thread), then uninstalls the adapters
// and stops the thread, so that no completion reaches a screen that is going.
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
                                     ui::BehaviourRegistry& registry, platform::Driver* driver,
                                     SessionCapture& capture);
// Once the first scene is loaded: the console's commands are recorded, or the recorded ones played
// through it (`console` is null without one), and the replay's timeline starts. A headless replay
// ends the client when it stops on a mismatch, or when it is over and no console reads commands.
void StartCapture(SessionCapture& capture, ui::Engine& engine, ui::Platform& platform, Console* console,
                  bool headless);

}  // namespace app

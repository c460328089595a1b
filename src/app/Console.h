#pragma once
// The automation console: one command per line in, one JSON object per line out. It drives the
// screens only through the Driver, as a player would, and reads what the recording platform saw.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Engine;
class Platform;
}  // namespace ui
namespace platform {
class Driver;
class RecordingLog;
}  // namespace platform

namespace app {

class Console {
  public:
    // Draws the current frame into a PNG file; returns what went wrong, or "".
    using Screenshot = std::function<std::string(const std::string& file)>;
    // The links the screens asked the platform to open, oldest first.
    using OpenedLinks = std::function<std::vector<std::string>()>;

    Console(ui::Engine& engine, platform::Driver& driver, platform::RecordingLog& log, ui::Platform& platform,
            OpenedLinks opened, Screenshot screenshot);

    // What the client's log holds for `log` (the lines since the last one), at most: a game writes
    // some 50-60 KB of lines a minute, so this is a quarter of an hour of them or more.
    static constexpr std::size_t kLogBytes = 1u << 20;
    static constexpr std::size_t kLogLines = 10000;

    // Queues one line as read from standard input.
    void Submit(std::string line);
    // A recorded command played back: it runs at the next Pump, ahead of the queue and while a
    // command of the queue waits.
    void Inject(std::string line);
    // Hears every command that acts on the screens (tap, type, select, slide, key) as it runs.
    void SetCommandObserver(std::function<void(const std::string& line)> observer) {
        _mObserver = std::move(observer);
    }
    // While a replay runs: `running` keeps the console from ending with its input, and
    // `wait-replay SECONDS` waits for its end; `failure` is what stopped it, or "".
    struct Replay {
        std::function<bool()> running;
        std::function<std::string()> failure;
    };
    void SetReplay(Replay replay) { _mReplay = std::move(replay); }
    // Runs queued commands until one has to wait for frames; `now` is monotonic seconds. Call it
    // after every frame and after lines arrive. Returns the answers, one JSON object each.
    std::vector<std::string> Pump(double now);

    bool QuitRequested() const { return _mQuit; }
    // Nothing queued and nothing waiting.
    bool Idle() const {
        return _mQueue.empty() && _mInjected.empty() && !_mWait && !(_mReplay.running && _mReplay.running());
    }
    // When the command waiting now gives up, in Pump's seconds: a loop must pump again by then.
    std::optional<double> WaitDeadline() const;

  private:
    struct Wait {
        double deadline;
        std::function<bool()> done;  // null: wait the whole time
        std::function<std::string()> failure;
    };

    // Runs one command; returns its answer, or nullopt when it waits (or ends the console).
    std::optional<std::string> Run(const std::string& line, double now);
    std::optional<std::string> RunWait(const std::string& command, const std::vector<std::string>& args,
                                       const std::string& rest, double now);
    std::string Get(const std::string& name) const;
    std::string Dump() const;
    std::string Sounds();

    ui::Engine& _mEngine;
    platform::Driver& _mDriver;
    platform::RecordingLog& _mLog;
    ui::Platform& _mPlatform;
    OpenedLinks _mOpened;
    Screenshot _mScreenshot;
    std::deque<std::string> _mQueue;
    std::deque<std::string> _mInjected;
    std::function<void(const std::string&)> _mObserver;
    Replay _mReplay;
    std::optional<Wait> _mWait;
    bool _mQuit = false;
};

}  // namespace app

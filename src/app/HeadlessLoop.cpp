/*
 * Runs frames one after another until the console or the platform asks to quit. Between frames it
 * either sleeps out the rest of the frame budget or, when the engine reports idle time, waits on a
 * signal that the dispatcher's wake sets. The console's deadline shortens that wait, so a timed
 * command is answered on time.
 */
#include "app/HeadlessLoop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "app/ConsoleLink.h"
#include "ui/Engine.h"

namespace app {

namespace {

// What the dispatcher's wake sets and the loop sleeps on.
class WakeSignal {
  public:
    void Notify() {
        std::lock_guard lock(_mMutex);
        _mWoken = true;
        _mChanged.notify_one();
    }
    // Sleeps until notified or `seconds` have passed (forever for infinity).
    void Wait(double seconds) {
        std::unique_lock lock(_mMutex);
        if (seconds == std::numeric_limits<double>::infinity())
            _mChanged.wait(lock, [&] { return _mWoken; });
        else
            _mChanged.wait_for(lock, std::chrono::duration<double>(std::min(seconds, 3600.0)),
                               [&] { return _mWoken; });
        // Cleared under the lock, so a Notify that came before Wait makes it return at once, and
        // several of them count as one.
        _mWoken = false;
    }

  private:
    std::mutex _mMutex;
    std::condition_variable _mChanged;
    bool _mWoken = false;
};

}  // namespace

int RunHeadless(ui::Engine& engine, ui::Platform& platform, ConsoleLink* console) {
    WakeSignal wake;
    engine.dispatcher().SetWake([&wake] { wake.Notify(); });
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double last = seconds();
    while (true) {
        const double frameStart = seconds();
        const double budget = 1.0 / std::max(1, platform.TargetFrameRate());
        engine.RunFrameAfter(frameStart - last, budget);
        last = frameStart;
        if (console && !console->AfterFrame(seconds())) break;
        if (platform.QuitRequested()) break;

        double wait = engine.IdleSeconds();
        if (console) wait = std::min(wait, console->Deadline() - seconds());
        if (wait <= 0) {
            // Something moves: at 60 frames a second the budget is 16.7 ms, so a frame that took 5
            // ms sleeps 11.7 ms more. A wake does not cut this sleep short.
            double rest = frameStart + budget - seconds();
            if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
        } else {
            wake.Wait(wait);
        }
    }
    // The wake refers to a local of this function, so it has to be taken back before returning.
    engine.dispatcher().SetWake(nullptr);
    return 0;
}

}  // namespace app

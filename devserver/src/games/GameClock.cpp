/*
 * Drives the modules' time, either from a thread of its own or through direct TickAll calls. The
 * thread alternates a tick with a wait that Stop cuts short. The mutex guards the stop flag, not
 * the module list.
 */
#include "games/GameClock.h"

#include <exception>

namespace devserver {

GameClock::GameClock(Millis millis, LogSink log) : _mMillis(std::move(millis)), _mLog(std::move(log)) {}

GameClock::~GameClock() {
    Stop();
}

void GameClock::Add(std::shared_ptr<GameModule> module) {
    _mModules.push_back(std::move(module));
}

void GameClock::TickAll() {
    // Read once, so that every module in this pass sees the same moment.
    GameTime now{_mMillis()};
    for (const auto& module : _mModules) {
        // One game's failure is logged and does not stop the others' time.
        try {
            module->Tick(now);
        } catch (const std::exception& error) {
            _mLog.Write(LogLevel::error, std::string("game clock: a tick failed: ") + error.what());
        }
    }
}

void GameClock::Start(std::chrono::milliseconds interval) {
    std::lock_guard<std::mutex> guard(_mMutex);
    if (_mThread.joinable()) return;
    _mStopping = false;
    _mThread = std::thread([this, interval] {
        std::unique_lock<std::mutex> lock(_mMutex);
        while (!_mStopping) {
            // Unlocked during the tick, so that Stop can set the flag meanwhile; its join then
            // waits for that tick to end.
            lock.unlock();
            TickAll();
            lock.lock();
            // The predicate catches a stop set during the tick, before any wait. The interval runs
            // from the tick's end: 100 ms after a 30 ms tick makes 130 ms between starts.
            _mWake.wait_for(lock, interval, [this] { return _mStopping; });
        }
    });
}

void GameClock::Stop() {
    {
        std::lock_guard<std::mutex> guard(_mMutex);
        _mStopping = true;
    }
    _mWake.notify_all();
    if (_mThread.joinable()) _mThread.join();
}

}  // namespace devserver

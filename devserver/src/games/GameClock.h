#pragma once
// The one clock every game plays on. The server's thread ticks each module in the order they were
// added; a test with a manual clock ticks them all at once with TickAll, so every game's time moves
// together.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "games/GameModule.h"

namespace devserver {

class GameClock {
  public:
    using Millis = std::function<std::int64_t()>;  // Unix milliseconds

    GameClock(Millis millis, LogSink log);
    ~GameClock();
    GameClock(const GameClock&) = delete;
    GameClock& operator=(const GameClock&) = delete;

    std::int64_t NowMillis() const { return _mMillis(); }
    // Before Start or TickAll.
    void Add(std::shared_ptr<GameModule> module);
    // One tick of every module at the clock's present time.
    void TickAll();
    // A thread that ticks every module each `interval` until Stop.
    void Start(std::chrono::milliseconds interval);
    void Stop();

  private:
    Millis _mMillis;
    LogSink _mLog;
    std::vector<std::shared_ptr<GameModule>> _mModules;
    std::mutex _mMutex;
    std::condition_variable _mWake;
    bool _mStopping = false;
    std::thread _mThread;
};

}  // namespace devserver

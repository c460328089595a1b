#pragma once
// The 30-second round of the live tables, kept from the device clock: rounds start at every Unix
// second divisible by 30 and bets are open in a window of seconds. The clock only says what the
// new second means; each screen shows it its own way.
#include <cstdint>

namespace tables {

enum GameState : int {
    kBeforeFirstWindow = 0,
    kBettingOpen = 1,
    kBettingClosed = 2,
    kIdle = 3,
};

class RoundClock {
  public:
    static constexpr int kRoundSeconds = 30;

    // Betting is open from round second `firstBetSecond` to `lastBetSecond`, both included.
    RoundClock(int firstBetSecond, int lastBetSecond) : _mFirst(firstBetSecond), _mLast(lastBetSecond) {}

    struct Tick {
        bool newSecond = false;
        bool roundStart = false;     // second 0
        int countdown = 0;           // a new betting countdown to show; 0 when none
        bool waiting = false;        // the first second out of a betting window: the countdown goes
        bool bettingClosed = false;  // ... and betting closed with it (phase 2 entered)
    };

    // Called every frame with the device clock's Unix seconds.
    Tick Advance(int64_t unixSeconds);

    static int RoundSecond(int64_t unixSeconds);

    int CountDownSec() const { return _mCountDownSec; }
    int BetCountdown() const { return _mBetCountdown; }
    int GameStateValue() const { return _mGameState; }
    bool BettingOpen() const { return _mGameState == kBettingOpen; }
    void SetIdle() { _mGameState = kIdle; }

  private:
    int _mFirst;
    int _mLast;
    int _mCountDownSec = 0;
    int _mBetCountdown = 0;
    int _mGameState = kBeforeFirstWindow;
};

}  // namespace tables

#include "games/tables/RoundClock.h"

namespace tables {

int RoundClock::RoundSecond(int64_t unixSeconds) {
    return static_cast<int>(((unixSeconds % kRoundSeconds) + kRoundSeconds) % kRoundSeconds);
}

RoundClock::Tick RoundClock::Advance(int64_t unixSeconds) {
    Tick tick;
    int s = RoundSecond(unixSeconds);
    // The first second seen is compared with 0, so a screen opened at second 0 skips that
    // round's start: the cards dealt at start-up serve.
    if (s == _mCountDownSec) return tick;
    _mCountDownSec = s;
    tick.newSecond = true;
    tick.roundStart = s == 0;
    if (s >= _mFirst && s <= _mLast) {
        int countdown = _mLast + 1 - s;
        if (countdown != _mBetCountdown) {
            _mBetCountdown = countdown;
            _mGameState = kBettingOpen;
            tick.countdown = countdown;
        }
    } else if (_mBetCountdown != 0) {
        _mBetCountdown = 0;
        tick.waiting = true;
        if (_mGameState != kBettingClosed) {
            _mGameState = kBettingClosed;
            tick.bettingClosed = true;
        }
    }
    return tick;
}

}  // namespace tables

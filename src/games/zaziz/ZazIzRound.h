#pragma once
// The ZazIz period clock as the screen keeps it from the device clock: a period ends at every
// Unix second divisible by 180, betting closes for its last 30 seconds, and the screen reloads at
// fixed points of the countdown.
#include <cstdint>
#include <string>

namespace zaziz {

inline constexpr int kPeriodSeconds = 180;
inline constexpr int kLockSeconds = 30;

// From 180 in a period's first second down to 1 in its last.
int CountDown(int64_t nowSeconds);
// "Count down: 02:59" (the label through LangSupport).
std::string CountDownText(int countdown);
inline bool BetsOpen(int countdown) {
    return countdown > kLockSeconds;
}

enum class ClockEvent {
    None,
    ReloadForResult,  // 2 and 5 seconds into a period: the result of the one that ended may be in
    Reload,           // 10 seconds into a period
    Tick,             // the five seconds before betting closes
};
ClockEvent EventAt(int countdown);

}  // namespace zaziz

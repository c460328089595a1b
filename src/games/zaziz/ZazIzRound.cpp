/*
 * Turns a Unix time into the seconds left in its period, and that number into a label and a screen
 * event.
 */
#include "games/zaziz/ZazIzRound.h"

#include "core/LangSupport.h"

namespace zaziz {

int CountDown(int64_t nowSeconds) {
    int64_t into = nowSeconds % kPeriodSeconds;
    // The remainder of a negative time is negative in C++: for -1 it becomes 179, which leaves 1.
    if (into < 0) into += kPeriodSeconds;
    return kPeriodSeconds - static_cast<int>(into);
}

std::string CountDownText(int countdown) {
    std::string seconds = std::to_string(countdown % 60);
    if (seconds.size() == 1) seconds = "0" + seconds;
    // One minute digit is enough up to 180: 180 reads 03:00 and 65 reads 01:05.
    return LangSupport::GetText("Count down") + ": 0" + std::to_string(countdown / 60) + ":" + seconds;
}

ClockEvent EventAt(int countdown) {
    switch (countdown) {
        case 178:
        case 175:
            return ClockEvent::ReloadForResult;
        case 170:
            return ClockEvent::Reload;
        case 35:
        case 34:
        case 33:
        case 32:
        case 31:
            return ClockEvent::Tick;
        default:
            return ClockEvent::None;
    }
}

}  // namespace zaziz

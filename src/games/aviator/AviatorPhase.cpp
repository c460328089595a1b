/*
 * Pure calculation from the server's numbers to phases, ticks and texts; only the countdown keeps
 * state between calls, though texts also follow the display language and the local time zone.
 */
#include "games/aviator/AviatorPhase.h"

#include <cmath>
#include <ctime>

#include "core/LangSupport.h"
#include "core/Utils.h"

namespace aviator {

RoundPhase PhaseOf(int status) {
    // 600 is tested first; otherwise it would pass every range below and end as Other.
    if (status == 600 || status < 10) return RoundPhase::Reset;
    if (status <= kLastBettingStatus) return RoundPhase::Betting;
    if (status < 30) return RoundPhase::BeforeTakeOff;
    if (status == 30) return RoundPhase::TakeOff;
    if (status < 600) return RoundPhase::Flight;
    return RoundPhase::Other;
}

BetCountdown::Tick BetCountdown::Second() {
    Tick tick;
    if (_mValue >= 1 && _mValue <= 10) {
        tick.show = true;
        tick.shown = _mValue;
        tick.betInteractable = _mValue > 2;
    }
    // Runs on below zero, where nothing shows: status 20 gives 1, shown but locked, then 0,
    // hidden.
    --_mValue;
    return tick;
}

std::size_t StripCapacity(float width) {
    // Written this way round so that NaN also gives 0. 175 / 70 = 2.5 gives 2, 245 / 70 = 3.5
    // gives 4.
    if (!(width > 0)) return 0;
    return static_cast<std::size_t>(std::nearbyint(static_cast<double>(width) / 70.0));
}

std::string MultiplierText(const std::string& number) {
    return LangSupport::formatDecimal(number) + "x";
}

std::string CoefficientLabel(double value) {
    // Coefficients are single precision, as the strip receives them.
    return MultiplierText(Utils::NumberText(static_cast<float>(value)));
}

int ResultBackgroundIndex(double value) {
    return value < 2 ? 0 : value < 10 ? 1 : 2;
}

std::string RoundLocalTime(std::int64_t period, const char* format) {
    std::int64_t millis = period * 100;
    // Rounds towards the past: period -5 is -500 ms and gives second -1, not 0.
    std::time_t t = static_cast<std::time_t>(millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000));
    std::tm local{};
    if (!localtime_r(&t, &local)) return "";
    char text[64];
    std::size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

}  // namespace aviator

#pragma once
// What the Aviator screen derives from the server's numbers without touching a control: the
// round phase of a status, the betting countdown's ticks, the result strip's capacity and the
// texts of coefficients and round times. The screen applies them; tests read them directly.
#include <cstddef>
#include <cstdint>
#include <string>

namespace aviator {

enum class RoundPhase {
    Reset,          // 600 or below 10: the round is over, waiting for the next
    Betting,        // 10 to 21
    BeforeTakeOff,  // 22 to 29
    TakeOff,        // 30
    Flight,         // 31 to 599
    Other,          // above 600
};
RoundPhase PhaseOf(int status);
inline constexpr int kLastBettingStatus = 21;

// The local one-second countdown of the betting window, set from each betting status.
class BetCountdown {
  public:
    struct Tick {
        bool show = false;             // the number is shown (1 to 10), else hidden
        int shown = 0;                 // the number shown
        bool betInteractable = false;  // when shown: the start-bet button takes taps (above 2)
    };
    void SetFromStatus(int status) { _mValue = kLastBettingStatus - status; }
    int Value() const { return _mValue; }
    // One local second: what to show, then one less.
    Tick Second();
    // A bet may be sent while 2 to 10 seconds remain.
    bool BetAllowed() const { return _mValue >= 2 && _mValue <= 10; }

  private:
    int _mValue = 0;
};

// Results the strip holds: its width over 70, rounded half to even.
std::size_t StripCapacity(float width);
// A multiplier as the server wrote it, with the display language's decimal separator, and "x".
std::string MultiplierText(const std::string& number);
// MultiplierText of a result.
std::string CoefficientLabel(double value);
// The result background: 0 below 2, 1 below 10, 2 from 10 on (xbg1, xbg2, xbg3).
int ResultBackgroundIndex(double value);
// A round's local time from its period (tenths of a second since the epoch), in a strftime form.
std::string RoundLocalTime(std::int64_t period, const char* format);

}  // namespace aviator

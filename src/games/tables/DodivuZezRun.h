#pragma once
// The Dodivu Zez brands and the run of the highlight around the ring of brand icons. The ring
// holds the icons in the order vw, bmw, toyota, benz, honda, lam, audi, fer (repeated when it
// holds a multiple of eight); the runner starts on the first icon and each brand's step counts
// leave it on one of that brand's icons. The steps speed up over the first 15, keep their pace,
// and slow down over the last 11.
#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace tables {

struct DodivuZezBrandInfo {
    const char* key;     // bets, results and totals
    const char* letter;  // the result list
    bool blue;           // the badge's background
    std::array<int, 4> steps;
};

inline constexpr std::array<DodivuZezBrandInfo, 8> kDodivuZezBrands{{
    {"lam", "l", true, {94, 86, 78, 70}},
    {"fer", "f", true, {96, 88, 80, 72}},
    {"bmw", "b", true, {90, 82, 74, 66}},
    {"benz", "z", true, {92, 84, 76, 68}},
    {"audi", "a", false, {95, 87, 79, 71}},
    {"vw", "v", false, {89, 81, 73, 65}},
    {"toyota", "t", false, {91, 83, 75, 67}},
    {"honda", "h", false, {93, 85, 77, 69}},
}};

// The brand of a key (or of a one-letter code when `byLetter`), or -1.
int DodivuZezBrandIndex(const std::string& key, bool byLetter = false);

// The two digits of the countdown: "1" and the units from 10 up, else "0" and the countdown.
std::pair<std::string, std::string> CountdownDigits(int countdown);

class CarRun {
  public:
    static constexpr double kFirstStepSeconds = 0.1;

    void Begin(int steps);
    bool Done() const { return _mStepIndex >= _mBeginSteps; }
    int Steps() const { return _mBeginSteps; }

    struct Step {
        std::size_t icon;    // where the runner goes
        double nextSeconds;  // until the next step
    };
    // One step of a run that is not done, on a ring of `icons` icons.
    Step TakeStep(std::size_t icons);

    // The icon a run of `steps` ends on.
    static std::size_t EndIcon(int steps, std::size_t icons);

  private:
    int _mBeginSteps = 0;
    int _mStepIndex = 0;
    double _mBeginStepDuration = kFirstStepSeconds;
};

}  // namespace tables

/*
 * Looks up brands, splits the countdown and times the highlight's run: Begin resets it, then
 * TakeStep is called until Done.
 */
#include "games/tables/DodivuZezRun.h"

namespace tables {

namespace {
constexpr int kSpeedUpSteps = 15;
constexpr int kSlowDownSteps = 10;
constexpr double kSpeedUpSeconds = 0.002;
constexpr double kSlowDownSeconds = 0.03;
}  // namespace

int DodivuZezBrandIndex(const std::string& key, bool byLetter) {
    for (std::size_t i = 0; i < kDodivuZezBrands.size(); ++i)
        if (key == (byLetter ? kDodivuZezBrands[i].letter : kDodivuZezBrands[i].key))
            return static_cast<int>(i);
    return -1;
}

std::pair<std::string, std::string> CountdownDigits(int countdown) {
    if (countdown >= 10) return {"1", std::to_string(countdown - 10)};
    return {"0", std::to_string(countdown)};
}

void CarRun::Begin(int steps) {
    _mBeginSteps = steps;
    _mStepIndex = 0;
    _mBeginStepDuration = kFirstStepSeconds;
}

CarRun::Step CarRun::TakeStep(std::size_t icons) {
    // Uses the index before it is raised, so the first step lights icon 0.
    Step step{icons ? static_cast<std::size_t>(_mStepIndex) % icons : 0, 0};
    int k = ++_mStepIndex;
    // The delay falls from 0.1 to 0.07 seconds over 15 steps, then grows by 0.03 a step to 0.4 at
    // the end.
    if (k <= kSpeedUpSteps)
        _mBeginStepDuration -= kSpeedUpSeconds;
    else if (k >= _mBeginSteps - kSlowDownSteps)
        _mBeginStepDuration += kSlowDownSeconds;
    step.nextSeconds = _mBeginStepDuration;
    return step;
}

std::size_t CarRun::EndIcon(int steps, std::size_t icons) {
    // Matches the last TakeStep: 94 steps on 8 icons give 93 % 8 = 5, the "lam" icon.
    return icons && steps > 0 ? static_cast<std::size_t>(steps - 1) % icons : 0;
}

}  // namespace tables

// Aviator's own crash points over many seeded rounds, against the rule of the game: a round
// reaches x (on the hundredths grid, x >= 1.01) with chance 0.97 / x, and crashes at 1.00 with the
// rest; a cash-out at x is paid x times the stake when the flight gets past x.
#include <random>
#include <string>

#include "FairDealing.h"
#include "games/aviator/CrashPoint.h"

namespace devserver::aviator {
namespace {

TEST(AviatorDealing, CrashPointsFollowTheRuleAndEveryCashOutKeepsThreePercent) {
    // Bands of the crash point in hundredths, [from, to).
    const std::int64_t bands[] = {100, 101, 150, 200, 300, 500, 1000, 10000};
    auto reaching = [](std::int64_t hundredths) { return hundredths <= 100 ? 1.0 : 97.0 / hundredths; };
    std::vector<std::string> names;
    std::vector<double> chances;
    for (std::size_t i = 0; i < std::size(bands); ++i) {
        bool last = i + 1 == std::size(bands);
        names.push_back(std::to_string(bands[i]) + (last ? "+" : "-" + std::to_string(bands[i + 1])));
        chances.push_back(reaching(bands[i]) - (last ? 0 : reaching(bands[i + 1])));
    }
    test::OutcomeTally outcomes(names, chances);
    const std::int64_t cashOuts[] = {101, 150, 200, 1000};
    std::vector<test::ReturnTally> returns;
    for (std::int64_t x : cashOuts) {
        double multiple = x / 100.0;
        // Paid when the crash is beyond x, that is when it reaches the next hundredth.
        auto shape = test::ShapeOf(multiple - 1, reaching(x + 1));
        returns.emplace_back("cash out at " + std::to_string(x), shape.mean, shape.deviation);
    }
    std::mt19937_64 random(20261225);
    auto seed = [&] { return std::to_string(random()); };
    for (int round = 0; round < test::kFairRounds; ++round) {
        std::int64_t crash = DeriveCrash(seed(), {seed(), seed(), seed()}).hundredths;
        std::size_t band = 0;
        while (band + 1 < std::size(bands) && crash >= bands[band + 1]) ++band;
        outcomes.Add(band);
        for (std::size_t i = 0; i < std::size(cashOuts); ++i)
            returns[i].Add(crash > cashOuts[i] ? cashOuts[i] / 100.0 - 1 : -1);
    }
    outcomes.ExpectFits();
    for (const auto& bet : returns) bet.ExpectMatchesPaytable();
}

}  // namespace
}  // namespace devserver::aviator

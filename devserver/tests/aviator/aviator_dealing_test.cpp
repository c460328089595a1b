// Aviator's own crash points over many seeded rounds, against the rule of the game: a round
// reaches x (on the hundredths grid, x >= 1.01) with chance 0.97 / x, and crashes at 1.00 with the
// rest; a cash-out at x is paid x times the stake when the flight gets past x, which keeps 3 %.
#include <random>
#include <string>

#include "FairDealing.h"
#include "games/aviator/AviatorRound.h"
#include "games/aviator/CrashPoint.h"

namespace devserver::aviator {
namespace {

TEST(AviatorDealing, CrashPointsFollowTheRule) {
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
    test::OutcomeTally outcomes("crash", names, chances);
    std::mt19937_64 random(20261225);
    auto seed = [&] { return std::to_string(random()); };
    for (int round = 0; round < test::kFairRounds; ++round) {
        std::int64_t crash = DeriveCrash(seed(), {seed(), seed(), seed()}).hundredths;
        std::size_t band = 0;
        while (band + 1 < std::size(bands) && crash >= bands[band + 1]) ++band;
        outcomes.Add(band);
    }
    outcomes.ExpectFits();
}

// Bettors who leave at a fixed coefficient, flown and paid by the round itself. The round pays at
// the first tenth's coefficient at or above the target, c, when the flight passes it: c times the
// stake with chance 0.97 / (c + 0.01). That returns between 0.97 x / (x + 0.01) and 0.97 per unit.
TEST(AviatorDealing, AutoCashOutsThroughTheRoundKeepAboutThreePercent) {
    const std::int64_t targets[] = {101, 150, 200, 1000};
    std::vector<test::ReturnTally> returns;
    for (std::int64_t x : targets) {
        double low = 0.97 * x / (x + 1.0), high = 0.97;
        double p = 0.97 / (x / 100.0 + 0.01);
        auto shape = test::ShapeOf(x / 100.0 - 1, p);
        returns.emplace_back("cash out at " + CoefficientText(x), (low + high) / 2 - 1, shape.deviation,
                             (high - low) / 2);
    }
    std::mt19937_64 random(20261226);
    auto seed = [&] { return std::to_string(random()); };
    constexpr Minor kStake = 100 * kMinorPerUnit;
    for (int n = 0; n < test::kFairRounds; ++n) {
        AviatorRound round(n, seed());
        for (std::size_t i = 0; i < std::size(targets); ++i) {
            Bettor bettor;
            bettor.userId = static_cast<std::int64_t>(i) + 1;
            bettor.amount = kStake;
            bettor.seed = seed();
            bettor.autoCashOut = targets[i];
            ASSERT_EQ(round.PlaceBet(bettor), "");
        }
        auto allOut = [&] {
            for (const Bettor& b : round.Bettors())
                if (!b.CashedOut()) return false;
            return true;
        };
        while (!round.Ended() && !allOut()) round.Advance();
        for (std::size_t i = 0; i < std::size(targets); ++i) {
            const Bettor* bettor = round.BetOf(static_cast<std::int64_t>(i) + 1);
            returns[i].Add(static_cast<double>(bettor->cashAmount - kStake) / kStake);
        }
    }
    for (const auto& bet : returns) bet.ExpectMatchesPaytable();
}

}  // namespace
}  // namespace devserver::aviator

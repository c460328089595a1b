// ZazIz's own draw and settlement over many seeded periods, against the rules of the game: a
// number from 0 to 9; Green (1, 3, 5, 7, 9) and Red (0, 2, 4, 6, 8) pay 2 times, Violet (0, 5) 4.5
// times, a number 9 times, all on the delivery left after the 2 % fee.
#include <algorithm>
#include <string>
#include <vector>

#include "FairDealing.h"
#include "games/zaziz/ZazIzRules.h"

namespace devserver::zaziz {
namespace {

// 2026-12-25 00:00:00 UTC.
constexpr std::int64_t kDrawDay = 1'798'156'800;

TEST(ZazIzDealing, DrawsEveryNumberAlikeAndPaysThePaytable) {
    struct Bet {
        const char* name;
        Guess guess;
        double chance, times;
    };
    const Bet bets[] = {{"G", {'G', -1}, 0.5, 2},
                        {"R", {'R', -1}, 0.5, 2},
                        {"V", {'V', -1}, 0.2, 4.5},
                        {"N7", {'N', 7}, 0.1, 9}};
    for (std::string_view category : kCategories) {
        SCOPED_TRACE(std::string(category));
        std::vector<std::string> names;
        for (int n = 0; n <= 9; ++n) names.push_back(std::to_string(n));
        test::OutcomeTally numbers("number " + std::string(category), names, std::vector<double>(10, 0.1));
        std::vector<test::ReturnTally> returns;
        for (const Bet& bet : bets) {
            // What comes back per unit paid on a win, less that unit.
            auto shape = test::ShapeOf(bet.times * 0.98 - 1, bet.chance);
            returns.emplace_back(std::string(category) + " " + bet.name, shape.mean, shape.deviation);
        }
        const Stake stake = StakeOf(100, 1);
        for (int period = 0; period < test::kFairRounds; ++period) {
            int drawn = NumberOf(DrawPrice(20261225, category, kDrawDay + kPeriodSeconds * period));
            numbers.Add(static_cast<std::size_t>(drawn));
            for (std::size_t i = 0; i < std::size(bets); ++i) {
                Minor back = Wins(bets[i].guess, drawn) ? Payout(bets[i].guess, stake.delivery) : 0;
                returns[i].Add(static_cast<double>(back - stake.paid) / static_cast<double>(stake.paid));
            }
        }
        numbers.ExpectFits();
        for (const auto& bet : returns) bet.ExpectMatchesPaytable();
    }
}

// Without --seed a period's figure is RandomPrice of the secure stream; the same function over a
// replaying stream (so that a pass stays a pass) gives figures of the seeded draw's range and every
// number alike.
TEST(ZazIzDealing, TheUnseededDrawGivesEveryNumberAlike) {
    std::vector<std::string> names;
    for (int n = 0; n <= 9; ++n) names.push_back(std::to_string(n));
    test::OutcomeTally numbers("number", names, std::vector<double>(10, 0.1));
    auto random = OutcomeRandom::Seeded(20261225);
    std::int64_t lowest = 40000, highest = 0;
    for (int period = 0; period < test::kFairRounds; ++period) {
        std::int64_t price = RandomPrice(random);
        lowest = std::min(lowest, price);
        highest = std::max(highest, price);
        numbers.Add(static_cast<std::size_t>(NumberOf(price)));
    }
    // Within the range, and reaching both ends of it (the sanitized builds draw fewer).
    EXPECT_GE(lowest, 20000);
    EXPECT_LE(highest, 39999);
    EXPECT_LT(lowest, 20050);
    EXPECT_GT(highest, 39949);
    numbers.ExpectFits();
}

}  // namespace
}  // namespace devserver::zaziz

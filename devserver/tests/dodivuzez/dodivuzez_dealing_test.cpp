// Dodivu Zez's own draw and settlement over many seeded rounds, against the brands' chances in 63
// and their multiples: every brand should return 60/63 of what is staked on it.
#include <random>

#include "FairDealing.h"
#include "games/dodivuzez/DodivuZezRules.h"

namespace devserver::dodivuzez {
namespace {

TEST(DodivuZezDealing, DrawsTheBrandsChancesAndPaysThePaytable) {
    struct Paid {
        const char* brand;
        int chances;  // in 63
        int multiple;
    };
    const Paid paytable[] = {{"lam", 2, 30},  {"fer", 3, 20}, {"bmw", 4, 15},    {"benz", 6, 10},
                             {"audi", 12, 5}, {"vw", 12, 5},  {"toyota", 12, 5}, {"honda", 12, 5}};
    std::vector<std::string> names;
    std::vector<double> chances;
    std::vector<test::ReturnTally> returns;
    for (const Paid& p : paytable) {
        names.push_back(p.brand);
        chances.push_back(p.chances / 63.0);
        auto shape = test::ShapeOf(p.multiple - 1, p.chances / 63.0);
        returns.emplace_back(p.brand, shape.mean, shape.deviation);
    }
    test::OutcomeTally outcomes("brand", names, chances);
    auto random = OutcomeRandom::Seeded(20261225);
    for (int round = 0; round < test::kFairRounds; ++round) {
        int drawn = Draw(random);
        ASSERT_GE(drawn, 0);
        ASSERT_LT(drawn, 8);
        ASSERT_EQ(names[drawn], kBrands[drawn].key);  // the table shows the brand it settles
        outcomes.Add(static_cast<std::size_t>(drawn));
        for (std::size_t brand = 0; brand < 8; ++brand) {
            std::array<std::int64_t, 8> stakes{};
            stakes[brand] = 1;
            returns[brand].Add(static_cast<double>(Change(drawn, stakes)));
        }
    }
    outcomes.ExpectFits();
    for (const auto& bet : returns) bet.ExpectMatchesPaytable();
}

}  // namespace
}  // namespace devserver::dodivuzez

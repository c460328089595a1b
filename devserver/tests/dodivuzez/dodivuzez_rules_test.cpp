// The Dodivu Zez draw: how often each brand comes up and what it returns.
#include <gtest/gtest.h>

#include <cmath>

#include "games/dodivuzez/DodivuZezRules.h"

namespace devserver::dodivuzez {
namespace {

TEST(DodivuZezDraw, EveryBrandReturnsAbout95PercentAndTheBlueOnesAreRarerAndRicher) {
    int total = 0;
    for (const Brand& brand : kBrands) total += brand.weight;
    ASSERT_EQ(total, kTotalWeight);
    for (int i = 0; i < 8; ++i) {
        double expected = static_cast<double>(kBrands[i].weight) * kBrands[i].multiple / kTotalWeight;
        EXPECT_NEAR(expected, 0.95, 0.01) << kBrands[i].key;
        for (int red = 4; red < 8 && i < 4; ++red) {
            EXPECT_LT(kBrands[i].weight, kBrands[red].weight) << kBrands[i].key;
            EXPECT_GT(kBrands[i].multiple, kBrands[red].multiple) << kBrands[i].key;
        }
    }
}

// Over 200000 seeded rounds each brand's share and its return stay within four standard
// deviations of the weights: the seed makes the run the same every time.
TEST(DodivuZezDraw, FrequenciesOverManySeededRoundsFollowTheWeights) {
    constexpr int kRounds = 200'000;
    auto random = OutcomeRandom::Seeded(2024);
    std::array<int, 8> drawn{};
    for (int round = 0; round < kRounds; ++round) {
        int brand = Draw(random);
        ASSERT_TRUE(brand >= 0 && brand < 8);
        ++drawn[brand];
    }
    for (int i = 0; i < 8; ++i) {
        double p = static_cast<double>(kBrands[i].weight) / kTotalWeight;
        double sd = std::sqrt(p * (1 - p) / kRounds);
        double share = static_cast<double>(drawn[i]) / kRounds;
        EXPECT_NEAR(share, p, 4 * sd) << kBrands[i].key;
        // A stake of 1 on the brand every round: what came back over what was staked.
        EXPECT_NEAR(share * kBrands[i].multiple, 60.0 / 63, 4 * sd * kBrands[i].multiple) << kBrands[i].key;
    }
}

TEST(DodivuZezDraw, WhatARoundPays) {
    std::array<std::int64_t, 8> stakes{};
    stakes[BrandIndex("lam")] = 100;
    stakes[BrandIndex("vw")] = 50;
    EXPECT_EQ(Change(BrandIndex("lam"), stakes), 29 * 100 - 50);
    EXPECT_EQ(Change(BrandIndex("vw"), stakes), -100 + 4 * 50);
    EXPECT_EQ(Change(BrandIndex("honda"), stakes), -150);
    EXPECT_EQ(BrandIndex("tesla"), -1);
}

}  // namespace
}  // namespace devserver::dodivuzez

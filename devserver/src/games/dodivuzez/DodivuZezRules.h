#pragma once
// The draw of a Dodivu Zez round: one of eight brands, drawn with weights. A winning stake comes
// back multiplied (the stake included); the weights go with the inverse of the multiples, so
// every brand returns the same share of what is staked on it: 60 / 63, about 95.2 %. The four
// blue brands are the rarer and richer ones.
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "games/OutcomeRandom.h"

namespace devserver::dodivuzez {

struct Brand {
    const char* key;     // what bets and results carry
    const char* letter;  // what the result list carries
    int weight;          // chances in kTotalWeight
    int multiple;        // a winning stake comes back this many times
};

inline constexpr std::array<Brand, 8> kBrands{{
    {"lam", "l", 2, 30},
    {"fer", "f", 3, 20},
    {"bmw", "b", 4, 15},
    {"benz", "z", 6, 10},
    {"audi", "a", 12, 5},
    {"vw", "v", 12, 5},
    {"toyota", "t", 12, 5},
    {"honda", "h", 12, 5},
}};
inline constexpr int kTotalWeight = 63;

// The brand's index, or -1.
int BrandIndex(const std::string& key);
// The index of the drawn brand.
int Draw(OutcomeRandom& random);
// What a round pays a player, in minor units, for the stakes by brand.
std::int64_t Change(int drawn, const std::array<std::int64_t, 8>& stakes);

}  // namespace devserver::dodivuzez

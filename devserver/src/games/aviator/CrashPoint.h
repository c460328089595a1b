#pragma once
// The crash point of an Aviator round, derived so that a player can check it: SHA-512 of the
// server seed and the client seeds of the round's first three bettors, joined by ":"; the first
// 13 hexadecimal digits (52 bits) of the hash as h; then, with a 3 % house edge,
//     result = max(1.00, floor(97 * 2^52 / (2^52 - h)) / 100).
// The division is exact integer arithmetic, so anyone recomputing it gets the same hundredths.
// The chance that a round reaches x is 0.97 / x for every x >= 1.00 on the hundredths grid,
// hence a cash-out at any fixed x returns 97 % of the stakes on average.
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace devserver::aviator {

inline constexpr int kHouseEdgePercent = 3;
inline constexpr int kHashBits = 52;

struct CrashDerivation {
    std::string sha512hash;  // 128 lowercase hexadecimal digits
    std::string hex;         // its first 13 digits
    std::string decimal;     // those 52 bits as a decimal integer
    std::int64_t hundredths = 100;
};

// The hash input: the seeds joined by ":", so that no two seed lists hash the same text.
std::string CrashInput(std::string_view serverSeed, const std::array<std::string, 3>& clientSeeds);
CrashDerivation DeriveCrash(std::string_view serverSeed, const std::array<std::string, 3>& clientSeeds);
// The crash point of 52 bits of hash, in hundredths.
std::int64_t CrashHundredths(std::uint64_t bits52);
// The SHA-256 of a server seed, published before the round so that the seed cannot change later.
std::string SeedCommitment(std::string_view serverSeed);
// Hundredths as the client shows a coefficient: "1", "1.5", "2.37" (a JSON number's shortest form).
std::string CoefficientText(std::int64_t hundredths);
// The same as a JSON number, which prints in that shortest form.
nlohmann::ordered_json CoefficientJson(std::int64_t hundredths);

}  // namespace devserver::aviator

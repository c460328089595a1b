#pragma once
// Where every game's outcomes come from: cards, dice, lottery draws, scores and crash points.
// Without --seed each value is read from OpenSSL's generator, so nothing a player can see (earlier
// rounds, the published fixtures, the simulated players' bets) tells what comes next. With --seed
// the outcomes are one std::mt19937_64 from the seed, the same on every run, so that tests replay
// them; such a server's outcomes are known to anyone who knows the seed.
//
// What is not an outcome (the simulated players' choices, the fixture list a game publishes) comes
// from a side stream (SideRandom) that shares no state with the outcomes' stream in either mode.
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string_view>

#include "Options.h"

namespace devserver {

class OutcomeRandom {
  public:
    using result_type = std::uint64_t;

    // Seeded by --seed, secure without it.
    explicit OutcomeRandom(const Options& options);
    static OutcomeRandom Seeded(std::uint64_t seed);
    static OutcomeRandom Secure();

    // Never copied: two copies of a secure stream would hand out the same values. A moved-from
    // stream draws afresh.
    OutcomeRandom(const OutcomeRandom&) = delete;
    OutcomeRandom& operator=(const OutcomeRandom&) = delete;
    OutcomeRandom(OutcomeRandom&& other) noexcept;
    OutcomeRandom& operator=(OutcomeRandom&& other) noexcept;
    ~OutcomeRandom();

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
    result_type operator()();

    // The --seed of a replaying stream; none for a secure one.
    std::optional<std::uint64_t> Seed() const { return _mSeed; }

  private:
    OutcomeRandom() = default;
    void Refill();

    std::optional<std::uint64_t> _mSeed;
    std::mt19937_64 _mReplay;
    // Secure values are read from OpenSSL a block at a time; each is handed out once.
    static constexpr std::size_t kBlock = 32;
    std::array<result_type, kBlock> _mBlock{};
    std::size_t _mNext = kBlock;
};

// A stream for what a game does besides its outcomes. Under --seed it follows from the seed and
// `purpose`, so that it replays and differs from the outcomes' stream (and from every other
// purpose's); without --seed it starts from 256 bits of OpenSSL's generator.
std::mt19937_64 SideRandom(const Options& options, std::string_view purpose);

}  // namespace devserver

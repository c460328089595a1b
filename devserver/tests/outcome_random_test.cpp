// The games' source of outcomes: under --seed it replays what the server has always dealt; without
// it no reader of earlier values can tell the next one, and the side streams (simulated players,
// published fixtures) share nothing with it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "games/OutcomeRandom.h"

namespace devserver::test {
namespace {

// ---- reading a Mersenne Twister (std::mt19937_64) back from its output ----

constexpr std::size_t kStateWords = 312, kMiddleWord = 156;
constexpr std::uint64_t kTwist = 0xB5026F5AA96619E9ull;
constexpr std::uint64_t kUpper = 0xFFFFFFFF80000000ull, kLower = 0x7FFFFFFFull;

std::uint64_t UndoRight(std::uint64_t y, int shift, std::uint64_t mask) {
    std::uint64_t x = y;
    for (int i = 0; i < 64 / shift + 1; ++i) x = y ^ ((x >> shift) & mask);
    return x;
}

std::uint64_t UndoLeft(std::uint64_t y, int shift, std::uint64_t mask) {
    std::uint64_t x = y;
    for (int i = 0; i < 64 / shift + 1; ++i) x = y ^ ((x << shift) & mask);
    return x;
}

std::uint64_t Temper(std::uint64_t y) {
    y ^= (y >> 29) & 0x5555555555555555ull;
    y ^= (y << 17) & 0x71D67FFFEDA60000ull;
    y ^= (y << 37) & 0xFFF7EEE000000000ull;
    return y ^ (y >> 43);
}

std::uint64_t Untemper(std::uint64_t y) {
    y = UndoRight(y, 43, ~0ull);
    y = UndoLeft(y, 37, 0xFFF7EEE000000000ull);
    y = UndoLeft(y, 17, 0x71D67FFFEDA60000ull);
    return UndoRight(y, 29, 0x5555555555555555ull);
}

// How many of the `ahead` values after 312 observed ones the twister's recurrence predicts: all of
// them for any std::mt19937_64, whatever it was seeded with.
int Predicted(const std::function<std::uint64_t()>& next, int ahead) {
    std::vector<std::uint64_t> words;
    for (std::size_t i = 0; i < kStateWords; ++i) words.push_back(Untemper(next()));
    int hits = 0;
    for (int i = 0; i < ahead; ++i) {
        std::size_t k = words.size() - kStateWords;
        std::uint64_t y = (words[k] & kUpper) | (words[k + 1] & kLower);
        std::uint64_t word = words[k + kMiddleWord] ^ (y >> 1) ^ ((y & 1) ? kTwist : 0);
        words.push_back(word);
        hits += next() == Temper(word);
    }
    return hits;
}

TEST(OutcomeRandomTest, AReaderOfEarlierValuesCannotTellTheNextWithoutASeed) {
    constexpr int kAhead = 16;
    std::random_device device;
    std::mt19937_64 fromADraw(device());  // one 32-bit draw of seed
    auto seeded = OutcomeRandom::Seeded(20261225);
    auto secure = OutcomeRandom::Secure();
    Options unseeded;
    auto asTheServerMakesIt = OutcomeRandom(unseeded);
    struct Case {
        const char* name;
        std::function<std::uint64_t()> next;
        bool readable;
    } cases[] = {
        {"a twister seeded from one draw (what the games had)", [&] { return fromADraw(); }, true},
        {"the replaying stream of --seed", [&] { return seeded(); }, true},
        {"the secure stream", [&] { return secure(); }, false},
        {"the stream of options without a seed", [&] { return asTheServerMakesIt(); }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        int hits = Predicted(c.next, kAhead);
        if (c.readable)
            EXPECT_EQ(hits, kAhead) << "the reading itself is wrong";
        else
            EXPECT_LE(hits, 1);
    }
}

// The dealing tests and the end-to-end runs under --seed rely on the outcomes being those of
// std::mt19937_64 of the seed, through the same distributions.
TEST(OutcomeRandomTest, ASeedReplaysTheTwisterOfThatSeed) {
    for (std::uint64_t seed : {1ull, 7ull, 20261225ull, ~0ull}) {
        SCOPED_TRACE(seed);
        auto outcomes = OutcomeRandom::Seeded(seed);
        Options options;
        options.seed = seed;
        OutcomeRandom fromOptions(options);
        std::mt19937_64 twister(seed);
        EXPECT_EQ(outcomes.Seed(), seed);
        for (int i = 0; i < 1000; ++i) {
            std::uint64_t expected = twister();
            ASSERT_EQ(outcomes(), expected) << "value " << i;
            ASSERT_EQ(fromOptions(), expected) << "value " << i;
        }
        std::uniform_int_distribution<int> die(1, 6);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(die(outcomes), die(twister));
    }
    EXPECT_EQ(OutcomeRandom(Options{}).Seed(), std::nullopt) << "no seed: secure";
}

// Secure streams made at the same moment, and one moved into another, never hand out the same
// values twice.
TEST(OutcomeRandomTest, SecureStreamsShareNoValues) {
    auto a = OutcomeRandom::Secure(), b = OutcomeRandom::Secure();
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 100; ++i) {
        seen.insert(a());
        seen.insert(b());
    }
    OutcomeRandom moved(std::move(a));
    for (int i = 0; i < 100; ++i) {
        seen.insert(moved());
        seen.insert(a());  // a moved-from stream draws afresh
    }
    EXPECT_EQ(seen.size(), 400u);
}

std::vector<std::uint64_t> First(std::mt19937_64 random, int n) {
    std::vector<std::uint64_t> values;
    for (int i = 0; i < n; ++i) values.push_back(random());
    return values;
}

// A side stream replays under --seed, and is neither the outcomes' stream nor another purpose's;
// without a seed two servers' side streams differ.
TEST(OutcomeRandomTest, SideStreamsAreApartFromTheOutcomes) {
    Options seeded;
    seeded.seed = 7;
    auto outcomes = OutcomeRandom(seeded);
    std::vector<std::uint64_t> outcomeValues;
    for (int i = 0; i < 8; ++i) outcomeValues.push_back(outcomes());
    auto sims = First(SideRandom(seeded, "simulated bets zoroz"), 8);
    EXPECT_EQ(First(SideRandom(seeded, "simulated bets zoroz"), 8), sims) << "a side stream replays";
    EXPECT_NE(sims, outcomeValues);
    EXPECT_NE(First(SideRandom(seeded, "simulated bets zaruzudo"), 8), sims);
    EXPECT_NE(First(SideRandom(seeded, "rozadove fixtures"), 8), outcomeValues);
    Options other = seeded;
    other.seed = 8;
    EXPECT_NE(First(SideRandom(other, "simulated bets zoroz"), 8), sims);
    Options unseeded;
    EXPECT_NE(First(SideRandom(unseeded, "simulated bets zoroz"), 8),
              First(SideRandom(unseeded, "simulated bets zoroz"), 8));
}

}  // namespace
}  // namespace devserver::test

// The lottery's rules without a server: the period clock, names, colours, draws and payouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "games/zaziz/ZazIzRules.h"

namespace devserver::zaziz {
namespace {

// 2026-12-24 00:00:00 UTC.
constexpr std::int64_t kMidnight = 1'798'070'400;

// A moment that is itself a multiple of 180 belongs to the period starting there, so kMidnight +
// 180 closes at kMidnight + 360. The 30-second lock includes its own edge: with 31 seconds left
// bets are open, with exactly 30 they are not.
TEST(ZazIzRules, PeriodsEndAtMultiplesOf180AndLockTheirLast30Seconds) {
    struct Case {
        std::int64_t now;
        std::int64_t open;
        bool betsOpen;
    };
    const Case cases[] = {
        {kMidnight, kMidnight + 180, true},         // the first second of a period
        {kMidnight + 149, kMidnight + 180, true},   // 31 seconds left
        {kMidnight + 150, kMidnight + 180, false},  // 30 seconds left
        {kMidnight + 179, kMidnight + 180, false},  // the last second
        {kMidnight + 180, kMidnight + 360, true},   // the next period
        {kMidnight - 1, kMidnight, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now - kMidnight);
        EXPECT_EQ(OpenPeriodClose(c.now), c.open);
        EXPECT_EQ(LastClosedPeriod(c.now), c.open - kPeriodSeconds);
        EXPECT_EQ(BetsOpen(c.open, c.now), c.betsOpen);
    }
    // With no seconds left the answer is still no, so a late bet cannot join a period that has
    // closed.
    EXPECT_FALSE(BetsOpen(kMidnight, kMidnight));  // an ended period
}

// A name is the UTC date on which the period starts plus a three-digit count from 001. The period
// closing at midnight therefore belongs to the day before: 86400 / 180 = 480, so kMidnight itself
// is number 480 of 23 December.
TEST(ZazIzRules, PeriodNamesCountThePeriodsOfTheirUtcDayAndSortAsTheyRun) {
    EXPECT_EQ(PeriodName(kMidnight + 180), "20261224001");
    EXPECT_EQ(PeriodName(kMidnight + 86400), "20261224480");
    EXPECT_EQ(PeriodName(kMidnight + 86400 + 180), "20261225001");
    EXPECT_EQ(PeriodName(kMidnight), "20261223480");
    std::vector<std::string> names;
    // These eleven closes cross midnight, from 475 to 480 of one day and then 001 to 005 of the
    // next, so both the round trip and the sort order are tried where the date changes.
    for (std::int64_t close = kMidnight - 900; close <= kMidnight + 900; close += 180) {
        names.push_back(PeriodName(close));
        EXPECT_EQ(PeriodClose(names.back()), close) << names.back();
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // In order: count zero, a count past 480, month 13, 30 February, a digit short, a letter,
    // nothing, and a sign that brings the length to eleven.
    for (const char* bad : {"20261224000", "20261224481", "20261324001", "20260230001", "2026122400",
                            "2026122400a", "", "-2026122401"})
        EXPECT_FALSE(PeriodClose(bad)) << bad;
}

TEST(ZazIzRules, NumbersCarryTheirColours) {
    struct Case {
        int number;
        bool green, red, violet;
    };
    // Violet never stands alone: 0 is red and violet, 5 is green and violet.
    const Case cases[] = {{0, false, true, true},  {1, true, false, false}, {2, false, true, false},
                          {3, true, false, false}, {4, false, true, false}, {5, true, false, true},
                          {6, false, true, false}, {7, true, false, false}, {8, false, true, false},
                          {9, true, false, false}};
    for (const Case& c : cases) {
        Colours colours = ColoursOf(c.number);
        EXPECT_EQ(colours.green, c.green) << c.number;
        EXPECT_EQ(colours.red, c.red) << c.number;
        EXPECT_EQ(colours.violet, c.violet) << c.number;
    }
}

TEST(ZazIzRules, DrawsFollowTheSeedAndReachEveryNumber) {
    std::set<int> numbers;
    // Two comparisons in each of 400 rounds give at most 800. If the draw ignored the seed or the
    // category, at most 400 could differ, so the bound of 700 catches either while leaving room
    // for chance matches.
    int differing = 0;
    for (int i = 0; i < 400; ++i) {
        std::int64_t close = kMidnight + 180 * i;
        std::int64_t price = DrawPrice(7, "P", close);
        EXPECT_EQ(price, DrawPrice(7, "P", close));
        EXPECT_GE(price, 10000);
        EXPECT_LT(price, 100000);
        numbers.insert(NumberOf(price));
        differing += price != DrawPrice(8, "P", close);
        differing += price != DrawPrice(7, "S", close);
    }
    EXPECT_EQ(numbers.size(), 10u);
    EXPECT_GT(differing, 700);  // another seed or category is another sequence
}

TEST(ZazIzRules, WinsPayTheDeliveryTimesTheirRateAfterTheTwoPercentFee) {
    Stake ten = StakeOf(10, 1);
    EXPECT_EQ(ten.paid, 1000);
    EXPECT_EQ(ten.fee, 20);
    EXPECT_EQ(ten.delivery, 980);
    Stake big = StakeOf(10000, 100);
    EXPECT_EQ(big.paid, 100'000'000);
    EXPECT_EQ(big.fee, 2'000'000);
    // Payouts are in minor units of the 980 left after the fee: 980 x 2 = 1960 for green or red,
    // 980 x 4.5 = 4410 for violet, 980 x 9 = 8820 for a number. Losing rows carry the same payout
    // because Payout does not look at the draw.
    struct Case {
        const char* type;
        int number;
        int drawn;
        bool wins;
        Minor payout;  // of a delivery of 9.80
    };
    const Case cases[] = {
        {"G", -1, 3, true, 1960}, {"G", -1, 5, true, 1960}, {"G", -1, 0, false, 1960},
        {"R", -1, 0, true, 1960}, {"R", -1, 8, true, 1960}, {"R", -1, 5, false, 1960},
        {"V", -1, 5, true, 4410}, {"V", -1, 0, true, 4410}, {"V", -1, 4, false, 4410},
        {"N", 7, 7, true, 8820},  {"N", 0, 0, true, 8820},  {"N", 7, 8, false, 8820},
    };
    for (const Case& c : cases) {
        auto guess = ReadGuess(c.type, c.number);
        ASSERT_TRUE(guess) << c.type;
        EXPECT_EQ(Wins(*guess, c.drawn), c.wins) << c.type << c.number << " on " << c.drawn;
        EXPECT_EQ(Payout(*guess, ten.delivery), c.payout) << c.type;
    }
    // A number bet needs 0 to 9, and types match by exact case.
    for (auto [type, number] : {std::pair{"N", -1}, {"N", 10}, {"X", 1}, {"", -1}, {"g", -1}})
        EXPECT_FALSE(ReadGuess(type, number)) << type << number;
}

}  // namespace
}  // namespace devserver::zaziz

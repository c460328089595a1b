#pragma once
// The rules of the ZazIz lottery, free of the store and the clock: a period in each category ends
// at every Unix second divisible by 180, bets close 30 seconds before that, the draw is a price
// figure whose last digit is the number, and a number carries one or two colours.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "games/OutcomeRandom.h"
#include "wallet/Money.h"

namespace devserver::zaziz {

inline constexpr std::int64_t kPeriodSeconds = 180;
inline constexpr std::int64_t kLockSeconds = 30;
inline constexpr std::array<std::string_view, 4> kCategories{"P", "S", "B", "E"};
// Stakes of both markets (the Brazilian list is the Indian one divided by ten, less the largest).
inline constexpr std::array<std::int64_t, 5> kStakes{1, 10, 100, 1000, 10000};
inline constexpr std::int64_t kMaxCount = 100;

bool IsCategory(std::string_view code);
bool IsStake(std::int64_t stake);

// The end of the period that is open at `now`: the next multiple of 180 strictly after it.
std::int64_t OpenPeriodClose(std::int64_t now);
// The end of the last period that has ended by `now` (now itself when it is a multiple).
std::int64_t LastClosedPeriod(std::int64_t now);
bool BetsOpen(std::int64_t close, std::int64_t now);

// "yyyymmdd" of the period's first second (UTC) and its number in that day, from "001" to
// "480": names sort as their periods do.
std::string PeriodName(std::int64_t close);
// The end of the period a name stands for; empty for a text that names none.
std::optional<std::int64_t> PeriodClose(std::string_view name);

struct Colours {
    bool green = false, red = false, violet = false;
};
// 1, 3, 7, 9 green; 2, 4, 6, 8 red; 0 red and violet; 5 green and violet.
Colours ColoursOf(int number);

// The period's price figure under --seed, a pure function of the seed; the drawn number is its
// last digit.
std::int64_t DrawPrice(std::uint64_t seed, std::string_view category, std::int64_t close);
// A price figure of the same range (20000 to 39999) from the outcomes' stream.
std::int64_t RandomPrice(OutcomeRandom& random);
inline int NumberOf(std::int64_t price) {
    return static_cast<int>(price % 10);
}

// What a bet is on: "G", "V", "R", or "N" with a number from 0 to 9.
struct Guess {
    char type = 'G';
    int number = -1;
};
std::optional<Guess> ReadGuess(std::string_view type, std::int64_t number);
bool Wins(const Guess& guess, int drawn);

// The money of one order: what the player pays, the 2 % fee kept from it, the rest that is in
// play ("delivery"), and what a win pays back.
struct Stake {
    Minor paid = 0;
    Minor fee = 0;
    Minor delivery = 0;
};
Stake StakeOf(std::int64_t contractMoney, std::int64_t contractCount);
// A colour pays the delivery twice, violet four and a half times, a number nine times.
Minor Payout(const Guess& guess, Minor delivery);

}  // namespace devserver::zaziz

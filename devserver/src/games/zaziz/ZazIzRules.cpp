/*
 * Turns times into periods and their names, seeds into prices, and bets into wins and payouts,
 * without keeping any state. Period ends are multiples of 180 seconds, and PeriodClose reverses
 * PeriodName so that a client's text can be compared with the open period. ColoursOf decides both
 * what is displayed and which colour bets win, so a change there alters payouts too.
 */
#include "games/zaziz/ZazIzRules.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <random>

namespace devserver::zaziz {

namespace {

constexpr std::int64_t kDaySeconds = 86400;
// A day divides into exactly 480 periods, so no period crosses midnight UTC.
constexpr std::int64_t kPeriodsPerDay = kDaySeconds / kPeriodSeconds;

// Rounds towards minus infinity where plain division rounds towards zero: -1 over 180 gives -1,
// not 0. The divisor must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Relies on unsigned arithmetic wrapping around. Changing a constant or shift changes every seeded
// draw.
std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

bool IsCategory(std::string_view code) {
    return std::find(kCategories.begin(), kCategories.end(), code) != kCategories.end();
}

bool IsStake(std::int64_t stake) {
    return std::find(kStakes.begin(), kStakes.end(), stake) != kStakes.end();
}

std::int64_t OpenPeriodClose(std::int64_t now) {
    // The added one makes the result strictly later than now: 899 gives 900, but 900 gives 1080.
    return (FloorDiv(now, kPeriodSeconds) + 1) * kPeriodSeconds;
}

std::int64_t LastClosedPeriod(std::int64_t now) {
    return FloorDiv(now, kPeriodSeconds) * kPeriodSeconds;
}

bool BetsOpen(std::int64_t close, std::int64_t now) {
    // For a close of 1080, a bet at 1049 has 31 seconds left and passes; at 1050 it has 30 and is
    // refused.
    return now < close && close - now > kLockSeconds;
}

std::string PeriodName(std::int64_t close) {
    using namespace std::chrono;
    // Dated by its start, since a day's last period ends at the next midnight: a close of 86400
    // starts at 86220 and is named 19700101480.
    std::int64_t start = close - kPeriodSeconds;
    std::int64_t day = FloorDiv(start, kDaySeconds);
    year_month_day date{sys_days{days{day}}};
    std::int64_t index = (start - day * kDaySeconds) / kPeriodSeconds + 1;
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02u%03lld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(index));
    return text;
}

std::optional<std::int64_t> PeriodClose(std::string_view name) {
    using namespace std::chrono;
    // With eleven digits assured, the parsing below needs no error checks of its own.
    if (name.size() != 11 || name.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        std::from_chars(name.data() + at, name.data() + at + length, value);
        return value;
    };
    year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(4, 2))},
                        day{static_cast<unsigned>(number(6, 2))}};
    int index = number(8, 3);
    // Rejects dates such as 30 February before they are converted to a day count.
    if (!date.ok() || index < 1 || index > kPeriodsPerDay) return std::nullopt;
    std::int64_t dayStart = sys_days{date}.time_since_epoch().count() * kDaySeconds;
    // The index counts from 1, so multiplying gives the period's end: 001 ends 180 seconds into
    // the day.
    return dayStart + index * kPeriodSeconds;
}

Colours ColoursOf(int number) {
    Colours c;
    c.green = number == 5 || (number % 2 == 1 && number >= 1 && number <= 9);
    c.red = number == 0 || (number % 2 == 0 && number >= 2 && number <= 8);
    c.violet = number == 0 || number == 5;
    return c;
}

std::int64_t DrawPrice(std::uint64_t seed, std::string_view category, std::int64_t close) {
    std::uint64_t h = SplitMix(seed);
    // Mixing after each byte makes their order count, and the cast keeps the result the same
    // whether char is signed or not.
    for (char c : category) h = SplitMix(h ^ static_cast<unsigned char>(c));
    h = SplitMix(h ^ static_cast<std::uint64_t>(close));
    return 20000 + static_cast<std::int64_t>(h % 20000);
}

std::int64_t RandomPrice(OutcomeRandom& random) {
    return std::uniform_int_distribution<std::int64_t>(20000, 39999)(random);
}

std::optional<Guess> ReadGuess(std::string_view type, std::int64_t number) {
    // A colour bet drops whatever number came with it and keeps -1.
    if (type == "G" || type == "V" || type == "R") return Guess{type[0], -1};
    if (type == "N" && number >= 0 && number <= 9) return Guess{'N', static_cast<int>(number)};
    return std::nullopt;
}

bool Wins(const Guess& guess, int drawn) {
    Colours colours = ColoursOf(drawn);
    switch (guess.type) {
        case 'G':
            return colours.green;
        case 'R':
            return colours.red;
        case 'V':
            return colours.violet;
        // Here the default is the number bet, while in Payout it is green and red.
        default:
            return guess.number == drawn;
    }
}

Stake StakeOf(std::int64_t contractMoney, std::int64_t contractCount) {
    Stake s;
    s.paid = contractMoney * contractCount * kMinorPerUnit;
    // The fee rounds down and the delivery is the remainder, so the two always add up to what was
    // paid: 3000 splits into 60 and 2940.
    s.fee = s.paid * 2 / 100;
    s.delivery = s.paid - s.fee;
    return s;
}

Minor Payout(const Guess& guess, Minor delivery) {
    switch (guess.type) {
        case 'V':
            // Multiplies before halving, so at most half a minor unit is lost: 2940 pays 13230.
            return delivery * 9 / 2;
        case 'N':
            return delivery * 9;
        default:
            return delivery * 2;
    }
}

}  // namespace devserver::zaziz

#pragma once
// The development server's RozadoVe book, as pure rules: the fixtures of each day in four leagues,
// the profit rate quoted for betting against every score, the simulated final score of a match
// and what an order against a score pays. Fixtures and quotes follow from the book's fixture seed; a
// final score is drawn from the outcomes' stream when the match kicks off, so no quote, id or
// fixture tells it.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "games/OutcomeRandom.h"
#include "wallet/Money.h"

namespace devserver::rozadove {

// A profit rate in tenths of a percent: 125 is 12.5 %.
using RateTenths = std::int64_t;

inline constexpr int kFullTimeGoals = 3;  // full-time scores 0-0 .. 3-3
inline constexpr int kHalfTimeGoals = 2;  // half-time scores 0-0 .. 2-2
inline constexpr int kFullTimeScores = (kFullTimeGoals + 1) * (kFullTimeGoals + 1);
inline constexpr int kHalfTimeScores = (kHalfTimeGoals + 1) * (kHalfTimeGoals + 1);
inline constexpr std::int64_t kSecondsPerDay = 86400;
// Kick-off to the final whistle, half-time break and stoppage included.
inline constexpr std::int64_t kMatchSeconds = 110 * 60;

struct Score {
    int home = 0;
    int away = 0;
    bool operator==(const Score&) const = default;
};

// "2-1"; ParseScore takes only what ScoreLabel writes, up to 99 goals a side.
std::string ScoreLabel(Score score);
std::optional<Score> ParseScore(std::string_view label);

// "FT" or "HT", the two markets of a match.
enum class Market { FullTime, HalfTime };
std::optional<Market> ParseMarket(std::string_view text);
const char* MarketCode(Market market);
int MaxGoals(Market market);
// Every quoted score of the market, by home goals and then away goals.
std::vector<Score> QuotedScores(Market market);

struct League {
    std::int64_t stageId;
    const char* name;
    std::array<const char*, 8> teams;
};
const std::vector<League>& Leagues();

// The goals each side is expected to score in a whole match, in whole thousandths of a goal.
inline constexpr double kGoalsScale = 1000;
struct Expectation {
    double home = 0;
    double away = 0;
};

struct Fixture {
    std::int64_t matchId = 0;
    std::int64_t stageId = 0;
    std::string home;
    std::string away;
    std::int64_t startTimestamp = 0;                     // Unix seconds
    std::array<RateTenths, kFullTimeScores> fullTime{};  // in QuotedScores order
    std::array<RateTenths, kHalfTimeScores> halfTime{};
    Expectation goals;  // what the quotes come from
};

// The matches kicking off on Unix day `day` (seconds / 86400), by kick-off time. Match ids are
// the day followed by two digits, so a day's matches keep their ids however often it is made.
std::vector<Fixture> FixturesOfDay(std::uint64_t seed, std::int64_t day);
// The expectation a fixture of FixturesOfDay quotes from.
Expectation GoalsExpected(std::uint64_t seed, std::int64_t matchId);
// Sets the expectation and the quotes of a fixture from its match id, as FixturesOfDay does.
void QuoteFixture(std::uint64_t seed, Fixture& fixture);
// FixturesOfDay numbers a day's matches from 1 and makes at most twelve; ids from this one on
// are free for matches added by hand.
inline constexpr int kFirstAddedMatch = 51;

struct FinalScore {
    Score fullTime;
    Score halfTime;
};
// The score a match ends on when no operator ends it first, drawn from the expectations of goals
// that its quotes come from.
FinalScore DrawScore(OutcomeRandom& random, Expectation goals);
// A half-time score that the full-time score can follow.
bool IsPossible(const FinalScore& score);

// A whole percentage with at most one decimal ("12.5", "12", "12.50"), as the client echoes the
// quote; anything else is empty.
std::optional<RateTenths> ParseRate(std::string_view text);
// The rate as the client reads it: an integer when whole, otherwise one decimal.
nlohmann::ordered_json RateJson(RateTenths rate);

// An order against a score wins when the match ends on any other score; it then returns the
// stake and the profit at its rate less the house's 5 %, cut to the minor unit, as the order
// detail estimates it. The fee is what the cut took from the profit at the rate.
bool OrderWins(Score against, Score actual);
struct Winnings {
    Minor profit = 0;
    Minor fee = 0;
    bool operator==(const Winnings&) const = default;
};
Winnings WinningsOf(Minor stake, RateTenths rate);

}  // namespace devserver::rozadove

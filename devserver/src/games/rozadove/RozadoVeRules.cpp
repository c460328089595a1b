/*
 * Builds a day's fixtures and quotes from a seed, draws match scores, parses scores and rates, and
 * works out payments. FixturesOfDay shuffles teams, picks kick-offs, sorts and numbers the
 * matches, then has QuoteFixture turn each match id into expected goals and those into rates.
 * Seeded draws go through Stream, which starts afresh for each purpose and id, so the same seed
 * gives the same day. DrawScore instead advances the caller's OutcomeRandom, so the order of its
 * calls decides the scores.
 */
#include "games/rozadove/RozadoVeRules.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace devserver::rozadove {

namespace {

// Kick-off times of the day in minutes after midnight (UTC).
constexpr int kKickOffMinutes[] = {12 * 60, 13 * 60 + 30, 15 * 60,      16 * 60 + 30, 18 * 60,
                                   19 * 60, 19 * 60 + 45, 20 * 60 + 30, 21 * 60};
// The share of the goals scored before half time.
constexpr double kFirstHalfShare = 0.45;
// What the book keeps of a fair price.
constexpr double kPayoutShare = 0.85;
// The share of the profit at the quoted rate a winning order is paid, in percent.
constexpr Minor kPaidPercent = 95;

// Uniform in (0, 1), the same on every standard library.
double UnitOf(std::uint64_t bits) {
    return (static_cast<double>(bits >> 11) + 0.5) * 0x1.0p-53;
}

// One independent stream per (seed, thing, purpose), whatever else was drawn before.
class Stream {
  public:
    // The purpose sits in the top byte, which day numbers and match ids don't reach, so purpose 1
    // for a match and purpose 2 for a day give different streams even where the two numbers are
    // equal.
    Stream(std::uint64_t seed, std::int64_t thing, std::uint64_t purpose)
        : _mEngine(
              Mix(Mix(seed ^ 0x9E3779B97F4A7C15ull) ^ static_cast<std::uint64_t>(thing) ^ (purpose << 56))) {}

    std::uint64_t Next() { return _mEngine(); }
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
    double Unit() { return UnitOf(Next()); }

  private:
    static std::uint64_t Mix(std::uint64_t x) {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    std::mt19937_64 _mEngine;
};

// The product of uniforms: enough for the small means of a football score.
int Poisson(OutcomeRandom& random, double mean) {
    // Counts how many further uniforms it takes to bring the product down to e^-mean. With mean
    // 0.69 the limit is about 0.50: draws 0.8, 0.7 and 0.6 give 0.8, 0.56 and 0.336, so the result
    // is 2. The number of draws used varies with the result, and 20 ends the loop at the latest.
    double limit = std::exp(-mean), product = UnitOf(random());
    int k = 0;
    while (product > limit && k < 20) {
        product *= UnitOf(random());
        ++k;
    }
    return k;
}

double PoissonChance(double mean, int k) {
    double p = std::exp(-mean);
    for (int i = 1; i <= k; ++i) p *= mean / i;
    return p;
}

RateTenths RateAgainst(double chance) {
    // Betting against a score wins with 1 - chance; the fair profit is chance / (1 - chance).
    double tenths = std::round(chance / (1 - chance) * kPayoutShare * 1000);
    // Chance 0.1 gives 0.1111 x 0.85 x 1000 = 94.4, rounded to 94, or 9.4 %. A very unlikely score
    // would round to 0, so the floor of one tenth keeps the quote a rate that ParseRate accepts.
    return std::max<RateTenths>(1, static_cast<RateTenths>(tenths));
}

// Writes without a bounds check, so N must match the number of scores QuotedScores gives, 16 or 9.
// The two sides' goals count as independent, which makes a score's chance a product.
template <std::size_t N>
void Quote(std::array<RateTenths, N>& rates, Market market, Expectation goals) {
    double share = market == Market::HalfTime ? kFirstHalfShare : 1.0;
    std::size_t i = 0;
    for (Score s : QuotedScores(market))
        rates[i++] = RateAgainst(PoissonChance(goals.home * share, s.home) *
                                 PoissonChance(goals.away * share, s.away));
}

}  // namespace

std::string ScoreLabel(Score score) {
    return std::to_string(score.home) + "-" + std::to_string(score.away);
}

std::optional<Score> ParseScore(std::string_view label) {
    auto goals = [](std::string_view text) -> std::optional<int> {
        if (text.empty() || text.size() > 2) return std::nullopt;
        if (text.size() == 2 && text[0] == '0') return std::nullopt;
        int value = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    auto dash = label.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto home = goals(label.substr(0, dash));
    auto away = goals(label.substr(dash + 1));
    if (!home || !away) return std::nullopt;
    return Score{*home, *away};
}

std::optional<Market> ParseMarket(std::string_view text) {
    if (text == "FT") return Market::FullTime;
    if (text == "HT") return Market::HalfTime;
    return std::nullopt;
}

const char* MarketCode(Market market) {
    return market == Market::FullTime ? "FT" : "HT";
}

int MaxGoals(Market market) {
    return market == Market::FullTime ? kFullTimeGoals : kHalfTimeGoals;
}

// A score's index is home x (MaxGoals + 1) + away, so 2-1 at full time is 9; the rate arrays rely
// on this order.
std::vector<Score> QuotedScores(Market market) {
    std::vector<Score> scores;
    for (int home = 0; home <= MaxGoals(market); ++home)
        for (int away = 0; away <= MaxGoals(market); ++away) scores.push_back({home, away});
    return scores;
}

// FixturesOfDay draws for the leagues in this order from one stream, so moving a league or adding
// one in front changes the fixtures of those after it.
const std::vector<League>& Leagues() {
    static const std::vector<League> leagues{
        {1,
         "Northern Premier",
         {"Harbor City", "Redmoor United", "Ashford Rovers", "Kingsbridge", "Millbrook Athletic", "Stonegate",
          "Westvale", "Blackwater Town"}},
        {2,
         "Liga Costeira",
         {"Porto Azul", "Atletico Serrano", "Vila do Mar", "Real Cascata", "Ribeira", "Uniao Costeira",
          "Esporte Lagoa", "Santa Brisa"}},
        {3,
         "Highland Cup",
         {"Glenrock", "Pinecrest", "Eagle Ridge", "Loch Farran", "Thornfield", "Cairnmoor", "Braeside",
          "Hollow Peak"}},
        {4,
         "Metro Championship",
         {"Central Sporting", "Riverside", "Union Park", "Old Quarter", "Eastport", "Grand Avenue",
          "Northside Dynamo", "Canal Street"}},
    };
    return leagues;
}

Expectation GoalsExpected(std::uint64_t seed, std::int64_t matchId) {
    Stream stream(seed, matchId, 1);
    // In thousandths of a goal, as the store keeps them for the draw at kick-off.
    double home = std::round((0.9 + 1.1 * stream.Unit()) * kGoalsScale) / kGoalsScale;
    double away = std::round((0.6 + 1.0 * stream.Unit()) * kGoalsScale) / kGoalsScale;
    return {home, away};
}

std::vector<Fixture> FixturesOfDay(std::uint64_t seed, std::int64_t day) {
    Stream stream(seed, day, 2);
    std::vector<Fixture> fixtures;
    for (const League& league : Leagues()) {
        std::array<std::size_t, 8> teams{0, 1, 2, 3, 4, 5, 6, 7};
        // A full shuffle; pairs are then taken from the front, so no team plays twice on a day.
        // Three matches at most use six of the eight.
        for (std::size_t i = teams.size() - 1; i > 0; --i) std::swap(teams[i], teams[stream.Below(i + 1)]);
        std::vector<int> slots(std::begin(kKickOffMinutes), std::end(kKickOffMinutes));
        std::size_t count = 2 + stream.Below(2);
        for (std::size_t m = 0; m < count; ++m) {
            std::size_t slot = stream.Below(slots.size());
            Fixture f;
            f.stageId = league.stageId;
            f.home = league.teams[teams[2 * m]];
            f.away = league.teams[teams[2 * m + 1]];
            f.startTimestamp = day * kSecondsPerDay + slots[slot] * 60;
            slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(slot));
            fixtures.push_back(std::move(f));
        }
    }
    // Ids follow this order, so equal kick-offs must keep their league order for the ids to come
    // out the same each time.
    std::stable_sort(fixtures.begin(), fixtures.end(),
                     [](const Fixture& a, const Fixture& b) { return a.startTimestamp < b.startTimestamp; });
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        // The third match of day 20000 gets 2000003. The id has to be set before QuoteFixture,
        // which seeds the goals from it.
        fixtures[i].matchId = day * 100 + static_cast<std::int64_t>(i) + 1;
        QuoteFixture(seed, fixtures[i]);
    }
    return fixtures;
}

void QuoteFixture(std::uint64_t seed, Fixture& fixture) {
    fixture.goals = GoalsExpected(seed, fixture.matchId);
    Quote(fixture.fullTime, Market::FullTime, fixture.goals);
    Quote(fixture.halfTime, Market::HalfTime, fixture.goals);
}

// The second half is drawn apart and added, so full time is never below half time, and the two
// means add up to the whole match's. The draws run home, away, home, away; another order would
// change replayed scores.
FinalScore DrawScore(OutcomeRandom& random, Expectation goals) {
    FinalScore score;
    score.halfTime.home = Poisson(random, goals.home * kFirstHalfShare);
    score.halfTime.away = Poisson(random, goals.away * kFirstHalfShare);
    score.fullTime.home = score.halfTime.home + Poisson(random, goals.home * (1 - kFirstHalfShare));
    score.fullTime.away = score.halfTime.away + Poisson(random, goals.away * (1 - kFirstHalfShare));
    return score;
}

bool IsPossible(const FinalScore& score) {
    return score.halfTime.home >= 0 && score.halfTime.away >= 0 &&
           score.halfTime.home <= score.fullTime.home && score.halfTime.away <= score.fullTime.away;
}

std::optional<RateTenths> ParseRate(std::string_view text) {
    RateTenths whole = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (i == 5) return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
    }
    if (i == 0) return std::nullopt;
    RateTenths tenth = 0;
    if (i < text.size()) {
        if (text[i] != '.' || i + 1 == text.size()) return std::nullopt;
        for (std::size_t d = i + 1; d < text.size(); ++d) {
            char c = text[d];
            if (c < '0' || c > '9') return std::nullopt;
            // The first decimal is the tenth and later ones must be 0: "12.50" gives 12 x 10 + 5 =
            // 125, "12.55" is refused.
            if (d == i + 1)
                tenth = c - '0';
            else if (c != '0')
                return std::nullopt;
        }
    }
    RateTenths rate = whole * 10 + tenth;
    if (rate <= 0) return std::nullopt;
    return rate;
}

nlohmann::ordered_json RateJson(RateTenths rate) {
    if (rate % 10 == 0) return rate / 10;
    return static_cast<double>(rate) / 10.0;
}

bool OrderWins(Score against, Score actual) {
    return !(against == actual);
}

Winnings WinningsOf(Minor stake, RateTenths rate) {
    // Rates are in tenths of a percent: stake x rate / 1000 is the profit at the rate.
    Minor atRate = stake * rate / 1000;
    // Worked from the full product, not from `atRate`, so the cut happens once: 1000 at 125 is 125
    // at the rate, a profit of 118.75 cut to 118, and a fee of 7.
    Minor profit = stake * rate * kPaidPercent / (1000 * 100);
    return {profit, atRate - profit};
}

}  // namespace devserver::rozadove

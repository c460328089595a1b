// The RozadoVe book's pure rules: the seeded fixtures and their quotes, the simulated scores and
// what an order pays.
#include <gtest/gtest.h>

#include <set>

#include "games/rozadove/RozadoVeRules.h"

namespace devserver::rozadove {
namespace {

// Counted in days from 1970-01-01: 20833 * 86,400 = 1,799,971,200 seconds, that day's midnight in
// UTC.
constexpr std::int64_t kDay = 20833;  // 2027-01-15

// Flattens the fixtures to one string of ids and team names, so that two days compare in one
// check. Kick-off times and quotes are not part of it, so a difference in those alone would go
// unnoticed.
std::string Describe(const std::vector<Fixture>& fixtures) {
    std::string text;
    for (const Fixture& f : fixtures) text += std::to_string(f.matchId) + " " + f.home + "-" + f.away + ";";
    return text;
}

TEST(RozadoVeRules, ADayOfFixturesFollowsFromTheSeedAlone) {
    auto first = FixturesOfDay(5, kDay);
    EXPECT_EQ(Describe(first), Describe(FixturesOfDay(5, kDay)));
    EXPECT_NE(Describe(first), Describe(FixturesOfDay(6, kDay)));
    // The match ids contain the day, so this differs even if both days drew the same teams.
    EXPECT_NE(Describe(first), Describe(FixturesOfDay(5, kDay + 1)));
}

TEST(RozadoVeRules, FixturesKickOffInTheirDayInOrderAndNoTeamPlaysTwice) {
    // Zero is among the seeds to show that it gives a full day like any other.
    for (std::uint64_t seed : {0ull, 1ull, 77ull}) {
        SCOPED_TRACE(seed);
        auto fixtures = FixturesOfDay(seed, kDay);
        // Two or three matches in each of the four leagues.
        ASSERT_GE(fixtures.size(), 8u);
        ASSERT_LE(fixtures.size(), 12u);
        std::set<std::string> teams;
        std::set<std::int64_t> stages;
        for (std::size_t i = 0; i < fixtures.size(); ++i) {
            const Fixture& f = fixtures[i];
            // The id is the day followed by a two-digit place counted from 1: the first match is
            // 2083301. With at most 12 matches the place never spills into the next day's ids.
            EXPECT_EQ(f.matchId, kDay * 100 + static_cast<std::int64_t>(i) + 1);
            // Whole division gives back the day, so a kick-off before its midnight or after its
            // end would fail.
            EXPECT_EQ(f.startTimestamp / kSecondsPerDay, kDay);
            if (i > 0) {
                // Equal times are allowed: matches may kick off together.
                EXPECT_LE(fixtures[i - 1].startTimestamp, f.startTimestamp);
            }
            // insert reports false for a name already in the set. Home and away sides of all
            // leagues share the one set, so a team may appear once in the whole day.
            EXPECT_TRUE(teams.insert(f.home).second) << f.home;
            EXPECT_TRUE(teams.insert(f.away).second) << f.away;
            stages.insert(f.stageId);
        }
        // As many different stages as leagues, so no league is left without a match.
        EXPECT_EQ(stages.size(), Leagues().size());
    }
}

TEST(RozadoVeRules, EveryScoreIsQuotedAndALikelierScorePaysMoreToBetAgainst) {
    auto scores = QuotedScores(Market::FullTime);
    // Zero to three goals a side make 4 * 4 scores, ordered by home and then away goals: the index
    // is home * 4 + away, so 1 is 0-1, 4 is 1-0, 5 is 1-1 and 15 is 3-3.
    ASSERT_EQ(scores.size(), 16u);
    EXPECT_EQ(ScoreLabel(scores[1]), "0-1");
    EXPECT_EQ(ScoreLabel(scores[4]), "1-0");
    // Half time stops at two goals a side: 3 * 3 scores with the index home * 3 + away, which puts
    // 2-2 last at 8.
    ASSERT_EQ(QuotedScores(Market::HalfTime).size(), 9u);
    EXPECT_EQ(ScoreLabel(QuotedScores(Market::HalfTime).back()), "2-2");

    for (const Fixture& f : FixturesOfDay(3, kDay)) {
        SCOPED_TRACE(f.matchId);
        for (RateTenths rate : f.fullTime) EXPECT_GT(rate, 0);
        for (RateTenths rate : f.halfTime) EXPECT_GT(rate, 0);
        // 1-1 is always likelier than 3-3 at these goal expectations; 0-0 likelier at half time
        // than 2-2.
        EXPECT_GT(f.fullTime[5], f.fullTime[15]);
        // The order pays when the score does not come up, so the likelier score carries the higher
        // rate.
        EXPECT_GT(f.halfTime[0], f.halfTime[8]);
    }
}

TEST(RozadoVeRules, SimulatedScoresFollowTheExpectationAndHalfTimeNeverExceedsFullTime) {
    // A fixed seed gives the same draws on every run, so the tolerances below cannot fail by
    // chance from one run to the next.
    auto random = OutcomeRandom::Seeded(9);
    constexpr int kDraws = 20000;
    const Expectation goals{1.8, 0.9};
    double home = 0, away = 0, homeAtHalfTime = 0;
    for (int i = 0; i < kDraws; ++i) {
        FinalScore score = DrawScore(random, goals);
        // Fatal, so a broken draw stops at its first index instead of reporting thousands of
        // failures.
        ASSERT_TRUE(IsPossible(score)) << i;
        home += score.fullTime.home;
        away += score.fullTime.away;
        homeAtHalfTime += score.halfTime.home;
    }
    // Means of 20,000 Poisson draws: within four standard errors (about 0.04 goals).
    EXPECT_NEAR(home / kDraws, 1.8, 0.04);
    EXPECT_NEAR(away / kDraws, 0.9, 0.03);
    // The first half has 45 % of the expected goals: 1.8 * 0.45 = 0.81. Four standard errors are 4
    // * sqrt(0.81 / 20000), about 0.025.
    EXPECT_NEAR(homeAtHalfTime / kDraws, 1.8 * 0.45, 0.03);
    // Full time is written first: a match that stood 2-0 at the break cannot end 1-0.
    EXPECT_FALSE(IsPossible({{1, 0}, {2, 0}}));
    // Both scores have two goals in total, yet the away side would fall from 2 to 1, so each side
    // has to be compared on its own.
    EXPECT_FALSE(IsPossible({{1, 1}, {0, 2}}));
}

TEST(RozadoVeRules, TheScoreIsNotAFunctionOfTheMatch) {
    // The same match drawn from two generators: the draw depends on the generator's state alone.
    auto first = OutcomeRandom::Seeded(1), second = OutcomeRandom::Seeded(2);
    // Both generators get the same expectation, so only their state can make the scores differ.
    const Expectation goals = GoalsExpected(0, kDay * 100 + 1);
    int differing = 0;
    for (int i = 0; i < 50; ++i)
        differing += !(DrawScore(first, goals).fullTime == DrawScore(second, goals).fullTime);
    // Low scores often coincide by chance, so the bound asks for just over a fifth of the 50 draws
    // to differ.
    EXPECT_GT(differing, 10);
}

TEST(RozadoVeRules, ScoresAndRatesAreReadOnlyInTheirOwnForm) {
    struct ScoreCase {
        const char* text;
        std::optional<Score> score;
    };
    // One or two digits a side pass and three do not. A leading zero, a space or a second dash is
    // refused, not repaired.
    for (const ScoreCase& c : std::vector<ScoreCase>{{"2-1", Score{2, 1}},
                                                     {"0-0", Score{0, 0}},
                                                     {"10-3", Score{10, 3}},
                                                     {"2:1", std::nullopt},
                                                     {"-1", std::nullopt},
                                                     {"1-", std::nullopt},
                                                     {"01-1", std::nullopt},
                                                     {"1-1-1", std::nullopt},
                                                     {" 1-1", std::nullopt},
                                                     {"100-1", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        auto parsed = ParseScore(c.text);
        // Fatal, because the comparison below dereferences both values once the parsed one is
        // present.
        ASSERT_EQ(parsed.has_value(), c.score.has_value());
        if (parsed) {
            EXPECT_EQ(*parsed, *c.score);
        }
    }

    struct RateCase {
        const char* text;
        std::optional<RateTenths> rate;
    };
    // The text is in percent and the result in tenths of a percent: 12.5 becomes 125. A second
    // decimal passes when it is zero (12.50) and fails in 12.55, which tenths cannot hold. Zero is
    // refused as well as a negative rate.
    for (const RateCase& c : std::vector<RateCase>{{"12.5", 125},
                                                   {"12", 120},
                                                   {"12.50", 125},
                                                   {"0.3", 3},
                                                   {"12.55", std::nullopt},
                                                   {"12.", std::nullopt},
                                                   {".5", std::nullopt},
                                                   {"12,5", std::nullopt},
                                                   {"1e2", std::nullopt},
                                                   {"-3", std::nullopt},
                                                   {"0", std::nullopt},
                                                   {"", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseRate(c.text), c.rate);
    }
    EXPECT_EQ(RateJson(125).dump(), "12.5");
    // A whole rate is written without a decimal point, as 12 and not 12.0.
    EXPECT_EQ(RateJson(120).dump(), "12");
}

TEST(RozadoVeRules, AnOrderWinsOnAnyOtherScoreAndIsPaidTheProfitLessFivePercentCutToTheMinorUnit) {
    EXPECT_TRUE(OrderWins({1, 0}, {2, 1}));
    EXPECT_FALSE(OrderWins({2, 1}, {2, 1}));
    // The mirrored score is a different score, so home and away goals may not be swapped in the
    // comparison.
    EXPECT_TRUE(OrderWins({1, 2}, {2, 1}));

    // The order detail's estimate: 18.8 % of 100 less 5 % is 17.86 (17.86 paid, 0.94 kept).
    struct Case {
        // Amounts are in minor units, and won holds the sum paid and then the sum kept.
        Minor stake;
        RateTenths rate;
        Winnings won;
    };
    // The profit is stake * rate / 1000, and 95 % of it is paid. For 10000 at 188 that is 1880, of
    // which 1786 is paid and 94 kept. Both sums are cut to whole units: 333 at 125 gives 41.625
    // and pays 39.54, so 39 is paid and 41 - 39 = 2 kept. At 999 and rate 1 the profit is 0.999,
    // so both are zero.
    for (const Case& c : std::vector<Case>{{10000, 188, {1786, 94}},
                                           {10000, 125, {1187, 63}},  // 11.875 is cut, not rounded
                                           {333, 125, {39, 2}},       // 41.625 at the rate, 39.54 paid
                                           {1000, 3, {2, 1}},
                                           {1000, 1, {0, 1}},
                                           {999, 1, {0, 0}},
                                           {5'000'000, 9999, {47'495'250, 2'499'750}}}) {
        SCOPED_TRACE(std::to_string(c.stake) + " at " + std::to_string(c.rate));
        EXPECT_EQ(WinningsOf(c.stake, c.rate), c.won);
    }
}

}  // namespace
}  // namespace devserver::rozadove

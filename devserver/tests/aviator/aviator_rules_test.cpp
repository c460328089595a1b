// The Aviator round's rules without a server: the crash point anyone can recompute, its
// distribution against the house edge, the round's steps, and which bets and cash-outs count.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <set>

#include "games/aviator/AviatorRound.h"
#include "games/aviator/CrashPoint.h"

namespace devserver::aviator {
namespace {

// SHA-512 written out again with the library's one-shot call, as a player's checker would.
std::string Sha512Hex(const std::string& text) {
    unsigned char hash[SHA512_DIGEST_LENGTH];
    SHA512(reinterpret_cast<const unsigned char*>(text.data()), text.size(), hash);
    std::string hex;
    char two[3];
    for (unsigned char byte : hash) {
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    return hex;
}

TEST(AviatorCrashPoint, TheFormulaOnTheHundredthsGrid) {
    constexpr std::uint64_t kRange = std::uint64_t{1} << 52;
    struct Case {
        std::uint64_t bits;
        std::int64_t hundredths;
    };
    const Case cases[] = {
        {0, 100},                                              // 0.97 is below one: the instant crash
        {kRange * 3 / 100, 100},                               // 0.97 / 0.97 = 1.00
        {kRange / 2, 194},                                     // 0.97 / 0.5
        {kRange * 3 / 4, 388},                                 // 0.97 / 0.25
        {kRange - kRange / 1000, 97000},                       // 0.97 / 0.001
        {kRange - 1, static_cast<std::int64_t>(97 * kRange)},  // the largest: 0.97 * 2^52 times 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(CrashHundredths(c.bits), c.hundredths);
    }
}

TEST(AviatorCrashPoint, TheDerivationIsThePublishedSteps) {
    const std::array<std::string, 3> seeds{"AAAAbbbbCCCCdddd1234", "x", ""};
    CrashDerivation d = DeriveCrash("server-seed", seeds);
    EXPECT_EQ(CrashInput("server-seed", seeds), "server-seed:AAAAbbbbCCCCdddd1234:x:");
    EXPECT_EQ(d.sha512hash, Sha512Hex("server-seed:AAAAbbbbCCCCdddd1234:x:"));
    EXPECT_EQ(d.hex, d.sha512hash.substr(0, 13));
    std::uint64_t bits = std::stoull(d.hex, nullptr, 16);
    EXPECT_EQ(d.decimal, std::to_string(bits));
    long double r = static_cast<long double>(bits) / 4503599627370496.0L;
    EXPECT_EQ(d.hundredths, std::max<std::int64_t>(100, static_cast<std::int64_t>(0.97L / (1 - r) * 100)));
    // Any seed moved changes the hash: the first three bettors' seeds all count.
    EXPECT_NE(DeriveCrash("server-seed", {"x", "AAAAbbbbCCCCdddd1234", ""}).sha512hash, d.sha512hash);
    EXPECT_EQ(SeedCommitment("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(AviatorCrashPoint, CoefficientTextsAreShortestNumbers) {
    for (auto [hundredths, text] : std::vector<std::pair<std::int64_t, std::string>>{
             {100, "1"}, {110, "1.1"}, {187, "1.87"}, {1005, "10.05"}, {97000, "970"}})
        EXPECT_EQ(CoefficientText(hundredths), text);
}

// Over many rounds with random server seeds and client seeds, the share of rounds that reach x
// is 0.97 / x, and a cash-out at 2x returns 97 % of the stakes. The tolerance is five standard
// errors of each estimate over 200,000 rounds: a formula off by one point of edge fails it.
TEST(AviatorCrashPoint, TheDistributionCarriesAThreePercentEdge) {
    constexpr int kRounds = 200'000;
    std::mt19937_64 random(20261224);
    auto seed = [&] { return std::to_string(random()); };
    const std::vector<double> thresholds{1.01, 1.5, 2, 5, 10, 100};
    std::vector<int> reached(thresholds.size());
    int instant = 0;
    double returned = 0;
    for (int i = 0; i < kRounds; ++i) {
        std::int64_t h = DeriveCrash(seed(), {seed(), seed(), seed()}).hundredths;
        instant += h == 100;
        for (std::size_t k = 0; k < thresholds.size(); ++k)
            reached[k] += h >= std::llround(thresholds[k] * 100);
        // A cash-out at 2x is paid when the flight got past 2x before the crash.
        returned += h > 200 ? 2.0 : 0.0;
    }
    for (std::size_t k = 0; k < thresholds.size(); ++k) {
        double expected = 0.97 / thresholds[k];
        double share = static_cast<double>(reached[k]) / kRounds;
        double tolerance = 5 * std::sqrt(expected * (1 - expected) / kRounds);
        EXPECT_NEAR(share, expected, tolerance) << "reaching " << thresholds[k] << "x";
    }
    // The instant crash: every h below 3 % of the range, and the 1.00 grid point itself.
    double instantShare = static_cast<double>(instant) / kRounds;
    EXPECT_NEAR(instantShare, 1 - 0.97 / 1.01, 5 * std::sqrt(0.04 * 0.96 / kRounds));
    // Paid at 2x when it gets past 2.00: reaching 2.01, 0.97 / 2.01 of the rounds.
    double expectedReturn = 2 * 0.97 / 2.01;
    EXPECT_NEAR(returned / kRounds, expectedReturn, 5 * 2 * std::sqrt(0.48 * 0.52 / kRounds));
}

// ---- the round ----

// A server seed whose crash point with no bettors is at least `atLeast` hundredths.
std::string SeedReaching(std::int64_t atLeast, std::int64_t below = 1'000'000) {
    for (int i = 0;; ++i) {
        std::string seed = "seed-" + std::to_string(i);
        std::int64_t h = DeriveCrash(seed, {"", "", ""}).hundredths;
        if (h >= atLeast && h < below) return seed;
    }
}

Bettor BettorOf(std::int64_t userId, Minor amount, std::int64_t autoCashOut = 0) {
    Bettor b;
    b.userId = userId;
    b.nickName = "p" + std::to_string(userId);
    b.amount = amount;
    b.autoCashOut = autoCashOut;
    return b;
}

TEST(AviatorRoundSteps, BettingTakeOffFlightAndFlyAway) {
    AviatorRound round(17'000'000'000, SeedReaching(300, 400));
    std::int64_t crash = DeriveCrash(round.ServerSeed(), {"", "", ""}).hundredths;
    std::vector<int> statuses;
    std::vector<CoefficientPush> pushes;
    int steps = 0;
    bool over = false;
    EXPECT_EQ(round.Status(), 10);
    while (!over && steps < 10'000) {
        Step step = round.Advance();
        ++steps;
        if (step.status) statuses.push_back(*step.status);
        if (step.coefficient) pushes.push_back(*step.coefficient);
        over = step.over;
        // Betting lasts twelve seconds: the take-off is on the 120th step.
        if (steps == 119) {
            EXPECT_TRUE(round.BettingOpen());
        }
        if (steps == 120) {
            EXPECT_TRUE(round.Flying());
        }
    }
    std::vector<int> expected{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 30, 31, 600};
    EXPECT_EQ(statuses, expected);
    ASSERT_GE(pushes.size(), 2u);
    EXPECT_EQ(pushes.front().hundredths, 100);
    std::set<std::string> tags;
    for (std::size_t i = 0; i + 1 < pushes.size(); ++i) {
        EXPECT_FALSE(pushes[i].flyEnd);
        EXPECT_LT(pushes[i].hundredths, crash);
        if (i) {
            EXPECT_GE(pushes[i].hundredths, pushes[i - 1].hundredths);
        }
        tags.insert(pushes[i].tag);
    }
    EXPECT_EQ(tags.size(), pushes.size() - 1) << "every push has a fresh tag";
    EXPECT_TRUE(pushes.back().flyEnd);
    EXPECT_EQ(pushes.back().hundredths, crash);
    // About ten pushes a second: 3x is about 9.6 s of flight.
    EXPECT_NEAR(static_cast<double>(pushes.size()), std::log(crash / 100.0) / 0.0115, 2);
    EXPECT_TRUE(round.Ended());
}

TEST(AviatorRoundSteps, AnInstantCrashFliesAwayAtTakeOff) {
    AviatorRound round(1, SeedReaching(100, 101));
    Step step;
    for (int i = 0; i < kBettingSteps; ++i) step = round.Advance();
    ASSERT_TRUE(step.coefficient);
    EXPECT_TRUE(step.coefficient->flyEnd);
    EXPECT_EQ(step.coefficient->hundredths, 100);
    EXPECT_EQ(step.status, kEndStatus);
}

TEST(AviatorRoundSteps, TheFirstThreeBettorsSeedTheCrash) {
    AviatorRound round(5, "server");
    for (int id = 1; id <= 4; ++id) {
        Bettor b = BettorOf(id, 100);
        b.seed = "seed" + std::to_string(id);
        ASSERT_EQ(round.PlaceBet(b), "");
    }
    for (int i = 0; i < kBettingSteps; ++i) round.Advance();
    ASSERT_TRUE(round.Crash());
    EXPECT_EQ(round.Crash()->sha512hash, DeriveCrash("server", {"seed1", "seed2", "seed3"}).sha512hash);
    ASSERT_EQ(round.SeedBettors().size(), 3u);
    EXPECT_EQ(round.SeedBettors()[2]->userId, 3);
}

TEST(AviatorRoundBets, OneBetPerPlayerInTheWindowOnly) {
    AviatorRound round(5, SeedReaching(300));
    EXPECT_EQ(round.PlaceBet(BettorOf(1, 500)), "");
    EXPECT_EQ(round.PlaceBet(BettorOf(1, 500)), "You have a bet in this round already");
    EXPECT_EQ(round.PlaceBet(BettorOf(2, 0)), "Invalid bet amount");
    EXPECT_TRUE(round.Advance().playersChanged);
    EXPECT_FALSE(round.Advance().playersChanged);
    for (int i = 2; i < kBettingSteps - 1; ++i) round.Advance();
    EXPECT_EQ(round.PlaceBet(BettorOf(3, 500)), "") << "the last tenth of status 21 still takes bets";
    round.Advance();  // take-off
    EXPECT_EQ(round.PlaceBet(BettorOf(4, 500)), "Betting is closed");
    EXPECT_EQ(round.Bettors().size(), 2u);
}

TEST(AviatorRoundCashOut, PaysAtTheTagsCoefficientOnlyInThisFlightBeforeTheCrash) {
    AviatorRound previous(4, SeedReaching(300));
    for (int i = 0; i <= kBettingSteps + 5; ++i) previous.Advance();
    std::string oldTag = previous.LastPush()->tag;

    AviatorRound round(5, SeedReaching(300, 400));
    for (std::int64_t id : {1, 2, 3, 4, 5}) ASSERT_EQ(round.PlaceBet(BettorOf(id, 1000)), "");
    EXPECT_EQ(round.CashOut(1, "5-0").refusal, "The plane has not taken off yet");
    for (int i = 0; i < kBettingSteps; ++i) round.Advance();
    std::string firstTag = round.LastPush()->tag;
    for (int i = 0; i < 40; ++i) round.Advance();  // four seconds of flight
    CoefficientPush now = *round.LastPush();
    ASSERT_FALSE(now.flyEnd);
    ASSERT_GT(now.hundredths, 150);

    struct Case {
        std::int64_t userId;
        std::optional<std::string> tag;
        std::string refusal;
        std::int64_t hundredths;
    };
    const Case cases[] = {
        {1, now.tag, "", now.hundredths},
        {1, now.tag, "You have cashed out already", 0},
        {2, firstTag, "", 100},  // an earlier tag of this flight pays its own, lower coefficient
        {3, std::nullopt, "No coefficient yet", 0},
        {3, oldTag, "This coefficient is not of this flight", 0},
        {3, "5-99999", "This coefficient is not of this flight", 0},  // a tag not pushed yet
        {9, now.tag, "You have no bet in this round", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.userId) + " " + c.tag.value_or("null"));
        CashOutResult result = round.CashOut(c.userId, c.tag);
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_EQ(result.hundredths, c.hundredths);
        if (c.refusal.empty()) {
            EXPECT_EQ(result.amount, 1000 * c.hundredths / 100);
        }
    }

    Step step;
    do step = round.Advance();
    while (!step.coefficient->flyEnd);
    EXPECT_EQ(round.CashOut(4, step.coefficient->tag).refusal, "The plane has flown away")
        << "the fly-away's own tag";
    EXPECT_EQ(round.CashOut(5, now.tag).refusal, "The plane has flown away")
        << "a tag from before, sent late";
    EXPECT_FALSE(round.BetOf(4)->CashedOut());
}

TEST(AviatorRoundCashOut, SimulatedPlayersLeaveAtTheirOwnCoefficient) {
    AviatorRound round(5, SeedReaching(300, 400));
    ASSERT_EQ(round.PlaceBet(BettorOf(1, 1000, 150)), "");
    ASSERT_EQ(round.PlaceBet(BettorOf(2, 1000, 50'000)), "");
    bool changed = false;
    Step step;
    do {
        step = round.Advance();
        changed |= round.Flying() && step.playersChanged;
    } while (!step.over);
    EXPECT_TRUE(changed);
    EXPECT_GE(round.BetOf(1)->cashHundredths, 150);
    EXPECT_LT(round.BetOf(1)->cashHundredths, 155);
    EXPECT_EQ(round.BetOf(1)->cashAmount, 1000 * round.BetOf(1)->cashHundredths / 100);
    EXPECT_FALSE(round.BetOf(2)->CashedOut());
}

}  // namespace
}  // namespace devserver::aviator

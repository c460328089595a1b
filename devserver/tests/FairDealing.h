#pragma once
// Checks a game's own draw against its rules over many seeded rounds: the outcomes counted against
// the chances the rules give (a chi-square test), and what the game's settlement pays per unit
// staked against what the paytable promises.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace devserver::test {

// Sanitized builds run the same draws, fewer of them, so that the suite still ends in time.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int kFairRounds = 20'000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr int kFairRounds = 20'000;
#else
inline constexpr int kFairRounds = 100'000;
#endif
#else
inline constexpr int kFairRounds = 100'000;
#endif

// The chi-square values that a fair draw exceeds with a chance of 0.001, by degrees of freedom
// (outcomes less one). The level is strict so that a seed change almost never fails a fair draw,
// yet a real bias does not hide: at 100,000 rounds a shift of one point in an outcome of chance
// 1/2 already gives about 40.
inline double ChiSquareCritical(std::size_t degrees) {
    static const double kCritical[] = {0,      10.828, 13.816, 16.266, 18.467, 20.515, 22.458,
                                       24.322, 26.124, 27.877, 29.588, 31.264, 32.909};
    return degrees < std::size(kCritical) ? kCritical[degrees] : 0;
}

// Outcomes counted over the rounds against the chances of the rules.
class OutcomeTally {
  public:
    // `what` names the tally in the test's record.
    OutcomeTally(std::string what, std::vector<std::string> names, std::vector<double> chances)
        : _mWhat(std::move(what)),
          _mNames(std::move(names)),
          _mChances(std::move(chances)),
          _mCounts(_mChances.size()) {}

    void Add(std::size_t outcome) {
        ++_mCounts.at(outcome);
        ++_mTotal;
    }
    double ChiSquare() const {
        double sum = 0;
        for (std::size_t i = 0; i < _mCounts.size(); ++i) {
            double expected = _mChances[i] * static_cast<double>(_mTotal);
            double d = static_cast<double>(_mCounts[i]) - expected;
            sum += d * d / expected;
        }
        return sum;
    }
    // Observed against expected counts, for the failure message and the record.
    std::string Table() const {
        std::ostringstream out;
        for (std::size_t i = 0; i < _mCounts.size(); ++i)
            out << _mNames[i] << ": " << _mCounts[i] << " / " << _mChances[i] * static_cast<double>(_mTotal)
                << "\n";
        return out.str();
    }
    // The rounds fit the rules at the 0.001 level.
    void ExpectFits(std::int64_t rounds = kFairRounds) const {
        double sum = 0;
        for (double p : _mChances) sum += p;
        EXPECT_NEAR(sum, 1.0, 1e-12) << "the chances of the rules add up to one";
        EXPECT_EQ(_mTotal, rounds);
        double chi = ChiSquare(), critical = ChiSquareCritical(_mCounts.size() - 1);
        ::testing::Test::RecordProperty("chi_square_" + _mWhat, std::to_string(chi));
        ::testing::Test::RecordProperty("outcomes_" + _mWhat, Table());
        EXPECT_LT(chi, critical) << Table();
    }

  private:
    std::string _mWhat;
    std::vector<std::string> _mNames;
    std::vector<double> _mChances;
    std::vector<std::int64_t> _mCounts;
    std::int64_t _mTotal = 0;
};

// A bet's return per unit staked (what comes back less the stake), round by round, against the
// paytable's expectation `mean` with the spread of one round's return `deviation`: the measured
// mean must lie within five standard errors, widened by `slack` where the paytable gives a range.
class ReturnTally {
  public:
    ReturnTally(std::string name, double mean, double deviation, double slack = 0)
        : _mName(std::move(name)), _mMean(mean), _mDeviation(deviation), _mSlack(slack) {}

    void Add(double returned) {
        _mSum += returned;
        ++_mRounds;
    }
    double Mean() const { return _mSum / static_cast<double>(_mRounds); }
    void ExpectMatchesPaytable() const {
        double tolerance = 5 * _mDeviation / std::sqrt(static_cast<double>(_mRounds)) + _mSlack;
        ::testing::Test::RecordProperty("edge_" + _mName, std::to_string(-Mean()));
        EXPECT_NEAR(Mean(), _mMean, tolerance)
            << _mName << ": house edge " << -Mean() << ", paytable " << -_mMean;
    }

  private:
    std::string _mName;
    double _mMean, _mDeviation, _mSlack;
    double _mSum = 0;
    std::int64_t _mRounds = 0;
};

// The mean and spread of a bet that returns `win` per unit with chance p, `push` (0) with chance
// q and loses the stake otherwise.
struct BetShape {
    double mean, deviation;
};
inline BetShape ShapeOf(double win, double p, double q = 0) {
    double lose = 1 - p - q;
    double mean = win * p - lose;
    double square = win * win * p + lose;
    return {mean, std::sqrt(square - mean * mean)};
}

}  // namespace devserver::test

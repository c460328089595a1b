#pragma once
// One Aviator round as pure rules, stepped a tenth of a second at a time: twelve seconds of
// betting (status 10 to 21, one a second), the take-off (status 30) with the crash point derived
// from the seeds of the first three bettors, the flight (status 31) with a coefficient and a fresh
// tag every step, the fly-away at the crash point (status 600) and three seconds of waiting.
// Stakes are amounts here; holding and paying them is the caller's.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "games/aviator/CrashPoint.h"
#include "wallet/Money.h"

namespace devserver::aviator {

inline constexpr int kStepsPerSecond = 10;
inline constexpr int kFirstBetStatus = 10;
inline constexpr int kLastBetStatus = 21;
inline constexpr int kTakeOffStatus = 30;
inline constexpr int kFlightStatus = 31;
inline constexpr int kEndStatus = 600;
inline constexpr int kBettingSteps = (kLastBetStatus - kFirstBetStatus + 1) * kStepsPerSecond;
inline constexpr int kWaitingSteps = 3 * kStepsPerSecond;

// The coefficient after `flightSteps` tenths of flight, in hundredths: 12.2 % growth a second,
// so 2x after about 6 s and 10x after about 20 s.
std::int64_t FlightHundredths(int flightSteps);

struct Bettor {
    std::int64_t userId = 0;
    std::string nickName;
    int avatarIndex = 1;
    Minor amount = 0;
    std::string seed;
    std::string serial;  // the client's serial the bet came with, if any
    bool simulated = false;
    std::int64_t autoCashOut = 0;     // simulated players: the coefficient they leave at (0: never)
    std::int64_t cashHundredths = 0;  // 0 while not cashed out
    Minor cashAmount = 0;             // the stake times the cash-out coefficient
    bool CashedOut() const { return cashHundredths != 0; }
};

struct CoefficientPush {
    std::string tag;
    std::int64_t hundredths = 100;
    bool flyEnd = false;
};

// What one step changed.
struct Step {
    std::optional<int> status;  // a new status
    std::optional<CoefficientPush> coefficient;
    bool playersChanged = false;  // a bet or a cash-out since the last step
    bool over = false;            // the waiting after the fly-away is done: start the next round
};

struct CashOutResult {
    std::string refusal;  // empty when paid
    std::int64_t hundredths = 0;
    Minor amount = 0;
};

class AviatorRound {
  public:
    // `period`: tenths of a second since the epoch at the round's start. The round starts at
    // status 10.
    AviatorRound(std::int64_t period, std::string serverSeed);

    std::int64_t Period() const { return _mPeriod; }
    int Status() const { return _mStatus; }
    const std::string& ServerSeed() const { return _mServerSeed; }
    bool BettingOpen() const { return _mStep < kBettingSteps; }
    bool Flying() const { return _mStep >= kBettingSteps && !_mEnded; }
    bool Ended() const { return _mEnded; }
    // The derivation of the crash point, known from the take-off on.
    const std::optional<CrashDerivation>& Crash() const { return _mCrash; }
    const std::vector<Bettor>& Bettors() const { return _mBettors; }
    // The first three bettors (fewer when fewer bet), whose seeds made the crash point.
    std::vector<const Bettor*> SeedBettors() const;
    // The coefficient pushed last, if any in this flight.
    const std::optional<CoefficientPush>& LastPush() const { return _mLastPush; }

    Step Advance();

    // Before the take-off: the crash point is `hundredths` instead of the seeds' (an outcome the
    // operator chose), and the round has no derivation to check.
    void ChooseCrash(std::int64_t hundredths) { _mChosenCrash = hundredths; }
    bool Chosen() const { return _mChosenCrash.has_value(); }

    // Refusal text, or empty when the bet is taken.
    std::string PlaceBet(Bettor bettor);
    const Bettor* BetOf(std::int64_t userId) const;
    // The real (not simulated) players with a bet in this flight.
    std::vector<std::int64_t> RealBettors() const;
    CashOutResult CashOut(std::int64_t userId, const std::optional<std::string>& tag);

  private:
    CashOutResult Pay(Bettor& bettor, std::int64_t hundredths);
    void TakeOff();

    std::int64_t _mPeriod;
    std::string _mServerSeed;
    int _mStep = 0;
    int _mStatus = kFirstBetStatus;
    bool _mEnded = false;
    int _mEndStep = 0;
    bool _mPlayersChanged = false;
    std::vector<Bettor> _mBettors;
    std::optional<CrashDerivation> _mCrash;
    std::optional<std::int64_t> _mChosenCrash;
    std::optional<CoefficientPush> _mLastPush;
    std::vector<std::pair<std::string, std::int64_t>> _mTags;  // this flight's tags and coefficients
};

}  // namespace devserver::aviator

/*
 * Plays one round as a state machine that Advance moves one step per call: betting with a status
 * each second, the take-off, a rising coefficient, the fly-away, then a wait until the round is
 * over. Bets and cash-outs come between steps and change the same list of bettors. The crash point
 * is fixed at the take-off. Nothing here locks, so the caller must keep calls from overlapping.
 */
#include "games/aviator/AviatorRound.h"

#include <cmath>

namespace devserver::aviator {

namespace {
constexpr double kGrowthPerStep = 0.0115;
}

std::int64_t FlightHundredths(int flightSteps) {
    // The small offset keeps exact powers (e^0 = 1.00) from flooring one hundredth low.
    return static_cast<std::int64_t>(std::floor(100.0 * std::exp(kGrowthPerStep * flightSteps) + 1e-9));
}

AviatorRound::AviatorRound(std::int64_t period, std::string serverSeed)
    : _mPeriod(period), _mServerSeed(std::move(serverSeed)) {}

std::vector<const Bettor*> AviatorRound::SeedBettors() const {
    std::vector<const Bettor*> first;
    for (const Bettor& bettor : _mBettors) {
        if (first.size() == 3) break;
        first.push_back(&bettor);
    }
    return first;
}

Step AviatorRound::Advance() {
    Step step;
    ++_mStep;
    if (_mEnded) {
        step.over = _mStep - _mEndStep >= kWaitingSteps;
    } else if (_mStep < kBettingSteps) {
        if (_mStep % kStepsPerSecond == 0)
            step.status = _mStatus = kFirstBetStatus + _mStep / kStepsPerSecond;
    } else {
        if (_mStep == kBettingSteps) {
            TakeOff();
            step.status = _mStatus = kTakeOffStatus;
        }
        int flight = _mStep - kBettingSteps;
        if (flight == kStepsPerSecond) step.status = _mStatus = kFlightStatus;
        // Flight step 60 gives 199 and step 61 gives 201, so a crash point of 200 is reached at
        // step 61 and pushed as 200, not 201.
        std::int64_t now = FlightHundredths(flight);
        CoefficientPush push{std::to_string(_mPeriod) + "-" + std::to_string(flight), now, false};
        if (now >= _mCrash->hundredths) {
            push.hundredths = _mCrash->hundredths;
            push.flyEnd = true;
            _mEnded = true;
            _mEndStep = _mStep;
            step.status = _mStatus = kEndStatus;
            _mTags.clear();
        } else {
            _mTags.emplace_back(push.tag, push.hundredths);
            // Pays this step's coefficient, not the target: a target of 159 is missed at 158 and
            // paid at 160, one step later.
            for (Bettor& bettor : _mBettors)
                if (bettor.autoCashOut && !bettor.CashedOut() && bettor.autoCashOut <= now) Pay(bettor, now);
        }
        _mLastPush = push;
        step.coefficient = push;
    }
    // Also reports the bets and cash-outs taken since the last step, then starts afresh.
    step.playersChanged = _mPlayersChanged;
    _mPlayersChanged = false;
    return step;
}

void AviatorRound::TakeOff() {
    if (_mChosenCrash) {
        _mCrash.emplace();  // no hash: nothing derived it
        _mCrash->hundredths = *_mChosenCrash;
        return;
    }
    std::array<std::string, 3> seeds;
    // With fewer than three bettors the missing seeds stay empty texts.
    auto first = SeedBettors();
    for (std::size_t i = 0; i < first.size(); ++i) seeds[i] = first[i]->seed;
    _mCrash = DeriveCrash(_mServerSeed, seeds);
}

std::string AviatorRound::PlaceBet(Bettor bettor) {
    if (!BettingOpen()) return "Betting is closed";
    if (bettor.amount <= 0) return "Invalid bet amount";
    if (BetOf(bettor.userId)) return "You have a bet in this round already";
    bettor.cashHundredths = 0;
    bettor.cashAmount = 0;
    _mBettors.push_back(std::move(bettor));
    _mPlayersChanged = true;
    return "";
}

const Bettor* AviatorRound::BetOf(std::int64_t userId) const {
    for (const Bettor& bettor : _mBettors)
        if (bettor.userId == userId) return &bettor;
    return nullptr;
}

std::vector<std::int64_t> AviatorRound::RealBettors() const {
    std::vector<std::int64_t> bettors;
    for (const Bettor& bettor : _mBettors)
        if (!bettor.simulated) bettors.push_back(bettor.userId);
    return bettors;
}

CashOutResult AviatorRound::CashOut(std::int64_t userId, const std::optional<std::string>& tag) {
    if (BettingOpen()) return {"The plane has not taken off yet"};
    if (_mEnded) return {"The plane has flown away"};
    Bettor* bettor = const_cast<Bettor*>(BetOf(userId));
    if (!bettor) return {"You have no bet in this round"};
    if (bettor->CashedOut()) return {"You have cashed out already"};
    if (!tag) return {"No coefficient yet"};
    // The tag sets the price: a cash-out naming 150 that arrives when the flight is at 160 pays
    // 150. The coefficient never falls during a flight, so an older tag cannot pay more than the
    // current one.
    for (auto& [known, hundredths] : _mTags)
        if (known == *tag) return Pay(*bettor, hundredths);
    return {"This coefficient is not of this flight"};
}

CashOutResult AviatorRound::Pay(Bettor& bettor, std::int64_t hundredths) {
    bettor.cashHundredths = hundredths;
    // Includes the stake, and the division drops any fraction: 1050 at 133 would be 1396.5 and
    // pays 1396.
    bettor.cashAmount = bettor.amount * hundredths / 100;
    _mPlayersChanged = true;
    return {"", hundredths, bettor.cashAmount};
}

}  // namespace devserver::aviator

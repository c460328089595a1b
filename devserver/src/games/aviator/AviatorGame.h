#pragma once
// The development server's Aviator game: one round after another on the server's clock, stepped
// ten times a second (AviatorRound holds the rules), six simulated players who bet and cash out,
// the players' stakes held in the store from the bet to the settlement, the round's messages on
// its socket. Its REST lists are AviatorRoutes'.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "games/AnsweredSerials.h"
#include "games/GameModule.h"
#include "games/OutcomeRandom.h"
#include "games/aviator/AviatorRound.h"
#include "http/Api.h"

namespace devserver::aviator {

class AviatorGame : public GameModule {
  public:
    static constexpr std::size_t kResultListLength = 60;
    static constexpr Minor kMinBet = 1 * kMinorPerUnit;
    static constexpr Minor kMaxBet = 10'000 * kMinorPerUnit;

    using MillisClock = std::function<std::int64_t()>;
    // `millis`: Unix milliseconds; the game clock when empty.
    explicit AviatorGame(Services& services, MillisClock millis = nullptr);
    ~AviatorGame() override;

    // Plays every tenth of a second from the last one played up to `nowMillis`.
    void Tick(std::int64_t nowMillis);
    void Tick(GameTime now) override { Tick(now.millis); }
    // Takes up the strip of results the store kept from the last run.
    void Start() override;
    // The round lists (AviatorRoutes).
    void AddRoutes(Router& router) override;

    void OnOpen(const std::shared_ptr<GameConnection>& connection) override;
    void OnMessage(const std::shared_ptr<GameConnection>& connection, int cmd, const Json& payload) override;
    void OnClose(const std::shared_ptr<GameConnection>& connection) override;

    // What a test needs to see of the round in progress.
    struct View {
        std::int64_t period = 0;
        int status = 0;
        std::optional<CoefficientPush> lastPush;
    };
    View Current();

    // Field `crash`: the next flight's crash point, 1.00 to 1000.00.
    Json ChooseOutcome(const FormFields& fields, const ChosenFor& whose) override;
    Json ChosenOutcomes() const override { return _mChosen.List(); }
    std::size_t ClearChosenOutcomes() override { return _mChosen.Clear(); }
    ChosenFields ChosenOutcomeFields() const override;

  private:
    struct SimPlayer {
        std::int64_t id;
        std::string nickName;
        int avatarIndex;
    };
    struct PendingSimBet {
        int step;
        Bettor bettor;
    };

    void PlayStep(std::int64_t tenth);
    void NewRound(std::int64_t tenth);
    void AbandonRound();
    void PlanSimulatedBets();
    void SettleLosses();
    void KeepRound();
    // The newest result of the strip, into the store.
    void KeepResult();

    // Answers a bet or a cash-out once per serial (`oddNo`): a serial seen in this round gets its
    // first answer again; a command without one is answered as it comes.
    void AnswerOnce(const std::shared_ptr<GameConnection>& connection, int cmd, int resultCmd,
                    const Json& payload);
    Json HandleBet(std::int64_t userId, const Json& payload);
    Json HandleCashOut(std::int64_t userId, const Json& payload);

    // With `mine`, the bet that player holds in the round, which only that player's copy carries.
    Json GroupInfo(std::optional<std::int64_t> mine = std::nullopt) const;
    Json PlayersJson() const;
    Json ResultsJson() const;
    void Broadcast(int cmd, const Json& payload);
    std::vector<std::shared_ptr<GameConnection>> LiveConnections();
    std::string NewServerSeed();
    std::string RandomSeed(std::size_t length);

    Services& _mServices;
    MillisClock _mMillis;
    std::mutex _mMutex;
    OutcomeRandom _mOutcomes;     // the server seeds, which make the crash points
    std::mt19937_64 _mSimRandom;  // the simulated players' bets and client seeds
    std::vector<std::weak_ptr<GameConnection>> _mConnections;
    std::unique_ptr<AviatorRound> _mRound;
    AnsweredSerials _mAnswered;  // the round's bets and cash-outs by serial
    std::int64_t _mLastTenth = 0;
    int _mStepInRound = 0;
    std::vector<SimPlayer> _mSims;
    std::vector<PendingSimBet> _mSimBets;
    std::vector<std::int64_t> _mResults;  // newest first, in hundredths
    ChosenQueue<std::int64_t> _mChosen;   // crash points, in hundredths
};

}  // namespace devserver::aviator

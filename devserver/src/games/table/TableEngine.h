#pragma once
// The live tables of the development server (ZO Roz, Zaruz Udo, Dodivu Zez) share one engine: a
// round every 30 seconds of the server's clock (rounds start at Unix seconds divisible by 30), a
// betting window, the result and the settlement at fixed seconds, simulated players, and for the
// tables with seats the six seats of which players may take four. Stakes are held in the store when
// a bet is accepted (Holds.h); the settlement writes one ledger row per player and round, so the
// wallet's records agree with the table. A bet's serial (`oddNo`) sent again in the same round gets
// the first answer back and takes nothing (AnsweredSerials.h). A connection that opens is sent the
// table info with the server's clock and the player's own stakes of the open round, so that a
// player back from a lost connection sees the round as the server has it. A game configures the
// engine and supplies its draw and its payouts.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "games/AnsweredSerials.h"
#include "games/GameModule.h"
#include "games/OutcomeRandom.h"
#include "http/Api.h"
#include "wallet/Money.h"

namespace devserver::table {

// The codes a table sends; 0 for a message the table does not have.
struct TableCodes {
    int tableInfo = 0, seatChanged = 0, sitDownResult = 0, betResult = 0, playersBetInfo = 0,
        lotteryResult = 0, profitLoss = 0, resultList = 0;
    int bet = 0, sitDown = 0;  // what clients send
};

// A game's table, written with designated initialisers (the members in this order).
struct TableConfig {
    Game game;  // whose stakes the table holds
    TableCodes codes{};
    std::vector<std::string> areas{};      // the keys bets carry, by area
    std::vector<std::string> totalKeys{};  // the keys of betTotal, by area
    // The seconds of the round: the betting window (both included), the result, the settlement and
    // the result list.
    int firstBetSecond = 0, lastBetSecond = 0;
    int resultSecond = 0, settleSecond = 0, resultListSecond = 0;
    bool seats = false;
    std::vector<Minor> capacity{};  // what each area may take a round; empty: no limit
    const char* winType = nullptr;
    const char* loseType = nullptr;
    std::vector<int> simulatedAreaWeights{};  // how simulated players spread their bets over the areas
};

// What a round pays one player for the stakes by area.
struct Outcome {
    Minor change = 0;
    bool win = false;
    bool refundA = false, refundB = false;
};

class TableEngine : public GameModule {
  public:
    static constexpr int kRoundSeconds = 30;
    static constexpr std::size_t kResultListLength = 60;
    static constexpr std::size_t kMaxSerialChars = AnsweredSerials::kMaxSerialChars;

    TableEngine(Services& services, TableConfig config);
    ~TableEngine() override;

    // Plays every second from the last one played up to `nowSeconds`.
    void Tick(std::int64_t nowSeconds);
    void Tick(GameTime now) override { Tick(now.Seconds()); }
    // Takes up the strip of results the store kept from the last run.
    void Start() override;

    void OnOpen(const std::shared_ptr<GameConnection>& connection) override;
    void OnMessage(const std::shared_ptr<GameConnection>& connection, int cmd, const Json& payload) override;
    void OnClose(const std::shared_ptr<GameConnection>& connection) override;

    std::string CurrentPeriod();

  protected:
    // The game's part, called with the table locked. The result message's own fields (the
    // engine adds periodInfo); none when the round has no result.
    virtual Json DrawResult() = 0;
    virtual Outcome Judge(const std::vector<Minor>& stakes) = 0;
    // The round's entry of the result list.
    virtual std::string ResultEntry() = 0;
    virtual void AddTableInfo(Json& info) { (void)info; }
    virtual void AddPlayersBetInfo(Json& info) { (void)info; }
    // After every outcome of the round is known, before the messages go out.
    virtual void OnSettled(const std::map<std::int64_t, Outcome>& outcomes) { (void)outcomes; }

    // The stream the round's draw comes from; nothing else is drawn from it.
    OutcomeRandom& Random() { return _mOutcomes; }
    // From DrawResult: this round plays the operator's chosen `outcome`, which its record keeps.
    void MarkChosen(const Json& outcome);
    // The real (not simulated) players who hold a stake in the round, for a chosen outcome that
    // waits for one.
    std::vector<std::int64_t> RealStakers();
    Minor CapacityLeft(std::size_t area) const { return _mCapacity[area]; }

  private:
    struct Seat {
        std::int64_t userId = 0;  // 0: empty
        bool simulated = false;
        int avatarIndex = 1;
        std::string nickName;
    };
    struct SimPlayer {
        std::int64_t id;
        std::string nickName;
        int avatarIndex;
        Minor balance;
    };

    void CatchUp(std::int64_t nowSeconds);
    void PlaySecond(std::int64_t t);
    void StartRound(std::int64_t t);
    void SimulatedBets();
    void BroadcastBets();
    void OpenResult();
    void Settle(std::int64_t t);
    void RotateSimulatedSeats();

    void HandleBet(const std::shared_ptr<GameConnection>& connection, const Json& payload);
    void HandleSitDown(const std::shared_ptr<GameConnection>& connection, const Json& payload);

    bool InWindow(std::int64_t second) const;
    // The table as a connection that opens sees it; with `mine`, that player's stakes in the open
    // round, which only that player's copy carries.
    Json TableInfo(std::optional<std::int64_t> mine = std::nullopt);
    Json SeatJson(std::size_t seat);
    Json DeskJson(const std::vector<std::size_t>& seats);
    Json BetTotalJson() const;
    Json StakesJson(const std::vector<Minor>& stakes) const;
    Json ResultListJson() const;
    void Broadcast(int cmd, const Json& payload);
    Minor SimBalance(std::int64_t id) const;
    SimPlayer* Sim(std::int64_t id);
    std::string FromOf(std::int64_t userId) const;
    void FreeSeatsOf(std::int64_t userId);
    bool Connected(std::int64_t userId);
    // The connections still open, forgetting those that are gone.
    std::vector<std::shared_ptr<GameConnection>> LiveConnections();
    Minor StakeTotal(std::int64_t userId) const;

    Services& _mServices;
    TableConfig _mConfig;
    std::mutex _mMutex;
    OutcomeRandom _mOutcomes;
    std::mt19937_64 _mSimRandom;  // the simulated players' bets: never the outcomes' stream
    // Held weakly: a connection holds the server's handler (this table), and a server that stops
    // drops its connections without closing them.
    std::vector<std::weak_ptr<GameConnection>> _mConnections;
    std::int64_t _mLastSecond = 0;
    std::string _mPeriod;
    std::map<std::int64_t, std::vector<Minor>> _mStakes;  // the round's accepted stakes by player and area
    AnsweredSerials _mAnswered;                           // the round's bets by serial
    std::vector<Minor> _mCapacity;
    Json _mPendingBets = Json::array();
    std::vector<Seat> _mSeats;
    std::vector<SimPlayer> _mSims;
    bool _mHasResult = false;
    std::vector<std::string> _mResults;  // newest first
    int _mRoundCount = 0;
};

}  // namespace devserver::table

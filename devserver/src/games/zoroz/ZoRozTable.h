#pragma once
// The development server's ZO Roz table: a round every 30 seconds of the server's clock (rounds
// start at Unix seconds divisible by 30), bets in round seconds 4 to 18, two cards at second 20,
// the settlement two seconds later, six simulated players and the four seats players may take.
// Stakes are held in the store when a bet is accepted (Holds.h); the settlement writes one ledger
// row per player and round, so the wallet's records agree with the table.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Api.h"
#include "GameHandler.h"
#include "Money.h"

namespace devserver::zoroz {

class ZoRozTable : public GameHandler {
  public:
    static constexpr int kRoundSeconds = 30;
    static constexpr int kFirstBetSecond = 4;
    static constexpr int kLastBetSecond = 18;
    static constexpr int kCardSecond = 20;
    static constexpr int kSettleSecond = 22;
    static constexpr std::size_t kResultListLength = 60;

    explicit ZoRozTable(Services& services);
    ~ZoRozTable() override;

    // The thread that moves the table along the server's clock; tests call Tick instead.
    void Start();
    void Stop();
    // Plays every second from the last one played up to `nowSeconds`.
    void Tick(std::int64_t nowSeconds);

    void OnOpen(const std::shared_ptr<GameConnection>& connection) override;
    void OnMessage(const std::shared_ptr<GameConnection>& connection, int cmd, const Json& payload) override;
    void OnClose(const std::shared_ptr<GameConnection>& connection) override;

    // For tests: the cards of the next rounds (Andar rank, Bahar rank), instead of random ones.
    void QueueCards(int andarRank, int baharRank);
    std::string CurrentPeriod();

  private:
    struct Stakes {
        std::array<Minor, 3> byArea{};  // A, B, T
        Minor Total() const { return byArea[0] + byArea[1] + byArea[2]; }
    };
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

    void PlaySecond(std::int64_t t);
    void StartRound(std::int64_t t);
    void SimulatedBets();
    void BroadcastBets();
    void OpenCards(std::int64_t t);
    void Settle(std::int64_t t);
    void RotateSimulatedSeats();

    void HandleBet(const std::shared_ptr<GameConnection>& connection, const Json& payload);
    void HandleSitDown(const std::shared_ptr<GameConnection>& connection, const Json& payload);

    Json TableInfo();
    Json SeatJson(std::size_t seat);
    Json DeskJson(const std::vector<std::size_t>& seats);
    Json CanBetJson() const;
    Json BetTotalJson() const;
    Json ResultListJson() const;
    void Broadcast(int cmd, const Json& payload);
    Minor SimBalance(std::int64_t id) const;
    SimPlayer* Sim(std::int64_t id);
    std::string FromOf(std::int64_t userId) const;
    void FreeSeatsOf(std::int64_t userId);
    bool Connected(std::int64_t userId);
    // The connections still open, forgetting those that are gone.
    std::vector<std::shared_ptr<GameConnection>> LiveConnections();

    Services& _mServices;
    std::mutex _mMutex;
    std::mt19937_64 _mRandom;
    // Held weakly: a connection holds the server's handler (this table), and a server that stops
    // drops its connections without closing them.
    std::vector<std::weak_ptr<GameConnection>> _mConnections;
    std::int64_t _mLastSecond = 0;
    std::int64_t _mRoundStart = 0;
    std::string _mPeriod;
    std::map<std::int64_t, Stakes> _mStakes;  // the round's accepted stakes by player (simulated too)
    std::array<Minor, 3> _mCapacity;          // what each area may still take this round
    Json _mPendingBets = Json::array();
    std::array<Seat, 6> _mSeats;
    std::vector<SimPlayer> _mSims;
    std::vector<std::pair<int, int>> _mQueuedCards;
    std::string _mOutcome;
    std::vector<std::string> _mResults;  // newest first
    Minor _mBankerBalance = 10'000'000 * kMinorPerUnit;
    int _mRoundCount = 0;

    std::thread _mThread;
    std::condition_variable _mWake;
    bool _mStopping = false;
};

}  // namespace devserver::zoroz

#pragma once
// The development server's ViduVo: matches players of one level at a table, fills the seats left
// after a few seconds with simulated players, escrows each player's stake when they join, and runs
// the match on the Ludo rules with the turn time-outs (a roll 5 seconds, a choice 10, then the
// server plays for the player). The winner is paid the pot less the house's share. A player who
// leaves before the match starts is refunded. One whose socket closes after keeps the seat for a
// grace time, in which the time-outs play for them and a return resumes the match; after it the
// server plays the seat to the end at a simulated player's pace, and the player is settled as any.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "games/GameModule.h"
#include "games/OutcomeRandom.h"
#include "games/viduvo/LudoGame.h"
#include "games/viduvo/ViduVoLevels.h"
#include "http/Api.h"

namespace devserver::viduvo {

// Every wait of a match, in milliseconds. Tests and the end-to-end run shorten them.
struct Timing {
    int rollMs = 5000;
    int chooseMs = 10000;
    int matchMs = 4000;  // until simulated players take the empty seats
    int startMs = 2000;  // from the start message to the first roll
    int thinkMs = 1200;  // a simulated player's roll or choice
    int stepMs = 600;    // one step of a piece's animation on the screens
    int diceMs = 1000;   // the dice's roll on the screens
    // How long a started match keeps the seat of a player whose socket closed. Not made faster:
    // it is how long a phone may take to come back.
    int graceMs = 30000;
    // Every turn's wait divided by `speed`.
    static Timing Faster(int speed);
};

class ViduVoTables : public GameModule {
  public:
    using MsClock = std::function<std::int64_t()>;

    // `clock`: milliseconds; the game clock when empty.
    ViduVoTables(Services& services, Timing timing = {}, MsClock clock = nullptr);
    ~ViduVoTables() override;

    // Refunds the stakes of matches that were cut off by a stop of the server.
    void Start() override { RefundCutOffMatches(); }
    // Runs the time-outs due by `nowMs`.
    void Tick(std::int64_t nowMs);
    void Tick(GameTime now) override { Tick(now.millis); }
    void AddRoutes(Router& router) override;
    // Refunds what earlier runs left escrowed ("LDGE"); Start calls it.
    void RefundCutOffMatches();
    // A refused token is told in the game's own message before the close.
    std::optional<std::pair<int, Json>> TokenRefusal(const std::string& reason) const override;

    void OnOpen(const std::shared_ptr<GameConnection>& connection) override;
    void OnMessage(const std::shared_ptr<GameConnection>& connection, int cmd, const Json& payload) override;
    void OnClose(const std::shared_ptr<GameConnection>& connection) override;

    // Whether the player is seated at a table that has not ended. Safe to call while holding the
    // store's lock (the REST route does).
    bool IsInTable(std::int64_t userId);
    // The tables not yet ended.
    std::size_t TableCount();
    // The dice of the next rolls, instead of random ones: chosen outcomes as the operator's form
    // queues them.
    void QueueDice(std::vector<int> values, const ChosenFor& whose = {});

    // Field `dice`: the next rolls, 1 to 6 each, apart by blanks or commas ("6" or "6 6 3"), for
    // whichever match rolls next.
    Json ChooseOutcome(const FormFields& fields, const ChosenFor& whose) override;
    Json ChosenOutcomes() const override { return _mChosen.List(); }
    std::size_t ClearChosenOutcomes() override { return _mChosen.Clear(); }
    ChosenFields ChosenOutcomeFields() const override;

  private:
    struct Seat {
        explicit Seat(Colour c) : colour(c) {}
        Seat(Colour c, std::int64_t user, bool sim, std::string nick, int avatar)
            : colour(c), userId(user), simulated(sim), nickName(std::move(nick)), avatarIndex(avatar) {}

        Colour colour;
        std::int64_t userId = 0;  // 0: empty
        bool simulated = false;
        std::string nickName;
        int avatarIndex = 1;
        std::optional<std::int64_t> awaySince;  // when the player's socket closed mid-match
        bool autoPlayed = false;                // the grace ran out: the server plays the seat
        bool ServerPlays() const { return simulated || autoPlayed; }
    };
    enum class Wait { Matching, Starting, Roll, Choose, Moving, Over };
    struct Table {
        Table(int tableId, const LevelConfig& config) : id(tableId), level(config) {}

        int id;
        LevelConfig level;
        std::vector<Seat> seats;
        std::unique_ptr<LudoGame> game;
        Wait wait = Wait::Matching;
        std::int64_t deadline = 0;  // when the wait ends on its own
        std::int64_t simAt = 0;     // when a simulated player to play acts (0: none)
        int rollNumber = 0;         // the roll waiting for a choice
        bool Started() const { return game != nullptr; }
    };

    void HandleFind(const std::shared_ptr<GameConnection>& connection, const Json& payload);
    void HandleRoll(const std::shared_ptr<GameConnection>& connection);
    void HandleChoose(const std::shared_ptr<GameConnection>& connection, const Json& payload);
    void Rejoin(Table& table, const std::shared_ptr<GameConnection>& connection);
    void JoinNewTable(const std::shared_ptr<GameConnection>& connection, const LevelConfig& level);

    void Advance(Table& table, std::int64_t now);
    void EndGraces(Table& table, std::int64_t now);
    void FillWithSimulated(Table& table);
    void StartMatch(Table& table, std::int64_t now);
    void AskRoll(Table& table, std::int64_t now);
    void PlayRoll(Table& table, std::int64_t now);
    void PlayChoice(Table& table, int piece, std::int64_t now);
    void AfterMoves(Table& table, const TurnStep& step, std::int64_t now);
    void Settle(Table& table, Colour winner);
    void LeaveBeforeStart(Table& table, std::int64_t userId);

    Json TableJson(const Table& table) const;
    Json ActionJson(const Table& table, const TurnStep& step) const;
    void Broadcast(const Table& table, int cmd, const Json& payload);
    void SendError(const std::shared_ptr<GameConnection>& connection, int cmd, const std::string& tag,
                   const std::string& msg);
    void RefuseAutoPlayed(const std::shared_ptr<GameConnection>& connection);
    Table* TableOf(std::int64_t userId);
    Seat* SeatOfUser(Table& table, std::int64_t userId);
    const Seat* SeatOf(const Table& table, Colour colour) const;
    bool IsConnected(std::int64_t userId) const;
    int NextDice(const Table& table);
    void SetSeated(std::int64_t userId, bool seated);
    void Escrow(std::int64_t userId, int tableId, Minor amount);
    void ReleaseEscrow(std::int64_t userId, int tableId, const char* type);

    Services& _mServices;
    Timing _mTiming;
    MsClock _mClock;
    std::mutex _mMutex;
    OutcomeRandom _mDice;
    ChosenQueue<int> _mChosen;
    int _mRolls = 0;  // every roll of every match, which names a chosen roll's record
    std::map<int, Table> _mTables;
    int _mNextTableId = 1;
    int _mNextSimulated = 0;
    // The player's latest connection; held weakly (a connection holds this handler).
    std::map<std::int64_t, std::weak_ptr<GameConnection>> _mConnections;
    // Read by the REST route, which holds the store's lock: a lock of its own, taken last.
    std::mutex _mSeatedMutex;
    std::set<std::int64_t> _mSeated;
};

// GET "/viduvo/level_configs?players_type_int=2|4".
void AddViduVoRoutes(Router& router, std::shared_ptr<ViduVoTables> tables);

}  // namespace devserver::viduvo

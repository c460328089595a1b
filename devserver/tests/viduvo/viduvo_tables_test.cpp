// The ViduVo tables as a player's connection sees them, on a manual clock, with the stakes in the
// player's ledger.
#include <algorithm>
#include <map>
#include <memory>

#include "ServerFixture.h"
#include "core/protocol/WsCommands.h"
#include "games/viduvo/ViduVoTables.h"
#include "wallet/Ledger.h"

namespace devserver::test {
namespace {

using viduvo::ViduVoTables;

// A connection that keeps what the tables send to it.
class FakeConnection : public GameConnection {
  public:
    explicit FakeConnection(std::int64_t userId) : _mUserId(userId) {}
    std::int64_t UserId() const override { return _mUserId; }
    void Send(int cmd, const Json& payload) override {
        std::lock_guard<std::mutex> guard(_mMutex);
        _mSent.emplace_back(cmd, payload);
    }
    void Close(const std::string&) override {}
    // Every message sent since the last call.
    std::vector<std::pair<int, Json>> Take() {
        std::lock_guard<std::mutex> guard(_mMutex);
        // Leaves an empty list behind, so a bare Take() is also the way to drop messages a test
        // does not care about.
        return std::exchange(_mSent, {});
    }

  private:
    std::int64_t _mUserId;
    std::mutex _mMutex;
    std::vector<std::pair<int, Json>> _mSent;
};

// Time moves only in Wait(), so time-outs are reached to the millisecond without sleeping. Tests
// mostly call the tables directly, as a socket would, and use HTTP for the rest; both reach the
// same tables object.
class ViduVoTablesTest : public ServerFixture {
  protected:
    void SetUp() override { Restart(0); }
    // A new server (and tables) with `seed`, 0 for none, and the demonstration player logged in.
    void Restart(std::uint64_t seed) {
        // The old tables were built on the old server's services, so the fixture drops its hold on
        // them before that server is replaced.
        tables.reset();
        StartServer([seed](Options& options) { options.seed = seed; },
                    [this](Server& s) {
                        // The clock reads `ms` through the fixture, so it goes on from its last
                        // value when a test restarts the server.
                        tables = std::make_shared<ViduVoTables>(s.services(), viduvo::Timing{},
                                                                [this] { return ms; });
                        s.SetGameHandler(Game::ViduVo, tables);
                        viduvo::AddViduVoRoutes(s.router(), tables);
                    });
        token = LoginDemo();
    }
    std::shared_ptr<FakeConnection> Open(const std::string& playerToken) {
        auto connection = std::make_shared<FakeConnection>(UserId(playerToken));
        tables->OnOpen(connection);
        return connection;
    }
    // By default asks for the two-player level 1 with its stake of 10, which costs 1000 in the
    // hundredths of the ledger. The values are Json so that tests can send wrong types.
    void Find(const std::shared_ptr<FakeConnection>& c, const Json& level = "1", const Json& amount = "10") {
        tables->OnMessage(
            c, WsClientMessageCmd::ViduVoFindGameTable,
            Json{{"levelConfigId", level}, {"levelJoinAmount", amount}, {"checkPoint", "noready"}});
    }
    // Runs a single Tick however long the wait, so a test that expects several steps in turn calls
    // this several times.
    void Wait(int milliseconds) {
        ms += milliseconds;
        tables->Tick(ms);
    }
    // The messages of one command among those sent since the last look.
    static std::vector<Json> Of(const std::vector<std::pair<int, Json>>& sent, int cmd) {
        // The input is usually a Take() passed straight in, which loses the messages of other
        // commands. A test that needs two commands from one batch keeps the batch first.
        std::vector<Json> found;
        for (auto& [c, payload] : sent)
            if (c == cmd) found.push_back(payload);
        return found;
    }
    // Newest first, so front() is the last change to the balance.
    std::vector<std::string> LedgerTypes() {
        std::vector<std::string> types;
        for (const Json& row : Ledger(token)) types.push_back(row["type"].get<std::string>());
        return types;
    }
    // A match against a simulated yellow that has reached red's first roll.
    std::shared_ptr<FakeConnection> StartedMatch() {
        // Two waits because they are two steps: after matchMs the empty seat is filled and the
        // start announced, after startMs red is asked to roll. The last Take() drops that request
        // too, so tests begin with red's roll already due.
        auto c = Open(token);
        Find(c);
        Wait(viduvo::Timing{}.matchMs);
        Wait(viduvo::Timing{}.startMs);
        c->Take();
        return c;
    }

    // Waits until `c` is asked for the roll of `colour`, and forgets what came before.
    void WaitForRoll(FakeConnection& c, const std::string& colour) {
        // Looks before it waits, so a request already sent counts. Gives up after 2000 × 100 ms,
        // or 200 seconds of the clock; the failure it then reports does not stop the calling test.
        for (int i = 0; i < 2000; ++i) {
            for (const Json& ask : Of(c.Take(), WsServerMessageCmd::ViduVoNeedsPlayerRoll))
                if (ask["rollColor"] == colour) return;
            Wait(100);
        }
        ADD_FAILURE() << "no roll of " << colour;
    }

    // The first `count` rolls of a new match, every turn played by the server.
    std::vector<int> Rolls(std::size_t count) {
        auto c = StartedMatch();
        std::vector<int> rolls;
        for (int turn = 0; turn < 2000 && rolls.size() < count; ++turn) {
            Wait(1'000);
            // The message for a move carries a rollNumber of 0, so only values above 0 are rolls.
            for (const Json& action : Of(c->Take(), WsServerMessageCmd::ViduVoPlayerAction))
                if (action.contains("rollNumber") && action["rollNumber"].get<int>() > 0)
                    rolls.push_back(action["rollNumber"].get<int>());
        }
        // The last batch may bring more than asked for. Taking the smaller size keeps resize from
        // padding a short list with zeros, so the caller's size check still sees the shortage.
        rolls.resize(std::min(rolls.size(), count));
        return rolls;
    }

    std::int64_t ms = 1'000'000;
    std::shared_ptr<ViduVoTables> tables;
    std::string token;
};

TEST_F(ViduVoTablesTest, LevelsAreListedPerTableSize) {
    for (const char* players : {"2", "4"}) {
        Reply reply = http().Get(std::string("/viduvo/level_configs?players_type_int=") + players, token);
        ASSERT_EQ(reply.Code(), 200) << reply.body;
        EXPECT_FALSE(reply.json["is_in_table"].get<bool>());
        ASSERT_EQ(reply.json["queryset"].size(), 3u);
        for (const Json& level : reply.json["queryset"])
            EXPECT_EQ(level["players_type"], std::string(players) == "2" ? "TWP" : "FP");
    }
    EXPECT_NE(http().Get("/viduvo/level_configs?players_type_int=3", token).Code(), 200);
    EXPECT_EQ(http().Get("/viduvo/level_configs?players_type_int=2").status, 401);
}

TEST_F(ViduVoTablesTest, JoiningEscrowsTheStakeAndSimulatedPlayersFillTheTable) {
    Minor before = Balance(token);
    auto c = Open(token);
    EXPECT_EQ(c->Take().front().first, WsServerMessageCmd::ViduVoWebSocketConnected);
    Find(c);
    auto joined = Of(c->Take(), WsServerMessageCmd::ViduVoPlayerJoin);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0]["table"]["status"], "wait");
    EXPECT_EQ(joined[0]["table"]["red_user_id"], std::to_string(UserId(token)));
    // An empty seat is left out of the table rather than sent as null.
    EXPECT_FALSE(joined[0]["table"].contains("yellow_user_id"));
    EXPECT_EQ(joined[0]["table"]["red_piece3"], 203);
    EXPECT_EQ(Balance(token), before - 1000);
    EXPECT_EQ(LedgerTypes().front(), "LDGJ");
    EXPECT_TRUE(
        http().Get("/viduvo/level_configs?players_type_int=2", token).json["is_in_table"].get<bool>());

    // One millisecond short of matchMs nothing is sent; the next one reaches it exactly, so the
    // limit itself already counts.
    Wait(viduvo::Timing{}.matchMs - 1);
    EXPECT_TRUE(c->Take().empty());
    Wait(1);
    auto start = Of(c->Take(), WsServerMessageCmd::ViduVoGameWillStart);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]["table"]["status"], "playing");
    EXPECT_TRUE(start[0]["table"].contains("yellow_user_id"));
    EXPECT_FALSE(start[0]["table"].contains("blue_user_id"));
    Wait(viduvo::Timing{}.startMs);
    auto roll = Of(c->Take(), WsServerMessageCmd::ViduVoNeedsPlayerRoll);
    ASSERT_EQ(roll.size(), 1u);
    EXPECT_EQ(roll[0]["rollColor"], "red");
}

TEST_F(ViduVoTablesTest, PlayersOfOneFourPlayerLevelShareATableAndSimulatedPlayersTakeTheRest) {
    std::string other = Register("+919800000002");
    std::int64_t otherId = UserId(other);
    {
        // A new account has no money, so it gets 10000 through the ledger. The block ends the lock
        // before the tables and HTTP calls that follow need the database.
        auto lock = server->services().db.Lock();
        PostTransaction(server->services().db, otherId, "HRE", 10000, 0);
    }
    auto first = Open(token);
    auto second = Open(other);
    Find(first, "11", "10");
    Find(second, "11", "10");
    auto joined = Of(first->Take(), WsServerMessageCmd::ViduVoPlayerJoin);
    ASSERT_EQ(joined.size(), 2u) << "the first player hears the second arrive";
    // The second to arrive at a four-player table sits at green, not yellow as at a table for two.
    EXPECT_EQ(joined[1]["table"]["green_user_id"], std::to_string(otherId));
    EXPECT_EQ(joined[1]["table"]["people_limit"], 4);
    Wait(viduvo::Timing{}.matchMs);
    auto start = Of(second->Take(), WsServerMessageCmd::ViduVoGameWillStart);
    ASSERT_EQ(start.size(), 1u);
    for (const char* colour : {"red", "green", "yellow", "blue"})
        EXPECT_TRUE(start[0]["table"].contains(std::string(colour) + "_user_id")) << colour;
    EXPECT_EQ(start[0]["table"]["red_user_id"], std::to_string(UserId(token)));
    EXPECT_EQ(Balance(other), 10000 - 1000);
}

TEST_F(ViduVoTablesTest, LeavingBeforeTheStartRefundsTheStakeAndAfterItDoesNot) {
    Minor before = Balance(token);
    auto c = Open(token);
    Find(c);
    c->Take();
    tables->OnClose(c);
    EXPECT_EQ(Balance(token), before);
    EXPECT_EQ(LedgerTypes()[0], "LDGE");
    EXPECT_FALSE(tables->IsInTable(UserId(token)));
    Wait(viduvo::Timing{}.matchMs);  // the table went with its last player: nothing starts
    EXPECT_TRUE(c->Take().empty());

    auto again = StartedMatch();
    tables->OnClose(again);
    EXPECT_EQ(Balance(token), before - 1000);
    EXPECT_TRUE(tables->IsInTable(UserId(token))) << "the match goes on and the player may come back";
    auto back = Open(token);
    Find(back, "2", "50");  // the level does not matter: the player returns to the running match
    auto sent = back->Take();
    auto joined = Of(sent, WsServerMessageCmd::ViduVoPlayerJoin);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0]["table"]["status"], "playing");
    // The clock has not moved since the match began, so red's turn is still open and the request
    // is repeated for the new connection.
    EXPECT_EQ(Of(sent, WsServerMessageCmd::ViduVoNeedsPlayerRoll).size(), 1u);
    // Still one stake of 1000 down: neither the 50 asked for nor a second 10 is taken on return.
    EXPECT_EQ(Balance(token), before - 1000);
}

// A player whose socket closed mid-match and who comes back within the grace plays the seat again:
// the server waits for the player's roll, as for any player present.
TEST_F(ViduVoTablesTest, AReturnWithinTheGraceResumesTheSeat) {
    const viduvo::Timing timing;
    auto c = StartedMatch();
    tables->OnClose(c);
    Wait(timing.graceMs - 1);  // the time-outs play red's turns meanwhile
    auto back = Open(token);
    Find(back);
    auto joined = Of(back->Take(), WsServerMessageCmd::ViduVoPlayerJoin);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0]["table"]["status"], "playing");
    EXPECT_EQ(joined[0]["table"]["red_is_online"], 1);
    EXPECT_EQ(joined[0]["table"]["red_user_id"], std::to_string(UserId(token)));

    // graceMs - 1 + 2 is one past the deadline. If the return had not cancelled it, the seat would
    // go to the server here.
    Wait(2);  // past the grace the closed socket started
    WaitForRoll(*back, "red");
    // thinkMs is how long the server takes over a seat it plays, so an action by now would mean
    // that it still has this one.
    Wait(timing.thinkMs);
    EXPECT_TRUE(Of(back->Take(), WsServerMessageCmd::ViduVoPlayerAction).empty())
        << "the server does not play a seat whose player is back";
    tables->OnMessage(back, WsClientMessageCmd::ViduVoPlayerRequestRoll, Json::object());
    auto rolled = Of(back->Take(), WsServerMessageCmd::ViduVoPlayerAction);
    ASSERT_EQ(rolled.size(), 1u);
    EXPECT_EQ(rolled[0]["rollColor"], "red");
    EXPECT_FALSE(rolled[0].contains("errorTag"));
}

// Past the grace the server plays the absent player's seat at a simulated player's pace to the end of
// the match, and settles the player as any other; a return after it only watches.
TEST_F(ViduVoTablesTest, AfterTheGraceTheServerPlaysTheSeatToTheEnd) {
    const viduvo::Timing timing;
    auto c = StartedMatch();
    tables->OnClose(c);
    Wait(timing.graceMs);
    EXPECT_TRUE(tables->IsInTable(UserId(token)));

    auto back = Open(token);
    Find(back);
    auto joined = Of(back->Take(), WsServerMessageCmd::ViduVoPlayerJoin);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0]["table"]["status"], "playing");
    EXPECT_EQ(joined[0]["table"]["red_is_online"], 0) << "the seat is the server's";
    WaitForRoll(*back, "red");
    Wait(timing.thinkMs);
    auto played = Of(back->Take(), WsServerMessageCmd::ViduVoPlayerAction);
    ASSERT_FALSE(played.empty()) << "played without waiting out the time-out";
    EXPECT_EQ(played[0]["rollColor"], "red");
    WaitForRoll(*back, "red");
    tables->OnMessage(back, WsClientMessageCmd::ViduVoPlayerRequestRoll, Json::object());
    // The returned player may watch, but a roll asked for is refused even on red's own turn.
    EXPECT_EQ(Of(back->Take(), WsServerMessageCmd::ViduVoPlayerAction).at(0)["errorTag"], "played_by_server");

    std::vector<Json> wins;
    // Ends at the first win; the 20000 rounds are only a bound, so that a match that never
    // finishes fails instead of hanging.
    for (int i = 0; i < 20000 && wins.empty(); ++i) {
        Wait(timing.thinkMs);
        wins = Of(back->Take(), WsServerMessageCmd::ViduVoPlayerWin);
    }
    ASSERT_EQ(wins.size(), 1u) << "the match never ended";
    bool won = wins[0]["winnerUserId"] == std::to_string(UserId(token));
    // Either side may win, as the dice are not fixed. Two stakes of 1000 make a pot of 2000, of
    // which 1800 is paid after the fee: 100000 - 1000 + 1800 = 100800 for a win, 99000 for a loss.
    EXPECT_EQ(Balance(token), won ? 100000 - 1000 + 1800 : 100000 - 1000);
    EXPECT_EQ(LedgerTypes().front(), won ? "LDGW" : "LDGJ");
    // A change to the balance without a matching ledger row would make the two differ.
    EXPECT_EQ(LedgerSum(token), Balance(token));
    EXPECT_FALSE(tables->IsInTable(UserId(token)));
}

TEST_F(ViduVoTablesTest, AFindTheServerCannotHonourIsRefusedWithAReason) {
    std::string poor = Register("+919800000001");
    struct Case {
        std::string who;
        Json level, amount;
        const char* tag;
    };
    // The level may come as text or number, since the 1 of the last case gets as far as the
    // balance check; the amount must be the text of the level's own stake, so "5" and the number
    // 10 are both refused. Each refusal is still answered as a join, with an errorTag.
    for (const Case& c :
         {Case{token, "99", "10", "unknown_level"}, Case{token, Json::array(), "10", "unknown_level"},
          Case{token, "1", "5", "stake_changed"}, Case{token, "1", 10, "stake_changed"},
          Case{poor, 1, "10", "insufficient_balance"}}) {
        auto connection = Open(c.who);
        Find(connection, c.level, c.amount);
        auto joined = Of(connection->Take(), WsServerMessageCmd::ViduVoPlayerJoin);
        ASSERT_EQ(joined.size(), 1u) << c.tag;
        EXPECT_EQ(joined[0]["errorTag"], c.tag);
        EXPECT_FALSE(joined[0]["msg"].get<std::string>().empty());
        EXPECT_FALSE(tables->IsInTable(connection->UserId()));
    }
    EXPECT_EQ(Balance(token), 100000);
    EXPECT_EQ(Balance(poor), 0);
}

TEST_F(ViduVoTablesTest, ATimedOutTurnIsPlayedForThePlayer) {
    auto c = StartedMatch();
    // A 6 lets any of the four pieces out, so there is a choice to wait for.
    tables->QueueDice({6});
    Wait(viduvo::Timing{}.rollMs - 1);
    EXPECT_TRUE(c->Take().empty());
    Wait(1);
    auto rolled = Of(c->Take(), WsServerMessageCmd::ViduVoPlayerAction);
    ASSERT_EQ(rolled.size(), 1u);
    EXPECT_EQ(rolled[0]["rollColor"], "red");
    EXPECT_EQ(rolled[0]["rollNumber"], 6);
    EXPECT_TRUE(rolled[0]["needsChoose"].get<bool>());
    EXPECT_EQ(rolled[0]["canChoosePieces"], Json::array({1, 2, 3, 4}));

    Wait(viduvo::Timing{}.chooseMs);
    auto moved = Of(c->Take(), WsServerMessageCmd::ViduVoPlayerAction);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]["rollNumber"], 0);
    EXPECT_FALSE(moved[0]["needsChoose"].get<bool>());
    ASSERT_EQ(moved[0]["actions"].size(), 1u);
    EXPECT_EQ(moved[0]["actions"][0]["steps"], Json::array({1}));
    // Which piece the server picks is left open, so the field name is built from the number in the
    // message: pieceNumber 2 gives red_piece2.
    EXPECT_EQ(moved[0]["table"]["red_piece" + moved[0]["actions"][0]["pieceNumber"].dump()], 1);
}

TEST_F(ViduVoTablesTest, ChosenDiceAreTheNextRollsOnlyAndEachIsRecorded) {
    auto c = StartedMatch();
    // The text is parsed, and the answer gives back the dice as numbers in the order they will
    // fall.
    EXPECT_EQ(tables->ChooseOutcome({{"dice", "6, 3"}}, {}), (Json{{"dice", {6, 3}}}));
    std::vector<int> rolls;
    for (int turn = 0; turn < 200 && rolls.size() < 3; ++turn) {
        Wait(1'000);
        for (const Json& action : Of(c->Take(), WsServerMessageCmd::ViduVoPlayerAction))
            if (action.contains("rollNumber") && action["rollNumber"].get<int>() > 0)
                rolls.push_back(action["rollNumber"].get<int>());
    }
    ASSERT_GE(rolls.size(), 3u);
    EXPECT_EQ(rolls[0], 6);
    EXPECT_EQ(rolls[1], 3);
    EXPECT_EQ(tables->ChosenOutcomes(), Json::array());
    auto lock = server->services().db.Lock();
    Json played = ChosenRounds(server->services().db, Game::ViduVo, 10);
    ASSERT_EQ(played.size(), 2u) << "the third roll is the dice's own";
    // The rounds come newest first, so index 1 is the first roll, the 6, and index 0 the 3.
    EXPECT_EQ(played[1]["chosen"], (Json{{"dice", 6}}));
}

TEST_F(ViduVoTablesTest, DiceOfServersStartedTogetherDifferUnlessSeeded) {
    struct Case {
        std::uint64_t first, second;
        bool alike;
    } cases[] = {{0, 0, false}, {3, 3, true}, {3, 4, false}};
    // A seed of 0 means none. Twenty fair rolls agree by chance about once in 6^20, or 3.7 ×
    // 10^15, so equal lists without a common seed point to shared dice.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " and " + std::to_string(c.second));
        Restart(c.first);
        std::vector<int> first = Rolls(20);
        Restart(c.second);
        std::vector<int> second = Rolls(20);
        ASSERT_EQ(first.size(), 20u);
        ASSERT_EQ(second.size(), 20u);
        // The clock runs on between the two servers, so equal seeds must give equal rolls whatever
        // the time.
        EXPECT_EQ(first == second, c.alike);
    }
}

TEST_F(ViduVoTablesTest, OnlyThePlayerWhoseTurnItIsRollsAndChoosesAPieceTheRollMoves) {
    auto c = StartedMatch();
    auto choose = [&](const Json& piece) {
        tables->OnMessage(c, WsClientMessageCmd::ViduVoChoosePieceMove, Json{{"pieceNumber", piece}});
        return Of(c->Take(), WsServerMessageCmd::ViduVoPlayerAction);
    };
    EXPECT_EQ(choose(1).at(0)["errorTag"], "not_your_turn") << "no roll yet";
    tables->QueueDice({6, 2});
    tables->OnMessage(c, WsClientMessageCmd::ViduVoPlayerRequestRoll, Json::object());
    EXPECT_TRUE(Of(c->Take(), WsServerMessageCmd::ViduVoPlayerAction).at(0)["needsChoose"].get<bool>());
    // Below the range, above it, a number sent as text, and null. None of them uses up the choice:
    // the clock stands still and choose(2) is accepted right after.
    for (const Json& bad : {Json(0), Json(5), Json("2"), Json(nullptr)})
        EXPECT_EQ(choose(bad).at(0)["errorTag"], "bad_piece") << bad.dump();
    auto moved = choose(2);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]["actions"][0]["pieceNumber"], 2);
    EXPECT_EQ(moved[0]["table"]["red_piece2"], 1);

    Wait(60'000);  // the six rolls again
    EXPECT_EQ(Of(c->Take(), WsServerMessageCmd::ViduVoNeedsPlayerRoll).at(0)["rollColor"], "red");
    Wait(60'000);  // red, with one piece out, moves it without a choice
    auto again = Of(c->Take(), WsServerMessageCmd::ViduVoPlayerAction);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["rollColor"], "red");
    // The queued 2 takes the piece from 1 over 2 to 3.
    EXPECT_EQ(again[0]["actions"][0]["steps"], Json::array({2, 3}));
    Wait(60'000);
    auto yellowTurn = c->Take();
    ASSERT_EQ(Of(yellowTurn, WsServerMessageCmd::ViduVoNeedsPlayerRoll).at(0)["rollColor"], "yellow");
    tables->OnMessage(c, WsClientMessageCmd::ViduVoPlayerRequestRoll, Json::object());
    EXPECT_EQ(Of(c->Take(), WsServerMessageCmd::ViduVoPlayerAction).at(0)["errorTag"], "not_your_turn");
}

TEST_F(ViduVoTablesTest, TheWinnerIsPaidThePotLessTheFeeAndTheTableEnds) {
    auto c = StartedMatch();
    std::vector<Json> wins;
    for (int i = 0; i < 20000 && wins.empty(); ++i) {
        Wait(11'000);
        wins = Of(c->Take(), WsServerMessageCmd::ViduVoPlayerWin);
    }
    ASSERT_EQ(wins.size(), 1u) << "no winner after many turns";
    bool won = wins[0]["winnerUserId"] == std::to_string(UserId(token));
    // The message states the amount paid to the winner, whoever that is: the pot of 2000 less the
    // fee of 200.
    EXPECT_EQ(AsMinor(wins[0]["winAmount"]), 1800);
    EXPECT_EQ(Balance(token), won ? 100000 - 1000 + 1800 : 100000 - 1000);
    EXPECT_EQ(LedgerTypes().front(), won ? "LDGW" : "LDGJ");
    EXPECT_EQ(LedgerSum(token), Balance(token));
    EXPECT_FALSE(tables->IsInTable(UserId(token)));
}

TEST_F(ViduVoTablesTest, AStakeLeftEscrowedByAStoppedServerIsRefunded) {
    auto c = StartedMatch();
    // Only the tables object is new; the server and its database stay, so the stake is still
    // recorded there though no table in memory knows of the match.
    tables = std::make_shared<ViduVoTables>(server->services());  // the matches are gone with the old one
    tables->RefundCutOffMatches();
    EXPECT_EQ(Balance(token), 100000);
    EXPECT_EQ(LedgerTypes().front(), "LDGE");
    // The second call must find the stake already settled, or the balance would rise to 101000.
    tables->RefundCutOffMatches();
    EXPECT_EQ(Balance(token), 100000) << "refunded once";
}

}  // namespace
}  // namespace devserver::test

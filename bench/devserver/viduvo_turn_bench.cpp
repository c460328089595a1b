// The development server's cost of a ViduVo turn with 100 tables running: each tick moves every
// table one step on (the call to roll, the roll with its moves, the next call), through the rules,
// the table objects and the envelopes each player's connection would be sent.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

#include "core/protocol/WsCommands.h"
#include "core/protocol/WsEnvelope.h"
#include "games/viduvo/ViduVoTables.h"
#include "store/Schema.h"
#include "wallet/Ledger.h"

namespace {

using namespace devserver;

constexpr int kTables = 100;

// A connection that encodes what it is sent, as the socket would, and drops it.
class EncodingConnection : public GameConnection {
  public:
    explicit EncodingConnection(std::int64_t userId) : _mUserId(userId) {}
    std::int64_t UserId() const override { return _mUserId; }
    void Send(int cmd, const nlohmann::ordered_json& payload) override {
        bytes += protocol::BuildEnvelope(cmd, payload).size();
        ++messages;
    }
    void Close(const std::string&) override {}

    static inline std::atomic<std::size_t> bytes{0}, messages{0};

  private:
    std::int64_t _mUserId;
};

struct Hall {
    Hall() {
        options.dbPath = ":memory:";
        options.seed = 1;
        services.reset(new Services{options,
                                    Database(":memory:"),
                                    [] { return std::int64_t{1'800'000'000}; },
                                    [](const std::string&) {},
                                    "",
                                    {}});
        PrepareDatabase(*services);
        tables = std::make_shared<viduvo::ViduVoTables>(*services, viduvo::Timing{}, [this] { return now; });
        // Two players a table, so that every table starts full at once.
        for (int i = 0; i < 2 * kTables; ++i) {
            Database& db = services->db;
            db.Execute(
                "INSERT INTO users(mobile, password_hash, payment_hash, nick_name, invite_code, "
                "create_timestamp) "
                "VALUES (?, '', '', ?, ?, 0)",
                "+91900000" + std::to_string(1000 + i), "Player" + std::to_string(i),
                "B" + std::to_string(i));
            std::int64_t id = db.LastInsertId();
            PostTransaction(db, id, "HRE", 100000, 0);
            auto connection = std::make_shared<EncodingConnection>(id);
            connections.push_back(connection);
            tables->OnOpen(connection);
            tables->OnMessage(connection, WsClientMessageCmd::ViduVoFindGameTable,
                              {{"levelConfigId", "1"}, {"levelJoinAmount", "10"}, {"checkPoint", "noready"}});
        }
    }
    // Far enough on that every table's wait is over.
    void Step() {
        now += 60'000;
        tables->Tick(now);
    }

    Options options;
    std::unique_ptr<Services> services;
    std::shared_ptr<viduvo::ViduVoTables> tables;
    std::vector<std::shared_ptr<EncodingConnection>> connections;
    std::int64_t now = 1'000'000;
};

void BM_ViduVoStepAt100Tables(benchmark::State& state) {
    Hall hall;
    hall.Step();  // every table at its first call to roll
    std::size_t messages = EncodingConnection::messages;
    for (auto _ : state) hall.Step();
    double steps = static_cast<double>(state.iterations());
    state.counters["tables"] = static_cast<double>(hall.tables->TableCount());
    state.counters["messages/step"] = static_cast<double>(EncodingConnection::messages - messages) / steps;
}
// 40 steps: about 16 turns a table, well before any match can end.
BENCHMARK(BM_ViduVoStepAt100Tables)->Unit(benchmark::kMicrosecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();

// The development server's cost of one Aviator flight step, a coefficient pushed to 200
// connected players, each turned into its envelope text the way a socket session does.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

#include "Server.h"
#include "core/protocol/WsEnvelope.h"
#include "games/aviator/AviatorGame.h"

namespace {

using namespace devserver;

constexpr int kConnections = 200;

// A socket session without the socket: the envelope text is built and counted.
class EnvelopeConnection : public GameConnection {
  public:
    explicit EnvelopeConnection(std::int64_t userId) : _mUserId(userId) {}
    std::int64_t UserId() const override { return _mUserId; }
    void Send(int cmd, const nlohmann::ordered_json& payload) override {
        bytes += protocol::BuildEnvelope(cmd, payload).size();
        ++frames;
    }
    void Close(const std::string&) override {}
    std::size_t bytes = 0, frames = 0;

  private:
    std::int64_t _mUserId;
};

void BM_AviatorCoefficientPushTo200(benchmark::State& state) {
    Options options;
    options.dbPath = ":memory:";
    options.httpPort = 0;
    options.wsPort = 0;
    options.threads = 1;
    options.hashIterations = 1000;
    std::atomic<std::int64_t> millis{1'800'000'000'000};
    Server server({options, [&] { return millis.load() / 1000; }, [](const std::string&) {}});
    auto game = std::make_shared<aviator::AviatorGame>(server.services(), [&] { return millis.load(); });
    server.SetGameHandler(Game::Aviator, game);
    server.Start();
    std::vector<std::shared_ptr<EnvelopeConnection>> connections;
    for (int i = 0; i < kConnections; ++i) {
        connections.push_back(std::make_shared<EnvelopeConnection>(1000 + i));
        game->OnOpen(connections.back());
    }
    std::size_t frames = 0, steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Into the flight of a round long enough to push a coefficient every step.
        while (game->Current().status < aviator::kTakeOffStatus || !game->Current().lastPush ||
               game->Current().lastPush->flyEnd) {
            millis += 100;
            game->Tick(millis);
        }
        std::size_t before = connections[0]->frames;
        state.ResumeTiming();
        millis += 100;
        game->Tick(millis);
        state.PauseTiming();
        frames += connections[0]->frames - before;
        ++steps;
        state.ResumeTiming();
    }
    state.counters["frames_per_step_per_player"] = static_cast<double>(frames) / static_cast<double>(steps);
    server.Stop();
}
BENCHMARK(BM_AviatorCoefficientPushTo200)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();

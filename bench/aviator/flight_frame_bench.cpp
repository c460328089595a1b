// The Aviator screen in flight, headless: 200 players in the round's list and a coefficient
// pushed ten times a second, so one frame in six carries a push.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/MessageDict.h"
#include "core/protocol/WsCommands.h"
#include "kit/BenchScreen.h"

namespace {

constexpr int kPlayers = 200;

MessageDict Players(int cashedOut) {
    MessageDict players = MessageDict::array();
    for (int i = 0; i < kPlayers; ++i) {
        MessageDict p = {{"nickName", "Player " + std::to_string(i)},
                         {"avatarIndex", 1 + i % 12},
                         {"betAmount", 10 + i},
                         {"cashOut", i < cashedOut ? 1 : 0}};
        if (i < cashedOut) {
            p["coefficient"] = 1.5;
            p["cashAmount"] = 15 + i;
        }
        players.push_back(p);
    }
    return {{"players", players}};
}

// The screen a few seconds into a flight, with 200 players listed.
struct Flight : benchkit::BenchScreen {
    Flight() {
        clock.SetUnixMillis(1'800'000'000'100);
        engine.LoadScene("Scenes/Aviator");
        Frame();
        sockets.Last()->Open();
        Push(WsServerMessageCmd::AviatorGroupInfo, {{"period", 18000000000LL}, {"status", 31}});
        Push(WsServerMessageCmd::AviatorPlayerStatusChanged, Players(0));
        Frames(60);
    }
    size_t Rows() {
        size_t n = 0;
        for (auto& row : engine.SceneRoot()->Find("playerStatusTableContainer")->children())
            n += !row->IsDestroying();
        return n;
    }
};

// Six frames, a tenth of a second: the first drains a coefficient push, as the server sends them.
void BM_AviatorFlightFrame(benchmark::State& state) {
    Flight flight;
    if (flight.Rows() != kPlayers) state.SkipWithError("the players list is not full");
    int frame = 0, tag = 0;
    for (auto _ : state) {
        if (frame++ % 6 == 0)
            flight.Queue(WsServerMessageCmd::AviatorCoefficientChanged,
                         {{"tag", "18000000000-" + std::to_string(++tag)},
                          {"coefficient", 1 + tag / 100.0},
                          {"flyEnd", 0}});
        flight.Frame();
    }
    state.counters["rows"] = static_cast<double>(flight.Rows());
}
BENCHMARK(BM_AviatorFlightFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// The frame in which the players list of 200 arrives again (a cash-out changed it).
void BM_AviatorPlayersListFrame(benchmark::State& state) {
    Flight flight;
    MessageDict players = Players(50);
    for (auto _ : state) {
        flight.Queue(WsServerMessageCmd::AviatorPlayerStatusChanged, players);
        flight.Frame();
    }
    if (flight.Rows() != kPlayers) state.SkipWithError("the players list is not full");
}
BENCHMARK(BM_AviatorPlayersListFrame)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();

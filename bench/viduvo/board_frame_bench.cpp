// The busiest frame of a ViduVo match, headless: a four-player table with all sixteen pieces
// walking and all four seats counting down with their dice rolling.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

#include "core/MessageDict.h"
#include "core/SettingsKeys.h"
#include "core/protocol/WsCommands.h"
#include "games/viduvo/ViduVoGameScene.h"
#include "kit/BenchScreen.h"
#include "ui/Engine.h"

namespace {

constexpr const char* kColours[] = {"red", "green", "yellow", "blue"};

struct Match : benchkit::BenchScreen {
    Match() {
        settings.SetString(Keys::UserId, "7");
        settings.SetString(Keys::ViduVoJoinLevelPlayersType, "FP");
        clock.SetUnixMillis(1'800'000'000'500);
        engine.LoadScene("Scenes/ViduVoGame");
        Frame();
        sockets.Last()->Open();
        MessageDict table = {{"status", "playing"}, {"peoples", 4}, {"people_limit", 4}};
        for (int i = 0; i < 4; ++i) {
            std::string c = kColours[i];
            table[c + "_user_id"] = std::to_string(7 + i);
            table[c + "_nick_name"] = c;
            table[c + "_avatar_index"] = 2 + i;
            for (int p = 1; p <= 4; ++p) table[c + "_piece" + std::to_string(p)] = 200 + p;
        }
        Push(WsServerMessageCmd::ViduVoGameWillStart, {{"table", table}});
        scene = viduvo::ViduVoGameScene::Instance();
    }
    // Every piece walks the whole path, every seat counts down a turn and rolls its dice.
    void EveryoneBusy() {
        std::deque<ui::Vec3> walk;
        for (int cell = 0; cell < 52; ++cell)
            walk.push_back(engine.SceneRoot()->Find("path")->Child(static_cast<size_t>(cell))->Position());
        for (const char* colour : kColours) {
            for (int piece = 1; piece <= 4; ++piece) scene->Piece(colour, piece)->StartMoveAnimation(walk);
            viduvo::ViduVoSeat* seat = scene->SeatOfColor(colour);
            seat->StartCountDown(10);
            seat->ShowDice(3);
        }
    }
    // Pieces with steps still to walk.
    size_t Moving() const {
        size_t n = 0;
        for (const char* colour : kColours)
            for (int piece = 1; piece <= 4; ++piece) n += scene->Piece(colour, piece)->StepsLeft() > 0;
        return n;
    }

    viduvo::ViduVoGameScene* scene = nullptr;
};

void BM_ViduVoBoardFrame(benchmark::State& state) {
    Match match;
    match.EveryoneBusy();
    match.Frame();
    if (match.Moving() != 16) state.SkipWithError("not every piece is moving");
    for (auto _ : state) match.Frame();  // 600 frames: 10 s of a 31 s walk
    if (match.Moving() != 16) state.SkipWithError("a piece stopped");
    state.counters["pieces"] = static_cast<double>(match.Moving());
}
BENCHMARK(BM_ViduVoBoardFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();

// A ViduVo match against the development server's ViduVo tables through the operator's cut, in
// one process on loopback with the client's real HTTP and socket adapters: the seat kept by the
// server is resumed, the match is played to its end, and the stake is taken once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "games/InProcessEndToEnd.h"
#include "games/viduvo/ViduVoBehaviours.h"
#include "games/viduvo/ViduVoGameScene.h"
#include "games/viduvo/ViduVoTables.h"
#include "wallet/WalletBehaviours.h"

namespace {

constexpr int64_t kStartMillis = 1'800'000'000'000;
constexpr const char* kWonPrefix = "Congratulations on your victory, you won ";
constexpr const char* kLostPrefix = "Sorry you lost this game, winner is ";

ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWalletBehaviours(registry);
    RegisterViduVoBehaviours(registry);
    return registry;
}

class ViduVoReconnectEndToEnd : public e2etest::InProcessEndToEnd {
  protected:
    ViduVoReconnectEndToEnd() : InProcessEndToEnd(Registry(), 3, kStartMillis) {
        // Turns 25 times shorter; the seat is kept for the usual 30 s.
        devserver::viduvo::Timing timing = devserver::viduvo::Timing::Faster(25);
        timing.graceMs = 30'000;
        tables = std::make_shared<devserver::viduvo::ViduVoTables>(server.services(), timing,
                                                                   [this] { return millis.load(); });
        server.SetGameHandler(devserver::Game::ViduVo, tables);
        StartServer();
    }

    // Runs frames, with the tables' clock on the device clock, until `done` holds.
    bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            screen.Frame();
            millis = screen.clock.UnixMillis();
            tables->Tick(millis.load());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    int64_t ServerBalance() {
        auto reply = rest->Get("/user/get_balance", token);
        return std::llround(reply.json["balance"].get<double>() * 100);
    }
    std::string Result() {
        for (const std::string& toast : screen.driver.Toasts())
            if (toast.rfind(kWonPrefix, 0) == 0 || toast.rfind(kLostPrefix, 0) == 0) return toast;
        return "";
    }
    std::string Failure() { return "toasts: " + testing::PrintToString(screen.driver.Toasts()); }
    viduvo::ViduVoGameScene* scene() { return viduvo::ViduVoGameScene::Instance(); }

    std::shared_ptr<devserver::viduvo::ViduVoTables> tables;
};

TEST_F(ViduVoReconnectEndToEnd, ACutMidMatchResumesTheSeatAndTakesTheStakeOnce) {
    LogIn();
    int64_t before = ServerBalance();
    screen.Load("Scenes/ViduVo");
    ASSERT_TRUE(RunUntil([&] {
        return screen.Find("levelContent/#0") && screen.IsActive("levelContent/#0");
    })) << Failure();
    screen.Tap("levelContent/#0");  // two players, 10 to join
    ASSERT_TRUE(RunUntil([&] { return screen.engine.SceneName() == "Scenes/ViduVoGame" && scene(); }))
        << Failure();
    ASSERT_TRUE(RunUntil([&] { return scene()->GameTableStatus() == "playing"; })) << Failure();

    ASSERT_NO_FATAL_FAILURE(CutSockets("viduvo", 3));
    ASSERT_TRUE(RunUntil([&] { return BannerShown(); })) << Failure();
    ASSERT_TRUE(RunUntil([&] { return !BannerShown() && !scene()->AwaitingResync(); })) << Failure();
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ViduVoGame");
    EXPECT_EQ(scene()->GameTableStatus(), "playing") << "the same match";

    // The server plays the player's turns that time out; the match ends with a winner.
    ASSERT_TRUE(RunUntil([&] { return !Result().empty(); }, 120)) << Failure();
    bool won = Result().rfind(kWonPrefix, 0) == 0;
    EXPECT_EQ(ServerBalance(), before - 10 * 100 + (won ? 18 * 100 : 0)) << "the stake taken once";
}

}  // namespace

// A player enters Aviator from the lobby, bets in the betting window, cashes out in flight and
// finds the win among the wallet's transactions, against the development server's Aviator game
// on loopback with the client's real HTTP and socket adapters.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/SettingsKeys.h"
#include "games/InProcessEndToEnd.h"
#include "games/aviator/AviatorBehaviours.h"
#include "games/aviator/AviatorGame.h"
#include "games/aviator/AviatorScene.h"
#include "wallet/WalletBehaviours.h"
#include "widgets/WidgetBehaviours.h"

namespace {

constexpr int64_t kStartMillis = 1'800'000'000'000;

ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWidgetBehaviours(registry);
    RegisterWalletBehaviours(registry);
    RegisterAviatorBehaviours(registry);
    return registry;
}

class AviatorEndToEnd : public e2etest::InProcessEndToEnd {
  protected:
    AviatorEndToEnd() : InProcessEndToEnd(Registry(), 5, kStartMillis) {
        game = std::make_shared<devserver::aviator::AviatorGame>(server.services(),
                                                                 [this] { return millis.load(); });
        server.SetGameHandler(devserver::Game::Aviator, game);
        StartServer();
    }

    // The demonstration player's session, with Aviator shown in the lobby.
    void LogIn() {
        ASSERT_NO_FATAL_FAILURE(InProcessEndToEnd::LogIn());
        screen.settings.SetInt(Keys::AppAviatorFeature, 1);
    }
    // Runs frames, with the game's clock on the device clock, until `done` holds or `seconds` have
    // passed on it and on the wall.
    bool RunUntil(const std::function<bool()>& done, double seconds = 60) {
        return RunFor(done, seconds, [&] {
            screen.Frame();
            millis = screen.clock.UnixMillis();
            game->Tick(millis);
            // The device clock runs about five times faster than real time: fast enough for whole
            // rounds, slow enough that the server's messages arrive within the second they belong to.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        });
    }
    // Runs frames with the device clock, and the game's with it, held where they are until `done`
    // holds or `seconds` of the wall have passed: what the player just sent reaches the server in the
    // step of the flight it was sent in, however long a loaded machine's network takes, where the
    // clock running on would let the flight end first.
    bool HoldUntil(const std::function<bool()>& done, double seconds = 20) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            screen.engine.RunFrame(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // The scene named and its first frames run (its controller has started).
    bool ShowsScene(const std::string& name) {
        if (!RunUntil([&] { return screen.engine.SceneName() == name; })) return false;
        uint64_t loaded = screen.engine.FrameCount();
        return RunUntil([&] { return screen.engine.FrameCount() > loaded + 2; });
    }
    aviator::AviatorScene* scene() { return aviator::AviatorScene::Instance(); }
    bool Interactable(const std::string& name) {
        auto info = screen.driver.Get(name);
        return info && info->active && info->interactable.value_or(false);
    }
    double ShownCoefficient() {
        std::string text = screen.TextOf("multiXText");
        return text.empty() ? 0 : std::stod(text);
    }
    std::string Failure() {
        std::string log;
        for (auto& line : screen.log.Lines()) log += line.substr(0, 160) + "\n";
        return "toasts: " + testing::PrintToString(screen.driver.Toasts()) + "\n" + log;
    }

    std::shared_ptr<devserver::aviator::AviatorGame> game;
};

TEST_F(AviatorEndToEnd, BetCashOutInFlightAndFindTheWinInTheWallet) {
    LogIn();
    screen.Load("Scenes/Home");
    ASSERT_TRUE(ShowsScene("Scenes/Home"));
    // The server's announcement comes up over the lobby of a new device; a player closes it first.
    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("noticeDialogPanel"); }));
    screen.Tap("noticeDialogSubmitButton");
    screen.Tap("aviatorButton");
    ASSERT_TRUE(ShowsScene("Scenes/Aviator"));
    screen.Type("betAmountInput", "20");

    // Round after round until a flight passes 1.3x with our bet on it; a round that flies away
    // first takes the stake.
    std::string won;
    for (int round = 0; round < 10 && won.empty(); ++round) {
        ASSERT_TRUE(RunUntil([&] { return Interactable("startBetButton") && scene()->BetCountdown() >= 4; }))
            << Failure();
        screen.Tap("startBetButton");
        ASSERT_TRUE(HoldUntil([&] { return scene()->HasBet(); })) << Failure();
        ASSERT_TRUE(RunUntil([&] {
            return screen.IsActive("flewAwayText") ||
                   (ShownCoefficient() >= 1.3 && Interactable("getCashNowButton"));
        }));
        if (screen.IsActive("flewAwayText")) continue;
        screen.Tap("getCashNowButton");
        ASSERT_TRUE(HoldUntil([&] { return screen.IsActive("cashOutSuccessDialog"); })) << Failure();
        won = screen.TextOf("cashOutSuccessAmountText");
    }
    ASSERT_FALSE(won.empty()) << "no flight reached 1.3x in ten rounds";
    double paid = std::stod(won);
    EXPECT_GE(paid, 26.0);
    std::string coefficient = screen.TextOf("cashOutSuccessCoefficientText");
    EXPECT_NEAR(paid, 20 * std::stod(coefficient), 0.005);

    screen.Tap("backButton");
    ASSERT_TRUE(ShowsScene("Scenes/Home"));
    screen.Tap("walletButton");
    ASSERT_TRUE(ShowsScene("Scenes/Wallet"));
    ASSERT_TRUE(RunUntil([&] { return !screen.IsActive("Loading"); }));  // the first page's overlay
    screen.Tap("recordCategoryButtons[2]");
    ASSERT_TRUE(RunUntil([&] {
        return screen.Find("tableContent/#0/text2") &&
               screen.TextOf("tableContent/#0/text2") == "Aviator Win";
    })) << Failure();
    // The win is the profit over the stake, posted once.
    char expected[32];
    std::snprintf(expected, sizeof expected, "+%g", paid - 20);
    EXPECT_EQ(screen.TextOf("tableContent/#0/text1"), expected);
}

// The server refuses a player's fifth socket of a game with an HTTP answer before the upgrade; the
// screen takes that as a failed connect, shows that it is reconnecting, and is in once a place is free.
TEST_F(AviatorEndToEnd, ASocketRefusedForThePlayersFourOthersIsRetriedUntilOneCloses) {
    LogIn();
    std::vector<std::unique_ptr<devserver::test::WsClient>> others;
    for (int i = 0; i < 4; ++i) {
        others.push_back(std::make_unique<devserver::test::WsClient>());
        ASSERT_TRUE(others.back()->Connect(server.GamePort(devserver::Game::Aviator), "/?token=" + token))
            << i;
    }
    screen.Load("Scenes/Aviator");
    ASSERT_TRUE(ShowsScene("Scenes/Aviator"));
    ASSERT_TRUE(RunUntil([&] { return scene()->ReconnectAttempts() >= 2; })) << Failure();
    EXPECT_TRUE(scene()->Reconnecting());
    EXPECT_TRUE(screen.IsActive("reconnectingText"));
    bool refusedByHttp = false;
    for (auto& line : screen.log.Lines()) refusedByHttp |= line.find("HTTP 429") != std::string::npos;
    EXPECT_TRUE(refusedByHttp) << Failure();

    others.pop_back();
    ASSERT_TRUE(RunUntil([&] { return !scene()->Reconnecting(); })) << Failure();
    EXPECT_FALSE(screen.Find("reconnectingText") && screen.IsActive("reconnectingText"));
}

}  // namespace

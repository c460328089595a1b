// A player enters Aviator from the lobby, bets in the betting window, cashes out in flight and
// finds the win among the wallet's transactions, against the development server's Aviator game
// on loopback with the client's real HTTP and socket adapters.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "Server.h"
#include "TestClient.h"
#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/WebSocketClient.h"
#include "games/aviator/AviatorBehaviours.h"
#include "games/aviator/AviatorGame.h"
#include "games/aviator/AviatorScene.h"
#include "kit/ScreenTest.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkThread.h"
#include "platform/net/WebSocketAdapter.h"
#include "wallet/WalletBehaviours.h"
#include "widgets/WidgetBehaviours.h"

namespace {

constexpr int64_t kStartMillis = 1'800'000'000'000;
constexpr const char* kCode = "123456";

ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWidgetBehaviours(registry);
    RegisterWalletBehaviours(registry);
    RegisterAviatorBehaviours(registry);
    return registry;
}

devserver::Options ServerOptions() {
    devserver::Options options;
    options.dbPath = ":memory:";
    options.otp = kCode;
    options.httpPort = 0;
    options.wsPort = 0;
    options.threads = 2;
    options.hashIterations = 1000;
    options.seed = 5;
    return options;
}

class AviatorEndToEnd : public ::testing::Test {
  protected:
    AviatorEndToEnd() {
        game = std::make_shared<devserver::aviator::AviatorGame>(server.services(),
                                                                 [this] { return millis.load(); });
        server.SetGameHandler(devserver::Game::Aviator, game);
        server.Start();
        rest = std::make_unique<devserver::test::HttpClient>(server.HttpPort());

        core::InstallEngine(&screen.engine);
        screen.driver.toastReader = [](ui::Element& root) { return core::Toast::LiveTexts(root); };
        Net::SetLanguage("English");
        _mSavedBase = Net::MBasePath;
        _mSavedSocket = Net::MAviatorWebSocketPath;
        Net::MBasePath = "http://127.0.0.1:" + std::to_string(server.HttpPort());
        Net::MAviatorWebSocketPath =
            "ws://127.0.0.1:" + std::to_string(server.GamePort(devserver::Game::Aviator));
        Net::InstallHttpTransport(http);
        core::InstallWebSocketFactory(platform::WebSocketFactory(network));
        screen.clock.SetUnixMillis(kStartMillis);
    }
    ~AviatorEndToEnd() override {
        // The screen's socket goes before the network thread and the server.
        screen.engine.LoadScene("Scenes/Placeholder");
        core::InstallWebSocketFactory(nullptr);
        Net::InstallHttpTransport(nullptr);
        Net::MBasePath = _mSavedBase;
        Net::MAviatorWebSocketPath = _mSavedSocket;
        core::InstallEngine(nullptr);
    }

    // The demonstration player's session, through the new-device step, stored as a login would.
    void LogIn() {
        devserver::test::Json body{{"mobile_number", "+919876543210"},
                                   {"password", "demo1234"},
                                   {"is_app_login", "yes"},
                                   {"verify_code", ""},
                                   {"device_id", ""}};
        auto first = rest->Post("/user/login", body);
        body["verify_code"] = kCode;
        body["device_id"] = first.json.value("device_id", "");
        auto second = rest->Post("/user/login", body);
        ASSERT_EQ(second.Code(), 200) << second.body;
        auto& info = second.json["user_info"];
        auto& s = screen.settings;
        s.SetString(Keys::UserToken, info["token"].get<std::string>());
        s.SetString(Keys::UserId, md::AsText(info["id"]));
        s.SetString(Keys::UserNickName, md::AsText(info["nick_name"]));
        s.SetString(Keys::UserImgUrl, md::AsText(info["avatar_index"]));
        s.SetString(Keys::UserBalance, md::AsText(info["balance"]));
        s.SetInt(Keys::AppAviatorFeature, 1);
    }
    // Runs frames, with the game's clock on the device clock, until `done` holds.
    bool RunUntil(const std::function<bool()>& done, double seconds = 60) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            screen.Frame();
            millis = screen.clock.UnixMillis();
            game->Tick(millis);
            // The device clock runs about five times faster than real time: fast enough for whole
            // rounds, slow enough that the server's messages arrive within the second they belong to.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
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

    std::atomic<int64_t> millis{kStartMillis};
    devserver::Server server{
        {ServerOptions(), [this] { return millis.load() / 1000; }, [](const std::string&) {}}};
    std::shared_ptr<devserver::aviator::AviatorGame> game;
    std::unique_ptr<devserver::test::HttpClient> rest;
    ui::BehaviourRegistry registry = Registry();
    testkit::Screen screen{registry};
    platform::NetworkThread network;
    std::shared_ptr<platform::HttpClient> http = std::make_shared<platform::HttpClient>(network);

  private:
    std::string _mSavedBase, _mSavedSocket;
};

TEST_F(AviatorEndToEnd, BetCashOutInFlightAndFindTheWinInTheWallet) {
    LogIn();
    screen.Load("Scenes/Home");
    ASSERT_TRUE(ShowsScene("Scenes/Home"));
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
        ASSERT_TRUE(RunUntil([&] { return scene()->HasBet(); }, 5)) << Failure();
        ASSERT_TRUE(RunUntil([&] {
            return screen.IsActive("flewAwayText") ||
                   (ShownCoefficient() >= 1.3 && Interactable("getCashNowButton"));
        }));
        if (screen.IsActive("flewAwayText")) continue;
        screen.Tap("getCashNowButton");
        ASSERT_TRUE(RunUntil([&] { return screen.IsActive("cashOutSuccessDialog"); })) << Failure();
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

}  // namespace

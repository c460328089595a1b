#pragma once
// A player enters a live table from the lobby against the development server's tables, in one
// process on loopback ports the server picks, with the client's real HTTP and socket adapters; the
// server's clock follows the device clock of the test.
#include <gtest/gtest.h>

#include <array>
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
#include "games/dodivuzez/DodivuZezTable.h"
#include "games/tables/DodivuZezScene.h"
#include "games/tables/TableBehaviours.h"
#include "games/tables/ZaruzUdoScene.h"
#include "games/tables/ZoRozScene.h"
#include "games/zaruzudo/ZaruzUdoTable.h"
#include "games/zoroz/ZoRozTable.h"
#include "kit/ScreenTest.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkThread.h"
#include "platform/net/WebSocketAdapter.h"

namespace tabletest {

inline constexpr int64_t kRoundStart = 1'800'000'000;
inline constexpr const char* kCode = "123456";

inline ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterTableBehaviours(registry);
    return registry;
}

inline devserver::Options ServerOptions() {
    devserver::Options options;
    options.dbPath = ":memory:";
    options.otp = kCode;
    options.httpPort = 0;
    options.wsPort = 0;
    options.threads = 2;
    options.hashIterations = 1000;
    options.seed = 11;
    return options;
}

class TableEndToEnd : public ::testing::Test {
  protected:
    TableEndToEnd() {
        server.SetGameHandler(devserver::Game::ZoRoz, zoRoz);
        server.SetGameHandler(devserver::Game::ZaruzUdo, zaruzUdo);
        server.SetGameHandler(devserver::Game::DodivuZez, dodivuZez);
        server.Start();
        rest = std::make_unique<devserver::test::HttpClient>(server.HttpPort());

        core::InstallEngine(&screen.engine);
        screen.driver.toastReader = [](ui::Element& root) { return core::Toast::LiveTexts(root); };
        Net::SetLanguage("English");
        _mSavedBase = Net::MBasePath;
        _mSavedSockets = {Net::MWebSocketPath, Net::MZaruzUdoWebSocketPath, Net::MDodivuZezWebSocketPath};
        Net::MBasePath = "http://127.0.0.1:" + std::to_string(server.HttpPort());
        auto socketOf = [this](devserver::Game game) {
            return "ws://127.0.0.1:" + std::to_string(server.GamePort(game));
        };
        Net::MWebSocketPath = socketOf(devserver::Game::ZoRoz);
        Net::MZaruzUdoWebSocketPath = socketOf(devserver::Game::ZaruzUdo);
        Net::MDodivuZezWebSocketPath = socketOf(devserver::Game::DodivuZez);
        Net::InstallHttpTransport(http);
        core::InstallWebSocketFactory(platform::WebSocketFactory(network));
        screen.clock.SetUnixMillis((kRoundStart + 25) * 1000);
    }
    ~TableEndToEnd() override {
        // The screen's socket goes before the network thread and the server.
        screen.engine.LoadScene("Scenes/Placeholder");
        core::InstallWebSocketFactory(nullptr);
        Net::InstallHttpTransport(nullptr);
        Net::MBasePath = _mSavedBase;
        Net::MWebSocketPath = _mSavedSockets[0];
        Net::MZaruzUdoWebSocketPath = _mSavedSockets[1];
        Net::MDodivuZezWebSocketPath = _mSavedSockets[2];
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
        token = info["token"].get<std::string>();
        auto& s = screen.settings;
        s.SetString(Keys::UserToken, token);
        s.SetString(Keys::UserId, md::AsText(info["id"]));
        s.SetString(Keys::UserNickName, md::AsText(info["nick_name"]));
        s.SetString(Keys::UserImgUrl, md::AsText(info["avatar_index"]));
        s.SetString(Keys::UserBalance, md::AsText(info["balance"]));
    }
    // Runs frames, with the server's clock on the device clock, until `done` holds.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            screen.Frame();
            now = screen.clock.UnixMillis() / 1000;
            for (devserver::table::TableEngine* table :
                 {static_cast<devserver::table::TableEngine*>(zoRoz.get()),
                  static_cast<devserver::table::TableEngine*>(zaruzUdo.get()),
                  static_cast<devserver::table::TableEngine*>(dodivuZez.get())})
                table->Tick(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    int RoundSecond() { return static_cast<int>((screen.clock.UnixMillis() / 1000) % 30); }
    devserver::Minor ServerBalance() {
        auto reply = rest->Get("/user/get_balance", token);
        return static_cast<devserver::Minor>(std::llround(reply.json["balance"].get<double>() * 100));
    }
    std::string Failure() { return "toasts: " + testing::PrintToString(screen.driver.Toasts()); }

    std::atomic<int64_t> now{kRoundStart + 25};
    devserver::Server server{{ServerOptions(), [this] { return now.load(); }, [](const std::string&) {}}};
    std::shared_ptr<devserver::zoroz::ZoRozTable> zoRoz =
        std::make_shared<devserver::zoroz::ZoRozTable>(server.services());
    std::shared_ptr<devserver::zaruzudo::ZaruzUdoTable> zaruzUdo =
        std::make_shared<devserver::zaruzudo::ZaruzUdoTable>(server.services());
    std::shared_ptr<devserver::dodivuzez::DodivuZezTable> dodivuZez =
        std::make_shared<devserver::dodivuzez::DodivuZezTable>(server.services());
    std::unique_ptr<devserver::test::HttpClient> rest;
    std::string token;
    ui::BehaviourRegistry registry = Registry();
    testkit::Screen screen{registry};
    platform::NetworkThread network;
    std::shared_ptr<platform::HttpClient> http = std::make_shared<platform::HttpClient>(network);

  private:
    std::string _mSavedBase;
    std::array<std::string, 3> _mSavedSockets;
};

}  // namespace tabletest

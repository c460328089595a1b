#pragma once
// The client's screens against the development server in one process: the server on loopback
// ports it picks, every socket game's endpoint and the REST origin pointed at it, the client's real
// HTTP and socket adapters on their network thread, and the demonstration player's session. The
// server's clock reads `millis`, which a test's frame loop keeps on the device clock. A test sets
// its game handlers, then calls StartServer.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Server.h"
#include "TestClient.h"
#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/WebSocketClient.h"
#include "core/protocol/GameCatalog.h"
#include "kit/ScreenTest.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkThread.h"
#include "platform/net/WebSocketAdapter.h"

namespace e2etest {

inline constexpr const char* kCode = "123456";

inline devserver::Options InProcessOptions(unsigned seed) {
    devserver::Options options;
    options.dbPath = ":memory:";
    options.otp = kCode;
    options.httpPort = 0;
    options.wsPort = 0;
    options.threads = 2;
    options.hashIterations = 1000;
    options.seed = seed;
    return options;
}

class InProcessEndToEnd : public ::testing::Test {
  protected:
    InProcessEndToEnd(ui::BehaviourRegistry behaviours, unsigned seed, int64_t startMillis)
        : millis(startMillis),
          server(
              {InProcessOptions(seed), [this] { return millis.load() / 1000; }, [](const std::string&) {}}),
          registry(std::move(behaviours)) {
        core::InstallEngine(&screen.engine);
        screen.driver.toastReader = [](ui::Element& root) { return core::Toast::LiveTexts(root); };
        Net::SetLanguage("English");
        _mSavedBase = Net::MBasePath;
        for (const protocol::GameEntry& row : protocol::kGames)
            _mSavedSockets[static_cast<size_t>(row.id)] = Net::WebSocketPath(row.id);
        Net::InstallHttpTransport(http);
        core::InstallWebSocketFactory(platform::WebSocketFactory(network));
        screen.clock.SetUnixMillis(startMillis);
    }
    ~InProcessEndToEnd() override {
        // The screen's socket goes before the network thread and the server.
        screen.engine.LoadScene("Scenes/Placeholder");
        core::InstallWebSocketFactory(nullptr);
        Net::InstallHttpTransport(nullptr);
        Net::MBasePath = _mSavedBase;
        for (const protocol::GameEntry& row : protocol::kGames)
            Net::WebSocketPath(row.id) = _mSavedSockets[static_cast<size_t>(row.id)];
        core::InstallEngine(nullptr);
    }

    // However slowly a busy machine runs the frames, a wait ends only after this much wall time: a
    // guard against a hang, never what a test's path depends on.
    static constexpr double kHangGuardSeconds = 300;

    // Runs `frame` until `done` holds or `seconds` have passed both on the device clock, which the
    // server's follows, and on the wall's, which the network keeps: a round is given its seconds on
    // the clock it runs on, however far a loaded machine's frames fall behind the wall, and a reply
    // its seconds of real time, however far ahead of it the frames run the device clock.
    bool RunFor(const std::function<bool()>& done, double seconds, const std::function<void()>& frame) {
        const int64_t deviceEnd = screen.clock.UnixMillis() + std::llround(seconds * 1000);
        const auto start = std::chrono::steady_clock::now();
        const auto wallEnd = start + std::chrono::duration<double>(seconds);
        const auto guard = start + std::chrono::duration<double>(kHangGuardSeconds);
        while (screen.clock.UnixMillis() < deviceEnd || std::chrono::steady_clock::now() < wallEnd) {
            if (std::chrono::steady_clock::now() >= guard) break;
            if (done()) return true;
            frame();
        }
        return done();
    }

    // Starts the server with the handlers set so far and points the client at it.
    void StartServer() {
        server.Start();
        rest = std::make_unique<devserver::test::HttpClient>(server.HttpPort());
        Net::MBasePath = "http://127.0.0.1:" + std::to_string(server.HttpPort());
        for (const protocol::GameEntry& row : protocol::kGames)
            if (row.HasSocket())
                Net::WebSocketPath(row.id) = "ws://127.0.0.1:" + std::to_string(server.GamePort(row.id));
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

    std::atomic<int64_t> millis;
    devserver::Server server;
    std::unique_ptr<devserver::test::HttpClient> rest;
    std::string token;
    ui::BehaviourRegistry registry;
    testkit::Screen screen{registry};
    platform::NetworkThread network;
    std::shared_ptr<platform::HttpClient> http = std::make_shared<platform::HttpClient>(network);

  private:
    std::string _mSavedBase;
    std::array<std::string, protocol::kGameCount> _mSavedSockets;
};

}  // namespace e2etest

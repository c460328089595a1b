#pragma once
// A screen test whose client talks to a development server of its own on free loopback ports, as
// the client's --server option points it: the engine, the toasts, the REST transport and the
// endpoints are wired to it for the test and restored afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DevServerProcess.h"
#include "core/MessageDict.h"
#include "kit/ScreenTest.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkThread.h"
#include "ui/Registry.h"

namespace e2e {

// Minor units of an amount as the server or the settings write it; -1 for none.
int64_t MinorOf(const std::string& amount);

class DevServerTest : public ::testing::Test {
  protected:
    // The server accepts `otp` as every verification code; `serverArgs` are added to its options.
    DevServerTest(ui::BehaviourRegistry behaviours, const std::string& otp,
                  const std::vector<std::string>& serverArgs = {});
    ~DevServerTest() override;

    // However long the server's clock has to go, a wait ends after this much wall time: only a
    // guard against a hang, never what a test's path depends on.
    static constexpr double kHangGuardSeconds = 300;

    // Runs frames until `done` holds; the network answers in real time meanwhile.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20);
    // The live games run on the server's clock, which is the system's: from here on the device
    // clock follows it and each frame moves the screens' time as far as the device clock moved,
    // as the client's own loop does, so a busy machine gets fewer frames but the client's round
    // seconds and its delayed calls keep the server's pace.
    void FollowWallClock() { _mWallClock = true; }
    // The same for a server started with `--clock startUnix`: the device clock runs on from that
    // second as from this call, which comes after the server reported its port, so the device clock
    // is never ahead of the server's.
    void FollowServerClock(int64_t startUnix);
    // The server's clock as the device follows it, in Unix milliseconds (the device clock itself
    // when it follows none).
    int64_t ServerMillis();
    // Runs frames until `done` holds or the server's clock, as followed, reaches `untilMillis`;
    // only the hang guard bounds it in wall time. What a round must bring comes by a second of the
    // server's, however slowly the machine runs the test.
    bool RunUntilServer(const std::function<bool()>& done, int64_t untilMillis);
    // The same for `seconds` of the server's clock from now.
    bool RunForServerSeconds(const std::function<bool()>& done, double seconds);
    // The screens' sockets go to the ports the server reports, over the network thread.
    void UseGameSockets();

    // A REST call of the client's own transport; an empty object when no reply comes.
    MessageDict Rest(const std::string& method, const std::string& path, const MessageDict& body = {});
    // A player (the demonstration player by default), through the new-device step, stored as a
    // login would.
    void LogIn(const std::string& mobile = "+919876543210", const std::string& password = "demo1234");
    // Runs frames until no loading overlay shows: what it covers is out of a player's reach.
    bool Idle();
    // A device new to the server is shown its announcement over the lobby once the reply comes;
    // the player closes it before touching anything under it.
    bool NoticeClosed();
    // The player's balance on the server, in minor units, and as the client stored it last.
    int64_t ServerBalance();
    std::string StoredBalance();
    // The newest row of the wallet's records as the server keeps it: its type and amount in minor
    // units; an empty type when there is none.
    std::pair<std::string, int64_t> LatestTransaction();
    // The scene named and its first frames run (its controller has started).
    bool Shows(const std::string& scene);
    // The lobby, then the game behind `button` once the lobby offers it.
    bool OpenFromHome(const std::string& button, const std::string& scene);
    // Whether a toast with exactly `text` shows up.
    bool Toasted(const std::string& text);
    // The server's log and the toasts shown, for a failed assertion.
    std::string Failure();

    ui::BehaviourRegistry registry;
    DevServerProcess server;
    platform::NetworkThread network;
    std::shared_ptr<platform::HttpClient> http = std::make_shared<platform::HttpClient>(network);
    testkit::Screen screen{registry};

  private:
    // Runs frames until `done` holds or `over` does.
    bool RunFrames(const std::function<bool()>& done, const std::function<bool()>& over);

    std::string _mOtp;
    bool _mSavedDevMode = false;
    bool _mSockets = false;
    bool _mWallClock = false;
    // The server's clock when it was started with --clock: its start in Unix milliseconds and the
    // moment it reported its port.
    std::optional<std::pair<int64_t, std::chrono::steady_clock::time_point>> _mServerClock;
    // The device clock at the last frame; 0 before the first.
    int64_t _mLastFrameMillis = 0;
};

}  // namespace e2e

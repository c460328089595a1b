// How long after a cut ends the ZO Roz screen shows the server's round again: the development
// server in this process on loopback, the client's real HTTP and socket adapters, the headless
// engine with its clock on the steady clock, so that the reconnection waits are real seconds.
// Each cut drops the table's sockets and refuses new ones for `--seconds` (3) of the server's
// clock; the time measured runs from the first moment the server would accept again to the frame
// in which the screen has handled the table info sent on connect. Prints the median and the worst
// of `--cuts` (20).
//
//     build/bin/bench_reconnect [--cuts N] [--seconds S]
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Server.h"
#include "TestClient.h"
#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/LiveScreen.h"
#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/WebSocketClient.h"
#include "games/tables/TableBehaviours.h"
#include "games/tables/ZoRozScene.h"
#include "kit/ScreenTest.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkThread.h"
#include "platform/net/WebSocketAdapter.h"

namespace {

using Clock = std::chrono::steady_clock;

ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterTableBehaviours(registry);
    return registry;
}

}  // namespace

int main(int argc, char** argv) {
    int cuts = 20, cutSeconds = 3;
    CLI::App cli("ZO Roz through the operator's cuts, in one process: the time to resync after each.",
                 "bench_reconnect");
    // The lower bound of 1 matters at the end: with at least one cut done, the median and the
    // worst have an element to read.
    cli.add_option("--cuts", cuts, "how many cuts (default 20)")->check(CLI::Range(1, 1000));
    cli.add_option("--seconds", cutSeconds, "how long each cut lasts (default 3)")->check(CLI::Range(1, 600));
    CLI11_PARSE(cli, argc, argv);

    // Both clocks start at a round's second 0 and then follow the steady clock.
    std::atomic<int64_t> millis{1'800'000'000'000};
    devserver::Options options;
    options.dbPath = ":memory:";
    options.otp = "123456";
    // Port 0 lets the system pick a free port, so the real numbers can be read from the server
    // only after Start().
    options.httpPort = 0;
    options.wsPort = 0;
    options.threads = 2;
    options.hashIterations = 1000;
    options.seed = 7;
    // The server reads its time, in whole seconds, from the counter that the frame loop writes.
    // The counter is atomic because the server may read it from another thread, and it is declared
    // first so that it outlives the server.
    devserver::Server server({options, [&] { return millis.load() / 1000; }, [](const std::string&) {}});
    server.Start();

    ui::BehaviourRegistry registry = Registry();
    testkit::Screen screen{registry};
    platform::NetworkThread network;
    auto http = std::make_shared<platform::HttpClient>(network);
    core::InstallEngine(&screen.engine);
    Net::SetLanguage("English");
    Net::InstallHttpTransport(http);
    core::InstallWebSocketFactory(platform::WebSocketFactory(network));
    Net::MBasePath = "http://127.0.0.1:" + std::to_string(server.HttpPort());
    for (const protocol::GameEntry& row : protocol::kGames)
        if (row.HasSocket())
            Net::WebSocketPath(row.id) = "ws://127.0.0.1:" + std::to_string(server.GamePort(row.id));
    screen.clock.SetUnixMillis(millis.load());

    // Login takes two posts: the first, with no code, yields the device id, and the second repeats
    // the form with that id and the one-time code. Only the second has to return 200.
    devserver::test::HttpClient rest(server.HttpPort());
    devserver::test::Json login{{"mobile_number", "+919876543210"},
                                {"password", "demo1234"},
                                {"is_app_login", "yes"},
                                {"verify_code", ""},
                                {"device_id", ""}};
    auto first = rest.Post("/user/login", login);
    login["verify_code"] = options.otp;
    login["device_id"] = first.json.value("device_id", "");
    auto second = rest.Post("/user/login", login);
    if (second.Code() != 200) {
        std::fprintf(stderr, "login failed: %s\n", second.body.c_str());
        return 1;
    }
    auto& info = second.json["user_info"];
    // The settings are filled before the table scene is loaded, so the scene finds a logged-in
    // user from its first frame.
    screen.settings.SetString(Keys::UserToken, info["token"].get<std::string>());
    screen.settings.SetString(Keys::UserId, md::AsText(info["id"]));
    screen.settings.SetString(Keys::UserBalance, md::AsText(info["balance"]));

    std::vector<std::pair<std::string, std::string>> form = {
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"Origin", "http://127.0.0.1:" + std::to_string(server.HttpPort())}};
    auto key = rest.Send("POST", "/dev/login", "key=" + server.services().options.operatorKey, "", form);
    // Keeps only the name=value part of the cookie: "a=b; Path=/" becomes "a=b". Without a
    // semicolon, find gives npos and the whole text stays.
    form.emplace_back("Cookie", key.setCookie.substr(0, key.setCookie.find(';')));

    auto last = Clock::now();
    // One turn of both sides. The real time since the last turn moves the screen's clock and
    // engine, then the server's clock is set to the same moment before its games tick. Time spent
    // between turns, as in a blocking request, goes into the next step.
    auto frame = [&] {
        auto now = Clock::now();
        auto step = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
        last = now;
        screen.clock.AdvanceNanos(step);
        screen.engine.RunFrame(static_cast<double>(step) / 1e9);
        millis = screen.clock.UnixMillis();
        server.TickGames();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    // Keeps both sides running while it waits, since neither clock moves outside frame(). The last
    // check after the deadline counts a condition that the final frame fulfilled.
    auto runUntil = [&](const std::function<bool()>& done, double seconds) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            if (done()) return true;
            frame();
        }
        return done();
    };

    screen.Load("Scenes/ZORoz");
    // The instance is asked for anew at each call, and the first wait checks it for null before
    // using it.
    auto table = [] { return tables::ZoRozScene::Instance(); };
    if (!runUntil([&] { return table() && table()->CurrentPeriod(); }, 20)) {
        std::fprintf(stderr, "the table info never came\n");
        return 1;
    }

    std::vector<double> waits;
    for (int cut = 0; cut < cuts; ++cut) {
        // The waits are 0.3, 0.67, 1.04, 1.41 and 1.78 s, then 0.3 again; the condition is never
        // true, so each runs its full time.
        runUntil([] { return false; }, 0.3 + 0.37 * (cut % 5));  // cuts at different moments of a second
        // Taken before the request; the clock stands still until the next frame, so the server
        // handles the cut in this same second. Whole seconds shorten the wait: at 5.9 s a cut of 3
        // ends at 8, 2.1 s later.
        int64_t refuseUntil = millis.load() / 1000 + cutSeconds;
        auto reply = rest.Send("POST", "/dev/sockets/cut", "game=zoroz&seconds=" + std::to_string(cutSeconds),
                               "", form);
        if (reply.status != 303) {
            std::fprintf(stderr, "cut refused: %d %s\n", reply.status, reply.body.c_str());
            return 1;
        }
        // The loss has to be seen first. Otherwise the later wait for recovery could succeed at
        // once on the state from before the cut.
        if (!runUntil([&] { return table()->Reconnecting(); }, 5)) {
            std::fprintf(stderr, "cut %d: the screen never lost its connection\n", cut);
            return 1;
        }
        runUntil([&] { return millis.load() / 1000 >= refuseUntil; }, cutSeconds + 2);
        auto accepting = Clock::now();
        // Both conditions are needed: a connection that is back does not yet mean that the round
        // on screen is the server's.
        if (!runUntil([&] { return !table()->Reconnecting() && !table()->AwaitingResync(); }, 30)) {
            std::fprintf(stderr, "cut %d: the screen never came back\n", cut);
            return 1;
        }
        double wait = std::chrono::duration<double>(Clock::now() - accepting).count();
        waits.push_back(wait);
        std::printf("cut %2d: %.3f s after accepting again, %d attempts\n", cut + 1, wait,
                    table()->ReconnectAttempts());
    }
    std::sort(waits.begin(), waits.end());
    // With 20 sorted waits this is the mean of elements 9 and 10; with 5 it is element 2.
    double median = waits.size() % 2 ? waits[waits.size() / 2]
                                     : (waits[waits.size() / 2 - 1] + waits[waits.size() / 2]) / 2;
    std::printf("%d cuts of %d s: median %.3f s, worst %.3f s\n", cuts, cutSeconds, median, waits.back());

    // The table scene goes while the transports are still installed. Then the globals are cleared,
    // because they refer to locals such as the screen's engine that end with main.
    screen.engine.LoadScene("Scenes/Placeholder");
    core::InstallWebSocketFactory(nullptr);
    Net::InstallHttpTransport(nullptr);
    core::InstallEngine(nullptr);
    return 0;
}

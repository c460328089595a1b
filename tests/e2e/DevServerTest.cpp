/*
 * Runs the client's screens against a real development server in a child process. The constructor
 * starts the server and points Net at its REST port; LogIn, UseGameSockets and the screen helpers
 * build on that, and the destructor undoes the global changes. Waits go through RunFrames, which
 * steps the engine until a condition holds or time is up, since replies are only handled while
 * frames run. Time comes either from the screen's simulated clock or, after FollowServerClock,
 * from one that moves with real time.
 */
#include "DevServerTest.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>
#include <utility>

#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "core/WebSocketClient.h"
#include "platform/net/WebSocketAdapter.h"

namespace e2e {

namespace {

// A sixtieth of a second, 16.67 ms, rounded up to whole milliseconds.
constexpr int64_t kFrameMillis = 17;

int64_t WallMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Port 0 lets the system pick free ports, so that servers can run side by side; the database lives
// in memory and ends with the process. The low iteration count keeps password hashing quick.
std::vector<std::string> ServerArgs(const std::string& otp, const std::vector<std::string>& extra) {
    std::vector<std::string> args{"--otp", otp,         "--db", ":memory:",          "--port",
                                  "0",     "--ws-port", "0",    "--hash-iterations", "1000"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

}  // namespace

int64_t MinorOf(const std::string& amount) {
    // Rounds because decimal fractions are inexact in binary: "0.29" times 100 is 28.999..., which
    // truncation would turn into 28 and not 29. Empty text gives -1; text that is no number makes
    // stod throw.
    return amount.empty() ? -1 : std::llround(std::stod(amount) * 100);
}

DevServerTest::DevServerTest(ui::BehaviourRegistry behaviours, const std::string& otp,
                             const std::vector<std::string>& serverArgs)
    : registry(std::move(behaviours)), server(DEVSERVER_PATH, ServerArgs(otp, serverArgs)), _mOtp(otp) {
    core::InstallEngine(&screen.engine);
    screen.driver.toastReader = [](ui::Element& root) { return core::Toast::LiveTexts(root); };
    // Saved before UseServer, which turns development mode on.
    _mSavedDevMode = Net::DevMode();
    Net::UseServer("http://127.0.0.1:" + std::to_string(server.RestPort()));
    Net::InstallHttpTransport(http);
}

DevServerTest::~DevServerTest() {
    if (_mSockets) {
        // The screen's socket goes before the network thread and the server.
        screen.engine.LoadScene("Scenes/Placeholder");
        core::InstallWebSocketFactory(nullptr);
    }
    Net::InstallHttpTransport(nullptr);
    Net::UseServer("");
    // After UseServer, so that the saved mode has the last word.
    Net::SetDevMode(_mSavedDevMode);
    core::InstallEngine(nullptr);
}

// Pairs the server's start time with a steady-clock reading, from which ServerMillis counts on:
// with a start of 1000 s, it gives 1002500 ms two and a half seconds later. From here on RunFrames
// steps by real time.
void DevServerTest::FollowServerClock(int64_t startUnix) {
    _mWallClock = true;
    _mServerClock.emplace(startUnix * 1000, std::chrono::steady_clock::now());
}

int64_t DevServerTest::ServerMillis() {
    if (!_mWallClock) return screen.clock.UnixMillis();
    if (!_mServerClock) return WallMillis();
    return _mServerClock->first + std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - _mServerClock->second)
                                      .count();
}

bool DevServerTest::RunUntil(const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    return RunFrames(done, [&] { return std::chrono::steady_clock::now() >= deadline; });
}

bool DevServerTest::RunUntilServer(const std::function<bool()>& done, int64_t untilMillis) {
    // A limit in real time, in case the server's clock never reaches the target.
    auto guard = std::chrono::steady_clock::now() + std::chrono::duration<double>(kHangGuardSeconds);
    return RunFrames(
        done, [&] { return ServerMillis() >= untilMillis || std::chrono::steady_clock::now() >= guard; });
}

bool DevServerTest::RunForServerSeconds(const std::function<bool()>& done, double seconds) {
    return RunUntilServer(done, ServerMillis() + std::llround(seconds * 1000));
}

// `done` is called on every pass, so it should be cheap and bear repeating. The last call after
// the loop catches a condition met by the final frame, and gives a wait of zero length one check.
bool DevServerTest::RunFrames(const std::function<bool()>& done, const std::function<bool()>& over) {
    while (!over()) {
        if (done()) return true;
        if (!_mWallClock) {
            screen.Frame();
            // Simulated time moves with each frame, but the server needs real time to answer; this
            // pause provides it.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        // Each frame steps the screens' time by what the device clock moved since the last one, as
        // the client's loop steps it by the wall time between frames: a machine too busy for 60
        // frames a second runs fewer and longer ones, never a round's delayed calls late.
        int64_t now = ServerMillis();
        // With no earlier frame the step is one nominal frame. Otherwise a gap of 50 ms becomes a
        // single frame of 0.05 s, and the time spent between two waits counts as well, since the
        // last frame's time is kept in a member.
        if (_mLastFrameMillis == 0 || now - _mLastFrameMillis >= kFrameMillis) {
            const int64_t elapsed = _mLastFrameMillis == 0 ? kFrameMillis : now - _mLastFrameMillis;
            screen.clock.SetUnixMillis(now);
            screen.engine.RunFrameAfter(static_cast<double>(elapsed) / 1000.0, kFrameMillis / 1000.0);
            _mLastFrameMillis = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// A failed ASSERT returns from this function only, so the calling test goes on unless it checks
// for a fatal failure.
void DevServerTest::UseGameSockets() {
    MessageDict report = Rest("GET", protocol::kDevPortsPath);
    ASSERT_TRUE(Net::UseReportedPorts(report)) << report.dump() << Failure();
    for (const auto& game : protocol::kGames)
        if (game.HasSocket()) {
            ASSERT_EQ(Net::WebSocketPath(game.id),
                      "ws://127.0.0.1:" + std::to_string(server.GamePort(std::string(game.key))))
                << "the report and the server's log agree";
        }
    _mSockets = true;
    core::InstallWebSocketFactory(platform::WebSocketFactory(network));
}

// GET sends the stored token and no body; any other method becomes a POST without token. The null
// owner ties the step to no screen. There is no failure step, so a failed request waits until
// RunUntil gives up and then yields an empty object.
MessageDict DevServerTest::Rest(const std::string& method, const std::string& path, const MessageDict& body) {
    std::optional<MessageDict> reply;
    auto request = method == "GET" ? Net::Get(path, true) : Net::Post(path, body, false);
    request.Then(nullptr, [&](const Net::HttpResponse& r) { reply = Net::DecryptRespBodyIfNeeded(r.body); });
    RunUntil([&] { return reply.has_value(); });
    return reply.value_or(MessageDict::object());
}

// Logs in twice: the first reply supplies the device id, which the second request sends back
// together with the one-time code.
void DevServerTest::LogIn(const std::string& mobile, const std::string& password) {
    MessageDict body{{"mobile_number", mobile},
                     {"password", password},
                     {"is_app_login", "yes"},
                     {"verify_code", ""},
                     {"device_id", ""}};
    body["device_id"] = md::TextOr(Rest("POST", "/user/login", body), "device_id", "");
    body["verify_code"] = _mOtp;
    MessageDict reply = Rest("POST", "/user/login", body);
    ASSERT_EQ(md::Int(reply, "code"), 200) << reply.dump() << Failure();
    Utils::CacheUserInfo(md::Object(reply, "user_info"));
}

bool DevServerTest::Idle() {
    // A scene without a "Loading" element counts as idle.
    return RunUntil([&] { return !(screen.Find("Loading") && screen.IsActive("Loading")); });
}

bool DevServerTest::NoticeClosed() {
    if (!RunUntil([&] { return screen.IsActive("noticeDialogPanel"); })) return false;
    screen.Tap("noticeDialogSubmitButton");
    return !screen.IsActive("noticeDialogPanel");
}

int64_t DevServerTest::ServerBalance() {
    return MinorOf(md::AsText(Rest("GET", "/user/get_balance")["balance"]));
}

std::string DevServerTest::StoredBalance() {
    return screen.settings.GetString(Keys::UserBalance);
}

std::pair<std::string, int64_t> DevServerTest::LatestTransaction() {
    MessageDict rows =
        Rest("GET", "/user/transactions?p=1&p_size=10").value("queryset", MessageDict::array());
    // Takes the first row as the latest; without rows the result is an empty type and 0.
    if (rows.empty()) return {"", 0};
    return {md::Text(rows[0], "type"), MinorOf(md::AsText(rows[0]["change_balance"]))};
}

bool DevServerTest::Shows(const std::string& scene) {
    if (!RunUntil([&] { return screen.engine.SceneName() == scene; }, 30)) return false;
    // Lets the new scene run for a few frames before a test touches it: if it appears at frame
    // 100, the wait ends at 103.
    uint64_t loaded = screen.engine.FrameCount();
    return RunUntil([&] { return screen.engine.FrameCount() > loaded + 2; });
}

bool DevServerTest::OpenFromHome(const std::string& button, const std::string& scene) {
    screen.Load("Scenes/Home");
    if (!Shows("Scenes/Home") || !NoticeClosed()) return false;
    if (!RunUntil([&] { return screen.Find(button) && screen.IsActive(button); }, 30)) return false;
    screen.Tap(button);
    return Shows(scene);
}

bool DevServerTest::Toasted(const std::string& text) {
    return RunUntil([&] {
        for (auto& t : screen.driver.Toasts())
            if (t == text) return true;
        return false;
    });
}

// Streamed into assertions, so it is only built when one fails. Client lines are cut to 200
// characters to keep the report readable.
std::string DevServerTest::Failure() {
    std::string client;
    for (const std::string& line : screen.log.Lines()) client += line.substr(0, 200) + "\n";
    return "server log:\n" + server.Log() + "\nclient log:\n" + client +
           "toasts: " + testing::PrintToString(screen.driver.Toasts());
}

}  // namespace e2e

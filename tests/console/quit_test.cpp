// Quitting the client's binary from each live game's screen: the screen closes its socket on the
// way out, which must find the network thread still there (the address sanitizer's build reports
// a read of freed memory otherwise, and an ordinary build may crash).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/HttpTransport.h"
#include "core/SettingsKeys.h"
#include "e2e/DevServerProcess.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkThread.h"
#include "platform/store/SqliteSettingsStore.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

std::string ScratchDir(const std::string& leaf) {
    auto dir = std::filesystem::temp_directory_path() / ("quit_test_" + std::to_string(getpid())) / leaf;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The client under its console, one command at a time: each answer is read before the next
// command goes, so a script can wait for what the screen shows rather than for a fixed time.
class ConsoleClient {
  public:
    // `environment` is added to the test's own ("NAME=value").
    ConsoleClient(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                  const std::string& stderrFile) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
        std::vector<std::string> words{CLIENT_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables = environment;
        for (char** e = environ; *e; ++e) variables.push_back(*e);
        std::vector<char*> envp;
        for (auto& v : variables) envp.push_back(v.data());
        envp.push_back(nullptr);
        int errFd = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        _mPid = fork();
        if (_mPid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(errFd, STDERR_FILENO);
            close(in[1]);
            close(out[0]);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(errFd);
        close(in[0]);
        close(out[1]);
        _mIn = in[1];
        _mOut = out[0];
    }
    ~ConsoleClient() {
        if (_mIn >= 0) close(_mIn);
        if (_mOut >= 0) close(_mOut);
        if (_mPid > 0) {
            kill(_mPid, SIGKILL);
            waitpid(_mPid, nullptr, 0);
        }
    }

    // The answer as JSON; null when none comes within `seconds`.
    json Run(const std::string& line, double seconds = 90) {
        std::string text = line + "\n";
        if (write(_mIn, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return nullptr;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            if (auto end = _mBuffer.find('\n'); end != std::string::npos) {
                std::string answer = _mBuffer.substr(0, end);
                _mBuffer.erase(0, end + 1);
                return json::parse(answer, nullptr, false);
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return nullptr;
            pollfd p{_mOut, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            ssize_t n = read(_mOut, chunk, sizeof chunk);
            if (n <= 0) return nullptr;
            _mBuffer.append(chunk, static_cast<size_t>(n));
        }
    }
    // Repeats `line` (with a short wait between) until `done` holds for its answer, for at most
    // `seconds` of the test's time (a loaded machine under the sanitizers is slow to answer).
    bool RunUntil(const std::string& line, const std::function<bool(const json&)>& done,
                  double seconds = 60) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            json answer = Run(line);
            if (answer.is_null()) return false;
            if (done(answer)) return true;
            Run("wait 0.2");
        }
        return false;
    }
    // Ends standard input after `quit` and waits for the process; its exit status, or -1 when it
    // did not exit by itself (a signal, or still running after `seconds`).
    int QuitAndWait(double seconds = 30) {
        std::string text = "quit\n";
        (void)!write(_mIn, text.data(), text.size());
        close(_mIn);
        _mIn = -1;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(_mPid, &status, WNOHANG) == _mPid) {
                _mPid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

  private:
    pid_t _mPid = -1;
    int _mIn = -1;
    int _mOut = -1;
    std::string _mBuffer;
};

// One REST call of the client's own transport, answered within ten seconds.
json Rest(platform::HttpClient& http, const std::string& method, const std::string& url,
          const json& body = {}, const std::string& token = "") {
    core::HttpRequest request{
        method, url, {{"Content-Type", "application/json"}}, body.is_null() ? "" : body.dump()};
    if (!token.empty()) request.headers.push_back({"Authorization", "Token " + token});
    auto reply = std::make_shared<std::promise<core::HttpOutcome>>();
    auto future = reply->get_future();
    http.Send(std::move(request),
              [reply](core::HttpOutcome outcome) { reply->set_value(std::move(outcome)); });
    if (future.wait_for(10s) != std::future_status::ready) return nullptr;
    core::HttpOutcome outcome = future.get();
    return json::parse(outcome.body, nullptr, false);
}

struct LiveGame {
    const char* button;
    const char* scene;
    // A step between the lobby's button and the live screen (ViduVo's level list): the element to tap.
    const char* then;
    const char* liveScene;
};

struct Ending {
    std::string failure;  // empty when the walk reached the live screen with its socket open
    int status = -1;
    std::string stderrText;
};

// The two ways main runs the client: headless, and in a window (on SDL's display-less driver).
enum class Mode { Headless, Window };

Ending QuitFrom(const LiveGame& game, Mode mode, const std::string& origin, const std::string& dataDir) {
    Ending ending;
    std::string errFile = dataDir + "/stderr.txt";
    std::vector<std::string> args{"--console", "--server", origin, "--data", dataDir};
    std::vector<std::string> environment;
    if (mode == Mode::Headless)
        args.insert(args.begin(), "--headless");
    else
        environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    ConsoleClient client(args, environment, errFile);
    // A tap the lobby's announcement covers, or on a button the profile has not shown yet, is tried again.
    std::string lastRefusal;
    auto tapWhenReady = [&](const std::string& name) {
        return client.RunUntil("tap " + name, [&](const json& answer) {
            if (answer.value("ok", false)) return true;
            lastRefusal = answer.dump();
            if (answer.value("error", "").find("covered") != std::string::npos)
                client.Run("tap noticeDialogSubmitButton");
            return false;
        });
    };
    if (!client.Run("wait-scene Scenes/Home 60").value("ok", false))
        ending.failure = "the stored session did not reach the lobby";
    else if (!tapWhenReady(game.button))
        ending.failure = std::string("no ") + game.button + ": " + lastRefusal;
    else if (!client.Run(std::string("wait-scene ") + game.scene + " 60").value("ok", false))
        ending.failure = std::string("no ") + game.scene;
    else if (game.then && !tapWhenReady(game.then))
        ending.failure = std::string("no ") + game.then + ": " + lastRefusal;
    else if (game.then && !client.Run(std::string("wait-scene ") + game.liveScene + " 60").value("ok", false))
        ending.failure = std::string("no ") + game.liveScene;
    else if (std::string seen; !client.RunUntil("log", [&](const json& answer) {
                 seen += answer.dump();
                 return seen.find("OnOpen says") != std::string::npos;
             }))
        ending.failure = "the game's socket did not open";
    ending.status = client.QuitAndWait();
    ending.stderrText = ReadAll(errFile);
    return ending;
}

TEST(ClientQuit, FromEachLiveGameScreenEndsCleanlyHeadlessAndInAWindow) {
    e2e::DevServerProcess server(DEVSERVER_PATH, {"--db", ":memory:", "--otp", "123456", "--port", "0",
                                                  "--ws-port", "0", "--hash-iterations", "1000"});
    const std::string origin = "http://127.0.0.1:" + std::to_string(server.RestPort());

    // One login over REST (a new device confirms the one-time code), stored as the login screen
    // stores it, so that each client starts in the lobby.
    json user;
    {
        platform::NetworkThread network;
        platform::HttpClient http(network);
        json body = {{"mobile_number", "+919876543210"},
                     {"password", "demo1234"},
                     {"is_app_login", "yes"},
                     {"verify_code", ""},
                     {"device_id", ""}};
        json first = Rest(http, "POST", origin + "/user/login", body);
        ASSERT_TRUE(first.is_object()) << server.Log();
        body["device_id"] = first.value("device_id", "");
        body["verify_code"] = "123456";
        json second = Rest(http, "POST", origin + "/user/login", body);
        ASSERT_TRUE(second.is_object() && second.value("code", 0) == 200) << second << server.Log();
        user = second["user_info"];
        user["device_id"] = body["device_id"];
    }
    auto prepare = [&](const std::string& dir) {
        platform::SqliteSettingsStore settings(dir + "/settings.db");
        const char* fields[] = {"token",  "nick_name", "avatar_index", "balance", "is_simulation",
                                "mobile", "r_code",    "father_id",    "saas_id", "id"};
        for (size_t i = 0; i < Keys::UserKeys.size(); ++i) {
            const json& value = user.value(fields[i], json());
            settings.SetString(Keys::UserKeys[i], value.is_string() ? value.get<std::string>()
                                                                    : (value.is_null() ? "" : value.dump()));
        }
        settings.SetString(Keys::DeviceId, user["device_id"].get<std::string>());
    };

    const LiveGame games[] = {
        {"zoRozButton", "Scenes/ZORoz", nullptr, nullptr},
        {"zaruzUdoButton", "Scenes/ZaruzUdo", nullptr, nullptr},
        {"dodivuZezButton", "Scenes/DodivuZez", nullptr, nullptr},
        {"aviatorButton", "Scenes/Aviator", nullptr, nullptr},
        {"viduVoButton", "Scenes/ViduVo", "levelContent/#0", "Scenes/ViduVoGame"},
    };
    // The five games of one way at once, each a client of its own with its own store holding the
    // one session.
    for (Mode mode : {Mode::Headless, Mode::Window}) {
        const std::string name = mode == Mode::Headless ? "headless" : "window";
        std::vector<std::future<Ending>> endings;
        for (const LiveGame& game : games) {
            std::string dir = ScratchDir(name + "-" + game.button);
            prepare(dir);
            endings.push_back(std::async(std::launch::async, [&game, mode, origin, dir] {
                return QuitFrom(game, mode, origin, dir);
            }));
        }
        for (size_t i = 0; i < endings.size(); ++i) {
            Ending ending = endings[i].get();
            const std::string where = std::string(games[i].scene) + " (" + name + ")";
            const std::string tail = ending.stderrText.size() > 4000
                                         ? ending.stderrText.substr(ending.stderrText.size() - 4000)
                                         : ending.stderrText;
            EXPECT_EQ(ending.failure, "") << where << "\n" << tail << "\nserver:\n" << server.Log();
            EXPECT_EQ(ending.status, 0) << where << ": the client did not end cleanly\n" << tail;
            EXPECT_EQ(ending.stderrText.find("Sanitizer"), std::string::npos) << where << "\n" << tail;
            EXPECT_EQ(ending.stderrText.find("runtime error"), std::string::npos) << where << "\n" << tail;
        }
    }
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                ("quit_test_" + std::to_string(getpid())));
}

}  // namespace

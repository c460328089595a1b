// Sessions recorded against the development server (tests/replays, written by
// tools/record_replays.sh) played by the real client, headless and without a server: the recorded
// commands drive the same screens to the same texts and balance. And a recording of a live login
// holds none of its secrets.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/SettingsKeys.h"
#include "e2e/DevServerProcess.h"
#include "platform/store/SqliteSettingsStore.h"

namespace {

using nlohmann::json;

// Each call empties the folder, so a client never starts with the settings or output of an earlier
// run. A leaf must therefore not be asked for again while its files are still needed.
std::string ReplayTempDir(const std::string& leaf) {
    auto dir = std::filesystem::temp_directory_path() / ("replay_test_" + std::to_string(getpid())) / leaf;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A file that cannot be opened gives no lines; the size checks in the replay test catch that.
std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string ReadAll(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The client writes both kinds of answer to one output. Those of recorded commands carry a
// "replayed" field, and that field alone sorts them here.
struct ClientRun {
    int status = -1;
    std::vector<json> replayed;  // the answers of the recorded commands
    std::vector<json> answers;   // the answers of the script's own commands
};

// The args go into the shell command as they stand, since they hold several options, so the caller
// quotes the paths in them. Standard error goes to log.txt in the same folder, where the tests
// read it for failure messages and for the mismatch report.
ClientRun RunReplayClient(const std::string& dir, const std::string& args, const std::string& script) {
    std::string in = dir + "/in.txt", out = dir + "/out.txt";
    std::ofstream(in) << script;
    std::string command = std::string("'") + CLIENT_BINARY + "' --headless --console --data '" + dir +
                          "/data' " + args + " < '" + in + "' > '" + out + "' 2> '" + dir + "/log.txt'";
    std::filesystem::create_directories(dir + "/data");
    ClientRun run;
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    for (const std::string& line : ReadLines(out)) {
        json j = json::parse(line, nullptr, false);
        EXPECT_TRUE(j.is_object()) << line;
        (j.contains("replayed") ? run.replayed : run.answers).push_back(j);
    }
    return run;
}

// The `get` lines after "# checks" in a session's script.
std::vector<std::string> Checks(const std::string& scriptFile) {
    std::vector<std::string> checks;
    bool on = false;
    for (const std::string& line : ReadLines(scriptFile)) {
        // rfind with position 0 matches only at the start of the line, so it is a prefix test.
        // Lines before the marker belong to the recorded part and are skipped, as are blank lines
        // and comments after it.
        if (line.rfind("# checks", 0) == 0)
            on = true;
        else if (on && !line.empty() && line[0] != '#')
            checks.push_back(line);
    }
    return checks;
}

struct Session {
    const char* name;
    const char* speed;
};

// GoogleTest finds this by its name in the type's namespace and uses it to print the parameter.
// Without it a failure would show the struct's raw bytes.
void PrintTo(const Session& s, std::ostream* os) {
    *os << s.name << " at " << s.speed << " speed";
}

class ReplaySession : public ::testing::TestWithParam<Session> {};

TEST_P(ReplaySession, ReachesTheRecordedTextsAndBalanceWithoutAServer) {
    const Session& s = GetParam();
    const std::string base = std::string(REPLAY_DIR) + "/" + s.name;
    std::vector<std::string> checks = Checks(base + ".script");
    // Line i of this file is the answer to check i, which is why the two sizes must match before
    // anything is run.
    std::vector<std::string> expected = ReadLines(base + ".expected");
    ASSERT_FALSE(checks.empty());
    ASSERT_EQ(checks.size(), expected.size())
        << "record the session again: tools/record_replays.sh " << s.name;
    EXPECT_EQ(ReadAll(base + ".jsonl").find("demo1234"), std::string::npos) << "recorded redacted";

    // The wait comes first, so the checks read the screens only after the recorded commands are
    // through. It adds one answer of its own, hence checks.size() + 1 below.
    std::string script = "wait-replay 300\n";
    for (const std::string& check : checks) script += check + "\n";
    const std::string dir = ReplayTempDir(std::string(s.name) + "-" + s.speed);
    ClientRun run = RunReplayClient(dir, "--replay '" + base + ".jsonl' --replay-speed " + s.speed, script);

    EXPECT_EQ(run.status, 0) << ReadAll(dir + "/log.txt");
    EXPECT_FALSE(run.replayed.empty());
    // A recorded command that is refused during the replay is a failure even if the final texts
    // happen to match.
    for (const json& r : run.replayed) EXPECT_EQ(r.value("ok", false), true) << r;
    ASSERT_EQ(run.answers.size(), checks.size() + 1) << ReadAll(dir + "/log.txt");
    EXPECT_EQ(run.answers[0], (json{{"ok", true}})) << "wait-replay";
    // answers[0] is the wait's, so check i is compared with answers[i + 1]. Both sides are parsed,
    // so spacing and the order of keys do not matter.
    for (size_t i = 0; i < checks.size(); ++i)
        EXPECT_EQ(run.answers[i + 1], json::parse(expected[i])) << checks[i];
}

INSTANTIATE_TEST_SUITE_P(Recorded, ReplaySession,
                         ::testing::Values(Session{"zoroz_round", "recorded"}, Session{"zoroz_round", "fast"},
                                           Session{"aviator_cashout", "recorded"},
                                           Session{"aviator_cashout", "fast"}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, so the two parts are joined as in
                             // "zoroz_round_fast".
                             return std::string(info.param.name) + "_" + info.param.speed;
                         });

TEST(ReplayMismatch, StopsTheReplayAndEndsTheClientWithAFailure) {
    // The recorded login with another mobile number: the client's own request no longer matches.
    std::string dir = ReplayTempDir("mismatch");
    std::string recording = ReadAll(std::string(REPLAY_DIR) + "/zoroz_round.jsonl");
    const std::string number = "+919876543210";
    // The request body is a JSON string inside a JSON line, so its quotes are stored with a
    // backslash. Searching for the number together with the password key that follows picks the
    // login request and not another place where the number stands.
    size_t at = recording.find(number + "\\\",\\\"password");
    ASSERT_NE(at, std::string::npos);
    // Only this one place changes. The recorded typing stays as it was, so the client sends the
    // old number while the recording now expects the new one.
    recording.replace(at, number.size(), "+910000000000");
    std::ofstream(dir + "/changed.jsonl") << recording;

    ClientRun run = RunReplayClient(dir, "--replay '" + dir + "/changed.jsonl' --replay-speed fast",
                                    "wait-replay 300\nget balanceText\n");
    // A mismatch has its own exit status, which a script can tell from a normal end.
    EXPECT_EQ(run.status, 3);
    std::string log = ReadAll(dir + "/log.txt");
    size_t line = log.find("replay: mismatch");
    ASSERT_NE(line, std::string::npos) << log;
    // Cuts out the one log line. If it is the last and has no newline, the length is huge and
    // substr stops at the end of the text. Both requests must be named in this line, not just
    // somewhere in the log.
    std::string mismatch = log.substr(line, log.find('\n', line) - line);
    EXPECT_NE(mismatch.find("the client sent POST /user/login {\"mobile_number\":\"+919876543210\""),
              std::string::npos)
        << mismatch;
    EXPECT_NE(mismatch.find("the recording has POST /user/login {\"mobile_number\":\"+910000000000\""),
              std::string::npos)
        << mismatch;
}

TEST(ReplayRecording, ARedactedRecordingOfALoginHoldsNoTokenPasswordOrCode) {
    // The one-time code is fixed on the command line so that the script can type it and the
    // recording can be searched for it.
    e2e::DevServerProcess server(DEVSERVER_PATH, {"--db", ":memory:", "--otp", "246813", "--port", "0",
                                                  "--ws-port", "0", "--hash-iterations", "1000"});
    const std::string origin = "http://127.0.0.1:" + std::to_string(server.RestPort());
    std::string dir = ReplayTempDir("redacted");
    std::string file = dir + "/session.jsonl";
    // The login button is tapped twice: first with number and password, then, after the wait, with
    // the code. Reaching the home scene shows that the server accepted both.
    ClientRun run = RunReplayClient(dir, "--server " + origin + " --record '" + file + "'",
                                    "wait-scene Scenes/Login 10\nwait 1.5\ntap playAsMobileButton\n"
                                    "type loginMobileInput +919876543210\ntype loginPasswordInput demo1234\n"
                                    "tap loginButton\nwait 5\ntype loginOtpInput 246813\ntap loginButton\n"
                                    "wait-scene Scenes/Home 10\nwait 1\nquit\n");
    ASSERT_EQ(run.status, 0);
    std::string token;
    {
        // The client has exited by now, so its settings file can be opened here. The block closes
        // it again once the token is read.
        platform::SqliteSettingsStore settings(dir + "/data/settings.db");
        token = settings.GetString(Keys::UserToken);
    }
    // The length matters for the search below: an empty token would be found in any text, and a
    // very short one could turn up by chance.
    ASSERT_GE(token.size(), 8u) << "the login went through and stored its token";
    std::string recording = ReadAll(file);
    // These two checks come first because an empty recording would also hold no secrets.
    EXPECT_NE(recording.find("/user/login"), std::string::npos) << "the login is in the recording";
    EXPECT_NE(recording.find("<redacted>"), std::string::npos);
    for (const std::string& secret : {token, std::string("demo1234"), std::string("246813")})
        EXPECT_EQ(recording.find(secret), std::string::npos) << secret << " is in the recording";
}

}  // namespace

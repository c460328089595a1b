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

// The process id keeps parallel test processes apart, and the leaf is emptied first, so each test
// starts without an earlier run's store, log or recording. Two tests of one process must not share
// a leaf: the second call would delete the first one's files.
std::string ReplayTempDir(const std::string& leaf) {
    auto dir = std::filesystem::temp_directory_path() / ("replay_test_" + std::to_string(getpid())) / leaf;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A last line without a newline still counts, an empty line is kept as an empty string, and a file
// that cannot be opened gives an empty list.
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

// `status` is the exit status of the run. The client writes both kinds of answer to one output,
// and they are told apart by the "replayed" key.
struct ClientRun {
    int status = -1;
    std::vector<json> replayed;  // the answers of the recorded commands
    std::vector<json> answers;   // the answers of the script's own commands
};

// Runs the client to its end through the shell, with the whole script as its standard input, so no
// command can depend on an earlier answer. `args` goes into the command as it stands: callers
// quote the paths in it, and no path may hold a single quote. A second run in the same `dir`
// overwrites in.txt, out.txt and log.txt but keeps data, so read the log before running again.
ClientRun RunReplayClient(const std::string& dir, const std::string& args, const std::string& script) {
    std::string in = dir + "/in.txt", out = dir + "/out.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it.
    std::ofstream(in) << script;
    std::string command = std::string("'") + CLIENT_BINARY + "' --headless --console --data '" + dir +
                          "/data' " + args + " < '" + in + "' > '" + out + "' 2> '" + dir + "/log.txt'";
    std::filesystem::create_directories(dir + "/data");
    ClientRun run;
    int raw = std::system(command.c_str());
    // A client killed by a signal gives -1, or 128 plus the signal's number where the shell
    // reports it as its own exit status; neither is 0.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    for (const std::string& line : ReadLines(out)) {
        // With exceptions off, a line that is not JSON becomes a discarded value: the expectation
        // below fails and shows the line, and the value still lands in `answers`, where it shifts
        // the positions after it.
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
        // `rfind` from position 0 is a prefix test. The marker itself is not collected, and lines
        // before it are passed over, as are blank lines and comments after it.
        if (line.rfind("# checks", 0) == 0)
            on = true;
        else if (on && !line.empty() && line[0] != '#')
            checks.push_back(line);
    }
    return checks;
}

// `name` is the common stem of the session's .script, .expected and .jsonl files; `speed` is
// handed to --replay-speed as it stands. Both also go into the test's name.
struct Session {
    const char* name;
    const char* speed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Session;
// without it a failure would print the struct's raw bytes.
void PrintTo(const Session& s, std::ostream* os) {
    *os << s.name << " at " << s.speed << " speed";
}

class ReplaySession : public ::testing::TestWithParam<Session> {};

TEST_P(ReplaySession, ReachesTheRecordedTextsAndBalanceWithoutAServer) {
    const Session& s = GetParam();
    const std::string base = std::string(REPLAY_DIR) + "/" + s.name;
    std::vector<std::string> checks = Checks(base + ".script");
    std::vector<std::string> expected = ReadLines(base + ".expected");
    ASSERT_FALSE(checks.empty());
    // Line i of .expected is the answer to check i, so the counts must agree before the loop at
    // the end indexes both.
    ASSERT_EQ(checks.size(), expected.size())
        << "record the session again: tools/record_replays.sh " << s.name;
    const std::string recording = ReadAll(base + ".jsonl");
    // The number is searched for without its country code, which finds it in either form.
    for (const char* secret : {"demo1234", "9876543210", "Demo Player"})
        EXPECT_EQ(recording.find(secret), std::string::npos) << secret << ": recorded redacted";
    const json start = json::parse(recording.substr(0, recording.find('\n')));
    EXPECT_TRUE(start.value("version", "") != "" && start.value("commit", "") != "")
        << "the start line names the client that recorded it: " << start;

    // The wait goes first so that the checks read the screen after the recorded commands have run.
    // Its own answer is therefore answers[0], and check i is answered at i + 1: two checks give
    // three answers.
    std::string script = "wait-replay 300\n";
    for (const std::string& check : checks) script += check + "\n";
    // The speed is part of the leaf, so the two runs of one recording do not share a store.
    const std::string dir = ReplayTempDir(std::string(s.name) + "-" + s.speed);
    ClientRun run = RunReplayClient(dir, "--replay '" + base + ".jsonl' --replay-speed " + s.speed, script);

    EXPECT_EQ(run.status, 0) << ReadAll(dir + "/log.txt");
    EXPECT_FALSE(run.replayed.empty());
    for (const json& r : run.replayed) EXPECT_EQ(r.value("ok", false), true) << r;
    ASSERT_EQ(run.answers.size(), checks.size() + 1) << ReadAll(dir + "/log.txt");
    EXPECT_EQ(run.answers[0], (json{{"ok", true}})) << "wait-replay";
    for (size_t i = 0; i < checks.size(); ++i)
        EXPECT_EQ(run.answers[i + 1], json::parse(expected[i])) << checks[i];
}

INSTANTIATE_TEST_SUITE_P(Recorded, ReplaySession,
                         ::testing::Values(Session{"zoroz_round", "recorded"}, Session{"zoroz_round", "fast"},
                                           Session{"aviator_cashout", "recorded"},
                                           Session{"aviator_cashout", "fast"}),
                         [](const auto& info) {
                             // GoogleTest takes letters, digits and underscores here, and each
                             // name must be unique: "zoroz_round" at "fast" becomes
                             // zoroz_round_fast. A session file with a dash in its name would not
                             // do.
                             return std::string(info.param.name) + "_" + info.param.speed;
                         });

TEST(ReplayMismatch, StopsTheReplayAndEndsTheClientWithAFailure) {
    // The recorded login with another field: the client's own request no longer matches.
    std::string dir = ReplayTempDir("mismatch");
    std::string recording = ReadAll(std::string(REPLAY_DIR) + "/zoroz_round.jsonl");
    // The backslashes belong to the searched text: the request's body is JSON held inside a JSON
    // string, so its quotes are escaped in the file. The log shows the body unescaped, hence the
    // plain quotes in the checks below.
    const std::string field = R"(\"is_app_login\":\"yes\")";
    size_t at = recording.find(field);
    ASSERT_NE(at, std::string::npos);
    recording.replace(at, field.size(), R"(\"is_app_login\":\"no\")");
    std::ofstream(dir + "/changed.jsonl") << recording;

    ClientRun run = RunReplayClient(dir, "--replay '" + dir + "/changed.jsonl' --replay-speed fast",
                                    "wait-replay 300\nget balanceText\n");
    // A mismatch has a status of its own, 3, apart from the 1 of a recording that is refused.
    EXPECT_EQ(run.status, 3);
    std::string log = ReadAll(dir + "/log.txt");
    size_t line = log.find("replay: mismatch");
    ASSERT_NE(line, std::string::npos) << log;
    std::string mismatch = log.substr(line, log.find('\n', line) - line);
    // The message is cut in two where the recording's half begins, so that "yes" is looked for in
    // what the client sent and "no" in what was recorded. The cut relies on the client's half
    // coming first.
    const size_t sent = mismatch.find("the client sent POST /user/login {");
    const size_t recorded = mismatch.find("the recording has POST /user/login {");
    ASSERT_NE(sent, std::string::npos) << mismatch;
    ASSERT_NE(recorded, std::string::npos) << mismatch;
    EXPECT_NE(mismatch.substr(sent, recorded - sent).find(R"("is_app_login":"yes")"), std::string::npos)
        << mismatch;
    EXPECT_NE(mismatch.substr(recorded).find(R"("is_app_login":"no")"), std::string::npos) << mismatch;
}

TEST(ReplayRefusal, AFileThatIsNotARecordingEndsTheClientWithOneLineNamingWhere) {
    std::string dir = ReplayTempDir("refusal");
    // The recorded login with its reply's id written as text.
    std::vector<std::string> lines = ReadLines(std::string(REPLAY_DIR) + "/zoroz_round.jsonl");
    // Counts from 1 as the client's message does, and 0 means no reply found yet, which also stops
    // the loop after the first: a reply at index 4 gives 5, expected as "typed.jsonl:5".
    size_t number = 0;
    for (size_t i = 0; i < lines.size() && !number; ++i) {
        json j = json::parse(lines[i]);
        if (j["ev"] != "reply") continue;
        j["id"] = std::to_string(j["id"].get<int>());
        lines[i] = j.dump();
        number = i + 1;
    }
    ASSERT_NE(number, 0u);
    {
        // The inner block closes the stream, so the file is complete before the client reads it.
        std::ofstream out(dir + "/typed.jsonl");
        for (const std::string& line : lines) out << line << "\n";
    }
    struct Case {
        std::string file;
        std::string error;
    };
    // /dev/zero never ends and never holds a newline, so the client can finish on it only by
    // limiting a line's length.
    const Case cases[] = {
        {dir + "/typed.jsonl", "client: " + dir + "/typed.jsonl:" + std::to_string(number) +
                                   ": \"id\" is not a whole number from 1\n"},
        {"/dev/zero", "client: /dev/zero:1: a line longer than 64 MiB, not a recording line\n"},
    };
    for (const Case& c : cases) {
        ClientRun run = RunReplayClient(dir, "--replay '" + c.file + "'", "");
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_TRUE(run.replayed.empty() && run.answers.empty()) << c.file;
        // Compares the whole log, so one more line on standard error fails the test too.
        EXPECT_EQ(ReadAll(dir + "/log.txt"), c.error);
    }
}

TEST(ReplayRecording, ARedactedRecordingOfALoginHoldsNoSecretNorWhatNamesThePlayer) {
    e2e::DevServerProcess server(DEVSERVER_PATH, {"--db", ":memory:", "--otp", "246813", "--port", "0",
                                                  "--ws-port", "0", "--hash-iterations", "1000"});
    const std::string origin = "http://127.0.0.1:" + std::to_string(server.RestPort());
    std::string dir = ReplayTempDir("redacted");
    std::string file = dir + "/session.jsonl";
    // The login button is tapped twice: first with number and password, then again with the
    // one-time code, which the server asks of a new device.
    ClientRun run = RunReplayClient(dir, "--server " + origin + " --record '" + file + "'",
                                    "wait-scene Scenes/Login 10\nwait 1.5\ntap playAsMobileButton\n"
                                    "type loginMobileInput +919876543210\ntype loginPasswordInput demo1234\n"
                                    "tap loginButton\nwait 5\ntype loginOtpInput 246813\ntap loginButton\n"
                                    "wait-scene Scenes/Home 10\nwait 1\nquit\n");
    ASSERT_EQ(run.status, 0);
    std::string token, deviceId;
    {
        platform::SqliteSettingsStore settings(dir + "/data/settings.db");
        token = settings.GetString(Keys::UserToken);
        deviceId = settings.GetString(Keys::DeviceId);
    }
    // The size matters to the search below: an empty string is found in every text, and a very
    // short one could turn up by chance.
    ASSERT_GE(token.size(), 8u) << "the login went through and stored its token";
    ASSERT_GE(deviceId.size(), 8u) << "the server gave the new device its id";
    std::string recording = ReadAll(file);
    EXPECT_NE(recording.find("/user/login"), std::string::npos) << "the login is in the recording";
    EXPECT_NE(recording.find("<redacted>"), std::string::npos);
    // The device id would let a login skip the new device's code; "Demo Player" is the nickname.
    for (const std::string& secret : {token, deviceId, std::string("demo1234"), std::string("246813"),
                                      std::string("9876543210"), std::string("Demo Player")})
        EXPECT_EQ(recording.find(secret), std::string::npos) << secret << " is in the recording";
    // What was typed is a placeholder, not the typed text's shape.
    std::vector<std::string> typed;
    for (const std::string& line : ReadLines(file)) {
        json j = json::parse(line);
        if (j["ev"] == "command" && j["line"].get<std::string>().rfind("type ", 0) == 0)
            typed.push_back(j["line"]);
    }
    // Compares the whole list, so a missing, extra or reordered `type` command fails as well as a
    // wrong placeholder.
    EXPECT_EQ(typed,
              (std::vector<std::string>{"type loginMobileInput +910000000000",
                                        "type loginPasswordInput redacted", "type loginOtpInput 000000"}));
}

TEST(ReplayRecording, ASecondRecordingIntoTheSameFileIsRefusedAndTheFirstKept) {
    std::string dir = ReplayTempDir("twice");
    const std::string file = dir + "/session.jsonl";
    const std::string first = std::string(REPLAY_DIR) + "/zoroz_round.jsonl";
    std::filesystem::copy_file(first, file);
    ClientRun run = RunReplayClient(dir, "--record '" + file + "'", "quit\n");
    EXPECT_EQ(run.status, 1);
    const std::string log = ReadAll(dir + "/log.txt");
    EXPECT_NE(log.find("client: the recording " + file + " exists already"), std::string::npos) << log;
    // The file must still equal its source byte for byte, which shows that the refused run neither
    // emptied it nor appended to it.
    EXPECT_EQ(ReadAll(file), ReadAll(first));
}

}  // namespace

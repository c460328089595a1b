/*
 * Checks how ParseOptions turns a command line into Options, and what the chosen log level changes
 * in a running server. A good line fills options; a bad one leaves it empty, sets error and
 * explains itself in message, while a request for help or the version leaves it empty without an
 * error. Callers therefore have to look at options before using it, which is why the tests assert
 * it first. Only the last test starts servers, through ServerFixture, and it judges them by their
 * log.
 */
#include "Options.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ServerFixture.h"

namespace devserver {
namespace {

TEST(OptionsTest, DefaultsAreTheClientsDevelopmentEndpoints) {
    auto parsed = ParseOptions({});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->httpPort, 8000);
    EXPECT_EQ(parsed.options->wsPort, 10090);
    EXPECT_EQ(parsed.options->appVersion, CLIENT_VERSION);
    EXPECT_EQ(parsed.options->dbPath, DefaultDatabasePath());
    EXPECT_TRUE(parsed.options->otp.empty());
    EXPECT_FALSE(parsed.options->cardOtp);
    EXPECT_EQ(parsed.options->sessionDays, 30);
    // 0 stands for no chosen start, which is why --clock 0 is refused as a value further down.
    EXPECT_EQ(parsed.options->clockStart, 0) << "the system's clock";
    EXPECT_EQ(parsed.options->viduVoGraceSeconds, 30);
    EXPECT_FALSE(parsed.options->qa) << "outcomes are chosen only when asked for";
}

TEST(OptionsTest, ReadsEveryOption) {
    // --card-otp and --qa take no value, so the word after --card-otp must be read as the next
    // option. The 0 given for --port and --viduvo-grace is a real value that has to replace the
    // defaults 8000 and 30.
    auto parsed = ParseOptions(
        {"--db",          ":memory:",  "--otp",      "123456",         "--seed", "42",
         "--app-version", "1.0.10",    "--card-otp", "--port",         "0",      "--ws-port",
         "20000",         "--threads", "2",          "--session-days", "7",      "--operator-key",
         "k3y-of-mine",   "--clock",   "1800000000", "--viduvo-grace", "0",      "--fixtures",
         "qa.json",       "--qa"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    EXPECT_EQ(parsed.options->dbPath, ":memory:");
    EXPECT_EQ(parsed.options->otp, "123456");
    EXPECT_EQ(parsed.options->seed, 42u);
    EXPECT_EQ(parsed.options->appVersion, "1.0.10");
    EXPECT_TRUE(parsed.options->cardOtp);
    EXPECT_EQ(parsed.options->httpPort, 0);
    EXPECT_EQ(parsed.options->wsPort, 20000);
    EXPECT_EQ(parsed.options->threads, 2);
    EXPECT_EQ(parsed.options->sessionDays, 7);
    EXPECT_EQ(parsed.options->operatorKey, "k3y-of-mine");
    EXPECT_EQ(parsed.options->clockStart, 1800000000);
    EXPECT_EQ(parsed.options->viduVoGraceSeconds, 0);
    EXPECT_EQ(parsed.options->fixturesPath, "qa.json");
    EXPECT_TRUE(parsed.options->qa);
}

TEST(OptionsTest, RefusesBadInputWithTheUsage) {
    // Several cases sit just past a limit: 3601 seconds of grace is one over the hour, and one
    // thread is the least allowed. --ws-port refuses even 65535, itself a valid TCP port. --clock
    // takes a count of seconds, not a date, and a --db at the end of the line lacks its value.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "70000"},
        {"--port", "x"},
        {"--seed", "-1"},
        {"--threads", "0"},
        {"--db"},
        {"--otp", ""},
        {"--bogus", "1"},
        {"--ws-port", "65535"},
        {"--session-days", "0"},
        {"--operator-key", "short"},
        {"--clock", "0"},
        {"--clock", "2026-12-25"},
        {"--viduvo-grace", "3601"},
        {"--viduvo-grace", "-1"},
        {"--fixtures", ""},
    };
    for (const auto& args : cases) {
        auto parsed = ParseOptions(args);
        EXPECT_FALSE(parsed.options) << args[0];
        EXPECT_TRUE(parsed.error) << args[0];
        EXPECT_NE(parsed.message.find("usage:"), std::string::npos);
    }
    // Help also leaves options empty, so only error tells it from a refusal.
    auto help = ParseOptions({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_FALSE(help.error);
}

TEST(OptionsTest, LogLevelIsInfoUnlessChosen) {
    struct Case {
        std::vector<std::string> args;
        LogLevel level;
    };
    // The last case joins name and value with an equals sign, which must work like two separate
    // words.
    const Case cases[] = {
        {{}, LogLevel::info},
        {{"--log-level", "error"}, LogLevel::error},
        {{"--log-level", "warn"}, LogLevel::warn},
        {{"--log-level", "info"}, LogLevel::info},
        {{"--log-level", "debug"}, LogLevel::debug},
        {{"--log-level=warn"}, LogLevel::warn},
    };
    for (const Case& c : cases) {
        auto parsed = ParseOptions(c.args);
        ASSERT_TRUE(parsed.options) << parsed.message;
        EXPECT_EQ(parsed.options->logLevel, c.level) << c.args.size();
    }
    // Level names are matched exactly: capitals, unknown names and numbers are refused.
    for (const char* bad : {"DEBUG", "trace", "", "3"}) {
        auto parsed = ParseOptions({"--log-level", bad});
        EXPECT_FALSE(parsed.options) << bad;
        // rfind from position 0 can only match at the very start, so the reason has to come first
        // and the usage right after it.
        EXPECT_EQ(parsed.message.rfind(std::string("bad value for --log-level: ") + bad + "\nusage:", 0), 0u)
            << parsed.message;
    }
}

// A script adds its own options after a fixed command line (./dev run's DEVSERVER_ARGS): the last
// value counts, but a bad one is refused even when a later one overrides it.
TEST(OptionsTest, ARepeatedOptionKeepsItsLastValueAndEveryValueIsChecked) {
    auto parsed = ParseOptions({"--port", "0", "--db", "a.sqlite3", "--port", "8123", "--db", ":memory:"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    // The 0 given first is overridden by 8123, and a.sqlite3 likewise by the later :memory:.
    EXPECT_EQ(parsed.options->httpPort, 8123);
    EXPECT_EQ(parsed.options->dbPath, ":memory:");
    struct Case {
        std::vector<std::string> args;
        const char* refusal;
    };
    // In the first case 80 would win if x were skipped, yet x is what gets reported. Numbers must
    // consist of digits to the end, so 010x, 0x10 and +5 fail instead of being read as far as they
    // make sense.
    const Case cases[] = {
        {{"--port", "x", "--port", "80"}, "bad value for --port: x\n"},
        {{"--threads", "2", "--threads", "65"}, "bad value for --threads: 65\n"},
        {{"--port", "010x"}, "bad value for --port: 010x\n"},
        {{"--port", "0x10"}, "bad value for --port: 0x10\n"},
        {{"--seed", "+5"}, "bad value for --seed: +5\n"},
        {{"--qa", "--db"}, "--db needs a value (PATH)\n"},
        {{"--qa", "stray"}, "unexpected argument: stray\n"},
    };
    for (const Case& c : cases) {
        auto refused = ParseOptions(c.args);
        EXPECT_FALSE(refused.options) << c.refusal;
        EXPECT_TRUE(refused.error) << c.refusal;
        EXPECT_EQ(refused.message.rfind(c.refusal, 0), 0u) << refused.message;
    }
    // Decimal, as before: a leading zero is not octal.
    auto decimal = ParseOptions({"--port", "010"});
    ASSERT_TRUE(decimal.options) << decimal.message;
    // Read as octal, 010 would give 8.
    EXPECT_EQ(decimal.options->httpPort, 10);
}

TEST(OptionsTest, HelpAndVersionAreAnswersNotErrors) {
    for (const char* flag : {"--help", "-h"}) {
        // Options before the flag do not get in its way.
        auto help = ParseOptions({"--port", "0", flag});
        EXPECT_FALSE(help.options) << flag;
        EXPECT_FALSE(help.error) << flag;
        EXPECT_EQ(help.message.rfind("usage: devserver", 0), 0u) << help.message;
        for (const char* option :
             {"--db PATH", "--operator-key KEY", "--qa", "--log-level LEVEL", "--version"})
            EXPECT_NE(help.message.find(option), std::string::npos) << option;
    }
    auto version = ParseOptions({"--version"});
    EXPECT_FALSE(version.options);
    EXPECT_FALSE(version.error);
    // Only the text up to the commit is fixed, since the commit differs from build to build.
    EXPECT_EQ(version.message.rfind(std::string("devserver ") + CLIENT_VERSION + " (commit ", 0), 0u)
        << version.message;
}

class ServerLogLevelTest : public test::ServerFixture {
  protected:
    // Counts over the whole log, which keeps the lines of servers started earlier in the test;
    // callers compare the count before and after a step rather than expect a total.
    int Count(const std::string& text) {
        auto lines = LogLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
};

// A request's line is at debug; what the server reports of itself at start-up is written at every
// level, since tools read the operator key there.
TEST_F(ServerLogLevelTest, RequestLinesAreWrittenOnlyAtDebug) {
    struct Case {
        LogLevel level;
        bool requests;
    };
    const Case cases[] = {
        {LogLevel::debug, true},
        {LogLevel::info, false},
        {LogLevel::warn, false},
        {LogLevel::error, false},
    };
    for (const Case& c : cases) {
        // Taken before the restart, because the fixture's first server and the earlier cases have
        // already written such lines.
        const int keyLines = Count("operator page http://127.0.0.1:");
        StartServer([&](Options& options) { options.logLevel = c.level; });
        // Exactly one new line at each level, even at error, where ordinary information is left
        // out.
        EXPECT_EQ(Count("operator page http://127.0.0.1:") - keyLines, 1) << static_cast<int>(c.level);
        // Taken again after the start, so that only the request below can add to it.
        const int before = Count("GET /dev/ports 200");
        EXPECT_EQ(http().Get("/dev/ports").status, 200);
        EXPECT_EQ(Count("GET /dev/ports 200") - before, c.requests ? 1 : 0) << static_cast<int>(c.level);
    }
}

}  // namespace
}  // namespace devserver

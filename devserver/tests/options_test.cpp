/*
 * Checks how a list of command-line words becomes the server's options. ParseOptions hands back
 * optional options, an error flag and a message, and the three tests cover its outcomes: options
 * present, an error with the usage text, and a request for help, which has neither options nor
 * error. The options are read only after an ASSERT has shown that they are there, since reading an
 * empty optional is undefined.
 */
#include "Options.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(parsed.options->clockStart, 0) << "the system's clock";
    EXPECT_EQ(parsed.options->viduVoGraceSeconds, 30);
    EXPECT_FALSE(parsed.options->qa) << "outcomes are chosen only when asked for";
}

TEST(OptionsTest, ReadsEveryOption) {
    // The words form one flat list in no special order. Most options take the word after them as
    // their value, but --card-otp and --qa stand alone, so the word after --card-otp is read as
    // the next option. Port 0 and a grace of 0 are valid values, not signs of a missing one.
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
    // Each row has one fault: a number out of range or unreadable, a value missing or empty, or an
    // unknown option. Note that --ws-port refuses 65535, although it fits a port number, and that
    // --clock takes seconds, not a date.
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
    auto help = ParseOptions({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_FALSE(help.error);
}

}  // namespace
}  // namespace devserver

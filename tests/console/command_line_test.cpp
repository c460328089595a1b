// Both programs' command lines: what --help, --version and a refusal print, where, and the exit
// status, from the real binaries; and the client's options as its parser reads them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/BuildInfo.h"
#include "app/Options.h"

namespace {

// RunCommandLine fills one of these for each run, and the case loop compares all three parts. A
// status of -1 means the command did not end by an ordinary exit; no row expects it, so such a run
// fails its case.
struct CommandLineRun {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, the same as a program that printed
// nothing.
std::string CommandLineSlurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Nothing on standard input: a program that went on to run would find no console commands, and the
// server would bind ports, which the refusals and answers here must never reach.
CommandLineRun RunCommandLine(const std::string& binary, const std::string& args) {
    // The process id keeps test processes that run side by side out of each other's files. Within
    // one process every run writes the same two files, so a run must be read back before the next
    // one starts.
    auto dir = std::filesystem::temp_directory_path() / ("command_line_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto out = dir / "out.txt", err = dir / "err.txt";
    // The paths are quoted for the shell but args is not, so that "--log-level loud" reaches the
    // program as two arguments. Text with characters special to the shell would therefore be
    // interpreted by it.
    std::string command =
        "'" + binary + "' " + args + " < /dev/null > '" + out.string() + "' 2> '" + err.string() + "'";
    CommandLineRun run;
    // std::system waits for the program to end, so both files are complete when they are read. Its
    // result is a wait status, not an exit code, and the macros on the next line take the code out
    // of it.
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = CommandLineSlurp(out);
    run.err = CommandLineSlurp(err);
    return run;
}

// With a start position of 0, rfind can match only at index 0, so this tests the beginning without
// searching the rest of the text.
bool CommandLineStartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndRefusalsToStandardErrorWithStatusTwo) {
    // Built from the same constants the programs report, so a new version or commit needs no edit
    // here. The closing newline matters: the comparison is by prefix, and it pins the end of the
    // line.
    const std::string clientVersion =
        std::string("client ") + app::kClientVersion + " (commit " + app::kClientCommit + ")\n";
    const std::string serverVersion =
        std::string("devserver ") + app::kClientVersion + " (commit " + app::kClientCommit + ")\n";
    struct Case {
        const char* binary;
        const char* args;
        int status;
        std::string out;  // standard output begins with it ("" for nothing at all)
        std::string err;  // likewise, standard error
        // The empty default is found at position 0 of any output, so rows that leave it out pass
        // the search at the end of the loop.
        const char* outMentions = "";
    };
    const Case cases[] = {
        {CLIENT_BINARY, "--help", 0, "usage: client [--headless]", "", "--log-level error|warn|info|debug"},
        {CLIENT_BINARY, "-h", 0, "usage: client [--headless]", "", "--replay-speed recorded|fast"},
        {CLIENT_BINARY, "--version", 0, clientVersion, ""},
        // Answered before anything runs: no console reads its input, no window opens.
        {CLIENT_BINARY, "--headless --console --version", 0, clientVersion, ""},
        {CLIENT_BINARY, "--headless --help", 0, "usage: client", ""},
        {CLIENT_BINARY, "--bogus", 2, "", "client: unknown option --bogus\nusage: client"},
        {CLIENT_BINARY, "--log-level loud", 2, "", "client: --log-level takes error, warn, info or debug\n"},
        {CLIENT_BINARY, "--headless --log-level", 2, "",
         "client: --log-level needs error, warn, info or debug\nusage:"},
        {DEVSERVER_PATH, "--help", 0, "usage: devserver [--db PATH]", "", "--viduvo-grace SECONDS"},
        {DEVSERVER_PATH, "-h", 0, "usage: devserver", "", "--log-level LEVEL"},
        {DEVSERVER_PATH, "--version", 0, serverVersion, ""},
        {DEVSERVER_PATH, "--port 0 --version", 0, serverVersion, ""},
        {DEVSERVER_PATH, "--port 70000", 2, "", "bad value for --port: 70000\nusage: devserver"},
        {DEVSERVER_PATH, "--log-level loud", 2, "", "bad value for --log-level: loud\nusage: devserver"},
        {DEVSERVER_PATH, "--bogus", 2, "", "unknown option: --bogus\nusage: devserver"},
    };
    for (const Case& c : cases) {
        const std::string where = std::filesystem::path(c.binary).filename().string() + " " + c.args;
        CommandLineRun run = RunCommandLine(c.binary, c.args);
        EXPECT_EQ(run.status, c.status) << where;
        // An empty expectation needs its own branch: every string starts with "", so the prefix
        // check would accept any output at all.
        if (c.out.empty())
            EXPECT_EQ(run.out, "") << where;
        else
            EXPECT_TRUE(CommandLineStartsWith(run.out, c.out)) << where << ":\n" << run.out;
        if (c.err.empty())
            EXPECT_EQ(run.err, "") << where;
        else
            EXPECT_TRUE(CommandLineStartsWith(run.err, c.err)) << where << ":\n" << run.err;
        EXPECT_NE(run.out.find(c.outMentions), std::string::npos) << where << ":\n" << run.out;
    }
}

// Puts the program's name in front, where a real argument list has it, so the cases list just the
// options. The vector is taken by value, which leaves the caller's table unchanged by the
// insertion.
app::ParsedOptions ParseClientLine(std::vector<const char*> args) {
    args.insert(args.begin(), "client");
    return app::ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(ClientOptions, LogLevelIsInfoUnlessChosen) {
    struct Case {
        std::vector<const char*> args;
        ui::LogLevel level;
    };
    // The rows cover the default, both spellings ("--log-level debug" as two arguments and
    // "--log-level=debug" as one) and a repeated option, where the later debug wins over error.
    const Case cases[] = {
        {{}, ui::LogLevel::info},
        {{"--log-level", "error"}, ui::LogLevel::error},
        {{"--log-level", "warn"}, ui::LogLevel::warn},
        {{"--log-level", "info"}, ui::LogLevel::info},
        {{"--log-level=debug"}, ui::LogLevel::debug},
        {{"--log-level", "error", "--log-level", "debug"}, ui::LogLevel::debug},
    };
    for (const Case& c : cases) {
        app::ParsedOptions parsed = ParseClientLine(c.args);
        // Stops the test here when parsing failed, since the next line reads through options,
        // which is then empty.
        ASSERT_TRUE(parsed.options) << parsed.message;
        EXPECT_EQ(parsed.options->logLevel, c.level) << c.args.size();
    }
    // A wrong letter case, an unlisted word, an empty value and a number are all refused. The
    // empty one counts as a value that is present but wrong, so it gets the "takes" message and
    // not the "needs" message of an option with nothing after it.
    for (const char* bad : {"Debug", "verbose", "", "4"}) {
        app::ParsedOptions parsed = ParseClientLine({"--log-level", bad});
        EXPECT_FALSE(parsed.options) << bad;
        EXPECT_TRUE(parsed.error) << bad;
        EXPECT_EQ(parsed.message, "--log-level takes error, warn, info or debug") << bad;
    }
}

// An option given twice keeps its last value, as a script that adds to a fixed command line relies
// on; every value is still checked, the ones it overrides too.
TEST(ClientOptions, ARepeatedOptionKeepsItsLastValueAndEveryValueIsChecked) {
    struct Case {
        std::vector<const char*> args;
        const char* error;  // empty: accepted
    };
    // In the refused pairs the second value would pass alone: 8 lies within 1 to 4096, yet the
    // line fails on the 0 before it. The last three rows are an option with no value and a word
    // that is no option.
    const Case cases[] = {
        {{"--lang", "Portuguese", "--lang", "English"}, ""},
        {{"--lang", "French", "--lang", "English"}, "--lang takes English or Portuguese"},
        {{"--record-limit", "0", "--record-limit", "8"},
         "--record-limit takes a whole number of MB from 1 to 4096"},
        {{"--server", "ftp://x", "--server", "http://127.0.0.1:9"},
         "--server takes http://HOST:PORT or https://HOST:PORT"},
        {{"--lang"}, "--lang needs a language (English or Portuguese)"},
        {{"--headless", "--data"}, "--data needs a folder"},
        {{"--headless", "stray"}, "unexpected argument stray"},
    };
    for (const Case& c : cases) {
        app::ParsedOptions parsed = ParseClientLine(c.args);
        // Options must be present exactly when no error is expected. front() needs at least one
        // argument in each row.
        EXPECT_EQ(parsed.options.has_value(), std::string(c.error).empty()) << c.args.front();
        EXPECT_EQ(parsed.message, c.error) << c.args.front();
    }
    // Three repeated options share one line, which shows that each keeps its own last value:
    // English, 9 and the address ending in port 2.
    app::ParsedOptions parsed =
        ParseClientLine({"--lang", "Portuguese", "--lang", "English", "--record-limit", "3", "--record-limit",
                         "9", "--server", "http://127.0.0.1:1", "--server", "http://127.0.0.1:2"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    EXPECT_EQ(parsed.options->language, "English");
    EXPECT_TRUE(parsed.options->languageGiven);
    EXPECT_EQ(parsed.options->recordLimitMb, 9);
    EXPECT_EQ(parsed.options->server, "http://127.0.0.1:2");
    EXPECT_TRUE(parsed.options->dev) << "--server is development mode";
}

}  // namespace

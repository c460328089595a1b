/*
 * Turns the command line into an Options value, or into a text to print and a flag that says
 * whether it is an error. Each option is registered with a callback that checks the text and
 * writes into one local Options while the library parses. A refused value leaves the callback as
 * an exception, which ParseOptions catches with the library's own and turns into a message
 * followed by the help. Defaults come from the Options struct, except the database path, which is
 * filled in after a successful parse.
 */
#include "Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/BuildInfo.h"

namespace devserver {

namespace {

// Kept in step by hand with the options registered in ParseOptions: adding one there changes the
// option list in the help, but not this text.
constexpr const char* kSynopsis =
    "usage: devserver [--db PATH] [--otp CODE] [--seed N] [--app-version V] [--card-otp]\n"
    "                 [--port N] [--ws-port N] [--threads N] [--hash-iterations N] [--session-days N]\n"
    "                 [--operator-key KEY] [--viduvo-speed N] [--viduvo-grace SECONDS]\n"
    "                 [--clock UNIX] [--fixtures FILE] [--qa] [--log-level LEVEL] [--help] [--version]\n";

// The help opens with the synopsis, not the library's own usage line.
class ServerHelpFormatter : public CLI::Formatter {
  public:
    std::string make_usage(const CLI::App*, std::string) const override { return kSynopsis; }
};

// Takes the whole text or nothing. An empty text, a leading space or plus sign, trailing
// characters and a number too large for T are refused, and so is a minus sign when T is unsigned.
template <typename T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
    // Parsed into a local first, so that `out` keeps what it held when the text is refused.
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For --port, "80x" yields 80 but stops at the x, so `end` is short of the text's end; "70000"
    // is read whole but exceeds 65535. Both are refused.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}

// Called from the callbacks while the library parses. The exception is a CLI::ParseError, so the
// last catch in ParseOptions turns it into the error message.
[[noreturn]] void RefuseValue(const std::string& option, const std::string& value) {
    throw CLI::ValidationError("bad value for " + option + ": " + value);
}

// Every value given is checked in turn and the last one counts, as an option given twice always did.
void AddValue(CLI::App& cli, const std::string& name, std::function<void(const std::string&)> take,
              const char* valueName, const std::string& description) {
    // TakeAll overrides the TakeLast default set in ParseOptions; without it the callback would
    // see just the last value and an earlier bad one would pass. The option text is the value's
    // name in the help, and MissingValue quotes it too.
    cli.add_option(
           name,
           [take = std::move(take)](const CLI::results_t& values) {
               // "--port 1 --port 2" stores 1, then 2; "--port x --port 2" is refused at x. A
               // refusal is thrown by `take`, so reaching the end means success.
               for (const std::string& value : values) take(value);
               return true;
           },
           description)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->option_text(valueName);
}

// A whole number from min to max, in decimal.
template <typename T>
void AddNumber(CLI::App& cli, const std::string& name, T& out, T min, T max, const char* valueName,
               const std::string& description) {
    // The callback runs later, inside cli.parse, so it copies the name and limits but holds `out`
    // by reference: the target must outlive the parse.
    AddValue(
        cli, name,
        [name, &out, min, max](const std::string& value) {
            if (!ParseNumber(value, out, min, max)) RefuseValue(name, value);
        },
        valueName, description);
}

// A text, refused when `accept` says no.
void AddText(CLI::App& cli, const std::string& name, std::string& out, bool (*accept)(const std::string&),
             const char* valueName, const std::string& description) {
    // The same lifetime rule as in AddNumber holds for `out`. The value is stored after `accept`
    // has agreed, so a refused text never reaches the options.
    AddValue(
        cli, name,
        [name, &out, accept](const std::string& value) {
            if (!accept(value)) RefuseValue(name, value);
            out = value;
        },
        valueName, description);
}

// Because an empty value is refused, an empty dbPath or fixturesPath after the parse can only mean
// that the option was not given.
bool NotEmpty(const std::string& text) {
    return !text.empty();
}

// The option a missing value belongs to, from the library's message, which starts with its name.
std::string MissingValue(const CLI::App& cli, const CLI::ArgumentMismatch& error) {
    // The colon is part of the comparison so that a name does not match a longer one that begins
    // with it. With "--port" as the last argument the result is "--port needs a value (N)". If no
    // name fits, the library's message is returned as it is.
    const std::string what = error.what();
    for (const CLI::Option* option : cli.get_options())
        if (what.rfind(option->get_name() + ":", 0) == 0)
            return option->get_name() + " needs a value (" + option->get_option_text() + ")";
    return what;
}

}  // namespace

// Only builds the path and creates nothing. A variable that is set but empty counts as unset; with
// neither variable the path is relative to the working directory.
std::string DefaultDatabasePath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return base + "/gameclient/devserver.sqlite3";
}

// The callbacks hold references to the local `options`, which is copied into the result on success
// alone. On help, version or an error the caller gets no options, just the message.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    Options options;
    CLI::App cli("", "devserver");
    cli.formatter(std::make_shared<ServerHelpFormatter>());
    // The width belongs to the formatter object, so it is set after the formatter has been
    // replaced.
    cli.get_formatter()->column_width(25);
    // As ever, an option given twice keeps its last value.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.allow_extras();  // refused below in the server's own words
    cli.set_help_flag("-h,--help", "this text");
    cli.set_version_flag(
        "--version", std::string("devserver ") + app::kClientVersion + " (commit " + app::kClientCommit + ")",
        "the version and the commit the server was built from");

    AddText(cli, "--db", options.dbPath, NotEmpty, "PATH",
            "SQLite file (default in the user's data directory; :memory: keeps nothing)");
    // A code is 1 to 12 bytes long; the help text does not mention the limit.
    AddText(
        cli, "--otp", options.otp, [](const std::string& code) { return !code.empty() && code.size() <= 12; },
        "CODE", "every one-time code is CODE (otherwise random codes are written to the log)");
    // Zero is accepted and equals the default, so "--seed 0" acts as if the option were absent.
    // The template argument is spelled out because the literal limits have other types and T could
    // not be deduced.
    AddNumber<std::uint64_t>(cli, "--seed", options.seed, 0, UINT64_MAX, "N",
                             "the games' cards, draws and simulated players replay from seed N (from 1;\n"
                             "for tests only: anyone who knows N knows every outcome); without it the\n"
                             "outcomes come from the secure random generator");
    AddText(cli, "--app-version", options.appVersion, NotEmpty, "V",
            "the version reported as current (default " CLIENT_VERSION ")");
    cli.add_flag("--card-otp", options.cardOtp, "bank-card edits need a one-time code");
    AddNumber(cli, "--port", options.httpPort, 0, 65535, "N",
              "REST port on 127.0.0.1 (default 8000; 0 picks a free one)");
    // The upper limit leaves four ports above the first one, as StartSockets adds each game's
    // offset to this number.
    AddNumber(cli, "--ws-port", options.wsPort, 0, 65531, "N",
              "first of the game ports (default 10090; 0 picks free ones)");
    AddNumber(cli, "--threads", options.threads, 1, 64, "N", "request threads (default 4)");
    AddNumber(cli, "--hash-iterations", options.hashIterations, 1, 10'000'000, "N",
              "PBKDF2 rounds for new password hashes (default 210000)");
    AddNumber(cli, "--session-days", options.sessionDays, 1, 3650, "N", "days a login lasts (default 30)");
    // An empty key is refused here, which leaves the empty string free to tell Server::Start to
    // make a random one.
    AddText(
        cli, "--operator-key", options.operatorKey,
        [](const std::string& key) { return key.size() >= 8 && key.size() <= 128; }, "KEY",
        "what the operator page /dev/ asks for, 8 to 128 characters (default: random,\n"
        "printed at start-up)");
    AddNumber(cli, "--viduvo-speed", options.viduVoSpeed, 1, 1000, "N",
              "ViduVo's turn time-outs and pauses run N times faster (default 1)");
    AddNumber(cli, "--viduvo-grace", options.viduVoGraceSeconds, 0, 3600, "SECONDS",
              "a ViduVo player whose connection drops mid-match keeps the seat and may\n"
              "resume within SECONDS (default 30; 0 to 3600); after that the server plays\n"
              "the seat to the end of the match");
    // The lowest value is 1 because 0 in clockStart stands for the system's clock.
    AddNumber<std::int64_t>(cli, "--clock", options.clockStart, 1, 253'402'300'799, "UNIX",  // to 9999
                            "the clock starts at Unix second UNIX and runs on from there (default: the\n"
                            "system's), so a test chooses the time of day");
    AddText(cli, "--fixtures", options.fixturesPath, NotEmpty, "FILE",
            "create the players (balances, cards, pending deposits and withdrawals,\n"
            "invited members) and RozadoVe matches of the JSON file at start-up, once\n"
            "per store; see devserver/fixtures/sample.json");
    cli.add_flag("--qa", options.qa,
                 "the operator page (and POST /dev/qa/next) chooses the games' next outcomes;\n"
                 "a round that plays one says so in its record. Never for real players");
    // Goes to AddValue directly, as the target is an enum. The names are compared exactly, so
    // "INFO" is refused.
    AddValue(
        cli, "--log-level",
        [&options](const std::string& level) {
            if (level == "error")
                options.logLevel = LogLevel::error;
            else if (level == "warn")
                options.logLevel = LogLevel::warn;
            else if (level == "info")
                options.logLevel = LogLevel::info;
            else if (level == "debug")
                options.logLevel = LogLevel::debug;
            else
                RefuseValue("--log-level", level);
        },
        "LEVEL",
        "error, warn, info (the default) or debug, which adds a line for every HTTP\n"
        "request and game connection; where the server listens is said at every level");

    auto fail = [&cli](const std::string& message) {
        return ParsedOptions{std::nullopt, message + "\n" + cli.help(), true};
    };
    // The order of the handlers matters: the first three types derive from ParseError, so the
    // general one has to come last or it would report --help and --version as errors.
    try {
        // The library takes the arguments last first.
        cli.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::CallForHelp&) {
        return ParsedOptions{std::nullopt, cli.help(), false};
    } catch (const CLI::CallForVersion& version) {
        return ParsedOptions{std::nullopt, std::string(version.what()) + "\n", false};
    } catch (const CLI::ArgumentMismatch& error) {
        return fail(MissingValue(cli, error));
    } catch (const CLI::ParseError& error) {
        return fail(error.what());
    }
    // Looked at after the parse, so a bad value is reported ahead of an unknown option. Only the
    // first leftover is named: "--prot 80" gives "unknown option: --prot", a bare word "unexpected
    // argument".
    if (std::vector<std::string> extra = cli.remaining(); !extra.empty())
        return fail((extra.front().rfind("-", 0) == 0 ? "unknown option: " : "unexpected argument: ") +
                    extra.front());
    if (options.dbPath.empty()) options.dbPath = DefaultDatabasePath();
    return ParsedOptions{options, "", false};
}

}  // namespace devserver

/*
 * Turns the command line into either a filled set of options or a message for the user with a flag
 * that tells a refusal from a plain answer. While the library parses, flags and value callbacks
 * write straight into one local object, and a callback refuses a bad value by throwing. The catch
 * blocks turn what was thrown into the returned message. Rules that need the whole line, such as
 * leftover words or two options that exclude each other, are checked after parsing has succeeded.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/BuildInfo.h"
#include "app/Capture.h"
#include "core/NetConfig.h"

namespace app {

namespace {

// --help opens with the synopsis every refusal shows, not the library's own usage line.
class ClientHelpFormatter : public CLI::Formatter {
  public:
    std::string make_usage(const CLI::App*, std::string) const override { return std::string(kUsage) + "\n"; }
};

// What each option's value is, for the refusal of an option given without one.
struct ValueNeeded {
    // Spelled exactly as it is registered in ParseOptions, because MissingValue looks for this
    // name at the start of the library's message.
    const char* option;
    const char* what;
};
// An option that takes a value needs a row here as well as its AddValue call; without one the user
// sees the library's own wording.
constexpr ValueNeeded kValuesNeeded[] = {
    {"--lang", "a language (English or Portuguese)"},
    {"--server", "a server origin (http://HOST:PORT)"},
    {"--data", "a folder"},
    {"--record", "a file"},
    {"--replay", "a file"},
    {"--record-level", "redacted or full"},
    {"--record-limit", "a size in MB"},
    {"--replay-speed", "recorded or fast"},
    {"--log-level", "error, warn, info or debug"},
};

// The message is the whole refusal the user reads.
[[noreturn]] void Refuse(std::string message) {
    // ValidationError is a ParseError, so a throw from a value callback leaves cli.parse and ends
    // in the last catch of ParseOptions. The constructor with one argument puts no option name in
    // front of the text.
    throw CLI::ValidationError(std::move(message));
}

// Every value given is checked in turn and the last one counts, as an option given twice always did.
CLI::Option* AddValue(CLI::App& cli, const std::string& name, std::function<void(const std::string&)> take,
                      const std::string& description, const std::string& valueName) {
    // TakeAll overrides the TakeLast default set in ParseOptions, so that an early bad value is
    // refused too: `--lang French --lang English` fails, although the last value alone would pass.
    return cli
        .add_option(
            name,
            [take = std::move(take)](const CLI::results_t& values) {
                // The values come in command line order, so the last call to `take` leaves its
                // value in the options. Returning false would raise the library's own conversion
                // error; a refusal throws instead.
                for (const std::string& value : values) take(value);
                return true;
            },
            description)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->option_text(valueName);
}

// The library's message starts with the option's name and a colon, so `--data` without a value
// becomes "--data needs a folder". The colon belongs to the match: without it `--record` would
// also match a message about `--record-level`.
std::string MissingValue(const CLI::ArgumentMismatch& error) {
    const std::string what = error.what();
    for (const ValueNeeded& needed : kValuesNeeded)
        if (what.rfind(std::string(needed.option) + ":", 0) == 0)
            return std::string(needed.option) + " needs " + needed.what;
    return what;
}

}  // namespace

ParsedOptions ParseOptions(int argc, const char* const* argv) {
    Options options;
    CLI::App cli("", "client");
    cli.formatter(std::make_shared<ClientHelpFormatter>());
    cli.get_formatter()->column_width(32);
    // As ever, an option given twice keeps its last value.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Unknown words are refused below, in the client's own words.
    cli.allow_extras();
    cli.set_help_flag("-h,--help", "this text");
    cli.set_version_flag("--version",
                         std::string("client ") + kClientVersion + " (commit " + kClientCommit + ")",
                         "the client's version and the commit it was built from");

    cli.add_flag("--headless", options.headless, "no window: frames run in memory, in real time");
    cli.add_flag("--console", options.console,
                 "the automation console: one command a line on standard input,\none JSON answer each");
    cli.add_flag("--dev", options.dev,
                 "the default development server, http://127.0.0.1:8000 (games on 10090-10094)");
    AddValue(
        cli, "--server",
        [&](const std::string& origin) {
            // A development server of one's own; its game ports come from its report of them.
            if (!Net::IsServerOrigin(origin)) Refuse("--server takes http://HOST:PORT or https://HOST:PORT");
            options.server = origin;
            // `--server` is enough by itself; `--dev` need not be given as well.
            options.dev = true;
        },
        "development mode against that server (REST there, the game ports\nfrom its /dev/ports)",
        "http://HOST:PORT");
    AddValue(
        cli, "--lang",
        [&](const std::string& language) {
            if (language != "English" && language != "Portuguese")
                Refuse("--lang takes English or Portuguese");
            options.language = language;
            // Set even when the value equals the default, so that `--lang English` can be told
            // from no `--lang` at all.
            options.languageGiven = true;
        },
        "the market's language (default English; Portuguese is the\nBrazilian market)", "English|Portuguese");
    AddValue(
        cli, "--data", [&](const std::string& folder) { options.dataDir = folder; },
        "the settings' folder (default: the user's data directory)", "DIR");
    cli.add_flag("--redraw-always", options.redrawAlways,
                 "draw every frame whole at the frame rate, to compare with\ndrawing only what changed");
    AddValue(
        cli, "--record", [&](const std::string& file) { options.recordFile = file; },
        "write the session's traffic to FILE, a new file", "FILE");
    AddValue(
        cli, "--record-level",
        [&](const std::string& level) {
            if (level != "redacted" && level != "full") Refuse("--record-level takes redacted or full");
            options.recordFull = level == "full";
        },
        "full keeps tokens, passwords, codes and names in the recording\n(default redacted)",
        "redacted|full");
    AddValue(
        cli, "--record-limit",
        [&](const std::string& text) {
            char* end = nullptr;
            long mb = std::strtol(text.c_str(), &end, 10);
            // strtol stops at the first character that is no digit, so "64MB" leaves `end` at the
            // M and is refused. A number too large for a long comes back as the largest long and
            // meets the upper bound.
            if (text.empty() || *end != '\0' || mb < 1 || mb > capture::kMaxRecordMb)
                Refuse("--record-limit takes a whole number of MB from 1 to " +
                       std::to_string(capture::kMaxRecordMb));
            options.recordLimitMb = static_cast<int>(mb);
        },
        "the recording stops at this size (default 64)", "MB");
    AddValue(
        cli, "--replay", [&](const std::string& file) { options.replayFile = file; },
        "play a recording instead of a server (implies --console)", "FILE");
    AddValue(
        cli, "--replay-speed",
        [&](const std::string& speed) {
            if (speed != "recorded" && speed != "fast") Refuse("--replay-speed takes recorded or fast");
            options.replayFast = speed == "fast";
        },
        "frames at their recorded times (default) or as fast as the\nclient takes them", "recorded|fast");
    AddValue(
        cli, "--log-level",
        [&](const std::string& level) {
            if (level == "error")
                options.logLevel = ui::LogLevel::error;
            else if (level == "warn")
                options.logLevel = ui::LogLevel::warn;
            else if (level == "info")
                options.logLevel = ui::LogLevel::info;
            else if (level == "debug")
                options.logLevel = ui::LogLevel::debug;
            else
                Refuse("--log-level takes error, warn, info or debug");
        },
        "how much the debug log on standard error says (default info;\ndebug adds every HTTP request and "
        "response)",
        "error|warn|info|debug");

    // The order of the handlers matters: help, version and ArgumentMismatch all derive from
    // ParseError, so the general handler has to come last or it would take them all.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Asking for help or the version is no error, yet no options come back either: the caller
        // prints the text and exits.
        return {std::nullopt, cli.help(), false};
    } catch (const CLI::CallForVersion& version) {
        return {std::nullopt, std::string(version.what()) + "\n", false};
    } catch (const CLI::ArgumentMismatch& error) {
        return {std::nullopt, MissingValue(error), true};
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, error.what(), true};
    }
    // allow_extras leaves the words the library did not know here. The first one alone is
    // reported: `--foo` as an unknown option, `foo` as an unexpected argument.
    if (std::vector<std::string> extra = cli.remaining(); !extra.empty())
        return {
            std::nullopt,
            (extra.front().rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + extra.front(),
            true};
    // Checked after parsing because the two may come in either order, and neither callback knows
    // of the other.
    if (!options.recordFile.empty() && !options.replayFile.empty())
        return {std::nullopt, "--record and --replay exclude each other", true};
    // The recorded commands play through the console; standard input may add commands of its own.
    if (!options.replayFile.empty()) options.console = true;
    return {options, "", false};
}

}  // namespace app

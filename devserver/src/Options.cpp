#include "Options.h"

#include <charconv>
#include <cstdlib>

namespace devserver {

namespace {

constexpr const char* kUsage =
    "usage: devserver [--db PATH] [--otp CODE] [--seed N] [--app-version V] [--card-otp]\n"
    "                 [--port N] [--ws-port N] [--threads N] [--hash-iterations N] [--session-days N]\n"
    "                 [--operator-key KEY] [--viduvo-speed N] [--viduvo-grace SECONDS]\n"
    "                 [--clock UNIX] [--fixtures FILE] [--qa]\n"
    "  --db PATH            SQLite file (default in the user's data directory; :memory: keeps nothing)\n"
    "  --otp CODE           every one-time code is CODE (otherwise random codes are written to the log)\n"
    "  --seed N             the games' cards, draws and simulated players replay from seed N (from 1;\n"
    "                       for tests only: anyone who knows N knows every outcome); without it the\n"
    "                       outcomes come from the secure random generator\n"
    "  --app-version V      the version reported as current (default " CLIENT_VERSION
    ")\n"
    "  --card-otp           bank-card edits need a one-time code\n"
    "  --port N             REST port on 127.0.0.1 (default 8000; 0 picks a free one)\n"
    "  --ws-port N          first of the game ports (default 10090; 0 picks free ones)\n"
    "  --threads N          request threads (default 4)\n"
    "  --hash-iterations N  PBKDF2 rounds for new password hashes (default 210000)\n"
    "  --session-days N     days a login lasts (default 30)\n"
    "  --operator-key KEY   what the operator page /dev/ asks for (default: random, printed at start-up)\n"
    "  --viduvo-speed N     ViduVo's turn time-outs and pauses run N times faster (default 1)\n"
    "  --viduvo-grace SECONDS\n"
    "                       a ViduVo player whose connection drops mid-match keeps the seat and may\n"
    "                       resume within SECONDS (default 30; 0 to 3600); after that the server plays\n"
    "                       the seat to the end of the match\n"
    "  --clock UNIX         the clock starts at Unix second UNIX and runs on from there (default: the\n"
    "                       system's), so a test chooses the time of day\n"
    "  --fixtures FILE      create the players (balances, cards, pending deposits and withdrawals,\n"
    "                       invited members) and RozadoVe matches of the JSON file at start-up, once\n"
    "                       per store; see devserver/fixtures/sample.json\n"
    "  --qa                 the operator page (and POST /dev/qa/next) chooses the games' next outcomes;\n"
    "                       a round that plays one says so in its record. Never for real players\n";

template <typename T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}

}  // namespace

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

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    Options options;
    auto fail = [](std::string message) {
        return ParsedOptions{std::nullopt, message + "\n" + kUsage, true};
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") return ParsedOptions{std::nullopt, kUsage, false};
        if (arg == "--card-otp" || arg == "--qa") {
            (arg == "--qa" ? options.qa : options.cardOtp) = true;
            continue;
        }
        if (i + 1 >= args.size()) return fail("unknown option or missing value: " + arg);
        const std::string& value = args[++i];
        bool ok = true;
        if (arg == "--db")
            options.dbPath = value, ok = !value.empty();
        else if (arg == "--otp")
            options.otp = value, ok = !value.empty() && value.size() <= 12;
        else if (arg == "--seed")
            ok = ParseNumber<std::uint64_t>(value, options.seed, 0, UINT64_MAX);
        else if (arg == "--app-version")
            options.appVersion = value, ok = !value.empty();
        else if (arg == "--port")
            ok = ParseNumber(value, options.httpPort, 0, 65535);
        else if (arg == "--ws-port")
            ok = ParseNumber(value, options.wsPort, 0, 65531);
        else if (arg == "--threads")
            ok = ParseNumber(value, options.threads, 1, 64);
        else if (arg == "--viduvo-speed")
            ok = ParseNumber(value, options.viduVoSpeed, 1, 1000);
        else if (arg == "--viduvo-grace")
            ok = ParseNumber(value, options.viduVoGraceSeconds, 0, 3600);
        else if (arg == "--hash-iterations")
            ok = ParseNumber(value, options.hashIterations, 1, 10'000'000);
        else if (arg == "--operator-key")
            options.operatorKey = value, ok = value.size() >= 8 && value.size() <= 128;
        else if (arg == "--clock")
            ok = ParseNumber<std::int64_t>(value, options.clockStart, 1, 253'402'300'799);  // to 9999
        else if (arg == "--fixtures")
            options.fixturesPath = value, ok = !value.empty();
        else if (arg == "--session-days")
            ok = ParseNumber(value, options.sessionDays, 1, 3650);
        else
            return fail("unknown option: " + arg);
        if (!ok) return fail("bad value for " + arg + ": " + value);
    }
    if (options.dbPath.empty()) options.dbPath = DefaultDatabasePath();
    return ParsedOptions{options, "", false};
}

}  // namespace devserver

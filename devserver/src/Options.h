#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Log.h"
#include "core/protocol/GameCatalog.h"

namespace devserver {

struct Options {
    std::string dbPath;      // ":memory:" for a database that lives with the process
    std::string otp;         // every one-time code when set; otherwise random and written to the log
    std::uint64_t seed = 0;  // the games' outcomes replay from it; 0: drawn securely (OutcomeRandom.h)
    std::string appVersion = CLIENT_VERSION;   // the version reported as current: the client's own
    bool cardOtp = false;                      // bank-card edits need a one-time code
    int httpPort = 8000;                       // 0 picks a free port
    int wsPort = protocol::kFirstDevGamePort;  // the first game port (the catalogue's offsets follow); 0
                                               // picks free ones
    int threads = 4;
    int hashIterations = 210000;  // PBKDF2 rounds for new password hashes
    int sessionDays = 30;         // a login token is refused (401) this long after the login
    std::string operatorKey;      // what the operator page asks for; random (and printed) when empty
    int viduVoSpeed = 1;          // ViduVo's time-outs and pauses run this many times faster
    int viduVoGraceSeconds = 30;  // a ViduVo seat waits this long for its player's socket to return
    std::int64_t clockStart = 0;  // Unix seconds the clock starts from (then runs on); 0: the system's
    std::string fixturesPath;     // players and state loaded at start-up (Fixtures.h); none when empty
    bool qa = false;              // the operator may choose the games' next outcomes (/dev/qa/)
    // A game socket the server closes is torn down this long after, answered or not (tests shorten it).
    int socketCloseMillis = 3000;
    LogLevel logLevel = LogLevel::info;  // every HTTP request is a line at debug
};

// Where the database lives by default: the user's data directory.
std::string DefaultDatabasePath();

struct ParsedOptions {
    std::optional<Options> options;  // empty when the process should exit
    std::string message;             // an error with the usage, or the usage (--help) or version (--version)
    bool error = false;
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);

}  // namespace devserver

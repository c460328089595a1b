/*
 * Keeps the client's endpoint and market settings in global variables and brings the effective
 * endpoints in line with the development switch. Socket addresses are built from the game
 * catalogue into tables for production and for the chosen development server, and SetDevMode
 * copies one of these into the effective table. UseServer and UseReportedPorts rewrite the chosen
 * server's table and publish it through SetDevMode. There is no locking, so settings must not
 * change while another thread reads them.
 */
#include "core/NetConfig.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#ifndef NET_PROD_HOST
#define NET_PROD_HOST "api.example.com"
#endif
#ifndef NET_AES_ENCRYPT
#define NET_AES_ENCRYPT false
#endif
#ifndef NET_LANGUAGE
#define NET_LANGUAGE "English"
#endif

namespace Net {

// Definitions in the order of the configuration's static initialisation: one translation unit, so C++
// initialises them top to bottom.
namespace {
bool _devMode = false;
}
// The build's language must be a key of both maps below, because the at() calls that compute
// Currency and MobileAreaCode throw during static initialisation otherwise.
std::string _currentLanguage = NET_LANGUAGE;
namespace {
const std::map<std::string, std::string> _mMoneySymbolDict{{"English", "₹ "}, {"Portuguese", "R$ "}};
const std::map<std::string, std::string> _mMobileAreaCodeDict{{"English", "+91"}, {"Portuguese", "+55"}};
const std::string kProdHost = NET_PROD_HOST;
}  // namespace
// ProdPaths reads this once at start-up, so it has to stay above _mProdPaths, and a later change
// leaves the addresses already built as they are.
std::string _websocketProtocal = "wss";
std::string Currency = _mMoneySymbolDict.at(_currentLanguage);
std::string MobileAreaCode = _mMobileAreaCodeDict.at(_currentLanguage);
std::string saasId = "1";

const std::string _mDevBasePath = "http://127.0.0.1:8000";
std::string mProdBasePath = "https://" + kProdHost;
bool mIsAesEncrypt = NET_AES_ENCRYPT;
std::string MBasePath = _devMode ? _mDevBasePath : mProdBasePath;

namespace {
using GamePaths = std::array<std::string, protocol::kGameCount>;

// The table is indexed by game id, so ids must lie below kGameCount. A game without a socket keeps
// an empty string.
GamePaths DevPaths() {
    GamePaths paths;
    for (const auto& game : protocol::kGames)
        if (game.HasSocket())
            paths[static_cast<size_t>(game.id)] = "ws://127.0.0.1:" + std::to_string(game.DevPort());
    return paths;
}
GamePaths ProdPaths() {
    GamePaths paths;
    for (const auto& game : protocol::kGames)
        if (game.HasSocket())
            paths[static_cast<size_t>(game.id)] =
                _websocketProtocal + "://" + kProdHost + std::string(game.prodPath);
    return paths;
}
const GamePaths _mDevPaths = DevPaths();
GamePaths _mProdPaths = ProdPaths();
GamePaths _mPaths = _devMode ? _mDevPaths : _mProdPaths;
// The development server in use: the default one unless UseServer chose another.
std::string _mServerOrigin = _mDevBasePath;
std::string _mServerSocketOrigin = "ws://127.0.0.1";
GamePaths _mServerPaths = _mDevPaths;

size_t Index(protocol::GameId game) {
    return static_cast<size_t>(game);
}
}  // namespace

const std::string& DevWebSocketPath(protocol::GameId game) {
    return _mDevPaths[Index(game)];
}
std::string& ProdWebSocketPath(protocol::GameId game) {
    return _mProdPaths[Index(game)];
}
std::string& WebSocketPath(protocol::GameId game) {
    return _mPaths[Index(game)];
}

using protocol::GameId;
// These references bind to array elements, so the tables must be defined above them. Assigning to
// a table changes the strings in place and keeps the references valid.
const std::string& _mDevWebSocketPath = _mDevPaths[Index(GameId::ZoRoz)];
const std::string& _mDevViduVoWebSocketPath = _mDevPaths[Index(GameId::ViduVo)];
const std::string& _mDevZaruzUdoWebSocketPath = _mDevPaths[Index(GameId::ZaruzUdo)];
const std::string& _mDevDodivuZezWebSocketPath = _mDevPaths[Index(GameId::DodivuZez)];
const std::string& _mDevAviatorWebSocketPath = _mDevPaths[Index(GameId::Aviator)];
std::string& mProdWebSocketPath = _mProdPaths[Index(GameId::ZoRoz)];
std::string& mProdViduVoWebSocketPath = _mProdPaths[Index(GameId::ViduVo)];
std::string& mProdLucketHitWebSocketPath = _mProdPaths[Index(GameId::ZaruzUdo)];
std::string& mProdDodivuZezWebSocketPath = _mProdPaths[Index(GameId::DodivuZez)];
std::string& mProdAviatorWebSocketPath = _mProdPaths[Index(GameId::Aviator)];
std::string& MWebSocketPath = _mPaths[Index(GameId::ZoRoz)];
std::string& MViduVoWebSocketPath = _mPaths[Index(GameId::ViduVo)];
std::string& MZaruzUdoWebSocketPath = _mPaths[Index(GameId::ZaruzUdo)];
std::string& MDodivuZezWebSocketPath = _mPaths[Index(GameId::DodivuZez)];
std::string& MAviatorWebSocketPath = _mPaths[Index(GameId::Aviator)];

bool DevMode() {
    return _devMode;
}

// Overwrites the whole effective table, so an endpoint reassigned through WebSocketPath is lost at
// the next call, even if the switch keeps its value.
void SetDevMode(bool on) {
    _devMode = on;
    MBasePath = on ? _mServerOrigin : mProdBasePath;
    // Element by element: the historical names are references into the array.
    for (size_t i = 0; i < _mPaths.size(); ++i) _mPaths[i] = on ? _mServerPaths[i] : _mProdPaths[i];
}

bool IsServerOrigin(const std::string& origin) {
    std::string rest;
    if (origin.starts_with("http://"))
        rest = origin.substr(7);
    else if (origin.starts_with("https://"))
        rest = origin.substr(8);
    else
        return false;
    auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = rest.substr(0, colon), port = rest.substr(colon + 1);
    if (host.find_first_of("/?#@ ") != std::string::npos) return false;
    // Five digits at most keep std::stoi within 99999, so it cannot throw. A slash after the port
    // fails the digit test.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int number = std::stoi(port);
    return number > 0 && number <= 65535;
}

void UseServer(const std::string& origin) {
    if (origin.empty()) {
        _mServerOrigin = _mDevBasePath;
        _mServerSocketOrigin = "ws://127.0.0.1";
        _mServerPaths = _mDevPaths;
    } else {
        // Checked before anything is assigned, so a refused origin leaves the current server and
        // mode untouched.
        if (!IsServerOrigin(origin))
            throw std::invalid_argument("Net::UseServer: not http(s)://host:port: " + origin);
        bool tls = origin.starts_with("https://");
        std::string hostPort = origin.substr(tls ? 8 : 7);
        _mServerOrigin = origin;
        _mServerSocketOrigin = (tls ? "wss://" : "ws://") + hostPort.substr(0, hostPort.rfind(':'));
        for (const auto& game : protocol::kGames)
            if (game.HasSocket())
                _mServerPaths[Index(game.id)] = _mServerSocketOrigin + ":" + std::to_string(game.DevPort());
    }
    SetDevMode(true);
}

bool UseReportedPorts(const MessageDict& report, std::vector<std::string>* withoutPort) {
    // contains() has to come first, since operator[] on a const object requires the key to exist.
    if (!report.is_object() || !report.contains("games") || !report["games"].is_object()) return false;
    const MessageDict& ports = report["games"];
    GamePaths paths = _mServerPaths;
    for (const auto& game : protocol::kGames) {
        if (!game.HasSocket()) continue;
        // One game the client knows and the server does not (a newer client, an older server)
        // must not take the others' ports with it.
        auto port = ports.find(std::string(game.key));
        // Absent, decimal and string ports become 0 and count as no port. 70000 fails the range
        // check, and an unsigned value too large for int64_t turns negative and fails it too.
        int64_t number = port != ports.end() && port->is_number_integer() ? port->get<int64_t>() : 0;
        if (number <= 0 || number > 65535) {
            paths[Index(game.id)].clear();
            if (withoutPort) withoutPort->emplace_back(game.key);
            continue;
        }
        paths[Index(game.id)] = _mServerSocketOrigin + ":" + std::to_string(number);
    }
    _mServerPaths = paths;
    // With development mode off, the new ports wait in _mServerPaths until the switch is turned
    // on.
    if (_devMode) SetDevMode(true);
    return true;
}

void SetLanguage(const std::string& language) {
    // Both look-ups come before the first write, so an unknown language leaves the language,
    // currency and area code as they were.
    auto money = _mMoneySymbolDict.find(language);
    auto area = _mMobileAreaCodeDict.find(language);
    if (money == _mMoneySymbolDict.end() || area == _mMobileAreaCodeDict.end())
        throw std::invalid_argument("Net::SetLanguage: unknown language \"" + language +
                                    "\" (expected \"English\" or \"Portuguese\")");
    _currentLanguage = language;
    Currency = money->second;
    MobileAreaCode = area->second;
}

const std::string& ProdHost() {
    return kProdHost;
}

}  // namespace Net

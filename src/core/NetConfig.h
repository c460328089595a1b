#pragma once
// The client's compiled-in configuration: endpoints, market and the cipher switch.
// `Net` is used as a static class; its parts live in NetConfig.h, NetCipher.h, NetRest.h and
// NetWebSocket.h (all in namespace Net).
#include <map>
#include <string>
#include <vector>

#include "core/MessageDict.h"
#include "core/protocol/GameCatalog.h"

namespace Net {

// The development switch. Writing it recomputes the REST origin and every game's effective endpoint.
bool DevMode();
void SetDevMode(bool on);

// Points development mode at a server of one's choice (the client's --server option) and switches
// development mode on: `origin` is its REST origin, "http://host:port" or "https://host:port"
// (checked by IsServerOrigin). The game sockets go to that host on the catalogue's development
// ports until UseReportedPorts moves them. An empty origin goes back to the default server.
bool IsServerOrigin(const std::string& origin);
void UseServer(const std::string& origin);
// The server's report of its game ports (protocol::kDevPortsPath's reply) moves each game's socket
// to the port reported for it. A game the report gives no port (absent, or not a port number) is
// one the server does not run: its endpoint becomes empty, and `withoutPort` (when given) gets its
// key. A reply without a "games" object is no report: it changes nothing and gives false.
bool UseReportedPorts(const MessageDict& report, std::vector<std::string>* withoutPort = nullptr);

// Selects the market before Currency and MobileAreaCode are computed (the build's language
// setting; the client's --lang option calls it before the first screen). Recomputes both.
void SetLanguage(const std::string& language);

extern std::string _currentLanguage;
extern std::string _websocketProtocal;
extern std::string Currency;
extern std::string MobileAreaCode;
extern std::string saasId;

extern const std::string _mDevBasePath;
extern std::string mProdBasePath;
extern bool mIsAesEncrypt;
extern std::string MBasePath;

// A game's socket endpoints, from its catalogue row: the development one, the production one
// (follows _websocketProtocal as it was at start-up) and the one in effect, which SetDevMode
// switches. Empty for a game without a socket. The effective one may be reassigned (tests point
// it at their own server).
const std::string& DevWebSocketPath(protocol::GameId game);
std::string& ProdWebSocketPath(protocol::GameId game);
std::string& WebSocketPath(protocol::GameId game);

// The games' endpoints under their historical names; each is the catalogue's entry above.
extern const std::string& _mDevWebSocketPath;
extern const std::string& _mDevViduVoWebSocketPath;
extern const std::string& _mDevZaruzUdoWebSocketPath;
extern const std::string& _mDevDodivuZezWebSocketPath;
extern const std::string& _mDevAviatorWebSocketPath;
extern std::string& mProdWebSocketPath;
extern std::string& mProdViduVoWebSocketPath;
extern std::string& mProdLucketHitWebSocketPath;
extern std::string& mProdDodivuZezWebSocketPath;
extern std::string& mProdAviatorWebSocketPath;
extern std::string& MWebSocketPath;
extern std::string& MViduVoWebSocketPath;
extern std::string& MZaruzUdoWebSocketPath;
extern std::string& MDodivuZezWebSocketPath;
extern std::string& MAviatorWebSocketPath;

// The production host name (the build's NET_PROD_HOST setting).
const std::string& ProdHost();

// A plain record; no operation of the client creates or reads one.
struct Config {
    std::string sysOrgCode;
    bool devMode = false;
    bool enMode = false;
    std::string prodUrl;
    std::string prodWs;
};

}  // namespace Net

#pragma once
// What a game plugs into its socket endpoint. The endpoint checks the token, speaks the envelope
// and hands each decoded command to the game's handler; the game answers through the connection.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/protocol/GameCatalog.h"

namespace devserver {

// The games of the catalogue; those with a socket get a listener each, in the catalogue's order.
using Game = protocol::GameId;
using protocol::kGameCount;
const char* GameName(Game game);

class GameConnection {
  public:
    virtual ~GameConnection() = default;
    virtual std::int64_t UserId() const = 0;
    // Queues one envelope; safe from any thread. Dropped once the connection has closed.
    virtual void Send(int cmd, const nlohmann::ordered_json& payload) = 0;
    virtual void Close(const std::string& reason) = 0;
};

// Called on the server's network threads; one connection's calls never overlap.
class GameHandler {
  public:
    virtual ~GameHandler() = default;
    virtual void OnOpen(const std::shared_ptr<GameConnection>& connection) { (void)connection; }
    virtual void OnMessage(const std::shared_ptr<GameConnection>& connection, int cmd,
                           const nlohmann::ordered_json& payload) {
        (void)connection, (void)cmd, (void)payload;
    }
    virtual void OnClose(const std::shared_ptr<GameConnection>& connection) { (void)connection; }
};

}  // namespace devserver

#pragma once
// The two network front ends, kept apart from Beast so that only their own sources compile it.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Log.h"
#include "games/GameHandler.h"
#include "http/Http.h"

namespace boost::asio {
class io_context;
}

namespace devserver {

// Takes the answer to one request, exactly once, from any thread.
using HttpRespond = std::function<void(HttpResponse)>;
// Answers at once or hands the request on, so that slow work need not hold a network thread.
using HttpHandler = std::function<void(HttpRequest, HttpRespond)>;

// Accepts HTTP/1.1 on 127.0.0.1:port (0 for any free port) and serves every request with handler,
// logging one line per request at debug. Returns the port bound. Runs until the io_context stops.
int StartHttpListener(boost::asio::io_context& io, int port, HttpHandler handler, LogSink log);

// The user of a token, 0 when none.
using TokenCheck = std::function<std::int64_t(const std::string& token)>;

// What one game's socket admits: a player holds at most this many sockets at once, and a frame
// whose texts or keys are longer than kMaxFieldChars (a serial is 16) is dropped before the game
// sees it.
inline constexpr int kMaxSocketsPerPlayer = 4;
inline constexpr std::size_t kMaxFieldChars = 64;

// What the socket sends before it closes on a refused token (the reason given); empty: nothing.
using TokenFarewell =
    std::function<std::optional<std::pair<int, nlohmann::ordered_json>>(const std::string& reason)>;

// The fault switch of one game's socket, for tests and QA: Cut drops every socket open now and
// refuses new ones until `seconds` of the server clock have passed, so that a client's lost
// connection can be staged without stopping the server.
class SocketSwitch {
  public:
    using Seconds = std::function<std::int64_t()>;  // Unix seconds of the server clock
    explicit SocketSwitch(Seconds now) : _mNow(std::move(now)) {}

    void Cut(int seconds);
    bool Refusing();
    // The server second from which new sockets are taken again (in the past when they are).
    std::int64_t Until();
    // Counts a socket that has just opened among those Cut drops; false (and not counted) while
    // refusing, for one that got past the upgrade as the cut came.
    bool Opened(const std::shared_ptr<GameConnection>& connection);

  private:
    Seconds _mNow;
    std::mutex _mMutex;
    std::int64_t _mRefuseUntil = 0;  // refused while the clock is before it
    std::vector<std::weak_ptr<GameConnection>> _mOpen;
};

// Accepts the game's WebSocket upgrades on 127.0.0.1:port; returns the port bound. A player's
// socket beyond kMaxSocketsPerPlayer is refused with HTTP 429 before the upgrade. A close the
// server starts (a refused token, a cut, a reader too far behind) ends the connection within
// closeWait whether or not the peer answers it.
int StartGameListener(boost::asio::io_context& io, int port, Game game, std::shared_ptr<GameHandler> handler,
                      TokenCheck check, TokenFarewell farewell, std::shared_ptr<SocketSwitch> cut,
                      std::chrono::milliseconds closeWait, LogSink log);

}  // namespace devserver

#pragma once
// The whole development server: the store, the REST routes, one module per game (GameModule.h) on
// one game clock, and the game sockets on one pool of network threads.
#include <array>
#include <chrono>
#include <memory>

#include "games/GameHandler.h"
#include "http/Api.h"

namespace devserver {

class Server {
  public:
    struct Config {
        Options options;
        // Unix seconds; the system clock when empty. A server given a clock is on manual time: its
        // games move only when TickGames is called.
        Clock clock;
        LogSink log;  // one line at a time; standard error when empty
    };
    // How often the game clock ticks every module when it runs on the system clock.
    static constexpr std::chrono::milliseconds kTickInterval{10};

    explicit Server(Config config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Before Start(). A GameModule takes the game's place whole (its routes, tables and socket), and
    // the caller moves its time: the game clock does not tick it. Any other handler only answers
    // the game's socket in place of the module's.
    void SetGameHandler(Game game, std::shared_ptr<GameHandler> handler);
    // One tick of every game the clock drives, at the server's time.
    void TickGames();

    // Opens the store, binds every port and starts the threads. Throws when a port is taken.
    void Start();
    // Stops the threads; open connections are dropped.
    void Stop();

    int HttpPort() const;
    int GamePort(Game game) const;
    Services& services();
    const Router& router() const;
    // For a game's own routes; before Start().
    Router& router();

  private:
    struct Impl;
    std::unique_ptr<Impl> _mImpl;
};

}  // namespace devserver

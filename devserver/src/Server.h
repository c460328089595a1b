#pragma once
// The whole development server: the store, the REST routes and the five game sockets on one
// pool of network threads.
#include <array>
#include <memory>

#include "Api.h"
#include "GameHandler.h"

namespace devserver {

class Server {
  public:
    struct Config {
        Options options;
        Clock clock;  // Unix seconds; the system clock when empty
        LogSink log;  // one line at a time; standard error when empty
    };

    explicit Server(Config config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Replaces the silent handler of a game; before Start().
    void SetGameHandler(Game game, std::shared_ptr<GameHandler> handler);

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

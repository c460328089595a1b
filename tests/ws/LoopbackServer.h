#pragma once
// A WebSocket server on 127.0.0.1 for wire tests: it accepts one connection on a thread of its
// own and plays a script on it with blocking calls. It stops by itself when the test ends,
// whatever the script was waiting for.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace wstest {

// The server's side of the one connection. Calls throw std::exception once the peer or the
// server's shutdown ends the connection.
class ServerConnection {
  public:
    virtual ~ServerConnection() = default;
    virtual std::string Read() = 0;
    virtual void Write(const std::string& text) = 0;
    virtual void Close(int code, const std::string& reason) = 0;
    // Reads until the client's close frame and returns its code.
    virtual int ReadUntilClosed() = 0;
};

struct ServerTls {
    std::string certificatePem;
    std::string privateKeyPem;
    int minVersion = 0;  // OpenSSL version constants; 0 leaves the library's default
    int maxVersion = 0;
};

class LoopbackServer {
  public:
    using Script = std::function<void(ServerConnection&)>;
    explicit LoopbackServer(Script script, std::optional<ServerTls> tls = std::nullopt);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    unsigned short Port() const { return _mPort; }
    // The request target of the upgrade request, once a client got that far.
    std::string Target() const;
    // What ended the connection on the server's side, if anything did ("" while fine).
    std::string Failure() const;
    // True once the script ran to its end without an exception.
    bool ScriptCompleted() const { return _mCompleted; }
    // Waits for the server thread to finish (the script ended or failed).
    void Join();

  private:
    struct Impl;
    void Serve(Script script);

    std::unique_ptr<Impl> _mImpl;
    unsigned short _mPort = 0;
    mutable std::mutex _mMutex;
    std::string _mTarget;
    std::string _mFailure;
    std::atomic<bool> _mCompleted{false};
    std::atomic<bool> _mStopping{false};
    std::atomic<bool> _mDone{false};
    int _mConnectionFd = -1;  // guarded by _mMutex
    std::thread _mThread;
};

// A loopback port on which nothing listens (bound for a moment, then released).
unsigned short UnusedLoopbackPort();

}  // namespace wstest

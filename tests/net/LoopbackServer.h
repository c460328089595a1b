#pragma once
// HTTP servers on 127.0.0.1 for the adapter's wire tests and benchmarks. Each runs on its own
// thread, records what it receives byte for byte, and stops when destroyed.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// A complete response text: status line, headers (Content-Length added), blank line, body.
std::string HttpReply(int status, const std::string& reason, const std::string& body,
                      const std::string& extraHeaders = "");

// Plain HTTP. The handler sees each complete request (head and body) and says what to do.
class LoopbackServer {
  public:
    struct Response {
        enum Kind { Reply, Silent, Close } kind = Reply;
        std::string raw;          // sent as is for Reply
        bool closeAfter = false;  // close the connection once `raw` is sent
    };
    using Handler = std::function<Response(const std::string& request)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t Port() const { return _mPort; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(_mPort); }
    std::vector<std::string> Requests() const;
    int Accepted() const { return _mAccepted; }

  private:
    void Run();
    Handler _mHandler;
    int _mListen = -1;
    int _mWake[2] = {-1, -1};
    uint16_t _mPort = 0;
    std::atomic<int> _mAccepted{0};
    mutable std::mutex _mMutex;
    std::vector<std::string> _mRequests;
    std::thread _mThread;
};

// A port on 127.0.0.1 where nothing listens.
uint16_t ClosedPort();

// TLS with the certificate in tests/net/certs: answers every request (without a body) with
// `reply`, keeping the connection unless the client asks to close it; counts handshakes that
// failed (a client refusing the certificate).
class TlsLoopbackServer {
  public:
    TlsLoopbackServer(const std::string& certFile, const std::string& keyFile, std::string reply);
    ~TlsLoopbackServer();
    uint16_t Port() const { return _mPort; }
    int FailedHandshakes() const { return _mFailedHandshakes; }
    int Served() const { return _mServed; }

    struct Impl;

  private:
    std::unique_ptr<Impl> _mImpl;
    uint16_t _mPort = 0;
    std::atomic<int> _mFailedHandshakes{0};
    std::atomic<int> _mServed{0};
};

}  // namespace nettest

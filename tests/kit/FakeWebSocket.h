#pragma once
// A socket for screen tests. It records what the screen does to it (URL, TLS setting, connect,
// frames sent, close) and lets the test play the server: open it, push frames, report an error,
// close it. Those calls run the socket's events on the calling thread, so a test that pushes
// from another thread drives the router exactly as the network thread would.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/WebSocketClient.h"

namespace testkit {

class FakeWebSocket : public core::WebSocketClient {
  public:
    explicit FakeWebSocket(std::string url) : _mUrl(std::move(url)) {}

    void SetEvents(core::WebSocketEvents events) override;
    void SetEnabledSslProtocols(int protocols) override;
    int EnabledSslProtocols() const override;
    void ConnectAsync() override;
    void SendAsync(std::string text) override;
    void CloseAsync() override;
    bool IsAlive() const override;
    std::string CloseReason() const override;

    // What the screen did.
    const std::string& Url() const { return _mUrl; }
    bool ConnectCalled() const;
    bool CloseCalled() const;
    std::vector<std::string> Sent() const;
    bool HasSslProtocolsSetting() const;

    // The server's side. Open and Push need a connect first, like a real socket.
    void Open(const std::string& text = "101 Switching Protocols");
    void Push(const std::string& frame);
    void Fail(const std::string& message);
    // Ends the socket as a close from the server does (also what CloseAsync leads to, when the
    // test calls it).
    void ServerClose(const std::string& reason = "1000");

  private:
    core::WebSocketEvents Events() const;

    const std::string _mUrl;
    mutable std::mutex _mMutex;
    core::WebSocketEvents _mEvents;
    int _mSslProtocols = 0;
    bool _mSslSet = false;
    bool _mConnectCalled = false;
    bool _mCloseCalled = false;
    bool _mAlive = false;
    bool _mClosed = false;
    std::string _mCloseReason;
    std::vector<std::string> _mSent;
};

// Installs itself as the socket factory while it lives, keeping every socket it made.
class FakeWebSocketFactory {
  public:
    FakeWebSocketFactory();
    ~FakeWebSocketFactory();
    FakeWebSocketFactory(const FakeWebSocketFactory&) = delete;
    FakeWebSocketFactory& operator=(const FakeWebSocketFactory&) = delete;

    std::vector<std::shared_ptr<FakeWebSocket>> Made() const;
    // The socket made last; null when none was.
    std::shared_ptr<FakeWebSocket> Last() const;

  private:
    mutable std::mutex _mMutex;
    std::vector<std::shared_ptr<FakeWebSocket>> _mMade;
};

}  // namespace testkit

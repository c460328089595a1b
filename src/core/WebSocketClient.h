#pragma once
// What a game screen's socket offers: asynchronous connect, send and close, four events, a close
// reason, an alive test and the enabled TLS versions. The events run on the socket's own
// thread (the network thread), never on the UI thread. The real adapter lives in
// platform/net; tests use a fake. No library header here: core stays free of them.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace core {

struct WebSocketEvents {
    // The event's text form; it never carries the URL, which holds the session token.
    std::function<void(const std::string& text)> onOpen;
    std::function<void(const std::string& frame)> onMessage;
    std::function<void(const std::string& message)> onError;
    // Fires once at the end of every socket that was asked to connect, opened or not.
    std::function<void(const std::string& reason)> onClose;
};

class WebSocketClient {
  public:
    virtual ~WebSocketClient() = default;

    // Set before ConnectAsync; later changes are not seen by a connection already started.
    virtual void SetEvents(WebSocketEvents events) = 0;
    // TLS protocol flags (the values of Net::SslProtocolsHack); 0 leaves the adapter's default.
    virtual void SetEnabledSslProtocols(int protocols) = 0;
    virtual int EnabledSslProtocols() const = 0;

    virtual void ConnectAsync() = 0;
    // One text frame. Sending on a socket that is not open is reported through onError only.
    virtual void SendAsync(std::string text) = 0;
    // An orderly close; onClose follows on the socket's thread.
    virtual void CloseAsync() = 0;

    // True while open: after onOpen and before the close began.
    virtual bool IsAlive() const = 0;
    // Empty until the socket closed; then the code and the reason, as onClose received them.
    virtual std::string CloseReason() const = 0;
};

// Makes a socket for a URL. The app installs the real adapter's factory before the first screen;
// screen tests install the fake's.
using WebSocketFactory = std::function<std::shared_ptr<WebSocketClient>(const std::string& url)>;

inline WebSocketFactory& InstalledWebSocketFactory() {
    static WebSocketFactory factory;
    return factory;
}

inline void InstallWebSocketFactory(WebSocketFactory factory) {
    InstalledWebSocketFactory() = std::move(factory);
}

inline std::shared_ptr<WebSocketClient> CreateWebSocket(const std::string& url) {
    auto& factory = InstalledWebSocketFactory();
    if (!factory) throw std::logic_error("core::CreateWebSocket: no socket factory installed");
    return factory(url);
}

}  // namespace core

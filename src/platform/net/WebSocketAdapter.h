#pragma once
// The game sockets over the network thread: WebSocket on TCP, or on TLS for "wss://" with the
// peer's certificate verified against the system store and its name (or IP address) checked
// against the URL's host. Events run on the network thread.
#include <chrono>
#include <memory>
#include <string>

#include "core/WebSocketClient.h"
#include "platform/net/NetworkThread.h"

namespace platform {

struct WebSocketOptions {
    // Certificates (PEM) trusted besides the system store: a private authority of a test or of
    // a staging deployment. Empty in the shipped client.
    std::string extraTrustedPem;
    // Each of resolve-and-connect, TLS handshake, WebSocket handshake and close gets this long.
    std::chrono::milliseconds stepTimeout{15000};
};

std::shared_ptr<core::WebSocketClient> MakeWebSocket(NetworkThread& network, const std::string& url,
                                                     WebSocketOptions options = {});

// What the app installs with core::InstallWebSocketFactory. The network thread must outlive
// the sockets' use (the sockets themselves may outlive it: they never touch it once it is gone
// unless used).
core::WebSocketFactory WebSocketFactory(NetworkThread& network, WebSocketOptions options = {});

}  // namespace platform

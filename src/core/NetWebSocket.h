#pragma once
// The game sockets: wiring a socket's events, sending envelopes, and routing every received
// frame by its command code to the handler a screen bound for it. Frames arrive on the network
// thread; the router never runs screen code there but queues (handler, payload) on the screen's
// live instance, which runs it on the UI thread at its next frame.
#include <functional>
#include <memory>
#include <string>

#include "core/MessageDict.h"
#include "core/WebSocketClient.h"
#include "core/protocol/WsCommands.h"

namespace Net {

using WsAction = std::function<void(const MessageDict&)>;
using WebSocket = std::shared_ptr<core::WebSocketClient>;

// TLS protocol flags as the socket setting takes them.
struct SslProtocolsHack {
    static constexpr int Tls = 192;
    static constexpr int Tls11 = 768;
    static constexpr int Tls12 = 3072;
    static constexpr int Tls13 = 12288;
};
// What production "wss://" endpoints enable: TLS 1.0 and 1.1 allow downgrade attacks.
inline constexpr int kWebSocketSslProtocols = SslProtocolsHack::Tls12 | SslProtocolsHack::Tls13;

// Wires the socket's four events and starts connecting without waiting. `wsPath` is the
// configured endpoint the socket was made for (it decides the TLS setting, never logged).
void ConnectWebSocket(const WebSocket& socket, const std::string& wsPath);

// Binds a server code (the parameter keeps its historical name) to a screen key and handler,
// replacing any earlier binding of that code. Bindings are never removed.
void WebSocketBind(int clientMsgType, const std::string& sceneKey, WsAction action);
// The handler queued, with an empty payload, on the live screen of `sceneKey` when that screen's own
// socket opens, or closes without the screen asking; the events of any other socket (a left
// screen's, closing late) are not delivered. Each screen keeps its own; no handler clears it, and
// a key with no live screen binds nothing. UI thread.
void WebSocketBindOnOpen(const std::string& sceneKey, WsAction action);
void WebSocketBindOnClose(const std::string& sceneKey, WsAction action);

// Sends one envelope; false only when there is no socket. True means the send was started.
bool WebSocketSend(const WebSocket& socket, int clientMsgType, const MessageDict& messageDict);
// Starts an orderly close when there is a socket.
void CloseWebSocket(const WebSocket& socket);
// True when there is no socket or it is not open.
bool IsWebSocketNull(const WebSocket& socket);

// The receiving steps of one frame, as a socket's message event runs them (network thread).
void WebSocketReceive(const std::string& frame);

// endpoint + "?token=" + the token, percent-encoded. The result carries the session token:
// it is never written to the log.
std::string WebSocketUrl(const std::string& endpoint, const std::string& token);

}  // namespace Net

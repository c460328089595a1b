#include "core/NetWebSocket.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "core/LiveScreen.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/Runtime.h"
#include "core/protocol/WsEnvelope.h"
#include "ui/Engine.h"

namespace Net {

namespace {

// Written by screens on the UI thread, read by the receiving steps on the network thread.
std::mutex _mBindMutex;
// Each binding remembers which live instance of its screen made it (LiveScreen::LiveGeneration),
// so that a left screen's handlers, which point into a freed screen, are never run.
struct Binding {
    std::string sceneKey;
    std::uint64_t generation = 0;
    WsAction action;
};
std::map<int, Binding> _mBindInfoDict;

void WsLog(const std::string& line) {
    if (core::HasEngine()) core::GetEngine().Log(line);
}

// `origin` is the socket the event came from: its open and close reach only the live screen whose
// own socket it is, through that screen's handlers.
void WebSocketOnOpen(const core::WebSocketClient* origin, const std::string& text) {
    WsLog("OnOpen says: " + text);
    core::LiveScreen::DeliverSocketEvent(origin, core::LiveScreen::SocketEvent::Opened);
}

void WebSocketOnError(const std::string& message) {
    WsLog("OnError says: " + message);
}

void WebSocketOnClose(const core::WebSocketClient* origin, const std::string& reason) {
    WsLog("OnClose says: " + reason);
    core::LiveScreen::DeliverSocketEvent(origin, core::LiveScreen::SocketEvent::Closed);
}

// Steps 1 to 3 of receiving. The frame is deciphered here and read by the envelope codec rather
// than through the REST body reader, so that the envelope's size and depth caps apply and the
// frame's members other than "cmd" and "data" are never built.
std::optional<protocol::EnvelopeHead> ReadFrame(const std::string& frame) {
    if (frame.size() > protocol::kMaxFrameBytes || !mIsAesEncrypt) return protocol::ReadEnvelope(frame);
    return protocol::ReadEnvelope(Decrypt(frame));
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

void ConnectWebSocket(const WebSocket& socket, const std::string& wsPath) {
    WsLog("WebSocket start connect");
    if (!socket) return;
    if (!DevMode() && wsPath.starts_with("wss://")) socket->SetEnabledSslProtocols(kWebSocketSslProtocols);
    // The socket calls its own events, so it outlives each call and its address names it.
    const core::WebSocketClient* origin = socket.get();
    socket->SetEvents({[origin](const std::string& text) { WebSocketOnOpen(origin, text); }, WebSocketReceive,
                       WebSocketOnError,
                       [origin](const std::string& reason) { WebSocketOnClose(origin, reason); }});
    socket->ConnectAsync();
}

void WebSocketBind(int clientMsgType, const std::string& sceneKey, WsAction action) {
    std::uint64_t generation = core::LiveScreen::LiveGeneration(sceneKey);
    std::lock_guard lock(_mBindMutex);
    _mBindInfoDict[clientMsgType] = {sceneKey, generation, std::move(action)};
}

void WebSocketBindOnOpen(const std::string& sceneKey, WsAction action) {
    if (core::LiveScreen* screen = core::LiveScreen::LiveInstance(sceneKey))
        screen->SetOpenHandler(std::move(action));
}

void WebSocketBindOnClose(const std::string& sceneKey, WsAction action) {
    if (core::LiveScreen* screen = core::LiveScreen::LiveInstance(sceneKey))
        screen->SetCloseHandler(std::move(action));
}

bool WebSocketSend(const WebSocket& socket, int clientMsgType, const MessageDict& messageDict) {
    std::string text = protocol::BuildEnvelope(clientMsgType, messageDict);
    if (mIsAesEncrypt) text = Encrypt(text);
    if (!socket) {
        WsLog("WebSocket is null");
        return false;
    }
    socket->SendAsync(std::move(text));
    return true;
}

void CloseWebSocket(const WebSocket& socket) {
    if (socket) socket->CloseAsync();
}

bool IsWebSocketNull(const WebSocket& socket) {
    return !socket || !socket->IsAlive();
}

void WebSocketReceive(const std::string& frame) {
    std::optional<protocol::EnvelopeHead> head;
    try {
        head = ReadFrame(frame);
    } catch (const std::exception& e) {
        WebSocketOnError(e.what());
        return;
    }
    if (!head) return;
    std::string line = "WS message [cmd]: " + std::to_string(head->cmd) + ", [data]: ";
    line += head->dataText;
    WsLog(line);
    core::ActionInfo info;
    try {
        info.data = protocol::ParseJsonObject(head->dataText);
    } catch (const std::exception& e) {
        WebSocketOnError(e.what());
        return;
    }
    std::string sceneKey;
    std::uint64_t generation;
    {
        std::lock_guard lock(_mBindMutex);
        auto binding = _mBindInfoDict.find(head->cmd);
        if (binding == _mBindInfoDict.end()) return;
        sceneKey = binding->second.sceneKey;
        generation = binding->second.generation;
        info.action = binding->second.action;
    }
    core::LiveScreen::AddActionTo(sceneKey, generation, std::move(info));
}

std::string WebSocketUrl(const std::string& endpoint, const std::string& token) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = endpoint + "?token=";
    for (unsigned char c : token) {
        if (IsUnreserved(c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

}  // namespace Net

/*
 * Plays the server for a screen under test, on top of the fake sockets. Open has to come first: it
 * takes the socket made last, checks its endpoint and keeps it for the calls that follow. Push
 * wraps a payload in an envelope, and Push, PushRaw and Close each end with one frame, so their
 * effect on the screen can be asserted right after them.
 */
#include "kit/LiveSocket.h"

#include <gtest/gtest.h>

#include "core/NetConfig.h"

namespace testkit {

std::string ServerFrame(int cmd, const MessageDict& data) {
    MessageDict envelope = {{"cmd", cmd}, {"data", data.dump()}};
    return envelope.dump();
}

std::shared_ptr<FakeWebSocket> LiveSocket::Open(protocol::GameId game) {
    _mSocket = _mSockets.Last();
    if (!_mSocket) {
        ADD_FAILURE() << "the screen opened no socket";
        return nullptr;
    }
    const std::string& endpoint = Net::WebSocketPath(game);
    // The "?" is part of the prefix, so an endpoint that merely starts with the same text does not
    // pass.
    if (_mSocket->Url().rfind(endpoint + "?", 0) != 0) {
        ADD_FAILURE() << "the screen's socket is for " << _mSocket->Url() << ", not " << endpoint;
        _mSocket.reset();
        return nullptr;
    }
    _mSocket->Open();
    return _mSocket;
}

void LiveSocket::Push(int cmd, const MessageDict& data) {
    PushRaw(ServerFrame(cmd, data));
}

void LiveSocket::PushRaw(const std::string& frame) {
    ASSERT_TRUE(_mSocket) << "Open the screen's socket first";
    _mSocket->Push(frame);
    _mScreen.Frame();
}

void LiveSocket::Close(const std::string& reason) {
    ASSERT_TRUE(_mSocket) << "Open the screen's socket first";
    _mSocket->ServerClose(reason);
    _mScreen.Frame();
}

std::vector<MessageDict> LiveSocket::SentOf(int cmd) const {
    std::vector<MessageDict> out;
    if (!_mSocket) return out;
    for (const std::string& text : _mSocket->Sent()) {
        MessageDict envelope = MessageDict::parse(text);
        // "data" is JSON text inside JSON, hence the second parse.
        if (envelope["cmd"] == cmd) out.push_back(MessageDict::parse(envelope["data"].get<std::string>()));
    }
    return out;
}

}  // namespace testkit

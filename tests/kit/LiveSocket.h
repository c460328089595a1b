#pragma once
// The server's side of a live game's screen in a screen test: the socket the screen opened for
// its catalogue row, opened as the server would; messages pushed in the envelope and drained by
// a frame; the commands the screen sent, parsed. One helper for every live game.
#include <memory>
#include <string>
#include <vector>

#include "core/MessageDict.h"
#include "core/protocol/GameCatalog.h"
#include "kit/FakeWebSocket.h"
#include "kit/ScreenTest.h"

namespace testkit {

// The envelope the game servers send: "data" is the payload's JSON text.
std::string ServerFrame(int cmd, const MessageDict& data);

class LiveSocket {
  public:
    LiveSocket(Screen& screen, FakeWebSocketFactory& sockets) : _mScreen(screen), _mSockets(sockets) {}

    // The socket made last, which must be for `game`'s endpoint in effect; opened. Null (with a
    // test failure) when the screen made none or made it for another endpoint.
    std::shared_ptr<FakeWebSocket> Open(protocol::GameId game);
    const std::shared_ptr<FakeWebSocket>& socket() const { return _mSocket; }

    // One server message, then a frame so that the screen drains it.
    void Push(int cmd, const MessageDict& data);
    // A frame as the server wrote it (a malformed one, say), then a frame.
    void PushRaw(const std::string& frame);
    // The server closes the socket, then a frame.
    void Close(const std::string& reason = "1000");
    // The payloads the screen sent under `cmd`, in order.
    std::vector<MessageDict> SentOf(int cmd) const;

  private:
    Screen& _mScreen;
    FakeWebSocketFactory& _mSockets;
    std::shared_ptr<FakeWebSocket> _mSocket;
};

}  // namespace testkit

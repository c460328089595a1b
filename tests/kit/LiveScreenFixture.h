#pragma once
// A live game's screen test: the screen fixture (engine, fake HTTP transport, toasts, English)
// with the fake sockets and the server's side of the screen's socket (`live`, and `socket` once
// a test has opened it).
#include <memory>
#include <utility>

#include "core/MessageDict.h"
#include "kit/FakeWebSocket.h"
#include "kit/LiveSocket.h"
#include "kit/ScreenFixture.h"

namespace testkit {

class LiveScreenFixture : public ScreenFixture {
  protected:
    explicit LiveScreenFixture(ui::BehaviourRegistry behaviours) : ScreenFixture(std::move(behaviours)) {}

    // One server message, drained by a frame.
    void Push(int cmd, const MessageDict& data) { live.Push(cmd, data); }

    FakeWebSocketFactory sockets;
    LiveSocket live{screen, sockets};
    std::shared_ptr<FakeWebSocket> socket;
};

}  // namespace testkit

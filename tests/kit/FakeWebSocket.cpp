/*
 * Stands in for the network: the screen's calls are recorded as state, and the test's calls change
 * that state and then raise the matching event. The mutex guards the state but is not held while
 * an event handler runs, so a handler may call back into the socket. Connecting only sets a flag;
 * the socket becomes alive when the test calls Open. The factory hands out such sockets and keeps
 * a shared pointer to each for the test.
 */
#include "kit/FakeWebSocket.h"

#include <gtest/gtest.h>

namespace testkit {

void FakeWebSocket::SetEvents(core::WebSocketEvents events) {
    std::lock_guard lock(_mMutex);
    _mEvents = std::move(events);
}

void FakeWebSocket::SetEnabledSslProtocols(int protocols) {
    std::lock_guard lock(_mMutex);
    _mSslProtocols = protocols;
    // Tells a setting of 0 apart from no setting at all.
    _mSslSet = true;
}

int FakeWebSocket::EnabledSslProtocols() const {
    std::lock_guard lock(_mMutex);
    return _mSslProtocols;
}

bool FakeWebSocket::HasSslProtocolsSetting() const {
    std::lock_guard lock(_mMutex);
    return _mSslSet;
}

void FakeWebSocket::ConnectAsync() {
    std::lock_guard lock(_mMutex);
    _mConnectCalled = true;
}

// Text is recorded only while the socket is alive. Otherwise the error handler is copied under the
// lock and called after it is released.
void FakeWebSocket::SendAsync(std::string text) {
    std::function<void(const std::string&)> onError;
    {
        std::lock_guard lock(_mMutex);
        if (_mAlive) {
            _mSent.push_back(std::move(text));
            return;
        }
        onError = _mEvents.onError;
    }
    if (onError) onError("send on a socket that is not open");
}

// Raises no onClose: the socket stops being alive, but the event comes when the test calls
// ServerClose.
void FakeWebSocket::CloseAsync() {
    std::lock_guard lock(_mMutex);
    _mCloseCalled = true;
    _mAlive = false;
}

bool FakeWebSocket::IsAlive() const {
    std::lock_guard lock(_mMutex);
    return _mAlive;
}

std::string FakeWebSocket::CloseReason() const {
    std::lock_guard lock(_mMutex);
    return _mCloseReason;
}

bool FakeWebSocket::ConnectCalled() const {
    std::lock_guard lock(_mMutex);
    return _mConnectCalled;
}

bool FakeWebSocket::CloseCalled() const {
    std::lock_guard lock(_mMutex);
    return _mCloseCalled;
}

std::vector<std::string> FakeWebSocket::Sent() const {
    std::lock_guard lock(_mMutex);
    return _mSent;
}

// Returns a copy, so that callers run the handlers without the lock.
core::WebSocketEvents FakeWebSocket::Events() const {
    std::lock_guard lock(_mMutex);
    return _mEvents;
}

void FakeWebSocket::Open(const std::string& text) {
    {
        std::lock_guard lock(_mMutex);
        if (!_mConnectCalled || _mClosed) {
            ADD_FAILURE() << "FakeWebSocket::Open before connect or after close";
            return;
        }
        _mAlive = true;
    }
    if (auto onOpen = Events().onOpen) onOpen(text);
}

void FakeWebSocket::Push(const std::string& frame) {
    {
        std::lock_guard lock(_mMutex);
        // Tests for the server's close, not for being alive, so frames can still arrive between
        // CloseAsync and ServerClose.
        if (!_mConnectCalled || _mClosed) {
            ADD_FAILURE() << "FakeWebSocket::Push before connect or after close";
            return;
        }
    }
    if (auto onMessage = Events().onMessage) onMessage(frame);
}

void FakeWebSocket::Fail(const std::string& message) {
    if (auto onError = Events().onError) onError(message);
}

void FakeWebSocket::ServerClose(const std::string& reason) {
    {
        std::lock_guard lock(_mMutex);
        if (_mClosed) {
            ADD_FAILURE() << "FakeWebSocket closed twice";
            return;
        }
        // Set before onClose runs, so the handler already sees a dead socket and its reason.
        _mClosed = true;
        _mAlive = false;
        _mCloseReason = reason;
    }
    if (auto onClose = Events().onClose) onClose(reason);
}

FakeWebSocketFactory::FakeWebSocketFactory() {
    core::InstallWebSocketFactory([this](const std::string& url) {
        auto socket = std::make_shared<FakeWebSocket>(url);
        std::lock_guard lock(_mMutex);
        _mMade.push_back(socket);
        return std::static_pointer_cast<core::WebSocketClient>(socket);
    });
}

FakeWebSocketFactory::~FakeWebSocketFactory() {
    // The installed function holds `this`, so it has to go before the factory does.
    core::InstallWebSocketFactory(nullptr);
}

std::vector<std::shared_ptr<FakeWebSocket>> FakeWebSocketFactory::Made() const {
    std::lock_guard lock(_mMutex);
    return _mMade;
}

std::shared_ptr<FakeWebSocket> FakeWebSocketFactory::Last() const {
    std::lock_guard lock(_mMutex);
    return _mMade.empty() ? nullptr : _mMade.back();
}

}  // namespace testkit

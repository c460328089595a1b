/*
 * Carries WebSocket connections on the shared network thread and reports them through event
 * callbacks. The caller holds a BeastWebSocket, whose asynchronous calls post work to a
 * SessionImpl; that one resolves, connects, does the TLS and WebSocket handshakes, then keeps one
 * read pending and sends queued texts one by one. The two sides share a SocketState, through which
 * the caller can ask for liveness and the close reason from its own thread. Events run on the
 * network thread, and calls made from them are posted too, so they do not re-enter the session.
 */
#include "platform/net/WebSocketAdapter.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "core/protocol/WsEnvelope.h"
#include "platform/net/Tls.h"
#include "platform/net/Url.h"

namespace platform {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// Frames arrive in pieces of at most this much, so an oversized frame can be skipped without
// holding it and without ending the connection.
constexpr std::size_t kReadChunk = 64 * 1024;

// Gives the code and, if there is one, the peer's text: code 1000 with "bye" becomes "1000 bye",
// and a close without a code becomes "1005".
std::string ReasonText(const websocket::close_reason& reason) {
    // A close frame without a code is reported as "no status received".
    int code = reason.code == websocket::close_code::none ? 1005 : static_cast<int>(reason.code);
    std::string text = std::to_string(code);
    if (!reason.reason.empty()) text += " " + std::string(reason.reason.data(), reason.reason.size());
    return text;
}

// What the caller's handle reads while the session runs on the network thread.
struct SocketState {
    std::atomic<bool> alive{false};
    mutable std::mutex mutex;
    std::string closeReason;
};

template <class Event, class Arg>
void Emit(const Event& event, const Arg& arg) {
    if (!event) return;
    // An event's exception must not end the network thread that every socket shares.
    try {
        event(arg);
    } catch (...) {
    }
}

// Hides whether the stream is plain or TLS, so that the handle can hold one pointer type for both
// SessionImpl variants.
class SocketSession : public std::enable_shared_from_this<SocketSession> {
  public:
    virtual ~SocketSession() = default;
    virtual void Run() = 0;
    virtual void Send(std::string text) = 0;
    virtual void Close() = 0;
};

// One connection, from resolving to the close event. Runs only on the network thread; each
// step handles its error first, and every step but the open read has a deadline.
template <bool kTls>
class SessionImpl final : public SocketSession {
    using Next = std::conditional_t<kTls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

  public:
    SessionImpl(asio::io_context& context, Url endpoint, core::WebSocketEvents events,
                std::shared_ptr<SocketState> state, std::chrono::milliseconds stepTimeout,
                std::unique_ptr<ssl::context> tls)
        : _mEndpoint(std::move(endpoint)),
          _mEvents(std::move(events)),
          _mState(std::move(state)),
          _mStepTimeout(stepTimeout),
          _mTls(std::move(tls)),
          _mResolver(context) {
        if constexpr (kTls)
            _mWs.emplace(context, *_mTls);
        else
            _mWs.emplace(context);
    }

    void Run() override {
        _mResolver.async_resolve(_mEndpoint.host, std::to_string(_mEndpoint.port),
                                 beast::bind_front_handler(&SessionImpl::OnResolve, Self()));
    }

    void Send(std::string text) override {
        // Texts are not queued while the connection is being set up: a send before onOpen is
        // reported as an error and dropped.
        if (!_mOpen || _mCloseRequested) {
            Emit(_mEvents.onError, std::string("send on a socket that is not open"));
            return;
        }
        // The stream allows one write at a time, so the front of the outbox is the text being
        // sent. Of three quick sends the first makes the size 1 and starts writing; OnWrite then
        // sends the other two in order.
        _mOutbox.push_back(std::move(text));
        if (_mOutbox.size() == 1) DoWrite();
    }

    void Close() override {
        if (_mCloseRequested || _mFinished) return;
        _mCloseRequested = true;
        // The caller sees the socket as dead from the request on, before the close handshake and
        // onClose.
        _mState->alive = false;
        if (!_mOpen) {
            // Still connecting: abandon the step in progress; its handler ends the session.
            _mResolver.cancel();
            beast::get_lowest_layer(*_mWs).cancel();
            return;
        }
        if (_mOutbox.empty()) StartClose();  // otherwise OnWrite closes once the outbox is sent
    }

  private:
    std::shared_ptr<SessionImpl> Self() { return std::static_pointer_cast<SessionImpl>(shared_from_this()); }
    beast::tcp_stream& Tcp() { return beast::get_lowest_layer(*_mWs); }

    // True when the step failed; the session then ends.
    bool Failed(const error_code& ec, const char* step) {
        if (!ec) return false;
        // A step cancelled by the caller's own Close is a normal end: onClose comes without
        // onError. Other failures raise onError first and then close with 1006, the code for a
        // connection lost without a close frame.
        if (_mCloseRequested && ec == asio::error::operation_aborted) {
            Finish("1000 closed before open");
        } else {
            std::string message = std::string(step) + ": " + ec.message();
            // The server answered but did not switch protocols, so its status is added, for
            // example "(HTTP 403)".
            if (ec == websocket::error::upgrade_declined)
                message += " (HTTP " + std::to_string(_mResponse.result_int()) + ")";
            Emit(_mEvents.onError, message);
            Finish("1006 " + ec.message());
        }
        return true;
    }

    void OnResolve(error_code ec, tcp::resolver::results_type results) {
        if (Failed(ec, "resolve")) return;
        Tcp().expires_after(_mStepTimeout);
        Tcp().async_connect(results, beast::bind_front_handler(&SessionImpl::OnConnect, Self()));
    }

    void OnConnect(error_code ec, const tcp::endpoint&) {
        if (Failed(ec, "connect")) return;
        if constexpr (kTls) {
            if (!SetUpPeerCheck()) return;
            Tcp().expires_after(_mStepTimeout);
            _mWs->next_layer().async_handshake(
                ssl::stream_base::client, beast::bind_front_handler(&SessionImpl::OnTlsHandshake, Self()));
        } else {
            StartHandshake();
        }
    }

    // On false the session has already been finished and its events sent, so the caller just
    // returns.
    bool SetUpPeerCheck() {
        bool ok = platform::ExpectPeerName(_mWs->next_layer().native_handle(), _mEndpoint.host);
        if (!ok) {
            Emit(_mEvents.onError, std::string("tls: cannot check the peer's name"));
            Finish("1006 tls setup failed");
        }
        return ok;
    }

    void OnTlsHandshake(error_code ec) {
        if (ec && !_mCloseRequested) {
            // Say which check refused the peer: untrusted, expired, or named for another host.
            Emit(_mEvents.onError,
                 "tls handshake: " + ec.message() + CertificateRefusal(_mWs->next_layer().native_handle()));
            Finish("1006 " + ec.message());
            return;
        }
        // An error gets this far only after Close was called; Failed then tells the cancelled step
        // from a real failure.
        if (Failed(ec, "tls handshake")) return;
        StartHandshake();
    }

    void StartHandshake() {
        Tcp().expires_never();  // the WebSocket layer keeps its own deadlines from here
        // The first value limits the opening and the closing handshake. There is no idle limit, so
        // a quiet connection stays open, and no pings are sent.
        websocket::stream_base::timeout timeouts{_mStepTimeout, websocket::stream_base::none(), false};
        _mWs->set_option(timeouts);
        _mWs->read_message_max(0);  // frames too large are skipped by OnRead, not refused here
        _mWs->async_handshake(_mResponse, _mEndpoint.Authority(), _mEndpoint.target,
                              beast::bind_front_handler(&SessionImpl::OnHandshake, Self()));
    }

    void OnHandshake(error_code ec) {
        if (Failed(ec, "handshake")) return;
        // Close came too late to cancel the handshake. The connection is closed properly without
        // onOpen, and the read is needed because OnRead, not OnClosed, finishes the session.
        if (_mCloseRequested) {
            StartClose();
            DoRead();
            return;
        }
        // Both are set before onOpen runs, so a handler that asks IsAlive gets true.
        _mOpen = true;
        _mState->alive = true;
        Emit(_mEvents.onOpen,
             std::to_string(_mResponse.result_int()) + " " + std::string(_mResponse.reason()));
        DoRead();
    }

    // One read is pending at a time; OnRead starts the next one until an error ends the chain. A
    // message of 150,000 bytes needs at least three reads, as one brings at most 65,536.
    void DoRead() {
        _mWs->async_read_some(_mBuffer, kReadChunk, beast::bind_front_handler(&SessionImpl::OnRead, Self()));
    }

    void OnRead(error_code ec, std::size_t bytes) {
        if (ec) {
            if (ec == websocket::error::closed) {
                Finish(ReasonText(_mWs->reason()));
            } else if (_mCloseRequested && ec == asio::error::operation_aborted) {
                Finish("1000");
            } else {
                Emit(_mEvents.onError, "read: " + ec.message());
                Finish("1006 " + ec.message());
            }
            return;
        }
        // Counts the whole message, including parts already thrown away. A message of exactly the
        // limit is delivered; one byte more marks it as oversized, and its later parts are cleared
        // as they come, so memory stays bounded.
        _mMessageBytes += bytes;
        if (_mMessageBytes > protocol::kMaxFrameBytes) {
            _mOversized = true;
            _mBuffer.clear();
        }
        // An oversized message is reported once, at its end, when its full size is known.
        if (_mWs->is_message_done()) {
            if (_mOversized)
                Emit(_mEvents.onError, "frame of " + std::to_string(_mMessageBytes) +
                                           " bytes dropped (limit " +
                                           std::to_string(protocol::kMaxFrameBytes) + ")");
            else
                Emit(_mEvents.onMessage, beast::buffers_to_string(_mBuffer.data()));
            _mBuffer.clear();
            _mMessageBytes = 0;
            _mOversized = false;
        }
        DoRead();
    }

    void DoWrite() {
        _mWs->text(true);
        // The buffer points into the front string without copying it, so that string must stay in
        // the outbox until OnWrite. Adding to the back of a deque does not move it.
        _mWs->async_write(asio::buffer(_mOutbox.front()),
                          beast::bind_front_handler(&SessionImpl::OnWrite, Self()));
    }

    void OnWrite(error_code ec, std::size_t) {
        if (ec) {
            // An aborted write follows from the connection being closed and is not news to the
            // caller. The texts queued behind a failed one are dropped with it.
            if (ec != asio::error::operation_aborted) Emit(_mEvents.onError, "write: " + ec.message());
            _mOutbox.clear();
            return;
        }
        _mOutbox.pop_front();
        if (!_mOutbox.empty())
            DoWrite();
        else if (_mCloseRequested && !_mClosing)
            StartClose();
    }

    void StartClose() {
        // Keeps OnWrite from starting a second close handshake.
        _mClosing = true;
        // The read in progress ends with the close handshake and reports the close.
        _mWs->async_close(websocket::close_code::normal,
                          beast::bind_front_handler(&SessionImpl::OnClosed, Self()));
    }

    void OnClosed(error_code ec) {
        if (ec && ec != asio::error::operation_aborted && !_mFinished)
            Emit(_mEvents.onError, "close: " + ec.message());
    }

    void Finish(const std::string& reason) {
        // The first reason stands; a later failure changes neither the state nor sends a second
        // onClose.
        if (_mFinished) return;
        _mFinished = true;
        _mOpen = false;
        _mState->alive = false;
        {
            // The reason is stored before onClose, so the handler can read it, and the lock is
            // released by then, because CloseReason takes the same mutex.
            std::lock_guard lock(_mState->mutex);
            _mState->closeReason = reason;
        }
        Emit(_mEvents.onClose, reason);
    }

    Url _mEndpoint;
    core::WebSocketEvents _mEvents;
    std::shared_ptr<SocketState> _mState;
    std::chrono::milliseconds _mStepTimeout;
    std::unique_ptr<ssl::context> _mTls;  // before the stream that uses it
    tcp::resolver _mResolver;
    std::optional<websocket::stream<Next>> _mWs;
    websocket::response_type _mResponse;
    beast::flat_buffer _mBuffer;
    std::size_t _mMessageBytes = 0;
    bool _mOversized = false;
    std::deque<std::string> _mOutbox;
    bool _mOpen = false;
    bool _mCloseRequested = false;
    bool _mClosing = false;
    bool _mFinished = false;
};

// The handle the screen holds. It only posts to the network thread and never owns the session,
// which its own pending operations keep alive; so a handle may outlive the network thread.
class BeastWebSocket final : public core::WebSocketClient {
  public:
    BeastWebSocket(asio::io_context& context, std::string url, WebSocketOptions options)
        : _mContext(context), _mUrl(std::move(url)), _mOptions(std::move(options)) {}

    void SetEvents(core::WebSocketEvents events) override {
        std::lock_guard lock(_mMutex);
        // The session copies the events when ConnectAsync creates it, so they have to be set
        // before that call.
        _mEvents = std::move(events);
    }

    void SetEnabledSslProtocols(int protocols) override {
        std::lock_guard lock(_mMutex);
        _mSslProtocols = protocols;
    }

    int EnabledSslProtocols() const override {
        std::lock_guard lock(_mMutex);
        return _mSslProtocols;
    }

    void ConnectAsync() override {
        std::lock_guard lock(_mMutex);
        // A handle connects once. Later calls do nothing, even after the first attempt has failed;
        // a new attempt needs a new handle.
        if (_mConnectCalled) return;
        _mConnectCalled = true;
        std::shared_ptr<SocketSession> session;
        std::string problem;
        try {
            // Throws for a bad URL or an unusable TLS set-up. The caller does not see the
            // exception; it gets onError and onClose on the network thread, as with a failed
            // connection.
            session = MakeSession();
        } catch (const std::exception& e) {
            problem = e.what();
        }
        if (!session) {
            // The task captures copies and not `this`, so the handle may be gone when it runs.
            asio::post(_mContext, [events = _mEvents, state = _mState, problem] {
                Emit(events.onError, problem);
                {
                    std::lock_guard stateLock(state->mutex);
                    state->closeReason = "1006 " + problem;
                }
                Emit(events.onClose, "1006 " + problem);
            });
            return;
        }
        // Kept as a weak pointer. The posted task holds the session until Run has started an
        // operation, whose handler then holds it.
        _mSession = session;
        asio::post(_mContext, [session] { session->Run(); });
    }

    void SendAsync(std::string text) override {
        // Posting under the lock keeps sends from several threads in the order in which they took
        // it. Before ConnectAsync the pointer is empty, and the task reports an error.
        std::lock_guard lock(_mMutex);
        asio::post(_mContext,
                   [session = _mSession, text = std::move(text), onError = _mEvents.onError]() mutable {
                       if (auto live = session.lock())
                           live->Send(std::move(text));
                       else
                           Emit(onError, std::string("send on a socket that is not open"));
                   });
    }

    void CloseAsync() override {
        std::lock_guard lock(_mMutex);
        asio::post(_mContext, [session = _mSession] {
            if (auto live = session.lock()) live->Close();
        });
    }

    bool IsAlive() const override { return _mState->alive; }

    std::string CloseReason() const override {
        std::lock_guard lock(_mState->mutex);
        return _mState->closeReason;
    }

  private:
    std::shared_ptr<SocketSession> MakeSession() {
        std::string error;
        auto endpoint = ParseUrl(_mUrl, UrlFamily::WebSocket, error);
        // The URL carries the session token: never quote it.
        if (!endpoint) throw std::runtime_error(error);
        if (endpoint->tls) {
            // A TLS session gets a context of its own, so the protocol flags of one socket do not
            // affect another.
            auto tls = MakeTlsClientContext(TlsTrust{true, _mOptions.extraTrustedPem}, _mSslProtocols);
            return std::make_shared<SessionImpl<true>>(_mContext, std::move(*endpoint), _mEvents, _mState,
                                                       _mOptions.stepTimeout, std::move(tls));
        }
        return std::make_shared<SessionImpl<false>>(_mContext, std::move(*endpoint), _mEvents, _mState,
                                                    _mOptions.stepTimeout, nullptr);
    }

    asio::io_context& _mContext;
    const std::string _mUrl;
    const WebSocketOptions _mOptions;
    // Guards the events, the protocol flags, the connect flag and the session pointer. `_mState`
    // is read without it, as that pointer is not changed after construction.
    mutable std::mutex _mMutex;
    core::WebSocketEvents _mEvents;
    int _mSslProtocols = 0;
    bool _mConnectCalled = false;
    std::shared_ptr<SocketState> _mState = std::make_shared<SocketState>();
    std::weak_ptr<SocketSession> _mSession;
};

}  // namespace

std::shared_ptr<core::WebSocketClient> MakeWebSocket(NetworkThread& network, const std::string& url,
                                                     WebSocketOptions options) {
    // Nothing goes over the network until ConnectAsync is called on the result.
    return std::make_shared<BeastWebSocket>(network.Context(), url, std::move(options));
}

core::WebSocketFactory WebSocketFactory(NetworkThread& network, WebSocketOptions options) {
    // The options are copied into the factory, but the network thread is held by reference and
    // must outlive it.
    return [&network, options](const std::string& url) { return MakeWebSocket(network, url, options); };
}

}  // namespace platform

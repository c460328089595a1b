/*
 * Sends HTTP and HTTPS requests on one shared network thread and hands each outcome to a callback.
 * A request is posted to that thread, where a session takes an idle connection to the same origin
 * or opens a new one, writes the request, reads the reply head and then the body, and finishes
 * once. The shared client state holds the idle connections and weak references to running
 * sessions; its containers are touched on the network thread, so they need no lock. Pending
 * handlers keep their session alive, and the session keeps the client state alive, so both can
 * outlast the client object.
 */
#include "platform/net/HttpClient.h"

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "platform/net/NetworkThread.h"
#include "platform/net/Tls.h"
#include "platform/net/Url.h"

namespace platform {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// Named rather than anonymous: Impl, declared in the header, holds these types.
namespace http_detail {

std::string OriginKey(const Url& url) {
    return (url.tls ? "https://" : "http://") + url.host + ":" + std::to_string(url.port);
}

// One connection to one origin, plain or TLS.
struct Connection {
    // Exactly one of `plain` and `secure` is filled here and stays so; the other methods pick the
    // stream by testing `secure`.
    Connection(asio::io_context& context, ssl::context& tls, bool useTls) {
        if (useTls)
            secure.emplace(context, tls);
        else
            plain.emplace(context);
    }
    beast::tcp_stream& Lowest() { return secure ? beast::get_lowest_layer(*secure) : *plain; }
    // Closing the socket makes any pending operation on it complete with an error, which is how
    // the deadline and an abort interrupt a session. No TLS shutdown is exchanged, and closing
    // twice does no harm.
    void Close() {
        error_code ignored;
        Lowest().socket().close(ignored);
    }
    // An idle connection is fit for reuse when the peer has neither closed it nor sent anything.
    bool LooksAlive() {
        auto& socket = Lowest().socket();
        if (!socket.is_open()) return false;
        pollfd p{socket.native_handle(), POLLIN, 0};
        // The zero timeout makes this a check without waiting. Readable data and a close by the
        // peer give 1 and a failed poll gives -1, so only 0 counts as alive.
        int ready = ::poll(&p, 1, 0);
        return ready == 0;
    }
    // `f` must accept both stream types, as both branches are compiled. It runs before this
    // returns, so callers' lambdas may capture by reference, but the completion handlers inside
    // them must hold the session themselves.
    template <class F>
    void WithStream(F&& f) {
        if (secure)
            f(*secure);
        else
            f(*plain);
    }

    std::optional<beast::tcp_stream> plain;
    std::optional<beast::ssl_stream<beast::tcp_stream>> secure;
    // Bytes read past the end of a reply stay here, which is why the connection is reused only
    // when this is empty.
    beast::flat_buffer buffer;
};

class Session;

}  // namespace http_detail

using namespace http_detail;

struct HttpClient::Impl {
    Impl(NetworkThread& thread, HttpClientOptions opts)
        : network(thread),
          context(thread.Context()),
          options(std::move(opts)),
          tls(MakeTlsClientContext(TlsTrust{options.useSystemCaStore, options.extraCaPem})) {}

    // Network thread only.
    std::unique_ptr<Connection> TakeIdle(const std::string& origin) {
        auto it = idle.find(origin);
        while (it != idle.end() && !it->second.empty()) {
            std::unique_ptr<Connection> c = std::move(it->second.back());
            it->second.pop_back();
            if (c->LooksAlive()) return c;
            c->Close();
        }
        return nullptr;
    }
    void PutIdle(const std::string& origin, std::unique_ptr<Connection> c) {
        // Once the client is stopping nothing may be stored, as CloseAll may already have emptied
        // the map.
        if (stopped) return c->Close();
        auto& list = idle[origin];
        list.push_back(std::move(c));
        // The oldest go first: with a limit of 4, a fifth connection closes the one at the front.
        // With a limit of 0 the connection just added is itself closed.
        while (list.size() > options.maxIdlePerOrigin) {
            list.front()->Close();
            list.pop_front();
        }
    }
    void CloseAll();

    NetworkThread& network;
    asio::io_context& context;
    HttpClientOptions options;
    std::unique_ptr<ssl::context> tls;
    // Set by the client's destructor, possibly on another thread, and read on the network thread;
    // hence atomic.
    std::atomic<bool> stopped{false};
    std::atomic<size_t> opened{0};
    std::map<std::string, std::deque<std::unique_ptr<Connection>>> idle;
    // Weak, so that the set does not keep a finished session alive. Ordering by owner keeps an
    // entry's place in the set unchanged even after its session has expired.
    std::set<std::weak_ptr<Session>, std::owner_less<std::weak_ptr<Session>>> live;
};

namespace http_detail {

// One request from start to finish: on_<step> handlers, errors handled first, one deadline over
// resolve, connect, TLS, write and read.
class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(std::shared_ptr<HttpClient::Impl> client, core::HttpRequest request,
            core::HttpTransport::Completion done)
        : _mClient(std::move(client)),
          _mRequest(std::move(request)),
          _mDone(std::move(done)),
          _mDeadline(_mClient->context) {}

    // Must run on a session already owned by a shared_ptr, since the handlers call
    // shared_from_this(). Invalid input fails here before any connection is taken or opened.
    void Start() {
        std::string error;
        std::optional<Url> target = ParseUrl(_mRequest.url, UrlFamily::Http, error);
        if (!target) return Fail(error);
        _mTarget = std::move(*target);
        // The match is case-sensitive: "GET" is known, "get" is refused.
        http::verb verb = http::string_to_verb(_mRequest.method);
        if (verb == http::verb::unknown) return Fail("unsupported method " + _mRequest.method);
        _mMessage.method(verb);
        _mMessage.target(_mTarget.target);
        _mMessage.version(11);
        _mMessage.set(http::field::host, _mTarget.Authority());
        for (auto& [name, value] : _mRequest.headers) {
            // A line break would end the header early and let the rest pass as headers of its own.
            if (value.find_first_of("\r\n") != std::string::npos ||
                name.find_first_of("\r\n:") != std::string::npos)
                return Fail("header " + name + " holds a line break");
            _mMessage.insert(name, value);
        }
        _mMessage.body() = _mRequest.body;
        // A POST or PUT without a body still gets "Content-Length: 0", so the server does not have
        // to guess whether a body follows.
        if (!_mRequest.body.empty() || verb == http::verb::post || verb == http::verb::put) {
            _mMessage.prepare_payload();
        }
        _mMessage.keep_alive(_mClient->options.reuseConnections);

        // Armed once per request and not again for a retry, so a second attempt has only the time
        // that is left.
        _mDeadline.expires_after(_mRequest.timeout);
        _mDeadline.async_wait([self = shared_from_this()](error_code ec) { self->on_deadline(ec); });

        if (_mClient->options.reuseConnections) _mConnection = _mClient->TakeIdle(OriginKey(_mTarget));
        if (_mConnection) {
            _mReused = true;
            Write();
        } else {
            Resolve();
        }
    }

    // The client is going away: stop at once, report nothing.
    void Abort() {
        _mFinished = true;
        _mDeadline.cancel();
        if (_mResolver) _mResolver->cancel();
        if (_mConnection) _mConnection->Close();
    }

  private:
    // An error means the timer was cancelled. Otherwise this does not report the failure itself:
    // it closes what is pending, and that operation's handler then reaches Fail, which puts the
    // time-out in place of the socket error.
    void on_deadline(error_code ec) {
        if (ec || _mFinished) return;
        _mTimedOut = true;
        if (_mResolver) _mResolver->cancel();
        if (_mConnection) _mConnection->Close();
    }

    void Resolve() {
        // An address literal (the development server) needs no look-up.
        error_code notAnAddress;
        asio::ip::address address = asio::ip::make_address(_mTarget.host, notAnAddress);
        if (!notAnAddress) return Connect(tcp::endpoint(address, _mTarget.port));
        _mResolver.emplace(_mClient->context);
        _mResolver->async_resolve(
            _mTarget.host, std::to_string(_mTarget.port),
            [self = shared_from_this()](error_code ec, tcp::resolver::results_type results) {
                self->on_resolve(ec, std::move(results));
            });
    }

    void on_resolve(error_code ec, tcp::resolver::results_type results) {
        if (_mFinished) return;
        if (ec) return Fail("cannot resolve " + _mTarget.host + ": " + ec.message());
        NewConnection();
        // The deadline timer may have fired between steps; it closes only what exists.
        if (_mTimedOut) return Fail("");
        // A name may resolve to several addresses; they are tried in turn until one accepts.
        _mConnection->Lowest().async_connect(
            results,
            [self = shared_from_this()](error_code ec, const tcp::endpoint&) { self->on_connect(ec); });
    }

    void Connect(const tcp::endpoint& endpoint) {
        NewConnection();
        _mConnection->Lowest().async_connect(
            endpoint, [self = shared_from_this()](error_code ec) { self->on_connect(ec); });
    }

    // Clearing `_mReused` bars a further retry on this connection. The counter goes up before
    // connecting, so failed attempts count too.
    void NewConnection() {
        _mConnection = std::make_unique<Connection>(_mClient->context, *_mClient->tls, _mTarget.tls);
        _mReused = false;
        ++_mClient->opened;
    }

    void on_connect(error_code ec) {
        if (_mFinished) return;
        if (ec)
            return Fail("cannot connect to " + _mTarget.host + ":" + std::to_string(_mTarget.port) + ": " +
                        ec.message());
        // Sends small writes without waiting to fill a packet. The error is deliberately not
        // looked at: the request works without this option.
        _mConnection->Lowest().socket().set_option(tcp::no_delay(true), ec);
        if (!_mTarget.tls) return Write();
        auto& stream = *_mConnection->secure;
        // Has to come before the handshake, during which the name is sent and the certificate is
        // checked.
        if (!ExpectPeerName(stream.native_handle(), _mTarget.host))
            return Fail("TLS set-up failed for " + _mTarget.host);
        stream.async_handshake(ssl::stream_base::client,
                               [self = shared_from_this()](error_code ec) { self->on_handshake(ec); });
    }

    void on_handshake(error_code ec) {
        if (_mFinished) return;
        if (ec)
            return Fail("TLS handshake with " + _mTarget.host + " failed: " + ec.message() +
                        CertificateRefusal(_mConnection->secure->native_handle()));
        Write();
    }

    // The message is a member because it must outlive the asynchronous write, and because a retry
    // sends it again.
    void Write() {
        _mConnection->WithStream([&](auto& stream) {
            http::async_write(stream, _mMessage,
                              [self = shared_from_this()](error_code ec, size_t) { self->on_write(ec); });
        });
    }

    void on_write(error_code ec) {
        if (_mFinished) return;
        if (ec) {
            // Unlike a failure while reading, a failed write is retried whatever the method,
            // though only on a reused connection.
            if (RetryOnFreshConnection()) return;
            return Fail("sending the request failed: " + ec.message());
        }
        // A parser serves a single reply, so each attempt starts with a new one. Its body limit
        // also covers replies that declare no length.
        _mParser.emplace();
        _mParser->body_limit(_mClient->options.maxReplyBytes);
        _mParser->header_limit(64 * 1024);
        // The head alone first: the body's storage is sized from the declared length, so that
        // length is held against the limit before the body is read into anything.
        _mConnection->WithStream([&](auto& stream) {
            http::async_read_header(
                stream, _mConnection->buffer, *_mParser,
                [self = shared_from_this()](error_code ec, size_t) { self->on_header(ec); });
        });
    }

    void on_header(error_code ec) {
        if (_mFinished) return;
        if (ec) {
            bool nothingRead = !_mParser->got_some();
            // Only a GET is sent again after the write went through: a POST may have reached the
            // server, and a bet must not be placed twice.
            if (nothingRead && _mRequest.method == "GET" &&
                (ec == http::error::end_of_stream || ec == asio::error::connection_reset) &&
                RetryOnFreshConnection())
                return;
            return FailReading(ec);
        }
        if (auto declared = _mParser->content_length();
            declared && *declared > _mClient->options.maxReplyBytes)
            return FailReading(http::error::body_limit);
        _mConnection->WithStream([&](auto& stream) {
            http::async_read(stream, _mConnection->buffer, *_mParser,
                             [self = shared_from_this()](error_code ec, size_t) { self->on_read(ec); });
        });
    }

    // Turns the library's error codes into messages for the caller. The shift by 20 converts bytes
    // to MiB: 8388608 becomes 8.
    void FailReading(error_code ec) {
        if (ec == http::error::body_limit || ec == http::error::buffer_overflow)
            return Fail("reply larger than " + std::to_string(_mClient->options.maxReplyBytes >> 20) +
                        " MiB");
        if (ec == http::error::header_limit) return Fail("reply headers too large");
        if (ec == http::error::end_of_stream || ec == http::error::partial_message ||
            ec == asio::error::eof || ec == ssl::error::stream_truncated)
            return Fail("connection closed before the reply was complete");
        Fail("reading the reply failed: " + ec.message());
    }

    void on_read(error_code ec) {
        if (_mFinished) return;
        if (ec) return FailReading(ec);
        auto& reply = _mParser->get();
        core::HttpOutcome outcome;
        // Any full reply counts as completed, a 404 or 500 included; the caller judges by
        // `status`.
        outcome.completed = true;
        outcome.status = static_cast<int>(reply.result_int());
        outcome.reason = std::string(reply.reason());
        outcome.body = std::move(reply.body());
        // Leftover bytes would be taken for the start of the next reply, so they rule out reuse
        // just as a server's wish to close does.
        bool keep =
            _mClient->options.reuseConnections && reply.keep_alive() && _mConnection->buffer.size() == 0;
        if (keep)
            _mClient->PutIdle(OriginKey(_mTarget), std::move(_mConnection));
        else
            Drop();
        Finish(std::move(outcome));
    }

    // A kept-alive connection the server closed meanwhile fails before any reply byte; one fresh
    // attempt follows.
    bool RetryOnFreshConnection() {
        if (!_mReused || _mRetried || _mTimedOut) return false;
        _mRetried = true;
        Drop();
        Resolve();
        return true;
    }

    void Drop() {
        if (_mConnection) _mConnection->Close();
        _mConnection.reset();
    }

    // After a time-out the given message is replaced, so 15000 ms reads "request timed out after
    // 15 s" and 1500 ms "1500 ms".
    void Fail(const std::string& message) {
        core::HttpOutcome outcome;
        outcome.error = _mTimedOut ? "request timed out after " + FormatSeconds(_mRequest.timeout) : message;
        Drop();
        Finish(std::move(outcome));
    }

    static std::string FormatSeconds(std::chrono::milliseconds ms) {
        if (ms.count() % 1000 == 0) return std::to_string(ms.count() / 1000) + " s";
        return std::to_string(ms.count()) + " ms";
    }

    // The single exit for success and failure; the flag makes later handlers return and keeps the
    // completion from running twice. Cancelling the timer releases the reference its handler holds
    // on the session.
    void Finish(core::HttpOutcome outcome) {
        if (_mFinished) return;
        _mFinished = true;
        _mDeadline.cancel();
        _mClient->live.erase(weak_from_this());
        if (_mClient->stopped) return;
        // Moved to a local so that whatever the callback captured is freed on return, not when the
        // last handler lets go of the session.
        auto done = std::move(_mDone);
        done(std::move(outcome));
    }

    std::shared_ptr<HttpClient::Impl> _mClient;
    core::HttpRequest _mRequest;
    core::HttpTransport::Completion _mDone;
    Url _mTarget;
    asio::steady_timer _mDeadline;
    std::optional<tcp::resolver> _mResolver;  // host names only
    http::request<http::string_body> _mMessage;
    std::optional<http::response_parser<http::string_body>> _mParser;
    std::unique_ptr<Connection> _mConnection;
    bool _mReused = false;
    bool _mRetried = false;
    bool _mTimedOut = false;
    bool _mFinished = false;
};

}  // namespace http_detail

void HttpClient::Impl::CloseAll() {
    for (auto& weak : live)
        if (auto s = weak.lock()) s->Abort();
    live.clear();
    for (auto& [origin, list] : idle)
        for (auto& c : list) c->Close();
    idle.clear();
}

HttpClient::HttpClient(NetworkThread& thread, HttpClientOptions options)
    : _mImpl(std::make_shared<Impl>(thread, std::move(options))) {}

HttpClient::~HttpClient() {
    _mImpl->stopped = true;
    // On the network thread, waiting for a posted handler would block the very thread that has to
    // run it, and a stopped context would not run it at all; so the clean-up happens directly.
    if (_mImpl->network.IsNetworkThread() || _mImpl->context.stopped()) {
        _mImpl->CloseAll();
        return;
    }
    auto closed = std::make_shared<std::promise<void>>();
    auto done = closed->get_future();
    // The handler owns the state and the promise, so it can still run after the wait below has
    // given up.
    asio::post(_mImpl->context, [impl = _mImpl, closed] {
        impl->CloseAll();
        closed->set_value();
    });
    // A stopped or wedged network thread must not hang the app's exit.
    done.wait_for(std::chrono::seconds(2));
}

// Posting means the completion runs on the network thread and not from inside this call, even for
// a malformed URL.
void HttpClient::Send(core::HttpRequest request, Completion done) {
    asio::post(_mImpl->context,
               [impl = _mImpl, request = std::move(request), done = std::move(done)]() mutable {
                   if (impl->stopped) return;
                   auto session = std::make_shared<Session>(impl, std::move(request), std::move(done));
                   // Registered before Start, which may finish at once and erase the entry again.
                   impl->live.insert(session);
                   session->Start();
               });
}

size_t HttpClient::ConnectionsOpened() const {
    return _mImpl->opened;
}

}  // namespace platform

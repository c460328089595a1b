/*
 * Serves HTTP/1.1 on a loopback port with one session object per connection. A session reads a
 * request, copies what the handler needs into an HttpRequest, passes it on with a callback, writes
 * the answer the callback receives, and then reads again or shuts down. These steps run one after
 * another on the connection's own strand, so parser, buffer and response need no lock. Each
 * pending operation holds a shared pointer to the session, which is what keeps it alive; when none
 * is left, the socket closes.
 */
#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>

#include "http/Listeners.h"
#include "http/LoopbackAcceptor.h"

namespace devserver {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr std::size_t kBodyLimit = 1024 * 1024;
// A header beyond this limit ends the read with an error that has no branch of its own in OnRead,
// so the client gets 400, not 413.
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
// Covers one whole read: the wait for the next request on a kept connection as well as the arrival
// of its header and body.
constexpr auto kIdleTimeout = std::chrono::seconds(60);
constexpr auto kLingerTimeout = std::chrono::seconds(2);

// Without a '?' find returns npos and the whole target stays: "/a?x=1" gives "/a", and "/a" stays
// "/a".
std::string PathOf(beast::string_view target) {
    auto text = std::string(target);
    return text.substr(0, text.find('?'));  // the query may carry an order number
}

// What every session of one listener uses; shared so that it outlives the last session.
struct HttpShared {
    HttpHandler handler;
    LogSink log;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
  public:
    HttpSession(tcp::socket socket, std::shared_ptr<const HttpShared> shared)
        : _mStream(std::move(socket)), _mShared(std::move(shared)) {}

    void Start() {
        asio::dispatch(_mStream.get_executor(),
                       beast::bind_front_handler(&HttpSession::Read, shared_from_this()));
    }

  private:
    void Read() {
        // A parser takes one message only, so each request gets a new one and its limits are set
        // again. The buffer is kept, because it may already hold the first bytes of the next
        // request.
        _mParser.emplace();
        _mParser->body_limit(kBodyLimit);
        _mParser->header_limit(kHeaderLimit);
        _mStream.expires_after(kIdleTimeout);
        http::async_read(_mStream, _mBuffer, *_mParser,
                         beast::bind_front_handler(&HttpSession::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::eof ||
            ec == asio::error::connection_reset || ec == asio::error::operation_aborted)
            return Shutdown();
        _mStarted = std::chrono::steady_clock::now();
        // The rest of the refused body may still be on its way and would be read as the next
        // request, so this answer and the 400 below end the connection.
        if (ec == http::error::body_limit) {
            return Reply(false, "-", "-", 413, "application/json",
                         R"({"code":413,"msg":"The request body is larger than 1 MiB"})", {});
        }
        if (ec) {
            return Reply(false, "-", "-", 400, "application/json",
                         R"({"code":400,"msg":"Malformed HTTP request"})", {});
        }
        auto& message = _mParser->get();
        HttpRequest request;
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        request.authorization = std::string(message[http::field::authorization]);
        request.contentType = std::string(message[http::field::content_type]);
        request.origin = std::string(message[http::field::origin]);
        request.host = std::string(message[http::field::host]);
        request.cookie = std::string(message[http::field::cookie]);
        request.accept = std::string(message[http::field::accept]);
        request.body = std::move(message.body());
        bool keepAlive = message.keep_alive();
        std::string method = request.method, path = PathOf(message.target());
        // The answer may come from another thread: it is written from this session's own.
        _mShared->handler(
            std::move(request), [self = shared_from_this(), keepAlive, method = std::move(method),
                                 path = std::move(path)](HttpResponse response) mutable {
                // No read is pending until this answer has been written, so requests sent back to
                // back on one connection are answered in order.
                asio::dispatch(self->_mStream.get_executor(),
                               [self, keepAlive, method = std::move(method), path = std::move(path),
                                response = std::move(response)]() mutable {
                                   self->Reply(keepAlive, method, path, response.status, response.contentType,
                                               std::move(response.body), response.headers);
                               });
            });
    }

    void Reply(bool keepAlive, const std::string& method, const std::string& path, int status,
               const std::string& contentType, std::string body,
               const std::vector<std::pair<std::string, std::string>>& headers) {
        // The response is a member because async_write still uses it after this method returns.
        // Emptying it first keeps headers of the previous answer out of this one.
        _mResponse = {};
        _mResponse.version(11);
        _mResponse.result(static_cast<unsigned>(status));
        _mResponse.set(http::field::server, "devserver");
        _mResponse.set(http::field::content_type, contentType);
        _mResponse.set(http::field::cache_control, "no-store");
        // set replaces, so a handler's header overrides a default of the same name, and a name
        // given twice keeps its last value.
        for (const auto& [name, value] : headers) _mResponse.set(name, value);
        _mResponse.body() = std::move(body);
        _mResponse.keep_alive(keepAlive);
        _mResponse.prepare_payload();
        // Logged before the answer leaves, so the line is in the log by the time the client has read it.
        if (_mShared->log.Shows(LogLevel::debug)) {
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _mStarted)
                    .count();
            char line[64];
            std::snprintf(line, sizeof line, " %d %.2fms", status, ms);
            _mShared->log.Write(LogLevel::debug, method + " " + path + line);
        }
        http::async_write(_mStream, _mResponse,
                          beast::bind_front_handler(&HttpSession::OnWrite, shared_from_this(), keepAlive));
    }

    void OnWrite(bool keepAlive, beast::error_code ec, std::size_t) {
        if (ec || !keepAlive) return Shutdown();
        Read();
    }

    void Shutdown() {
        beast::error_code ignored;
        _mStream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // Closing while the peer's bytes are still unread makes the kernel answer with a reset, which
        // can destroy the reply before the peer reads it (a refused oversized body): drop what the peer
        // still sends until it closes, for a moment at most.
        _mStream.expires_after(kLingerTimeout);
        Drain();
    }

    // The deadline set in Shutdown is not renewed here, so a peer that keeps sending cannot hold
    // the session beyond it. On end of stream, error or timeout no further read starts and the
    // session is released.
    void Drain() {
        _mStream.async_read_some(asio::buffer(_mDrain),
                                 [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                     if (!ec) self->Drain();
                                 });
    }

    beast::tcp_stream _mStream;
    beast::flat_buffer _mBuffer;
    std::optional<http::request_parser<http::string_body>> _mParser;
    http::response<http::string_body> _mResponse;
    std::shared_ptr<const HttpShared> _mShared;
    std::chrono::steady_clock::time_point _mStarted;
    std::array<char, 16 * 1024> _mDrain;
};

}  // namespace

// Throws if the port cannot be opened or bound, because the acceptor's constructor uses the
// throwing Asio calls.
int StartHttpListener(asio::io_context& io, int port, HttpHandler handler, LogSink log) {
    auto shared = std::make_shared<const HttpShared>(HttpShared{std::move(handler), std::move(log)});
    return StartLoopbackAcceptor<HttpSession>(io, port, std::move(shared));
}

}  // namespace devserver

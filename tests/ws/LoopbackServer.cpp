/*
 * Runs a WebSocket server for one connection, plain or TLS, on a loopback port the system picks.
 * The constructor binds the port and starts a thread in Serve, which accepts a client, answers its
 * upgrade request and hands a Connection to the script. The thread reports back through atomics,
 * and through strings and a descriptor guarded by _mMutex. The destructor sets _mStopping, breaks
 * the blocking call the thread sits in, and joins once _mDone is set.
 */
#include "ws/LoopbackServer.h"

#include <sys/socket.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>

namespace wstest {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// A template because the plain and the TLS stream are different types. It only borrows the stream,
// which must outlive it.
template <class Ws>
class Connection final : public ServerConnection {
  public:
    explicit Connection(Ws& ws) : _mWs(ws) {}

    std::string Read() override {
        beast::flat_buffer buffer;
        _mWs.read(buffer);
        return beast::buffers_to_string(buffer.data());
    }
    void Write(const std::string& text) override {
        _mWs.text(true);
        _mWs.write(asio::buffer(text));
    }
    void Close(int code, const std::string& reason) override {
        // The cast lets through codes that the enum does not name, such as 4000 from the
        // application range.
        _mWs.close(websocket::close_reason(static_cast<websocket::close_code>(code), reason));
        // Let the client's answering close frame arrive.
        beast::flat_buffer buffer;
        beast::error_code ec;
        while (!ec) _mWs.read(buffer, ec);
    }
    int ReadUntilClosed() override {
        beast::flat_buffer buffer;
        beast::error_code ec;
        while (!ec) _mWs.read(buffer, ec);
        // error::closed means a close frame was received. Any other end, such as a reset, is
        // thrown on and lands in Failure().
        if (ec != websocket::error::closed) throw beast::system_error(ec);
        return _mWs.reason().code;
    }

  private:
    Ws& _mWs;
};

}  // namespace

struct LoopbackServer::Impl {
    // Must stay ahead of the acceptor, which is constructed from it.
    asio::io_context context;
    tcp::acceptor acceptor{context, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::optional<ssl::context> tls;
};

LoopbackServer::LoopbackServer(Script script, std::optional<ServerTls> tls)
    : _mImpl(std::make_unique<Impl>()) {
    _mPort = _mImpl->acceptor.local_endpoint().port();
    if (tls) {
        auto& ctx = _mImpl->tls.emplace(ssl::context::tls_server);
        ctx.use_certificate_chain(asio::buffer(tls->certificatePem));
        ctx.use_private_key(asio::buffer(tls->privateKeyPem), ssl::context::pem);
        if (tls->minVersion) SSL_CTX_set_min_proto_version(ctx.native_handle(), tls->minVersion);
        if (tls->maxVersion) SSL_CTX_set_max_proto_version(ctx.native_handle(), tls->maxVersion);
    }
    // Started last, so Serve finds the TLS context ready without a lock. The acceptor already
    // listens, so a client may connect before accept() runs.
    _mThread = std::thread([this, script = std::move(script)] { Serve(script); });
}

LoopbackServer::~LoopbackServer() {
    _mStopping = true;
    bool poked = false;
    // Repeats because the thread may publish its descriptor only after the first pass; a later
    // pass then shuts that connection down too. shutdown() ends blocking reads but leaves the
    // closing to the socket in Serve.
    while (!_mDone) {
        {
            // Under the lock the fd is still the connection's: it cannot have been closed and reused.
            std::lock_guard lock(_mMutex);
            if (_mConnectionFd >= 0) ::shutdown(_mConnectionFd, SHUT_RDWR);
        }
        if (!poked) {
            poked = true;
            try {  // wakes a blocking accept
                asio::io_context context;
                tcp::socket poke(context);
                poke.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), _mPort));
            } catch (const std::exception&) {
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Join();
}

void LoopbackServer::Join() {
    // A test may have joined already, and the destructor calls this again.
    if (_mThread.joinable()) _mThread.join();
}

std::string LoopbackServer::Target() const {
    std::lock_guard lock(_mMutex);
    return _mTarget;
}

std::string LoopbackServer::Failure() const {
    std::lock_guard lock(_mMutex);
    return _mFailure;
}

void LoopbackServer::Serve(Script script) {
    try {
        tcp::socket socket(_mImpl->context);
        _mImpl->acceptor.accept(socket);
        {
            std::lock_guard lock(_mMutex);
            _mConnectionFd = socket.native_handle();
        }
        // Destroyed before the socket: the fd is forgotten before it is closed.
        auto forget = [this](void*) {
            std::lock_guard lock(_mMutex);
            _mConnectionFd = -1;
        };
        std::unique_ptr<void, decltype(forget)> forgetFd(this, forget);
        // Checked after the descriptor is published: a stop before this point ends here, a later
        // one finds the descriptor and shuts it down.
        if (_mStopping) throw std::runtime_error("stopped before the script");
        auto run = [&](auto& ws) {
            beast::flat_buffer buffer;
            http::request<http::string_body> request;
            // The upgrade request is read by hand so that its target can be recorded before the
            // handshake is answered.
            http::read(ws.next_layer(), buffer, request);
            {
                std::lock_guard lock(_mMutex);
                _mTarget = std::string(request.target());
            }
            ws.accept(request);
            Connection<std::remove_reference_t<decltype(ws)>> connection(ws);
            script(connection);
            _mCompleted = true;
        };
        if (_mImpl->tls) {
            // The stream holds a reference, so the socket stays owned by this function and
            // outlives the stream.
            websocket::stream<ssl::stream<tcp::socket&>> ws(socket, *_mImpl->tls);
            ws.next_layer().handshake(ssl::stream_base::server);
            run(ws);
        } else {
            websocket::stream<tcp::socket&> ws(socket);
            run(ws);
        }
    } catch (const std::exception& e) {
        std::lock_guard lock(_mMutex);
        _mFailure = e.what();
    }
    // Set on success and failure alike, since the destructor loops until it is true.
    _mDone = true;
}

unsigned short UnusedLoopbackPort() {
    asio::io_context context;
    // The port is free again once the acceptor is destroyed on return.
    tcp::acceptor acceptor(context, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

}  // namespace wstest

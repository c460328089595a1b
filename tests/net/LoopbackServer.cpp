#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/buffers_iterator.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <cstring>
#include <map>
#include <stdexcept>

namespace nettest {

std::string HttpReply(int status, const std::string& reason, const std::string& body,
                      const std::string& extraHeaders) {
    // `extraHeaders` goes in as it stands, so each header in it must end with its own "\r\n".
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: application/json\r\n" +
           extraHeaders + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

namespace {

// Returns a listening socket that the caller must close, and puts the port number in `port`.
int ListenOnLoopback(uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1 failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Length of the first complete request in `buffer`, or 0 while it is incomplete.
size_t CompleteRequest(const std::string& buffer) {
    size_t end = buffer.find("\r\n\r\n");
    if (end == std::string::npos) return 0;
    // The head includes the blank line, so the 4 bytes of "\r\n\r\n" count towards it.
    size_t head = end + 4;
    size_t length = 0;
    static const std::string kName = "\r\ncontent-length:";
    // Visits each line break before the end of the head and compares what follows with the
    // lower-case name, so "Content-Length" matches in whatever case the client writes it. The
    // request line has no line break before it and is never taken for a header.
    for (size_t at = buffer.find("\r\n"); at != std::string::npos && at < end;
         at = buffer.find("\r\n", at + 2)) {
        bool match = at + kName.size() <= end;
        for (size_t k = 0; match && k < kName.size(); ++k)
            match = std::tolower(static_cast<unsigned char>(buffer[at + k])) == kName[k];
        if (match) {
            // The value runs from the colon to the next line break; stoul skips the space in front
            // of the number.
            length =
                std::stoul(buffer.substr(at + kName.size(), buffer.find("\r\n", at + 2) - at - kName.size()));
            break;
        }
    }
    // With a 60-byte head and a Content-Length of 20, the result is 0 up to 79 bytes and 80 from
    // then on, even if the next request has begun to arrive. Without the header the length stays 0
    // and the head alone is the request.
    return buffer.size() >= head + length ? head + length : 0;
}

void SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a vanished client into an error return instead of a SIGPIPE that
        // would end the test process.
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the client went away
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

// The socket listens before the thread starts, so Port() is valid and clients can connect as soon
// as the constructor returns. The thread comes last because Run uses the socket, the pipe and the
// handler.
LoopbackServer::LoopbackServer(Handler handler) : _mHandler(std::move(handler)) {
    _mListen = ListenOnLoopback(_mPort);
    if (::pipe(_mWake) != 0) throw std::runtime_error("pipe failed");
    _mThread = std::thread([this] { Run(); });
}

// The byte in the pipe wakes poll, which otherwise waits without a limit. The descriptors are
// closed only after the join, when Run no longer uses them. A handler that is still busy holds up
// the join until it returns.
LoopbackServer::~LoopbackServer() {
    char c = 'x';
    (void)!::write(_mWake[1], &c, 1);
    _mThread.join();
    ::close(_mListen);
    ::close(_mWake[0]);
    ::close(_mWake[1]);
}

// Returns a copy made under the lock, since the server thread may be adding a request meanwhile.
std::vector<std::string> LoopbackServer::Requests() const {
    std::lock_guard lock(_mMutex);
    return _mRequests;
}

void LoopbackServer::Run() {
    std::map<int, std::string> clients;  // fd to bytes not yet handled
    for (;;) {
        // Slots 0 and 1 are fixed, the wake pipe and the listener; clients start at slot 2. The
        // list is rebuilt each round, so a connection accepted in this round is first read in the
        // next.
        std::vector<pollfd> fds{{_mWake[0], POLLIN, 0}, {_mListen, POLLIN, 0}};
        for (auto& [fd, _] : clients) fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) {
            int fd = ::accept(_mListen, nullptr, nullptr);
            if (fd >= 0) {
                int yes = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
                // Creates the empty buffer, and with it the entry that puts the connection into
                // the next poll.
                clients[fd];
                ++_mAccepted;
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            int fd = fds[i].fd;
            char chunk[65536];
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            // 0 means that the client closed its end, a negative value that the read failed;
            // either way the unfinished bytes go with the connection.
            if (n <= 0) {
                ::close(fd);
                clients.erase(fd);
                continue;
            }
            std::string& buffer = clients[fd];
            buffer.append(chunk, static_cast<size_t>(n));
            bool closed = false;
            // One read may complete several requests or none; what is left over stays in the
            // buffer for the next read.
            while (size_t length = CompleteRequest(buffer)) {
                std::string request = buffer.substr(0, length);
                buffer.erase(0, length);
                {
                    // Recorded before the handler runs, so a test can see a request whose handler
                    // is still blocking. The lock is released first, or Requests() would wait for
                    // the handler too.
                    std::lock_guard lock(_mMutex);
                    _mRequests.push_back(request);
                }
                Response r = _mHandler(request);
                // The connection stays open and unanswered, which leaves the client to run into
                // its own deadline.
                if (r.kind == Response::Silent) continue;
                if (r.kind == Response::Reply) SendAll(fd, r.raw);
                if (r.kind == Response::Close || r.closeAfter) {
                    ::close(fd);
                    clients.erase(fd);
                    closed = true;
                    // `buffer` refers to the entry just erased, so the loop must not test it
                    // again.
                    break;
                }
            }
            (void)closed;
        }
    }
    for (auto& [fd, _] : clients) ::close(fd);
}

// Lets the system pick a free port and closes the listener at once, so that a connection to the
// port is refused.
uint16_t ClosedPort() {
    uint16_t port = 0;
    int fd = ListenOnLoopback(port);
    ::close(fd);
    return port;
}

// ---- TLS ----

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// The handlers run on the one thread that calls io.run(), so they need no locks among themselves;
// the counters in `owner` are atomic because tests read them from another thread.
struct TlsLoopbackServer::Impl {
    asio::io_context io;
    ssl::context tls{ssl::context::tls_server};
    tcp::acceptor acceptor{io};
    std::string reply;
    std::thread thread;
    TlsLoopbackServer* owner = nullptr;

    void Accept() {
        acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
            if (ec) return;
            // The callbacks hold the stream by shared_ptr, which keeps the connection alive
            // exactly as long as some step of it is pending.
            auto stream = std::make_shared<ssl::stream<tcp::socket>>(std::move(socket), tls);
            stream->async_handshake(ssl::stream_base::server, [this, stream](boost::system::error_code ec) {
                if (ec) {
                    ++owner->_mFailedHandshakes;
                    return;
                }
                Serve(stream, std::make_shared<asio::streambuf>());
            });
            // Queues the next accept without waiting for this handshake, so a slow client does not
            // hold up others.
            Accept();
        });
    }

    // Requests without a body, one after another on the connection until the client closes it or
    // asks to.
    void Serve(std::shared_ptr<ssl::stream<tcp::socket>> stream, std::shared_ptr<asio::streambuf> buffer) {
        asio::async_read_until(
            *stream, *buffer, "\r\n\r\n", [this, stream, buffer](boost::system::error_code ec, size_t n) {
                if (ec) return;
                // async_read_until may read past the blank line; only the first `n` bytes are this
                // request, and the rest stays in the buffer for the next round.
                std::string head(asio::buffers_begin(buffer->data()),
                                 asio::buffers_begin(buffer->data()) + static_cast<std::ptrdiff_t>(n));
                buffer->consume(n);
                bool close = head.find("Connection: close\r\n") != std::string::npos;
                // asio::buffer does not copy, so `reply` has to stay unchanged while writes are
                // pending; it is set once, before the thread starts.
                asio::async_write(*stream, asio::buffer(reply),
                                  [this, stream, buffer, close](boost::system::error_code ec, size_t) {
                                      ++owner->_mServed;
                                      if (ec || close) {
                                          boost::system::error_code ignored;
                                          stream->lowest_layer().close(ignored);
                                          return;
                                      }
                                      Serve(stream, buffer);
                                  });
            });
    }
};

TlsLoopbackServer::TlsLoopbackServer(const std::string& certFile, const std::string& keyFile,
                                     std::string reply)
    : _mImpl(std::make_unique<Impl>()) {
    _mImpl->owner = this;
    _mImpl->reply = std::move(reply);
    _mImpl->tls.use_certificate_chain_file(certFile);
    _mImpl->tls.use_private_key_file(keyFile, ssl::context::pem);
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    _mImpl->acceptor.open(endpoint.protocol());
    _mImpl->acceptor.bind(endpoint);
    _mImpl->acceptor.listen();
    _mPort = _mImpl->acceptor.local_endpoint().port();
    // The first accept is queued before the thread starts, as io.run() returns at once when it has
    // no work.
    _mImpl->Accept();
    _mImpl->thread = std::thread([impl = _mImpl.get()] { impl->io.run(); });
}

// stop() makes run() return without waiting for open connections. The join must come before the
// members go, since handlers write to the counters here and in Impl.
TlsLoopbackServer::~TlsLoopbackServer() {
    _mImpl->io.stop();
    _mImpl->thread.join();
}

}  // namespace nettest

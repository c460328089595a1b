#pragma once
// Included only by HttpServer.cpp and GameSockets.cpp, so that Beast stays out of every other source.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <memory>

namespace devserver {

// Accepts on 127.0.0.1:port and hands every connection, on a strand of its own, to a new
// Session(socket, shared) through its Start(). One per listener; it lives as long as it accepts.
template <typename Session, typename Shared>
class LoopbackAcceptor : public std::enable_shared_from_this<LoopbackAcceptor<Session, Shared>> {
  public:
    using tcp = boost::asio::ip::tcp;

    LoopbackAcceptor(boost::asio::io_context& io, int port, std::shared_ptr<const Shared> shared)
        : _mIo(io), _mAcceptor(io), _mShared(std::move(shared)) {
        namespace asio = boost::asio;
        tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
        _mAcceptor.open(endpoint.protocol());
        _mAcceptor.set_option(asio::socket_base::reuse_address(true));
        _mAcceptor.bind(endpoint);
        _mAcceptor.listen(asio::socket_base::max_listen_connections);
    }

    int Port() const { return _mAcceptor.local_endpoint().port(); }

    void Accept() {
        _mAcceptor.async_accept(
            boost::asio::make_strand(_mIo),
            boost::beast::bind_front_handler(&LoopbackAcceptor::OnAccept, this->shared_from_this()));
    }

  private:
    void OnAccept(boost::beast::error_code ec, tcp::socket socket) {
        if (ec == boost::asio::error::operation_aborted) return;
        if (!ec) {
            socket.set_option(tcp::no_delay(true), ec);
            std::make_shared<Session>(std::move(socket), _mShared)->Start();
        }
        Accept();
    }

    boost::asio::io_context& _mIo;
    tcp::acceptor _mAcceptor;
    std::shared_ptr<const Shared> _mShared;
};

// Starts accepting; returns the port bound (the one asked for, or a free one for 0).
template <typename Session, typename Shared>
int StartLoopbackAcceptor(boost::asio::io_context& io, int port, std::shared_ptr<const Shared> shared) {
    auto acceptor = std::make_shared<LoopbackAcceptor<Session, Shared>>(io, port, std::move(shared));
    acceptor->Accept();
    return acceptor->Port();
}

}  // namespace devserver

#include "TestClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace devserver::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kDeadline = std::chrono::seconds(20);  // a hung server fails the test instead of blocking it

}  // namespace

// An empty stream means there is no usable connection, and the next Exchange opens one. The buffer
// lives as long as the connection because a read may take in bytes beyond the current response;
// Connect clears it so that none carry over.
struct HttpClient::Impl {
    int port;
    asio::io_context io;
    std::optional<beast::tcp_stream> stream;
    beast::flat_buffer buffer;

    void Connect() {
        stream.emplace(io);
        stream->expires_after(kDeadline);
        stream->connect(
            tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
        buffer.clear();
    }

    Reply Exchange(http::request<http::string_body>& request, bool retry) {
        if (!stream) Connect();
        beast::error_code ec;
        stream->expires_after(kDeadline);
        http::write(*stream, request, ec);
        http::response_parser<http::string_body> parser;  // its default limit, 8 MB, is plenty
        if (!ec) http::read(*stream, buffer, parser, ec);
        // A failed write or read leaves the stream at an unknown point in the protocol, so it is
        // dropped before the retry, which then connects anew. The second failure throws.
        if (ec) {
            stream.reset();
            // The server may have closed an idle keep-alive connection; one fresh try.
            if (retry) return Exchange(request, false);
            throw std::runtime_error("HTTP exchange failed: " + ec.message());
        }
        auto& response = parser.get();
        Reply reply;
        reply.status = static_cast<int>(response.result_int());
        reply.body = response.body();
        reply.contentType = std::string(response[http::field::content_type]);
        reply.location = std::string(response[http::field::location]);
        reply.setCookie = std::string(response[http::field::set_cookie]);
        reply.frameOptions = std::string(response["X-Frame-Options"]);
        reply.securityPolicy = std::string(response["Content-Security-Policy"]);
        // Parsing without exceptions yields a discarded value for a body that is not JSON; it
        // becomes null so that Code() gives -1 instead of throwing.
        reply.json = Json::parse(reply.body, nullptr, false);
        if (reply.json.is_discarded()) reply.json = nullptr;
        if (!response.keep_alive()) stream.reset();
        return reply;
    }
};

HttpClient::HttpClient(int port) : _mImpl(std::make_unique<Impl>()) {
    _mImpl->port = port;
}
HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;

Reply HttpClient::Send(const std::string& method, const std::string& target, const std::string& body,
                       const std::string& token,
                       const std::vector<std::pair<std::string, std::string>>& headers) {
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    // An unrecognised verb has no text of its own, so the caller's spelling is sent instead.
    if (request.method() == http::verb::unknown) request.method_string(method);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    if (!token.empty()) request.set(http::field::authorization, "Token " + token);
    // set() replaces, so a pair given here overrides the defaults above, the Host and the token
    // included.
    for (const auto& [name, value] : headers) request.set(name, value);
    request.keep_alive(true);
    // A GET without a body goes out with no payload headers; prepare_payload derives them from the
    // body, so it must follow the assignment.
    if (method != "GET" || !body.empty()) {
        request.body() = body;
        request.prepare_payload();
    }
    return _mImpl->Exchange(request, true);
}

Reply HttpClient::Get(const std::string& target, const std::string& token) {
    return Send("GET", target, "", token);
}

Reply HttpClient::Post(const std::string& target, const Json& body, const std::string& token) {
    return Send("POST", target, body.dump(), token);
}

Reply HttpClient::Put(const std::string& target, const Json& body, const std::string& token) {
    return Send("PUT", target, body.dump(), token);
}

struct WsClient::Impl {
    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws{io};
    beast::flat_buffer buffer;
};

WsClient::WsClient() : _mImpl(std::make_unique<Impl>()) {}
WsClient::~WsClient() {
    // Closing with an error code matters here, because a throw from a destructor would end the
    // program.
    beast::error_code ignored;
    if (_mImpl->ws.is_open()) _mImpl->ws.close(websocket::close_code::normal, ignored);
}

bool WsClient::Connect(int port, const std::string& target) {
    auto& lowest = beast::get_lowest_layer(_mImpl->ws);
    lowest.expires_after(kDeadline);
    lowest.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    beast::error_code ec;
    _mImpl->ws.handshake("127.0.0.1", target, ec);
    return !ec;
}

std::optional<std::string> WsClient::Read() {
    beast::get_lowest_layer(_mImpl->ws).expires_after(kDeadline);
    // read() appends to the buffer, so without this a message would arrive with the previous ones
    // in front.
    _mImpl->buffer.clear();
    beast::error_code ec;
    _mImpl->ws.read(_mImpl->buffer, ec);
    if (ec) return std::nullopt;
    return beast::buffers_to_string(_mImpl->buffer.data());
}

void WsClient::Write(const std::string& text) {
    beast::get_lowest_layer(_mImpl->ws).expires_after(kDeadline);
    _mImpl->ws.text(true);
    _mImpl->ws.write(asio::buffer(text));
}

std::string WsClient::CloseReason() const {
    return std::string(_mImpl->ws.reason().reason.c_str());
}
int WsClient::CloseCode() const {
    return static_cast<int>(_mImpl->ws.reason().code);
}

}  // namespace devserver::test

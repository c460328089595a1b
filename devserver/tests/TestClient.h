#pragma once
// Loopback clients for the tests: blocking HTTP/1.1 with keep-alive, and a WebSocket client.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver::test {

using Json = nlohmann::ordered_json;

struct Reply {
    int status = 0;
    std::string body;
    std::string contentType;
    std::string location;
    std::string setCookie;
    std::string frameOptions;    // X-Frame-Options
    std::string securityPolicy;  // Content-Security-Policy
    Json json;                   // null when the body is not JSON

    int Code() const { return json.is_object() && json.contains("code") ? json["code"].get<int>() : -1; }
    std::string Msg() const {
        return json.is_object() && json.contains("msg") ? json["msg"].get<std::string>() : "";
    }
};

class HttpClient {
  public:
    explicit HttpClient(int port);
    ~HttpClient();
    HttpClient(HttpClient&&) noexcept;

    Reply Get(const std::string& target, const std::string& token = "");
    Reply Post(const std::string& target, const Json& body, const std::string& token = "");
    Reply Put(const std::string& target, const Json& body, const std::string& token = "");
    // Anything at all, for the bad-input cases. headers are extra (name, value) pairs.
    Reply Send(const std::string& method, const std::string& target, const std::string& body,
               const std::string& token = "",
               const std::vector<std::pair<std::string, std::string>>& headers = {});

  private:
    struct Impl;
    std::unique_ptr<Impl> _mImpl;
};

class WsClient {
  public:
    WsClient();
    ~WsClient();
    // Performs the upgrade; false when it was refused at the HTTP level.
    bool Connect(int port, const std::string& target);
    // The next text frame; empty when the server closed instead (see CloseReason).
    std::optional<std::string> Read();
    void Write(const std::string& text);
    std::string CloseReason() const;
    int CloseCode() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> _mImpl;
};

}  // namespace devserver::test

#pragma once
// The one reading of the addresses the adapters connect to: absolute http, https, ws and wss
// URLs. No Boost type appears here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class UrlFamily { Http, WebSocket };

struct Url {
    bool tls = false;
    std::string host;  // an IPv6 literal without its brackets
    uint16_t port = 0;
    std::string target;  // path and query, never empty; the fragment is dropped

    uint16_t DefaultPort() const { return tls ? 443 : 80; }
    // For the Host header: the host, bracketed when IPv6, and the port unless it is the default.
    std::string Authority() const;
};

// Only the schemes of `family` are accepted; user info, a space or a control character, a bad
// IPv6 literal or a port outside 1-65535 is refused. `error` says why without quoting the URL,
// which may carry a session token.
std::optional<Url> ParseUrl(std::string_view text, UrlFamily family, std::string& error);

}  // namespace platform

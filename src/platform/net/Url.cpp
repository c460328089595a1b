/*
 * Splits a URL into TLS flag, host, port and target, refusing what the adapters must not connect
 * to or write into a request. ParseUrl picks the scheme from a table, cuts the rest into authority
 * and target, then takes the host and port from the authority. A missing port stays an empty
 * string until ReadPort puts in the scheme's default, so the result holds a real port.
 */
#include "platform/net/Url.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>

namespace platform {

namespace {

struct Scheme {
    std::string_view prefix;
    UrlFamily family;
    bool tls;
};

constexpr Scheme kSchemes[] = {
    {"http://", UrlFamily::Http, false},
    {"https://", UrlFamily::Http, true},
    {"ws://", UrlFamily::WebSocket, false},
    {"wss://", UrlFamily::WebSocket, true},
};

bool IsIpv6(const std::string& host) {
    in6_addr address{};
    return inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

// An empty port means the scheme's default, as in "http://host:/".
bool ReadPort(std::string_view text, uint16_t fallback, uint16_t& port) {
    if (text.empty()) {
        port = fallback;
        return true;
    }
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not a digit, so "80a" is caught by the end
    // check. "70000" parses but exceeds 65535.
    if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

// Host "::1" with port 8080 gives "[::1]:8080"; with port 80 and no TLS it gives "[::1]".
std::string Url::Authority() const {
    std::string text = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != DefaultPort()) text += ":" + std::to_string(port);
    return text;
}

std::optional<Url> ParseUrl(std::string_view text, UrlFamily family, std::string& error) {
    const Scheme* scheme = nullptr;
    for (const Scheme& s : kSchemes)
        if (s.family == family && text.starts_with(s.prefix)) scheme = &s;
    if (!scheme) {
        error = family == UrlFamily::Http ? "not an http:// or https:// URL" : "not a ws:// or wss:// URL";
        return std::nullopt;
    }
    // A line break in the target would end the request line early and let the rest pass as headers.
    if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; })) {
        error = "URL holds a space or a control character";
        return std::nullopt;
    }
    Url url;
    url.tls = scheme->tls;
    std::string_view rest = text.substr(scheme->prefix.size());
    size_t cut = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, cut);
    std::string_view target = cut == std::string_view::npos ? std::string_view() : rest.substr(cut);
    target = target.substr(0, target.find('#'));
    // A query directly after the host gets its slash here: "?a=1" becomes "/?a=1", and an empty
    // target becomes "/".
    url.target = target.starts_with('/') ? std::string(target) : "/" + std::string(target);

    if (authority.find('@') != std::string_view::npos) {
        error = "URL carries user info";
        return std::nullopt;
    }
    std::string_view port;
    if (authority.starts_with('[')) {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            error = "unclosed IPv6 address in URL";
            return std::nullopt;
        }
        // For "[::1]:8080" `close` is 4, so the host is "::1", `after` is ":8080" and the port
        // text "8080".
        url.host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!IsIpv6(url.host) || (!after.empty() && !after.starts_with(':'))) {
            error = "bad IPv6 address in URL";
            return std::nullopt;
        }
        if (!after.empty()) port = after.substr(1);
    } else {
        // A colon inside the host is an unbracketed IPv6 literal or a second port: neither is valid.
        size_t colon = authority.find(':');
        url.host = authority.substr(0, colon);
        // Cut at the first colon: "h:1:2" leaves "1:2" as the port, which ReadPort refuses, and
        // "::1" leaves an empty host, refused below.
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
        if (url.host.empty() || url.host.find_first_of("[]") != std::string::npos) {
            error = "bad host in URL";
            return std::nullopt;
        }
    }
    if (!ReadPort(port, url.DefaultPort(), url.port)) {
        error = "bad port in URL";
        return std::nullopt;
    }
    return url;
}

}  // namespace platform

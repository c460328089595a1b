#pragma once
// The HTTP client seen from core: one request in, one outcome out. The real adapter lives in
// platform/net (Beast over the network thread); tests use FakeHttp. Neither includes the other.
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace core {

struct HttpRequest {
    std::string method;  // "GET", "POST" or "PUT"
    std::string url;     // absolute: scheme, host, optional port, path and query
    std::vector<std::pair<std::string, std::string>> headers;  // in the order they are sent
    std::string body;
    std::chrono::milliseconds timeout{15000};  // one deadline over connect, TLS, write and read
};

// What the transport saw: a complete response (any status, redirects included: none is followed)
// or a transport failure with a message that names what went wrong. Never carries a header
// value or a body in `error`.
struct HttpOutcome {
    bool completed = false;
    int status = 0;
    std::string reason;  // the status line's reason phrase as received
    std::string body;
    std::string error;
};

class HttpTransport {
  public:
    using Completion = std::function<void(HttpOutcome)>;
    virtual ~HttpTransport() = default;
    // Starts the request and returns at once; `done` runs exactly once, on any thread, unless the
    // transport is destroyed first.
    virtual void Send(HttpRequest request, Completion done) = 0;
};

}  // namespace core

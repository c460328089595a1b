#pragma once
// The real HTTP transport: Beast over the shared network thread, TLS by OpenSSL with peer and
// host-name verification, keep-alive reuse per origin, one deadline over the whole request.
// No Boost or OpenSSL type appears here.
#include <cstddef>
#include <memory>
#include <string>

#include "core/HttpTransport.h"

namespace platform {

class NetworkThread;

struct HttpClientOptions {
    // Keep connections open after a reply and reuse them for the same origin (scheme, host, port).
    bool reuseConnections = true;
    size_t maxIdlePerOrigin = 4;
    // Trust the system's CA store, and these PEM certificates besides (tests trust their own CA).
    bool useSystemCaStore = true;
    std::string extraCaPem;
    size_t maxReplyBytes = 8u << 20;
};

class HttpClient : public core::HttpTransport {
  public:
    explicit HttpClient(NetworkThread& thread, HttpClientOptions options = {});
    // Closes idle connections and abandons requests in flight: their completions never run.
    // Destroy the client before its network thread.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Send(core::HttpRequest request, Completion done) override;

    // Connections opened so far (tests and benchmarks read it to see reuse).
    size_t ConnectionsOpened() const;

    struct Impl;

  private:
    std::shared_ptr<Impl> _mImpl;
};

}  // namespace platform

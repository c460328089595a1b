#pragma once
// The one TLS client set-up of the HTTP and WebSocket adapters: the peer's chain verified
// against the system CA store (and any extra authority), its certificate checked against the
// URL's host, SNI for host names. Boost and OpenSSL stay in the sources.
#include <memory>
#include <string>

namespace boost::asio::ssl {
class context;
}
struct ssl_st;

namespace platform {

struct TlsTrust {
    bool systemStore = true;
    std::string extraPem;  // PEM certificates trusted besides: a test's or a staging deployment's own CA
};

// `protocols` are the socket setting's flags (Net::SslProtocolsHack); 0 enables what production
// endpoints speak (Net::kWebSocketSslProtocols). Versions between the lowest and the highest that
// are not asked for stay off. Throws when no version is asked for or the extra PEM is unreadable.
std::unique_ptr<boost::asio::ssl::context> MakeTlsClientContext(const TlsTrust& trust, int protocols = 0);

// Before the handshake: the certificate must name `host` (a DNS name without partial wildcards,
// or the IP address of a literal), and a DNS name is sent as SNI. False when OpenSSL refuses it.
bool ExpectPeerName(ssl_st* ssl, const std::string& host);

// After a failed handshake: " (<why the certificate was refused>)", or "" when it was not.
std::string CertificateRefusal(const ssl_st* ssl);

}  // namespace platform

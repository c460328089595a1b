/*
 * Builds OpenSSL client contexts that demand a verified peer and a chosen range of TLS versions,
 * and ties a single connection to the host it must reach. The context is made first,
 * ExpectPeerName then acts on one connection's SSL object before its handshake, and
 * CertificateRefusal reads the result from the same object afterwards.
 */
#include "platform/net/Tls.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/context.hpp>
#include <stdexcept>

#include "core/NetWebSocket.h"

namespace platform {

namespace {

namespace asio = boost::asio;
namespace ssl = asio::ssl;

// Maps the protocol flags onto OpenSSL's version range, closing any gap inside it.
void ApplyTlsProtocols(SSL_CTX* ctx, int protocols) {
    struct Version {
        int flag;
        int version;
        unsigned long disable;
    };
    static constexpr Version kVersions[] = {
        {Net::SslProtocolsHack::Tls, TLS1_VERSION, SSL_OP_NO_TLSv1},
        {Net::SslProtocolsHack::Tls11, TLS1_1_VERSION, SSL_OP_NO_TLSv1_1},
        {Net::SslProtocolsHack::Tls12, TLS1_2_VERSION, SSL_OP_NO_TLSv1_2},
        {Net::SslProtocolsHack::Tls13, TLS1_3_VERSION, SSL_OP_NO_TLSv1_3},
    };
    if (protocols == 0) protocols = Net::kWebSocketSslProtocols;
    int lowest = 0, highest = 0;
    for (const Version& v : kVersions) {
        // A flag may consist of several bits, and all of them must be set for the version to
        // count.
        if ((protocols & v.flag) != v.flag) continue;
        if (!lowest) lowest = v.version;
        highest = v.version;
    }
    if (!lowest) throw std::runtime_error("no TLS version enabled");
    SSL_CTX_set_min_proto_version(ctx, lowest);
    SSL_CTX_set_max_proto_version(ctx, highest);
    // OpenSSL takes a minimum and a maximum, so a hole needs its own option: with Tls and Tls12
    // asked for, the range is 1.0 to 1.2 and 1.1 is switched off here.
    for (const Version& v : kVersions)
        if (v.version > lowest && v.version < highest && (protocols & v.flag) != v.flag)
            SSL_CTX_set_options(ctx, v.disable);
}

}  // namespace

std::unique_ptr<ssl::context> MakeTlsClientContext(const TlsTrust& trust, int protocols) {
    auto ctx = std::make_unique<ssl::context>(ssl::context::tls_client);
    if (trust.systemStore) ctx->set_default_verify_paths();
    if (!trust.extraPem.empty()) ctx->add_certificate_authority(asio::buffer(trust.extraPem));
    // Without this a client handshake would succeed even when the chain check fails.
    ctx->set_verify_mode(ssl::verify_peer);
    ApplyTlsProtocols(ctx->native_handle(), protocols);
    return ctx;
}

bool ExpectPeerName(SSL* ssl, const std::string& host) {
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    boost::system::error_code notAnAddress;
    asio::ip::make_address(host, notAnAddress);
    if (!notAnAddress) return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 &&
           X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1;
}

std::string CertificateRefusal(const SSL* ssl) {
    long verify = SSL_get_verify_result(ssl);
    // A handshake that failed for a reason other than the certificate adds nothing to the message.
    if (verify == X509_V_OK) return "";
    return std::string(" (") + X509_verify_cert_error_string(verify) + ")";
}

}  // namespace platform

// The real socket adapter against loopback servers, plain and TLS.
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "core/NetWebSocket.h"
#include "core/protocol/WsEnvelope.h"
#include "platform/net/NetworkThread.h"
#include "platform/net/WebSocketAdapter.h"
#include "ws/LoopbackServer.h"
#include "ws/TestCertificate.h"

namespace {

using wstest::LoopbackServer;
using wstest::ServerConnection;

// The socket's events as they arrive on the network thread.
class EventLog {
  public:
    // The callbacks capture this log by pointer, so it must outlive their use by the socket.
    core::WebSocketEvents Events() {
        return {[this](const std::string& t) { Add("open", t); },
                [this](const std::string& t) { Add("message", t); },
                [this](const std::string& t) { Add("error", t); },
                [this](const std::string& t) { Add("close", t); }};
    }

    // Waits until an event of `kind` has arrived; false if none came in a generous while.
    bool WaitFor(const std::string& kind, size_t count = 1) {
        // The predicate is tested before waiting, so an event that came earlier counts at once.
        // `count` is a total since the log was made, not a number of new events.
        std::unique_lock lock(_mMutex);
        return _mChanged.wait_for(lock, std::chrono::seconds(20), [&] { return CountLocked(kind) >= count; });
    }

    std::vector<std::pair<std::string, std::string>> All() const {
        std::lock_guard lock(_mMutex);
        return _mEvents;
    }
    std::vector<std::string> Of(const std::string& kind) const {
        std::lock_guard lock(_mMutex);
        std::vector<std::string> texts;
        for (auto& [k, t] : _mEvents)
            if (k == kind) texts.push_back(t);
        return texts;
    }

  private:
    // Runs on the thread that delivers the event, while the test thread waits or reads; hence the
    // lock here and the copies returned by All() and Of().
    void Add(const std::string& kind, const std::string& text) {
        std::lock_guard lock(_mMutex);
        _mEvents.emplace_back(kind, text);
        _mChanged.notify_all();
    }
    // The caller must hold _mMutex; WaitFor does so whenever its predicate runs.
    size_t CountLocked(const std::string& kind) const {
        size_t n = 0;
        for (auto& e : _mEvents) n += e.first == kind;
        return n;
    }

    mutable std::mutex _mMutex;
    std::condition_variable _mChanged;
    std::vector<std::pair<std::string, std::string>> _mEvents;
};

class WsAdapter : public testing::Test {
  protected:
    std::shared_ptr<core::WebSocketClient> Connect(const std::string& url,
                                                   platform::WebSocketOptions options = {},
                                                   int sslProtocols = 0) {
        auto socket = platform::MakeWebSocket(network, url, std::move(options));
        // Handlers go in before ConnectAsync, so that even an immediate failure is logged.
        socket->SetEvents(events.Events());
        // 0 skips the call and leaves the adapter's own default in force, which one of the TLS
        // cases relies on.
        if (sslProtocols) socket->SetEnabledSslProtocols(sslProtocols);
        socket->ConnectAsync();
        return socket;
    }

    platform::NetworkThread network;
    EventLog events;
};

TEST_F(WsAdapter, ConnectsWithTheTokenSendsReceivesAndReportsTheServersClose) {
    // Declared before the server, so it is destroyed after it: the server's destructor waits for
    // the thread that writes here. The other tests keep the same order.
    std::string received;
    LoopbackServer server([&](ServerConnection& c) {
        received = c.Read();
        c.Write(R"({"cmd":1002,"data":"{}"})");
        c.Close(4000, "table closed");
    });
    // The token holds an escaped plus sign. The target checked below must still read a%2Bb,
    // neither decoded nor escaped a second time.
    auto socket = Connect("ws://127.0.0.1:" + std::to_string(server.Port()) + "/websocket?token=a%2Bb");
    ASSERT_TRUE(events.WaitFor("open"));
    EXPECT_TRUE(socket->IsAlive());
    EXPECT_EQ(socket->CloseReason(), "");
    socket->SendAsync(R"({"cmd":1013,"data":"{}"})");
    ASSERT_TRUE(events.WaitFor("close"));
    // The script writes `received` on the server's thread; joining makes it legal to read here.
    server.Join();

    EXPECT_EQ(server.Target(), "/websocket?token=a%2Bb");
    EXPECT_EQ(received, R"({"cmd":1013,"data":"{}"})");
    using Events = std::vector<std::pair<std::string, std::string>>;
    // Comparing the whole log pins the order and also shows that no error event slipped in. The
    // close text is the code, a space and the server's reason.
    EXPECT_EQ(events.All(), (Events{{"open", "101 Switching Protocols"},
                                    {"message", R"({"cmd":1002,"data":"{}"})"},
                                    {"close", "4000 table closed"}}));
    EXPECT_FALSE(socket->IsAlive());
    EXPECT_EQ(socket->CloseReason(), "4000 table closed");
    // Stays empty after a close by the server, because Connection::Close swallows the read error
    // that ends its loop.
    EXPECT_EQ(server.Failure(), "");
}

TEST_F(WsAdapter, ClientCloseIsAnOrderlyCloseHandshake) {
    int closeCode = 0;
    LoopbackServer server([&](ServerConnection& c) { closeCode = c.ReadUntilClosed(); });
    auto socket = Connect("ws://127.0.0.1:" + std::to_string(server.Port()) + "/viduvo_ws?token=t");
    ASSERT_TRUE(events.WaitFor("open"));
    socket->CloseAsync();
    ASSERT_TRUE(events.WaitFor("close"));
    server.Join();
    EXPECT_EQ(closeCode, 1000);
    // The close event carries the bare code, with no trailing space, when there is no reason text.
    EXPECT_EQ(events.Of("close"), (std::vector<std::string>{"1000"}));
    EXPECT_TRUE(events.Of("error").empty());
    EXPECT_FALSE(socket->IsAlive());
    // No error was logged up to here, so the wait below can only be satisfied by this late send.
    socket->SendAsync("late");
    ASSERT_TRUE(events.WaitFor("error"));
    EXPECT_EQ(events.Of("error"), (std::vector<std::string>{"send on a socket that is not open"}));
}

TEST_F(WsAdapter, OversizedFrameIsSkippedAndTheConnectionGoesOn) {
    LoopbackServer server([&](ServerConnection& c) {
        // One byte over the limit, the smallest frame that has to be dropped.
        c.Write(std::string(protocol::kMaxFrameBytes + 1, 'x'));
        c.Write("after");
        c.ReadUntilClosed();
    });
    auto socket = Connect("ws://127.0.0.1:" + std::to_string(server.Port()) + "/?token=t");
    // The server wrote the big frame first, so once "after" is here the big one has been dealt
    // with and its error can be checked without another wait.
    ASSERT_TRUE(events.WaitFor("message"));
    EXPECT_EQ(events.Of("message"), (std::vector<std::string>{"after"}));
    ASSERT_EQ(events.Of("error").size(), 1u);
    EXPECT_NE(events.Of("error")[0].find("dropped"), std::string::npos);
    EXPECT_TRUE(socket->IsAlive());
    // Lets the script's ReadUntilClosed return in an orderly way.
    socket->CloseAsync();
    ASSERT_TRUE(events.WaitFor("close"));
}

TEST_F(WsAdapter, RefusedConnectionReportsAnErrorAndACloseButNoOpen) {
    // The port was bound a moment ago and released, so the connect is refused.
    auto socket = Connect("ws://127.0.0.1:" + std::to_string(wstest::UnusedLoopbackPort()) + "/?token=t");
    ASSERT_TRUE(events.WaitFor("close"));
    auto all = events.All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].first, "error");
    EXPECT_TRUE(all[0].second.starts_with("connect: ")) << all[0].second;
    EXPECT_EQ(all[1].first, "close");
    // 1006 is the code reserved for a connection that ended without a close frame. It never
    // travels on the wire, so the client's side must have supplied it. Only the prefixes are
    // compared, as the system's wording may differ.
    EXPECT_TRUE(all[1].second.starts_with("1006")) << all[1].second;
    EXPECT_FALSE(socket->IsAlive());
}

// The scheme is http, not ws or wss, so the URL is rejected. It carries a token, and event texts
// may end up in logs, so no event may repeat it.
TEST_F(WsAdapter, BadUrlIsReportedWithoutQuotingIt) {
    auto socket = Connect("http://127.0.0.1:1/?token=secret");
    ASSERT_TRUE(events.WaitFor("close"));
    for (auto& [kind, text] : events.All()) EXPECT_EQ(text.find("secret"), std::string::npos) << kind << text;
    EXPECT_TRUE(events.Of("open").empty());
}

TEST_F(WsAdapter, SendBeforeConnectIsReportedNotQueued) {
    // Built without the Connect helper, since that would start connecting. The error text is the
    // same as for a send after the close.
    auto socket = platform::MakeWebSocket(network, "ws://127.0.0.1:1/");
    socket->SetEvents(events.Events());
    socket->SendAsync("too early");
    ASSERT_TRUE(events.WaitFor("error"));
    EXPECT_EQ(events.Of("error"), (std::vector<std::string>{"send on a socket that is not open"}));
}

// One combination of certificate, client setting and server version range. A server version of 0
// sets no bound on that side. When `opens` is false, `errorHas` is looked for in the error text.
struct TlsCase {
    const char* name;
    const char* subjectAltName;
    bool trusted;
    int clientProtocols;  // 0: the adapter's default
    int serverMinVersion;
    int serverMaxVersion;
    bool opens;
    const char* errorHas = "";  // what the refusal says
};

class WsAdapterTls : public WsAdapter, public testing::WithParamInterface<TlsCase> {};

// Either a full exchange over TLS succeeds, or the handshake is refused with one error followed by
// a close and never an open.
TEST_P(WsAdapterTls, VerifiesThePeerAndTheProtocolVersion) {
    const TlsCase& c = GetParam();
    auto certificate = wstest::MakeSelfSignedCertificate(c.subjectAltName);
    std::string received;
    LoopbackServer server(
        [&](ServerConnection& conn) {
            received = conn.Read();
            conn.Write("welcome");
            conn.ReadUntilClosed();
        },
        wstest::ServerTls{certificate.certificatePem, certificate.privateKeyPem, c.serverMinVersion,
                          c.serverMaxVersion});
    platform::WebSocketOptions options;
    // The certificate signs itself, so trusting it means adding it to the client's roots. Without
    // this the client has no reason to accept it.
    if (c.trusted) options.extraTrustedPem = certificate.certificatePem;
    auto socket = Connect("wss://127.0.0.1:" + std::to_string(server.Port()) + "/websocket?token=t", options,
                          c.clientProtocols);
    if (c.opens) {
        ASSERT_TRUE(events.WaitFor("open"));
        socket->SendAsync("hello");
        ASSERT_TRUE(events.WaitFor("message"));
        EXPECT_EQ(events.Of("message"), (std::vector<std::string>{"welcome"}));
        socket->CloseAsync();
        ASSERT_TRUE(events.WaitFor("close"));
        server.Join();
        EXPECT_EQ(received, "hello");
        EXPECT_TRUE(events.Of("error").empty());
    } else {
        ASSERT_TRUE(events.WaitFor("close"));
        EXPECT_TRUE(events.Of("open").empty());
        ASSERT_EQ(events.Of("error").size(), 1u);
        EXPECT_TRUE(events.Of("error")[0].starts_with("tls handshake: ")) << events.Of("error")[0];
        EXPECT_NE(events.Of("error")[0].find(c.errorHas), std::string::npos) << events.Of("error")[0];
        // The target carries the token, so an empty one also shows that the server never read the
        // token.
        EXPECT_EQ(server.Target(), "") << "no upgrade request crossed a refused TLS session";
    }
}

constexpr int kTls12 = Net::SslProtocolsHack::Tls12;
constexpr int kModern = Net::kWebSocketSslProtocols;

INSTANTIATE_TEST_SUITE_P(
    Servers, WsAdapterTls,
    testing::Values(
        TlsCase{"TrustedCertificateForTheAddress", "IP:127.0.0.1", true, kModern, 0, 0, true},
        TlsCase{"UntrustedCertificate", "IP:127.0.0.1", false, kModern, 0, 0, false, "self-signed"},
        TlsCase{"TrustedCertificateForAnotherName", "DNS:games.test", true, kModern, 0, 0, false, "mismatch"},
        TlsCase{"DefaultSettingSpeaksTls12", "IP:127.0.0.1", true, 0, 0, TLS1_2_VERSION, true},
        TlsCase{"Tls12OnlyAgainstTls13Server", "IP:127.0.0.1", true, kTls12, TLS1_3_VERSION, 0, false,
                "protocol version"}),
    [](const testing::TestParamInfo<TlsCase>& info) { return std::string(info.param.name); });

}  // namespace

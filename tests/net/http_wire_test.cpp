/*
 * Sends the client's REST calls over real sockets to loopback servers and checks both ends: the
 * bytes the server received and the outcome that reached a screen's behaviour. A test starts a
 * server, installs a client with `Use`, points `Net::MBasePath` at the server, hands the request
 * to the probe's `Watch`, then pumps frames until the outcome is there. Outcomes pile up in one
 * shared record for the whole test, so the count waited for is a running total. Server handlers
 * run on the server's own thread, while the steps given to `Watch` need the frames the test runs.
 * The base path, timeout and cipher switch are global to `Net`, so the fixture resets them after
 * each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "LoopbackServer.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "kit/ScreenTest.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkThread.h"
#include "ui/Behaviour.h"

namespace {

using namespace std::chrono_literals;
using nettest::HttpReply;
using nettest::LoopbackServer;
using Response = LoopbackServer::Response;

// Successes and failures are kept apart, in order of arrival; `Count` adds them up so that a wait
// ends whichever way a request went.
struct Outcomes {
    std::vector<int64_t> codes;
    std::vector<std::string> failures;
    size_t Count() const { return codes.size() + failures.size(); }
};

class Probe : public ui::Behaviour {
  public:
    void Watch(core::PendingResponse pending) {
        // The steps hold their own reference to the record, so they don't reach it through the
        // probe, which goes away with its scene.
        auto out = outcomes;
        pending
            .Then(this,
                  [out](const core::HttpResponse& r) {
                      // The body is decrypted and parsed before `push_back` runs, so a reply that
                      // throws here leaves `codes` untouched and ends up in the `Catch` step
                      // instead.
                      out->codes.push_back(md::Int(Net::DecryptRespBodyIfNeeded(r.body), "code"));
                  })
            .Catch(this, [out](const core::RestError& e) {
                // Recorded before the common handling, which on a 401 ends the session and leaves
                // the scene.
                out->failures.push_back(e.message());
                Net::commonCach(e);
            });
    }
    std::shared_ptr<Outcomes> outcomes = std::make_shared<Outcomes>();
};

ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry r;
    r.Register<Probe>("Probe");
    return r;
}

// A file that can't be opened yields an empty string, not an error.
std::string ReadFile(const char* path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Leaves the connection open after the reply, which the tests that count connections depend on.
Response Ok(const std::string& body = R"({"code":200})") {
    return {Response::Reply, HttpReply(200, "OK", body), false};
}

class WireTest : public ::testing::Test {
  protected:
    WireTest() : screen(registry, NET_TEST_ASSETS) {
        core::InstallEngine(&screen.engine);
        screen.Load("Scenes/Home");
        // The Home scene in the test assets must carry a `Probe` on its root, since the result is
        // used on the next line without a check.
        probe = screen.engine.SceneRoot()->Get<Probe>();
        outcomes = probe->outcomes;
        _mSavedBase = Net::MBasePath;
    }
    // The transport is uninstalled before the client is released, so `Net` has stopped using it by
    // then. The engine is uninstalled here too, while `screen`, which owns it, still exists:
    // members are destroyed only after this body has run.
    ~WireTest() override {
        Net::InstallHttpTransport(nullptr);
        client.reset();
        Net::MBasePath = _mSavedBase;
        Net::SetRequestTimeout(15s);
        Net::mIsAesEncrypt = false;
        core::InstallEngine(nullptr);
    }
    // Can be called several times in a test to swap clients; they all run on the one `network`
    // thread. The base path is left alone, so it carries over to the new client.
    void Use(platform::HttpClientOptions options = {}) {
        Net::InstallHttpTransport(nullptr);
        client = std::make_shared<platform::HttpClient>(network, std::move(options));
        Net::InstallHttpTransport(client);
    }
    // Runs frames until `done` holds or five real seconds pass.
    bool PumpUntil(const std::function<bool()>& done) {
        // Measured in real time because the sockets are real, while `Frame` only moves the manual
        // clock. The short sleep in the loop gives the network and server threads time to work.
        auto until = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            screen.Frame();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // `n` is the total since the test began, not the number of new outcomes: after two finished
    // requests, the third is awaited with 3.
    bool WaitOutcomes(size_t n) {
        return PumpUntil([&] { return outcomes->Count() >= n; });
    }
    // Gives each user key a recognisable value. The token is written after the loop so that its
    // known value stands whether or not the list includes it.
    void StoreSession() {
        for (const char* key : Keys::UserKeys) screen.settings.SetString(key, std::string("v-") + key);
        screen.settings.SetString(Keys::UserToken, "tok-8f3a");
        screen.settings.SetString(Keys::DeviceId, "device-1");
    }
    bool SessionIntact() { return screen.settings.GetString(Keys::UserToken) == "tok-8f3a"; }

    ui::BehaviourRegistry registry = Registry();
    testkit::Screen screen;
    platform::NetworkThread network;  // after the screen: stops before the engine goes
    std::shared_ptr<platform::HttpClient> client;
    // Belongs to the loaded scene, so don't use it once a test has left Home; read `outcomes`
    // instead, which the fixture shares.
    Probe* probe = nullptr;
    std::shared_ptr<Outcomes> outcomes;

  private:
    std::string _mSavedBase;
};

TEST_F(WireTest, RequestLineHeadersAndBodyAreExact) {
    LoopbackServer server([](const std::string&) { return Ok(); });
    Use();
    Net::MBasePath = server.Origin();
    StoreSession();
    std::string host = "127.0.0.1:" + std::to_string(server.Port());

    // Each request is awaited before the next is sent, which fixes their order at the server and
    // lets a single connection carry all three.
    probe->Watch(Net::Get("/user/profile", true));
    ASSERT_TRUE(WaitOutcomes(1));
    MessageDict login;
    login["mobile"] = "+919876543210";
    login["password"] = "pässwörd";
    login["device_id"] = "";
    // The session is stored, yet this call is made without authentication, so the expected text
    // below has no Authorization header.
    probe->Watch(Net::Post("/user/login", login, false));
    ASSERT_TRUE(WaitOutcomes(2));
    probe->Watch(Net::Put("/user/delete_bank_card?id=3", MessageDict::object(), true));
    ASSERT_TRUE(WaitOutcomes(3));

    // Keys stay in the order they were inserted. The length is counted in bytes: ä and ö take two
    // each in UTF-8, so these 63 characters make a Content-Length of 65.
    const std::string loginJson = R"({"mobile":"+919876543210","password":"pässwörd","device_id":""})";
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], "GET /user/profile HTTP/1.1\r\nHost: " + host +
                               "\r\nContent-Type: application/json\r\nAuthorization: Token tok-8f3a\r\n\r\n");
    EXPECT_EQ(requests[1], "POST /user/login HTTP/1.1\r\nHost: " + host +
                               "\r\nContent-Type: application/json\r\nContent-Length: " +
                               std::to_string(loginJson.size()) + "\r\n\r\n" + loginJson);
    EXPECT_EQ(requests[2], "PUT /user/delete_bank_card?id=3 HTTP/1.1\r\nHost: " + host +
                               "\r\nContent-Type: application/json\r\nAuthorization: Token tok-8f3a\r\n"
                               "Content-Length: 2\r\n\r\n{}");
    EXPECT_EQ(outcomes->codes, (std::vector<int64_t>{200, 200, 200}));
    // The token goes out on the wire but must not appear in any log line.
    for (auto& line : screen.log.Lines()) EXPECT_EQ(line.find("tok-8f3a"), std::string::npos) << line;
    EXPECT_EQ(client->ConnectionsOpened(), 1u);  // kept alive and reused for the origin
}

TEST_F(WireTest, ATokenWithALineBreakIsNotSent) {
    LoopbackServer server([](const std::string&) { return Ok(); });
    Use();
    Net::MBasePath = server.Origin();
    // Written out as it stands, this value would end the Authorization line and start a second
    // header, so the request has to fail before anything reaches the server.
    screen.settings.SetString(Keys::UserToken, "abc\r\nX-Injected: 1");
    probe->Watch(Net::Get("/user/profile", true));
    ASSERT_TRUE(WaitOutcomes(1));
    EXPECT_EQ(outcomes->failures, std::vector<std::string>{"header Authorization holds a line break"});
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WireTest, WithTheCipherOnTheBodyTravelsAsBase64) {
    LoopbackServer server([](const std::string&) {
        return Response{Response::Reply, HttpReply(200, "OK", Net::Encrypt(R"({"code":200})")), false};
    });
    Net::Bytes savedKey = Net::MKey(), savedIv = Net::MIv();
    // Must be set before the request goes out: the handler encrypts its reply only when a request
    // arrives, with whatever key and IV are then in force.
    Net::OverrideCipherSettingsForTests(Net::Bytes(32, 'Q'), Net::Bytes(16, '3'));
    Net::mIsAesEncrypt = true;
    Use();
    Net::MBasePath = server.Origin();
    MessageDict body;
    body["period"] = "20240101001";
    body["amount"] = 10;
    probe->Watch(Net::Post("/win/add_user_guess", body, true));
    ASSERT_TRUE(WaitOutcomes(1));
    std::string request = server.Requests().at(0);
    // The body starts after the blank line, four bytes past the start of the separator.
    std::string sent = request.substr(request.find("\r\n\r\n") + 4);
    // Comparing ciphertext works because the same text under the same key and IV encrypts to the
    // same result.
    EXPECT_EQ(sent, Net::Encrypt(R"({"period":"20240101001","amount":10})"));
    EXPECT_NE(request.find("Content-Type: application/json\r\n"), std::string::npos);
    EXPECT_EQ(outcomes->codes, std::vector<int64_t>{200});
    Net::OverrideCipherSettingsForTests(savedKey, savedIv);
}

TEST_F(WireTest, UnauthorizedOnAnAuthenticatedCallEndsTheSession) {
    LoopbackServer server([](const std::string&) {
        return Response{Response::Reply, HttpReply(401, "Unauthorized", R"({"detail":"Invalid token."})"),
                        false};
    });
    Use();
    Net::MBasePath = server.Origin();
    StoreSession();
    probe->Watch(Net::Get("/user/get_balance", true));
    // Waits for the scene, not for the outcome, because the failure is recorded before the common
    // handling sends the user to Login.
    ASSERT_TRUE(PumpUntil([&] { return screen.engine.SceneName() == "Scenes/Login"; }));
    EXPECT_EQ(outcomes->failures, std::vector<std::string>{"HTTP/1.1 401 Unauthorized"});
    for (const char* key : Keys::UserKeys) EXPECT_FALSE(screen.settings.HasKey(key)) << key;
    // The device id outlives the session; only the user keys are cleared.
    EXPECT_EQ(screen.settings.GetString(Keys::DeviceId), "device-1");
}

TEST_F(WireTest, ServerErrorsRefusalsAndSilenceChangeNothing) {
    LoopbackServer erring([](const std::string&) {
        return Response{Response::Reply, HttpReply(500, "Oops", "{}"), false};
    });
    LoopbackServer silent([](const std::string&) { return Response{Response::Silent, "", false}; });
    Use();
    StoreSession();
    Net::SetRequestTimeout(300ms);  // stands in for the 15 s deadline

    auto started = std::chrono::steady_clock::now();
    // The base path changes between calls while earlier requests may still be open, so each
    // request has to keep the origin it was started with.
    Net::MBasePath = erring.Origin();
    probe->Watch(Net::Get("/user/profile", true));
    Net::MBasePath = "http://127.0.0.1:" + std::to_string(nettest::ClosedPort());
    probe->Watch(Net::Get("/user/profile", true));
    Net::MBasePath = silent.Origin();
    probe->Watch(Net::Get("/user/profile", true));
    ASSERT_TRUE(WaitOutcomes(3));
    auto took = std::chrono::steady_clock::now() - started;

    ASSERT_EQ(outcomes->failures.size(), 3u);
    // The server's reason was "Oops", so the phrase in the message comes from the status code. The
    // three failures may arrive in any order, hence the searches instead of fixed positions.
    EXPECT_TRUE(std::count(outcomes->failures.begin(), outcomes->failures.end(),
                           "HTTP/1.1 500 Internal Server Error"));
    EXPECT_TRUE(
        std::count(outcomes->failures.begin(), outcomes->failures.end(), "request timed out after 300 ms"));
    bool refused = false;
    for (auto& f : outcomes->failures) refused |= f.find("cannot connect to 127.0.0.1:") == 0;
    EXPECT_TRUE(refused);
    EXPECT_LT(took, 3s);
    // Six more frames, so that a late logout or scene change would show before the checks.
    screen.Advance(0.1);
    EXPECT_TRUE(SessionIntact());
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
    // A request that timed out is not sent again.
    EXPECT_EQ(silent.Requests().size(), 1u);
}

TEST_F(WireTest, TheDeadlineCoversAServerThatStallsMidReply) {
    // Headers promise 100 bytes; 10 arrive and then nothing.
    LoopbackServer server([](const std::string&) {
        return Response{Response::Reply, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"code\":20", false};
    });
    Use();
    Net::MBasePath = server.Origin();
    Net::SetRequestTimeout(250ms);
    probe->Watch(Net::Get("/user/profile", true));
    ASSERT_TRUE(WaitOutcomes(1));
    // The ten bytes that did arrive neither extend the deadline nor change the message.
    EXPECT_EQ(outcomes->failures, std::vector<std::string>{"request timed out after 250 ms"});
}

TEST_F(WireTest, BadRepliesAreFailuresWithClearMessages) {
    struct Case {
        Response response;
        std::string failure;  // empty: any message will do, it comes from the body check
    };
    const std::string huge(9u << 20, 'x');
    // The limit is 8 MiB, or 8,388,608 bytes, so a declared 8388609 is the smallest length
    // refused, and `huge` exceeds it with real bytes. In the UTF-8 case, \xc3 opens a two-byte
    // sequence that \x28 cannot continue.
    const Case cases[] = {
        {Ok("<html>not json</html>"), ""},
        {Ok("[1,2,3]"), ""},
        {Ok(R"({"msg":"no code"})"), ""},
        {Ok("{\"code\":200,\"msg\":\"\xc3\x28\"}"), "reply body is not valid UTF-8"},
        {Response{Response::Reply, HttpReply(200, "OK", huge), false}, "reply larger than 8 MiB"},
        // A declared length over the limit fails at the head, before anything is sized from it (a
        // proxy's or a captive portal's reply), with or without body bytes behind the head.
        {Response{Response::Reply, "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\n{", false},
         "reply larger than 8 MiB"},
        {Response{Response::Reply, "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\n", false},
         "reply larger than 8 MiB"},
        {Response{Response::Reply, "HTTP/1.1 200 OK\r\nContent-Length: 8388609\r\n\r\n{\"code\":200}", false},
         "reply larger than 8 MiB"},
        {Response{Response::Reply, "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"code\":", true},
         "connection closed before the reply was complete"},
        {Response{Response::Close, "", false}, "connection closed before the reply was complete"},
        {Response{Response::Reply, "garbage\r\n\r\n", true}, ""},
        // Not followed: the redirect is the reply, and its empty body is not an envelope.
        {Response{Response::Reply, HttpReply(302, "Found", "", "Location: /elsewhere\r\n"), false}, ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A new server and client for each case, so a connection spoiled by one can't affect the
        // next. The handler refers to `i`, which is sound because the server is destroyed before
        // `i` moves on.
        LoopbackServer server([&](const std::string&) { return cases[i].response; });
        Use();
        Net::MBasePath = server.Origin();
        probe->Watch(Net::Get("/user/transactions?p=1&p_size=10", true));
        ASSERT_TRUE(WaitOutcomes(i + 1)) << i;
        // Outcomes add up across the cases: exactly `i + 1` failures means that each case so far
        // failed once and none succeeded.
        ASSERT_EQ(outcomes->failures.size(), i + 1) << i;
        if (!cases[i].failure.empty()) {
            EXPECT_EQ(outcomes->failures[i], cases[i].failure) << i;
        }
        // One request per case: even a connection closed without a reply leads to no second
        // attempt.
        EXPECT_EQ(server.Requests().size(), 1u) << i;
    }
    EXPECT_TRUE(outcomes->codes.empty());
    EXPECT_EQ(screen.engine.ErrorCount(), 0);
}

TEST_F(WireTest, ConnectionsAreReusedPerOriginAndReopenedWhenTheServerClosesThem) {
    LoopbackServer keeps([](const std::string&) { return Ok(); });
    // Replies, then drops the connection without saying so: the pooled connection is dead.
    LoopbackServer drops([](const std::string&) {
        return Response{Response::Reply, HttpReply(200, "OK", R"({"code":200})"), true};
    });
    Use();
    // Alternating the origins shows that a connection to one survives traffic to the other. Each
    // turn adds two outcomes, so the last, with `i` at 3, waits for 7 and then 8.
    for (int i = 0; i < 4; ++i) {
        Net::MBasePath = keeps.Origin();
        probe->Watch(Net::Get("/a", false));
        ASSERT_TRUE(WaitOutcomes(2 * i + 1));
        Net::MBasePath = drops.Origin();
        probe->Watch(Net::Get("/b", false));
        ASSERT_TRUE(WaitOutcomes(2 * i + 2));
    }
    // All eight succeed, so finding the pooled connection closed costs a new connection, not a
    // failed request.
    EXPECT_EQ(outcomes->codes.size(), 8u);
    EXPECT_EQ(keeps.Accepted(), 1);
    EXPECT_EQ(drops.Accepted(), 4);

    LoopbackServer fresh([](const std::string&) { return Ok(); });
    platform::HttpClientOptions noReuse;
    noReuse.reuseConnections = false;
    Use(noReuse);
    Net::MBasePath = fresh.Origin();
    for (int i = 0; i < 3; ++i) {
        probe->Watch(Net::Get("/c", false));
        // Eight outcomes already stand from the loop above, so these three are numbers 9 to 11.
        ASSERT_TRUE(WaitOutcomes(9 + i));
    }
    EXPECT_EQ(fresh.Accepted(), 3);
    EXPECT_NE(fresh.Requests().at(0).find("Connection: close\r\n"), std::string::npos);
}

TEST_F(WireTest, AResultArrivingAfterItsScreenWasLeftRunsNoStep) {
    // Set by the test and read on the server's thread, hence atomic; declared before the server so
    // that it outlives that thread.
    std::atomic<bool> release{false};
    LoopbackServer server([&](const std::string&) {
        while (!release) std::this_thread::sleep_for(1ms);
        return Ok();
    });
    Use();
    Net::MBasePath = server.Origin();
    StoreSession();
    probe->Watch(Net::Get("/user/profile", true));
    // The request must have reached the server before the scene changes, or the test would not
    // cover a reply still on its way.
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() == 1; }));
    screen.Load("Scenes/Login");
    release = true;
    // No outcome is expected, so there is none to wait for; the log line is the sign that the
    // reply came in. The frames after it give a wrongly kept step the chance to run.
    ASSERT_TRUE(PumpUntil([&] {
        for (auto& line : screen.log.Lines())
            if (line.find("HTTP response: GET") == 0) return true;
        return false;
    }));
    screen.Advance(0.1);
    EXPECT_EQ(outcomes->Count(), 0u);
    EXPECT_TRUE(SessionIntact());
}

TEST_F(WireTest, TlsRefusesAnUntrustedCertificateAndAWrongHostName) {
    nettest::TlsLoopbackServer server(NET_TEST_CERT, NET_TEST_KEY, HttpReply(200, "OK", R"({"code":200})"));
    const std::string port = std::to_string(server.Port());

    Use();  // the system's CA store only: the self-signed certificate is not trusted
    Net::MBasePath = "https://127.0.0.1:" + port;
    probe->Watch(Net::Get("/user/profile", true));
    ASSERT_TRUE(WaitOutcomes(1));
    ASSERT_EQ(outcomes->failures.size(), 1u);
    EXPECT_NE(outcomes->failures[0].find("certificate verify failed"), std::string::npos)
        << outcomes->failures[0];
    // The handshake failed, so no request was ever answered.
    EXPECT_EQ(server.Served(), 0);

    // Trusted, the same server works: the refusal above is the verification, not a broken TLS.
    platform::HttpClientOptions trusting;
    // Adds the server's own certificate to the trusted ones; the address and the server stay the
    // same.
    trusting.extraCaPem = ReadFile(NET_TEST_CERT);
    Use(trusting);
    probe->Watch(Net::Get("/user/profile", true));
    ASSERT_TRUE(WaitOutcomes(2));
    EXPECT_EQ(outcomes->codes, std::vector<int64_t>{200});

    // Trusted but issued for 127.0.0.1 only: another name for the same host is refused.
    Net::MBasePath = "https://localhost:" + port;
    probe->Watch(Net::Get("/user/profile", true));
    ASSERT_TRUE(WaitOutcomes(3));
    ASSERT_EQ(outcomes->failures.size(), 2u);
    EXPECT_NE(outcomes->failures[1].find("TLS handshake"), std::string::npos) << outcomes->failures[1];
    EXPECT_NE(outcomes->failures[1].find("hostname mismatch"), std::string::npos) << outcomes->failures[1];
    // Still only the one trusted request; the call by the other name got no further than the
    // handshake.
    EXPECT_EQ(server.Served(), 1);
    // The server counts failures on its own thread and may lag behind the client's error, so the
    // count is polled, not read once.
    EXPECT_TRUE(PumpUntil([&] { return server.FailedHandshakes() >= 2; }));
}

}  // namespace

/*
 * Drives the REST calls of Net against a fake transport. A test issues a request and hands the
 * pending response to a Probe on the loaded screen, inspects what FakeHttp captured, settles it by
 * index with Answer or Fail, and runs a frame so that the success or failure step can execute. The
 * steps write to a shared Outcomes, which the test then reads together with the settings, the
 * scene name and the log. The engine, the transport and the cipher switch are global, so the
 * fixture installs and clears them around each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "kit/FakeHttp.h"
#include "kit/ScreenTest.h"
#include "ui/Behaviour.h"

namespace {

// A screen's controller in miniature: the usual success step (parse, check "code") and the usual
// failure step (hand the error to commonCach). Results are counted outside the behaviour so that a
// test can see that nothing ran once the screen is gone.
struct Outcomes {
    std::vector<int64_t> codes;
    std::vector<std::string> failures;
};

class Probe : public ui::Behaviour {
  public:
    // Passing `this` ties both steps to the probe's life, while the lambdas hold the counters
    // through their own shared pointer. An exception from deciphering, parsing or reading "code"
    // in the success step arrives in the failure step, which records the message before commonCach
    // acts on it.
    void Watch(core::PendingResponse pending) {
        auto out = outcomes;
        pending
            .Then(this,
                  [out](const core::HttpResponse& r) {
                      MessageDict body = Net::DecryptRespBodyIfNeeded(r.body);
                      out->codes.push_back(md::Int(body, "code"));
                  })
            .Catch(this, [out](const core::RestError& e) {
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

class RestTest : public ::testing::Test {
  protected:
    // The engine and transport are in place before the scene loads, so its behaviours find both.
    // `probe` is a raw pointer into that scene; once a test loads another one, only `outcomes` may
    // still be used.
    RestTest() : screen(registry, CORE_TEST_ASSETS) {
        core::InstallEngine(&screen.engine);
        Net::InstallHttpTransport(http);
        screen.Load("Scenes/Home");
        probe = screen.engine.SceneRoot()->Get<Probe>();
        outcomes = probe->outcomes;
    }
    // Clears the globals while the members they point to still exist. The cipher switch is reset
    // here too, so a test that turns it on need not do so.
    ~RestTest() override {
        Net::InstallHttpTransport(nullptr);
        Net::mIsAesEncrypt = false;
        core::InstallEngine(nullptr);
    }
    // The token is set after the loop, so that a placeholder such as "v-..." cannot replace the
    // value the tests look for.
    void StoreSession() {
        for (const char* key : Keys::UserKeys) screen.settings.SetString(key, std::string("v-") + key);
        screen.settings.SetString(Keys::UserToken, "s3cr3t-token");
        screen.settings.SetString(Keys::DeviceId, "device-1");
    }
    bool LogMentions(const std::string& part) const {
        for (auto& line : screen.log.Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Must stay declared before `screen`, which is constructed from it; members are initialised in
    // declaration order.
    ui::BehaviourRegistry registry = Registry();
    testkit::Screen screen;
    std::shared_ptr<testkit::FakeHttp> http = std::make_shared<testkit::FakeHttp>();
    Probe* probe = nullptr;
    std::shared_ptr<Outcomes> outcomes;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

TEST_F(RestTest, GetWithTokenSendsTheHeadersAndNoBody) {
    StoreSession();
    probe->Watch(Net::Get("/user/profile", true));
    ASSERT_EQ(http->Count(), 1u);
    core::HttpRequest r = http->Request(0);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.url, Net::MBasePath + "/user/profile");
    // Compares the whole list, so an extra header or another order fails as well.
    EXPECT_EQ(r.headers,
              (Headers{{"Content-Type", "application/json"}, {"Authorization", "Token s3cr3t-token"}}));
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.timeout, std::chrono::seconds(15));
}

TEST_F(RestTest, BodiesAreCompactJsonInInsertionOrder) {
    // The keys are not in alphabetical order: a dictionary that sorts would put "amount" first and
    // fail. The values also cover a quote to escape, a non-ASCII letter, an empty string and each
    // kind of number.
    MessageDict login;
    login["mobile"] = "+91 98765";
    login["password"] = "pä\"ss";
    login["device_id"] = "";
    login["count"] = 3;
    login["amount"] = 12.5;
    login["remember"] = true;
    const std::string json =
        R"({"mobile":"+91 98765","password":"pä\"ss","device_id":"","count":3,"amount":12.5,"remember":true})";

    struct Case {
        std::function<core::PendingResponse()> call;
        const char* method;
        bool token;
    };
    const Case cases[] = {
        {[&] { return Net::Post("/user/login", login, false); }, "POST", false},
        {[&] { return Net::Put("/user/reset_password", login, false); }, "PUT", false},
        {[&] { return Net::SendRest("post", "/a", login, true); }, "POST", true},
        {[&] { return Net::SendRest("POST", "/a", login, true); }, "PUT", true},  // only "post" posts
        {[&] { return Net::SendRest("delete", "/a", login, true); }, "PUT", true},
    };
    // Each pass sends exactly one request, which is why `i` indexes both the cases and the
    // captured requests.
    for (size_t i = 0; i < std::size(cases); ++i) {
        probe->Watch(cases[i].call());
        core::HttpRequest r = http->Request(i);
        EXPECT_EQ(r.method, cases[i].method) << i;
        EXPECT_EQ(r.body, json) << i;
        EXPECT_EQ(http->Header(i, "Content-Type"), "application/json") << i;
        // No stored token: the header is "Token " with nothing after it.
        EXPECT_EQ(http->Header(i, "Authorization"),
                  cases[i].token ? std::optional<std::string>("Token ") : std::nullopt)
            << i;
    }
}

TEST_F(RestTest, WithTheCipherOnBodiesAreBase64AndRepliesAreDeciphered) {
    Net::Bytes key(32, 'k'), iv(16, '7');
    // The key and IV are global and the fixture resets only the switch, so they are put back on
    // the last line. Keep to EXPECT in between: a failing ASSERT would return early and leave the
    // test key to later tests.
    Net::Bytes savedKey = Net::MKey(), savedIv = Net::MIv();
    Net::OverrideCipherSettingsForTests(key, iv);
    Net::mIsAesEncrypt = true;
    MessageDict body;
    body["a"] = 1;
    probe->Watch(Net::Post("/x", body, false));
    core::HttpRequest r = http->Request(0);
    EXPECT_EQ(r.body, Net::Encrypt("{\"a\":1}"));
    // Base64 has no brace, so finding one would mean that plain JSON went out.
    EXPECT_EQ(r.body.find('{'), std::string::npos);
    EXPECT_EQ(http->Header(0, "Content-Type"), "application/json");
    http->Answer(0, 200, Net::Encrypt(R"({"code":200})"));
    screen.Frame();
    EXPECT_EQ(outcomes->codes, std::vector<int64_t>{200});
    Net::OverrideCipherSettingsForTests(savedKey, savedIv);
}

TEST_F(RestTest, StepsRunOnTheNextFrameOnTheUiThread) {
    probe->Watch(Net::Get("/user/get_balance", true));
    http->Answer(0, 200, R"({"code":200,"balance":"5.00"})");
    EXPECT_TRUE(outcomes->codes.empty());  // not from inside the transport's completion
    screen.Frame();
    EXPECT_EQ(outcomes->codes, std::vector<int64_t>{200});
    EXPECT_TRUE(outcomes->failures.empty());
}

TEST_F(RestTest, UnauthorizedEndsTheSessionAndShowsLogin) {
    StoreSession();
    probe->Watch(Net::Get("/user/profile", true));
    http->Answer(0, 401, R"({"detail":"bad token"})", "Not Authorized");
    // The first frame runs the failure step, in which commonCach ends the session; the second
    // gives the change of scene time to take effect.
    screen.Frame();
    screen.Frame();
    // The reply's own reason, "Not Authorized", is not used: the message is built from the status
    // code with the standard phrase.
    EXPECT_EQ(outcomes->failures, std::vector<std::string>{"HTTP/1.1 401 Unauthorized"});
    for (const char* key : Keys::UserKeys) EXPECT_FALSE(screen.settings.HasKey(key)) << key;
    // The device id belongs to the device and not to the session, so it survives.
    EXPECT_EQ(screen.settings.GetString(Keys::DeviceId), "device-1");
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Login");
    EXPECT_TRUE(LogMentions("Unauthorized error:HTTP/1.1 401 Unauthorized"));
}

TEST_F(RestTest, OtherFailuresChangeNothingAndShowNothing) {
    StoreSession();
    struct Case {
        std::function<void(size_t)> settle;
        std::string message;
    };
    // An HTTP status becomes a status line without the body, whereas a transport failure keeps its
    // own text unchanged.
    const Case cases[] = {
        {[&](size_t i) { http->Answer(i, 500, "oops"); }, "HTTP/1.1 500 Internal Server Error"},
        {[&](size_t i) { http->Answer(i, 404, ""); }, "HTTP/1.1 404 Not Found"},
        {[&](size_t i) { http->Answer(i, 403, R"({"code":403})"); }, "HTTP/1.1 403 Forbidden"},
        {[&](size_t i) { http->Fail(i, "cannot connect to 127.0.0.1:1: Connection refused"); },
         "cannot connect to 127.0.0.1:1: Connection refused"},
        {[&](size_t i) { http->Fail(i, "request timed out after 15 s"); }, "request timed out after 15 s"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        probe->Watch(Net::Get("/user/profile", true));
        cases[i].settle(i);
        screen.Frame();
        ASSERT_EQ(outcomes->failures.size(), i + 1);
        EXPECT_EQ(outcomes->failures[i], cases[i].message);
    }
    // One more frame, as in the 401 test, so that a change of scene would have shown by now.
    screen.Frame();
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
    EXPECT_EQ(screen.settings.GetString(Keys::UserToken), "s3cr3t-token");
    EXPECT_FALSE(LogMentions("Unauthorized"));
    EXPECT_TRUE(outcomes->codes.empty());
}

TEST_F(RestTest, BadRepliesReachTheFailureStepWithoutCrashing) {
    // Each body comes with status 200, so the failure arises from reading it: text that is no
    // JSON, JSON that is no object, a missing or non-numeric code, broken UTF-8, a cut-off object,
    // and one byte over the size limit. The checks below name entries 0, 5 and 8 by index, so add
    // new bodies at the end.
    const std::string bodies[] = {"not json",
                                  "[1,2]",
                                  R"({"msg":"no code"})",
                                  "",
                                  R"({"code":"abc"})",
                                  std::string("{\"code\":200,\"msg\":\"\xff\xfe\"}"),
                                  "{\"code\":200",
                                  "null",
                                  std::string(Net::kMaxReplyBytes + 1, ' ')};
    for (size_t i = 0; i < std::size(bodies); ++i) {
        probe->Watch(Net::Get("/win/guesses?category=1&p=1&p_size=10", true));
        http->Answer(i, 200, bodies[i]);
        screen.Frame();
        ASSERT_EQ(outcomes->failures.size(), i + 1) << i;
        EXPECT_FALSE(outcomes->failures[i].empty());
    }
    EXPECT_TRUE(outcomes->codes.empty());
    EXPECT_EQ(outcomes->failures[0].find("not json"), std::string::npos);  // no body bytes in messages
    EXPECT_EQ(outcomes->failures[5], "reply body is not valid UTF-8");
    EXPECT_EQ(outcomes->failures[8], "reply larger than 8 MiB");
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

TEST_F(RestTest, AResultForAScreenThatWasLeftRunsNoStep) {
    StoreSession();
    probe->Watch(Net::Get("/user/profile", true));
    probe->Watch(Net::Get("/user/get_balance", true));
    // Leaves the probe's screen with both requests still open; the answers arrive only afterwards.
    screen.Load("Scenes/Login");
    http->Answer(0, 200, R"({"code":200})");
    http->Answer(1, 401, "");  // not even the session rule: its step belonged to the old screen
    // Lets time pass before the checks, so that empty lists mean the steps were dropped and not
    // merely still waiting.
    screen.Advance(0.1);
    EXPECT_TRUE(outcomes->codes.empty());
    EXPECT_TRUE(outcomes->failures.empty());
    EXPECT_EQ(screen.settings.GetString(Keys::UserToken), "s3cr3t-token");
    EXPECT_EQ(screen.engine.ErrorCount(), 0);
}

TEST_F(RestTest, TheLogHasUrlsMethodsAndStatusesButNoTokenOrBody) {
    StoreSession();
    MessageDict body;
    // Three secrets take three routes: this password in a request body, the stored token in a
    // header, and the new token in a reply. The log must show none of them.
    body["password"] = "hunter2";
    probe->Watch(Net::Post("/user/login", body, true));
    probe->Watch(Net::Get("/user/profile", true));
    http->Answer(0, 200, R"({"code":200,"user_info":{"token":"new-token-xyz"}})");
    http->Fail(1, "connection closed before the reply was complete");
    screen.Frame();
    // These checks come first because an empty log would pass the search for secrets below.
    EXPECT_TRUE(LogMentions("HTTP request: " + Net::MBasePath + "/user/login"));
    EXPECT_TRUE(LogMentions("HTTP response: POST " + Net::MBasePath + "/user/login 200"));
    EXPECT_TRUE(LogMentions("HTTP failure: GET " + Net::MBasePath + "/user/profile"));
    for (auto& line : screen.log.Lines()) {
        EXPECT_EQ(line.find("s3cr3t-token"), std::string::npos) << line;
        EXPECT_EQ(line.find("new-token-xyz"), std::string::npos) << line;
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    }
}

// A request and its response are debug lines: a log at info or below keeps neither, though a
// failure, which a player may need explained, stays at info.
TEST_F(RestTest, RequestAndResponseLinesAreKeptOnlyAtDebug) {
    struct Case {
        ui::LogLevel level;
        bool requests;
        bool failures;
    };
    // The failure line is logged at info, so it is gone from warn upwards.
    const Case cases[] = {
        {ui::LogLevel::debug, true, true},
        {ui::LogLevel::info, false, true},
        {ui::LogLevel::warn, false, false},
        {ui::LogLevel::error, false, false},
    };
    for (const Case& c : cases) {
        screen.log.SetLevel(c.level);
        // Throws away the lines of earlier cases, so that the next TakeNew returns only this
        // one's.
        screen.log.TakeNew();
        // The transport keeps counting across cases: the first settles requests 0 and 1, the
        // second 2 and 3.
        const std::size_t sent = http->Count();
        probe->Watch(Net::Get("/user/get_balance", true));
        probe->Watch(Net::Get("/user/profile", true));
        http->Answer(sent, 200, R"({"code":200})");
        http->Fail(sent + 1, "connection refused");
        screen.Frame();
        std::string lines;
        for (const std::string& line : screen.log.TakeNew()) lines += line + "\n";
        const int level = static_cast<int>(c.level);
        EXPECT_EQ(lines.find("HTTP request: " + Net::MBasePath + "/user/get_balance") != std::string::npos,
                  c.requests)
            << level << "\n"
            << lines;
        EXPECT_EQ(
            lines.find("HTTP response: GET " + Net::MBasePath + "/user/get_balance 200") != std::string::npos,
            c.requests)
            << level << "\n"
            << lines;
        EXPECT_EQ(lines.find("HTTP failure: GET " + Net::MBasePath + "/user/profile") != std::string::npos,
                  c.failures)
            << level << "\n"
            << lines;
    }
}

TEST_F(RestTest, WithoutATransportRequestsFailClearly) {
    Net::InstallHttpTransport(nullptr);
    // Get does not throw here; the missing transport is reported through the failure step on the
    // next frame, like any other failure.
    probe->Watch(Net::Get("/user/profile", true));
    screen.Frame();
    EXPECT_EQ(outcomes->failures, std::vector<std::string>{"no HTTP transport installed"});
}

TEST(RestStatusLine, StandardReasonPhrases) {
    EXPECT_EQ(Net::StatusLine(401), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(Net::StatusLine(500), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(Net::StatusLine(429), "HTTP/1.1 429 Too Many Requests");
    // A code without a standard phrase still gives a complete line, ending in "Unknown".
    EXPECT_EQ(Net::StatusLine(599), "HTTP/1.1 599 Unknown");
}

}  // namespace

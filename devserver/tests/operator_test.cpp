// Who may use the operator page: whoever has the key printed at start-up, from the server's own
// pages, under the server's own host names.
#include <algorithm>

#include "ServerFixture.h"

namespace devserver::test {
namespace {

class OperatorTest : public ServerFixture {
  protected:
    // Takes the cookie as name=value text and sends it by hand, so a test can present an old,
    // shortened or empty one.
    Reply Page(const std::string& cookie) {
        return http().Send("GET", "/dev/", "", "", {{"Cookie", cookie}});
    }
};

TEST_F(OperatorTest, ThePageAsksForTheKeyOnceAndKeepsItInAStrictCookie) {
    std::string token = Register("+919000000501");
    // Passing false leaves the deposit unpaid: the balance stays 0 until an operator's click goes
    // through, which makes it the measure for the refused and the accepted click below.
    std::string orderNo = Deposit(token, 500, false);
    std::int64_t recharge = http().Get("/user/recharges?p=1", token).json["queryset"][0]["id"];

    Reply asked = Page("");
    EXPECT_EQ(asked.status, 401);
    EXPECT_NE(asked.body.find("name=\"key\""), std::string::npos) << asked.body;
    // The page that asks for the key must not already show orders or mobile numbers.
    EXPECT_EQ(asked.body.find(orderNo), std::string::npos);
    EXPECT_EQ(asked.body.find("+919000000501"), std::string::npos);
    Reply refused = PostForm("/dev/recharges/pay", "id=" + std::to_string(recharge));
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(Balance(token), 0);

    Reply wrong = PostForm("/dev/login", "key=not-the-key");
    EXPECT_EQ(wrong.status, 403);
    EXPECT_TRUE(wrong.setCookie.empty());
    const std::string& key = server->services().options.operatorKey;
    Reply login = PostForm("/dev/login", "key=" + key);
    ASSERT_EQ(login.status, 303) << login.body;
    EXPECT_EQ(login.location, "/dev/");
    // HttpOnly keeps scripts from reading the cookie, SameSite=Strict keeps browsers from sending
    // it with requests that other sites start, and Path keeps it off the game's own endpoints.
    for (const char* attribute : {"; HttpOnly", "; SameSite=Strict", "; Path=/dev/"})
        EXPECT_NE(login.setCookie.find(attribute), std::string::npos) << login.setCookie;
    // Up to the first semicolon stands name=value, which is the form a Cookie header takes; the
    // attributes are for the browser only.
    std::string cookie = login.setCookie.substr(0, login.setCookie.find(';'));
    EXPECT_EQ(cookie.find(key), std::string::npos) << "the cookie is not the key itself";

    EXPECT_EQ(Page(cookie).status, 200);
    EXPECT_NE(Page(cookie).body.find("+919000000501"), std::string::npos);
    // One character short is enough to be refused, so the value has to match in full.
    EXPECT_EQ(Page(cookie.substr(0, cookie.size() - 1)).status, 401);
    EXPECT_EQ(Operate("recharges/pay", recharge).location, "/dev/");
    // The deposit of 500 is 50000 in minor units.
    EXPECT_EQ(Balance(token), 50000);
}

// Clicks meant for another site's page must not land on these buttons under it.
TEST_F(OperatorTest, NoOperatorPageMayBeShownInAFrame) {
    struct Case {
        const char* method;
        const char* target;
        const char* form;
        bool signedIn;
    };
    // Refusals, bad input and the sign-in form need the headers as much as the full page does, so
    // the cases mix good and bad requests, with and without a session.
    const Case cases[] = {
        {"GET", "/dev/", "", false},
        {"GET", "/dev/", "", true},
        {"POST", "/dev/login", "key=wrong-key", false},
        {"POST", "/dev/recharges/pay", "id=1", false},
        {"POST", "/dev/recharges/pay", "id=bad", true},
        {"POST", "/dev/withdrawals/approve", "id=1", true},
        {"POST", "/dev/sockets/cut", "game=zoroz&seconds=9999", true},
        {"POST", "/dev/rozadove/end", "id=1", true},
        {"POST", "/dev/rozadove/end", "id=1", false},
        {"POST", "/dev/logout", "", false},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> headers{
            {"Content-Type", "application/x-www-form-urlencoded"}, {"Origin", OwnOrigin()}};
        if (c.signedIn) headers.emplace_back("Cookie", OperatorCookie());
        Reply reply = http().Send(c.method, c.target, c.form, "", headers);
        // Two headers say the same thing because browsers that know frame-ancestors go by it,
        // while older ones only understand X-Frame-Options.
        EXPECT_EQ(reply.frameOptions, "DENY") << c.method << " " << c.target << " " << reply.status;
        EXPECT_EQ(reply.securityPolicy, "frame-ancestors 'none'") << c.method << " " << c.target;
    }
    // A successful sign-in answers with a redirect, which no case above produces. The single wrong
    // key sent in the loop is too few to lock the right one out.
    Reply login = PostForm("/dev/login", "key=" + server->services().options.operatorKey);
    EXPECT_EQ(login.status, 303);
    EXPECT_EQ(login.frameOptions, "DENY");
}

// The cookie opens the page for one sign-in only: a copy of it, or of an old one, is worth nothing
// once the operator has signed out, eight hours later, or after a restart.
TEST_F(OperatorTest, EachSignInIsARandomSessionThatEndsOnSignOutAfterEightHoursAndOnRestart) {
    // Copied rather than referenced, because the restart further down needs the key after the
    // first server's options are gone.
    const std::string key = server->services().options.operatorKey;
    // Signs in afresh on each call and returns the cookie as name=value; 28800 seconds are the
    // eight hours.
    auto signIn = [&] {
        Reply login = PostForm("/dev/login", "key=" + key);
        EXPECT_EQ(login.status, 303) << login.body;
        EXPECT_NE(login.setCookie.find("; Max-Age=28800"), std::string::npos) << login.setCookie;
        return login.setCookie.substr(0, login.setCookie.find(';'));
    };
    std::string first = signIn();
    std::string second = signIn();
    // Same key and no Advance between them, yet the cookies differ, so the value cannot be worked
    // out from the key and the time.
    EXPECT_NE(first, second);
    Reply page = Page(first);
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("action=\"/dev/logout\"><button>Sign out</button>"), std::string::npos);
    EXPECT_EQ(Page(second).status, 200);

    Reply out = PostForm("/dev/logout", "", {{"Cookie", first}});
    EXPECT_EQ(out.status, 303);
    EXPECT_EQ(out.location, "/dev/");
    // Max-Age=0 makes the browser drop its cookie, and the Path has to equal the one it was set
    // with or the browser would keep the original.
    EXPECT_EQ(out.setCookie.rfind("devserver_operator=; Path=/dev/; Max-Age=0", 0), 0u) << out.setCookie;
    // The copy sent here ignores that instruction, so the refusal shows that the server itself has
    // forgotten the session.
    EXPECT_EQ(Page(first).status, 401);
    EXPECT_EQ(PostForm("/dev/withdrawals/approve", "id=1", {{"Cookie", first}}).status, 403);
    EXPECT_EQ(Page(second).status, 200) << "the other sign-in goes on";

    Advance(60);
    std::string third = signIn();
    // The second session is now exactly 28800 seconds old and the third 28740, so a session ends
    // on reaching eight hours, not after passing them. Using the third here does not prolong it:
    // it ends 60 seconds later all the same.
    Advance(8 * 3600 - 60);
    EXPECT_EQ(Page(second).status, 401) << "eight hours old";
    EXPECT_EQ(Page(third).status, 200) << "a minute younger";
    Advance(60);
    EXPECT_EQ(Page(third).status, 401);

    std::string fourth = signIn();
    // The key stays the same across the restart, so the fourth cookie can only fail because its
    // session is gone.
    StartServer([&](Options& options) { options.operatorKey = key; });
    EXPECT_EQ(Page(fourth).status, 401);
    EXPECT_EQ(Page(signIn()).status, 200);
}

// As a mobile number's login: five wrong keys in fifteen minutes, and then not even the right one
// until the first of them is fifteen minutes old; the right key clears the count.
TEST_F(OperatorTest, WrongKeysAreLimitedAsWrongPasswordsAre) {
    const std::string key = server->services().options.operatorKey;
    auto tryKey = [&](const std::string& k) { return PostForm("/dev/login", "key=" + k).status; };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tryKey("wrong-key"), 403);
    EXPECT_EQ(tryKey(key), 303);
    // Had the right key not cleared the count, the first of these would be the fifth wrong one and
    // the next would get 429.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tryKey("wrong-key"), 403) << "counted afresh";
    Advance(60);
    EXPECT_EQ(tryKey("wrong-key"), 403);
    // The first counted wrong key is 60 seconds old, so 900 - 60 = 840 seconds remain, the 14
    // minutes of the message.
    Reply locked = PostForm("/dev/login", "key=" + key);
    EXPECT_EQ(locked.status, 429);
    EXPECT_TRUE(locked.setCookie.empty());
    EXPECT_NE(locked.body.find("Too many wrong keys; please try again in 14 minutes"), std::string::npos)
        << locked.body;
    Advance(14 * 60 - 1);
    // At 899 seconds the lock still holds. Trying the right key while locked does not extend it,
    // or the attempt one second later would fail too.
    EXPECT_EQ(tryKey(key), 429);
    Advance(1);
    EXPECT_EQ(tryKey(key), 303) << "the first wrong key of the five is fifteen minutes old";
}

TEST_F(OperatorTest, ARandomKeyIsPrintedAtStartUpUnlessOneIsGiven) {
    // Counts the log lines that contain the key, so a key printed twice fails as surely as one
    // never printed.
    auto keyLines = [&](const std::string& key) {
        auto log = LogLines();
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& line) { return line.find(key) != std::string::npos; });
    };
    std::string first = server->services().options.operatorKey;
    EXPECT_GE(first.size(), 16u);
    EXPECT_EQ(keyLines(first), 1);
    StartServer();
    std::string second = server->services().options.operatorKey;
    EXPECT_NE(second, first);
    EXPECT_EQ(keyLines(second), 1);
    StartServer([](Options& options) { options.operatorKey = "chosen-operator-key"; });
    EXPECT_EQ(server->services().options.operatorKey, "chosen-operator-key");
    // A key the caller chose is already known to them and stays out of the log.
    EXPECT_EQ(keyLines("chosen-operator-key"), 0);
    EXPECT_EQ(PostForm("/dev/login", "key=chosen-operator-key").status, 303);
}

// A page of another site whose name resolves to 127.0.0.1 must not reach this server.
TEST_F(OperatorTest, OnlyTheServersOwnHostNamesAreAnswered) {
    std::string port = std::to_string(server->HttpPort());
    struct Case {
        std::string host;
        bool answered;
    };
    const Case cases[] = {
        {"127.0.0.1:" + port, true},    {"localhost:" + port, true},
        {"[::1]:" + port, true},        {"LocalHost", true},
        {"evil.test", false},           {"evil.test:" + port, false},
        {"127.0.0.1.evil.test", false}, {"localhost.evil.test:" + port, false},
        {"127.0.0.2", false},
    };
    for (const Case& c : cases)
        for (const char* target : {"/user/get_app_version?saas_id=1", "/dev/"}) {
            Reply reply = http().Send("GET", target, "", "", {{"Host", c.host}});
            // Being answered does not mean 200 here: without a cookie the operator page gives 401
            // even under a proper host name.
            EXPECT_EQ(reply.status != 403 && reply.status != 421, c.answered) << c.host << " " << target;
            if (!c.answered) {
                EXPECT_EQ(reply.Code(), 421) << reply.body;
                EXPECT_FALSE(reply.Msg().empty());
            }
        }
}

}  // namespace
}  // namespace devserver::test

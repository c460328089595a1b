// Who may use the operator page: whoever has the key printed at start-up, from the server's own
// pages, under the server's own host names.
#include <algorithm>

#include "ServerFixture.h"

namespace devserver::test {
namespace {

class OperatorTest : public ServerFixture {
  protected:
    // The cookie goes out as given, so an empty string tests a visitor without a key and a
    // shortened one tests a damaged cookie.
    Reply Page(const std::string& cookie) {
        return http().Send("GET", "/dev/", "", "", {{"Cookie", cookie}});
    }
};

TEST_F(OperatorTest, ThePageAsksForTheKeyOnceAndKeepsItInAStrictCookie) {
    std::string token = Register("+919000000501");
    std::string orderNo = Deposit(token, 500, false);
    // The deposit was made with pay false, so its id names a real unpaid recharge. The keyless pay
    // attempt below therefore cannot fail merely because the id is unknown.
    std::int64_t recharge = http().Get("/user/recharges?p=1", token).json["queryset"][0]["id"];

    Reply asked = Page("");
    EXPECT_EQ(asked.status, 401);
    EXPECT_NE(asked.body.find("name=\"key\""), std::string::npos) << asked.body;
    EXPECT_EQ(asked.body.find(orderNo), std::string::npos);
    EXPECT_EQ(asked.body.find("+919000000501"), std::string::npos);
    Reply refused = PostForm("/dev/recharges/pay", "id=" + std::to_string(recharge));
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(Balance(token), 0);

    Reply wrong = PostForm("/dev/login", "key=not-the-key");
    EXPECT_EQ(wrong.status, 403);
    // A wrong key must leave no cookie behind, or the next request could pass with it.
    EXPECT_TRUE(wrong.setCookie.empty());
    const std::string& key = server->services().options.operatorKey;
    Reply login = PostForm("/dev/login", "key=" + key);
    ASSERT_EQ(login.status, 303) << login.body;
    EXPECT_EQ(login.location, "/dev/");
    // Each attribute is sought with its leading "; ", so it has to stand after the cookie's value
    // and cannot be matched at its start.
    for (const char* attribute : {"; HttpOnly", "; SameSite=Strict", "; Path=/dev/"})
        EXPECT_NE(login.setCookie.find(attribute), std::string::npos) << login.setCookie;
    // Everything before the first semicolon is the name=value pair, which is the form a Cookie
    // request header takes.
    std::string cookie = login.setCookie.substr(0, login.setCookie.find(';'));
    EXPECT_EQ(cookie.find(key), std::string::npos) << "the cookie is not the key itself";

    EXPECT_EQ(Page(cookie).status, 200);
    EXPECT_NE(Page(cookie).body.find("+919000000501"), std::string::npos);
    // One missing character must be enough for a 401: a prefix of the value is not accepted.
    EXPECT_EQ(Page(cookie.substr(0, cookie.size() - 1)).status, 401);
    EXPECT_EQ(Operate("recharges/pay", recharge).location, "/dev/");
    // Balances here are in hundredths, so the paid deposit of 500 reads as 50000.
    EXPECT_EQ(Balance(token), 50000);
}

TEST_F(OperatorTest, ARandomKeyIsPrintedAtStartUpUnlessOneIsGiven) {
    auto keyLines = [&](const std::string& key) {
        auto log = LogLines();
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& line) { return line.find(key) != std::string::npos; });
    };
    // A copy, not a reference: the value has to outlive the restart below to be compared with the
    // second key.
    std::string first = server->services().options.operatorKey;
    EXPECT_GE(first.size(), 16u);
    EXPECT_EQ(keyLines(first), 1);
    StartServer();
    std::string second = server->services().options.operatorKey;
    EXPECT_NE(second, first);
    EXPECT_EQ(keyLines(second), 1);
    StartServer([](Options& options) { options.operatorKey = "chosen-operator-key"; });
    EXPECT_EQ(server->services().options.operatorKey, "chosen-operator-key");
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
            // Answered means neither 403 nor 421. The operator page without a cookie gives 401,
            // and that still counts as answered, because the host name was accepted.
            EXPECT_EQ(reply.status != 403 && reply.status != 421, c.answered) << c.host << " " << target;
            if (!c.answered) {
                EXPECT_EQ(reply.Code(), 421) << reply.body;
                EXPECT_FALSE(reply.Msg().empty());
            }
        }
}

}  // namespace
}  // namespace devserver::test

/*
 * Sends requests to a running server over HTTP and one WebSocket to check which of them need a
 * session and when a session stops counting. The table of private endpoints serves two tests: one
 * compares it with the router's own routes, the next sends its entries with tokens that must fail.
 * The other tests cover the session's lifetime, the public endpoints, the port report, and a
 * public route that needs a token for one kind of code. Lifetimes are crossed with Advance instead
 * of waiting.
 */
#include "ServerFixture.h"

namespace devserver::test {
namespace {

struct Endpoint {
    const char* method;
    const char* target;
    const char* body;
};

// Every endpoint that needs a session, with a body that would be accepted.
const Endpoint kPrivate[] = {
    {"GET", "/user/profile", ""},
    {"GET", "/user/get_balance", ""},
    {"GET", "/user/notice", ""},
    {"GET", "/user/gift_events", ""},
    {"POST", "/user/join_gift_event", R"({"id":1})"},
    {"POST", "/user/change_nick_name", R"({"avatar_index":2,"nick_name":"Zed"})"},
    {"POST", "/user/logout", "{}"},
    {"GET", "/user/recharges?p=1&p_size=10", ""},
    {"GET", "/user/withdrawals?p=1&p_size=10", ""},
    {"GET", "/user/transactions?p=1&p_size=10", ""},
    {"GET", "/user/channels?type=pay", ""},
    {"GET", "/user/channels?type=withdrawal", ""},
    {"POST", "/user/add_recharge",
     R"({"pay_key":"upi_express","price":100,"pay_name":"a","pay_mobile":"1","pay_email":"e","pay_upi_account":"u"})"},
    {"GET", "/user/bank_cards", ""},
    {"POST", "/user/add_withdrawal",
     R"({"withdrawal_key":"upi_payout","bank_card_id":1,"amount":"100","password":"demo1234","bank_code":""})"},
    {"POST", "/user/send_reset_payment_pwd_verify_code", "{}"},
    {"POST", "/user/reset_payment_pwd", R"({"otp":"123456","paymentPwd":"pay12345"})"},
    {"POST", "/user/edit_bank_card", R"({"account_number":"1"})"},
    {"PUT", "/user/delete_bank_card", R"({"id":"1"})"},
    {"GET", "/user/my_promotion_info", ""},
    {"GET", "/user/promotion_users?level=1&p=1&p_size=10", ""},
    {"GET", "/user/profit_transactions?level=1&p=1&p_size=10", ""},
    {"GET", "/user/profit_transfers?p=1&p_size=10", ""},
    {"POST", "/user/add_profit_transfer", R"({"apply_bonus":"1"})"},
    {"GET", "/win/next_period_info", ""},
    {"GET", "/win/guesses?category=P&p=1&p_size=10", ""},
    {"GET", "/win/my_guesses?category=P&p=1&p_size=10", ""},
    {"POST", "/win/add_user_guess",
     R"({"category":"P","contract_money":10,"contract_count":1,"period":"20270115161","number":-1,"guess_type":"G"})"},
    {"GET", "/aviator/round_detail?period=1", ""},
    {"GET", "/aviator/user_records?p=1&p_size=10", ""},
    {"GET", "/rozadove/available_match_dates", ""},
    {"GET", "/rozadove/available_stages", ""},
    {"GET", "/rozadove/matches?t=0&date=all&stage_id=0", ""},
    {"POST", "/rozadove/add_user_bet_order",
     R"({"amount":10,"match_id":"1","profit":"1","select_score":"0-0","select_type":"FT"})"},
    {"GET", "/rozadove/user_bet_orders?p=1&p_size=10", ""},
    {"GET", "/viduvo/level_configs?players_type_int=2", ""},
};

class AuthTest : public ServerFixture {};

// The check runs one way: a Player route absent from the table fails, but a table row without a
// route goes unnoticed here.
TEST_F(AuthTest, TheTableBelowNamesEveryRouteThatNeedsASession) {
    for (const auto& [method, path] : server->router().Routes(Access::Player)) {
        bool listed = false;
        for (const auto& endpoint : kPrivate) {
            std::string target = endpoint.target;
            // The query is cut off before comparing, so both "/user/channels?type=..." rows match
            // the one route "/user/channels". Without a '?', find gives npos and substr keeps the
            // whole target.
            listed |= endpoint.method == method && target.substr(0, target.find('?')) == path;
        }
        EXPECT_TRUE(listed) << method << " " << path;
    }
    // Pins the public routes too, so a route registered as public by mistake fails here. A
    // deliberate new one needs this number raised and a case in the public test below.
    EXPECT_EQ(server->router().Routes(Access::Public).size(), 6u);
}

TEST_F(AuthTest, EveryPrivateEndpointAnswers401ForAMissingWrongRevokedOrExpiredToken) {
    // Order matters: this token is made before the clock moves, the others after it, so age alone
    // can explain its refusal.
    std::string expired = LoginDemo();
    Advance(30 * 86400);  // the default lifetime
    std::string revoked = LoginDemo();
    // The token is still within its lifetime, so its 401 can come only from the logout.
    ASSERT_EQ(http().Post("/user/logout", Json::object(), revoked).Code(), 200);
    // Read before the requests. The table has bets, withdrawals and transfers with acceptable
    // bodies, so an unchanged balance at the end shows that none got through.
    Minor balance = Balance(LoginDemo());
    const std::pair<const char*, std::string> tokens[] = {
        {"missing", ""},
        {"wrong", std::string(64, 'a')},
        {"malformed", "not-a-token"},
        {"revoked", revoked},
        {"expired", expired},
    };
    for (const auto& endpoint : kPrivate)
        for (const auto& [kind, token] : tokens) {
            Reply reply = http().Send(endpoint.method, endpoint.target, endpoint.body, token);
            EXPECT_EQ(reply.status, 401) << kind << " " << endpoint.method << " " << endpoint.target;
            EXPECT_EQ(reply.Code(), 401) << reply.body;
        }
    // "Token" must be the scheme, as the client writes it.
    std::string valid = LoginDemo();
    // The token argument stays empty and the header is written by hand, so the two requests differ
    // only in the scheme.
    EXPECT_EQ(http().Send("GET", "/user/get_balance", "", "", {{"Authorization", "Bearer " + valid}}).status,
              401);
    EXPECT_EQ(http().Send("GET", "/user/get_balance", "", "", {{"Authorization", "Token " + valid}}).status,
              200);
    EXPECT_EQ(Balance(valid), balance);  // nothing above moved money
}

TEST_F(AuthTest, ASessionLastsItsSetLifetimeOnEveryEndpoint) {
    // Two days instead of the default shows that the limit follows the option. The token has to
    // come from this server, so the login follows.
    StartServer([](Options& options) { options.sessionDays = 2; });
    std::string token = LoginDemo();
    // The last good second: 172,799 of 172,800. The request made here does not prolong the
    // session, or the one a second later would still pass.
    Advance(2 * 86400 - 1);
    EXPECT_EQ(http().Get("/user/get_balance", token).status, 200);
    Advance(1);
    EXPECT_EQ(http().Get("/user/get_balance", token).status, 401);
    WsClient client;
    // The socket connects even with a dead token. The refusal arrives as a close with a reason,
    // before any message.
    ASSERT_TRUE(client.Connect(server->GamePort(Game::Aviator), "/?token=" + token));
    EXPECT_FALSE(client.Read());
    EXPECT_NE(client.CloseReason().find("Invalid token"), std::string::npos);
}

TEST_F(AuthTest, ThePublicSixNeedNoToken) {
    // Order matters: the login uses the demo password that the later reset is asked to change.
    const Endpoint cases[] = {
        {"GET", "/user/get_app_version?saas_id=1", ""},
        {"POST", "/user/send_verify_code", R"({"mobile_number":"+919000000001","verify_type":"register"})"},
        {"POST", "/user/login", R"({"mobile_number":"+919876543210","password":"demo1234"})"},
        {"POST", "/user/register",
         R"({"mobile_number":"+919000000001","password":"secret1","verify_code":"123456","r_code":""})"},
        {"PUT", "/user/reset_password",
         R"({"mobile_number":"+919876543210","password":"secret1","verify_code":"000000"})"},
        {"GET", protocol::kDevPortsPath, ""},
    };
    for (const auto& endpoint : cases) {
        Reply reply = http().Send(endpoint.method, endpoint.target, endpoint.body);
        EXPECT_EQ(reply.status, 200) << endpoint.target << " " << reply.body;
        // Only a demand for a session fails the test; a body refused for another reason still
        // passes.
        EXPECT_NE(reply.Code(), 401) << endpoint.target;
    }
}

TEST_F(AuthTest, ThePortReportNamesEverySocketGameOnThePortItListensOn) {
    Reply reply = http().Get(protocol::kDevPortsPath);
    ASSERT_EQ(reply.Code(), 200) << reply.body;
    const Json& games = reply.json["games"];
    std::size_t sockets = 0;
    for (const protocol::GameEntry& game : protocol::kGames) {
        if (!game.HasSocket()) continue;
        ++sockets;
        ASSERT_TRUE(games.contains(std::string(game.key))) << game.key;
        EXPECT_EQ(games[std::string(game.key)], server->GamePort(game.id)) << game.key;
        // Equality alone would also hold if both sides were 0.
        EXPECT_GT(server->GamePort(game.id), 0);
    }
    // Equal counts mean that the report has no entry beyond the games with a socket.
    EXPECT_EQ(games.size(), sockets);
}

TEST_F(AuthTest, TheCardEditorsCodeNeedsTheTokenOfThatMobilesOwner) {
    Json body{{"mobile_number", "+919876543210"}, {"verify_type", "edit_bankcard"}};
    EXPECT_EQ(http().Post("/user/send_verify_code", body).status, 401);
    EXPECT_EQ(http().Post("/user/send_verify_code", body, LoginDemo()).Code(), 200);
    std::string other = Register("+919000000002");
    // A valid session is not enough: another player's token gets 400, not 401, because the mobile
    // is not theirs.
    EXPECT_EQ(http().Post("/user/send_verify_code", body, other).Code(), 400);
}

}  // namespace
}  // namespace devserver::test

#include "ServerFixture.h"

namespace devserver::test {
namespace {

class BadInputTest : public ServerFixture {};

TEST_F(BadInputTest, MalformedBodiesAreRefusedWithAMessageAndWriteNothing) {
    std::string token = LoginDemo();
    std::string card = AddCard(token);
    struct Case {
        const char* path;
        std::string body;
        const char* msg;
    };
    const Case cases[] = {
        {"/user/add_withdrawal", "{\"amount\":", "not valid JSON"},
        {"/user/add_withdrawal", "", "not valid JSON"},
        {"/user/add_withdrawal", "[1,2]", "JSON object"},
        {"/user/add_withdrawal", "\"text\"", "JSON object"},
        {"/user/add_withdrawal", R"({"withdrawal_key":"upi_payout"})", "Missing field: bank_card_id"},
        {"/user/add_withdrawal",
         R"({"withdrawal_key":"upi_payout","bank_card_id":)" + card +
             R"(,"amount":200,"password":"demo1234"})",
         "must be text: amount"},
        {"/user/add_withdrawal",
         R"({"withdrawal_key":"upi_payout","bank_card_id":[1],"amount":"200","password":"demo1234"})",
         "whole number: bank_card_id"},
        {"/user/add_withdrawal",
         R"({"withdrawal_key":"upi_payout","bank_card_id":99999999999999999999,"amount":"200","password":"x"})",
         "bank_card_id"},
        {"/user/join_gift_event", R"({"id":"one"})", "whole number: id"},
        {"/user/change_nick_name", R"({"avatar_index":2,"nick_name":null})", "must be text: nick_name"},
        {"/user/add_profit_transfer", R"({"apply_bonus":1})", "must be text: apply_bonus"},
        {"/user/login", R"({"mobile_number":5,"password":"x"})", "must be text: mobile_number"},
    };
    for (const auto& c : cases) {
        Reply reply = http().Send("POST", c.path, c.body, token);
        EXPECT_EQ(reply.status, 200) << c.path << " " << c.body;
        EXPECT_EQ(reply.Code(), 400) << c.body;
        EXPECT_NE(reply.Msg().find(c.msg), std::string::npos) << c.body << ": " << reply.Msg();
    }
    EXPECT_EQ(Balance(token), 100000);
    EXPECT_EQ(Ledger(token).size(), 1u);
}

TEST_F(BadInputTest, UnknownRoutesAndMethodsGet404And405) {
    std::string token = LoginDemo();
    struct Case {
        const char* method;
        const char* target;
        int status;
    };
    const Case cases[] = {
        {"GET", "/user/nothing", 404},
        {"GET", "/", 404},
        {"POST", "/user/get_balance", 405},
        {"GET", "/user/login", 405},
        {"DELETE", "/user/delete_bank_card", 405},
        {"PATCH", "/user/profile", 405},
        {"GET", "/user/get_balance/", 404},
        {"GET", "/USER/GET_BALANCE", 404},
    };
    for (const auto& c : cases) {
        Reply reply = http().Send(c.method, c.target, "", token);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.target;
        EXPECT_EQ(reply.Code(), c.status);
        EXPECT_FALSE(reply.Msg().empty());
    }
}

TEST_F(BadInputTest, BodiesOverOneMebibyteAreRefused) {
    std::string token = LoginDemo();
    std::string big = R"({"nick_name":")" + std::string(1024 * 1024, 'x') + R"(","avatar_index":2})";
    Reply reply = http().Send("POST", "/user/change_nick_name", big, token);
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.Code(), 413);
    EXPECT_NE(reply.Msg().find("1 MiB"), std::string::npos);
    // The server goes on serving, and the name did not change.
    EXPECT_EQ(http().Get("/user/profile", token).json["entry"]["nick_name"], "Demo Player");
    std::string justUnder =
        R"({"pad":")" + std::string(1024 * 1024 - 64, 'x') + R"(","avatar_index":2,"nick_name":"Ok"})";
    EXPECT_EQ(http().Send("POST", "/user/change_nick_name", justUnder, token).Code(), 200);
}

TEST_F(BadInputTest, TextThatLooksLikeSqlIsJustText) {
    std::string token = LoginDemo();
    std::string nick = "'; DROP TABLE users";
    ASSERT_EQ(http().Post("/user/change_nick_name", {{"avatar_index", 3}, {"nick_name", nick}}, token).Code(),
              200);
    EXPECT_EQ(http().Get("/user/profile", token).json["entry"]["nick_name"], nick);
    EXPECT_EQ(http().Post("/user/login", {{"mobile_number", "' OR 1=1 --"}, {"password", "x"}}).Code(), 400);
    EXPECT_EQ(Balance(token), 100000);
}

}  // namespace
}  // namespace devserver::test

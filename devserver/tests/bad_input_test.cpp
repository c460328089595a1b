/*
 * Sends requests a well-behaved client would not: broken JSON, fields of the wrong type, unknown
 * routes, oversized bodies, hidden characters, blank names and SQL-like text. Each test logs in as
 * the demo player, sends the bad request over HTTP and checks the reply. Most then read the
 * profile, balance, cards or ledger back, because a refusal counts only if nothing was stored. Two
 * kinds of failure stay apart: a bad field arrives as HTTP 200 with code 400 in the body, while a
 * routing or size error carries the same number in both places.
 */
#include "ServerFixture.h"

namespace devserver::test {
namespace {

class BadInputTest : public ServerFixture {};

TEST_F(BadInputTest, MalformedBodiesAreRefusedWithAMessageAndWriteNothing) {
    std::string token = LoginDemo();
    // The card's id is pasted unquoted into the body whose amount is a number, so that request is
    // complete apart from the amount's type.
    std::string card = AddCard(token);
    struct Case {
        const char* path;
        std::string body;
        const char* msg;
    };
    // Bodies are raw text, since broken JSON can't be built from a Json value. The first two don't
    // parse, the next two parse but aren't objects, and the rest are objects with a field absent
    // or of the wrong type. The twenty-digit card id is above 2^64 - 1 (about 1.8 * 10^19), so no
    // 64-bit integer can hold it; its row asks just that the message name the field.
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
        // The transport succeeded, so HTTP says 200; the refusal is the 400 in the body, which the
        // next check reads.
        EXPECT_EQ(reply.status, 200) << c.path << " " << c.body;
        EXPECT_EQ(reply.Code(), 400) << c.body;
        // A substring match, so the table needs just the part of the message that tells one
        // refusal from another.
        EXPECT_NE(reply.Msg().find(c.msg), std::string::npos) << c.body << ": " << reply.Msg();
    }
    // The demo account is expected to hold 1000.00 (100000 in hundredths) and a single ledger row;
    // a withdrawal that got through, even in part, would disturb one of them.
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
    // The 404 rows include a trailing slash and an upper-case path, since paths must match
    // exactly. The 405 rows are known paths with another method; DELETE is refused even on the
    // route that deletes a card.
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
        // The token goes along so that a refusal can't be put down to the player not being logged
        // in.
        Reply reply = http().Send(c.method, c.target, "", token);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.target;
        EXPECT_EQ(reply.Code(), c.status);
        EXPECT_FALSE(reply.Msg().empty());
    }
}

TEST_F(BadInputTest, BodiesOverOneMebibyteAreRefused) {
    std::string token = LoginDemo();
    // The x's alone fill the whole mebibyte, 1,048,576 bytes, and the JSON around them takes the
    // body over it. The JSON is well formed, so size is the reason under test.
    std::string big = R"({"nick_name":")" + std::string(1024 * 1024, 'x') + R"(","avatar_index":2})";
    Reply reply = http().Send("POST", "/user/change_nick_name", big, token);
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.Code(), 413);
    EXPECT_NE(reply.Msg().find("1 MiB"), std::string::npos);
    // The server goes on serving, and the name did not change.
    EXPECT_EQ(http().Get("/user/profile", token).json["entry"]["nick_name"], "Demo Player");
    // The text around the padding is 44 bytes and the padding is 64 short of a mebibyte, so this
    // body ends 20 bytes under the limit. The bulk sits in a field the route has no use for, which
    // keeps the nick name itself short.
    std::string justUnder =
        R"({"pad":")" + std::string(1024 * 1024 - 64, 'x') + R"(","avatar_index":2,"nick_name":"Ok"})";
    EXPECT_EQ(http().Send("POST", "/user/change_nick_name", justUnder, token).Code(), 200);
}

// Hidden characters in a name or a card would show one text and store another (a right-to-left
// override turns "Asha" into what another player reads backwards; NUL ends the text early).
TEST_F(BadInputTest, ControlAndFormatCharactersAreRefusedInEveryTextAPlayerSets) {
    std::string token = LoginDemo();
    // As the JSON the client would send.
    const std::pair<const char*, const char*> hidden[] = {
        {"NUL", R"(As\u0000ha)"},
        {"line break", R"(As\nha)"},
        {"escape", R"(As\u001bha)"},
        {"delete", R"(As\u007fha)"},
        {"next line (C1)", R"(As\u0085ha)"},
        {"soft hyphen", R"(As\u00adha)"},
        {"zero-width space", R"(As\u200bha)"},
        {"right-to-left override", R"(\u202eahsA)"},
        {"word joiner", R"(As\u2060ha)"},
        {"byte order mark", R"(\ufeffAsha)"},
        {"line separator", R"(As\u2028ha)"},
        {"tag character", R"(Asha\udb40\udc41)"},
        {"Hangul filler", R"(As\u3164ha)"},
        {"Hangul choseong filler", R"(As\u115fha)"},
        {"Hangul jungseong filler", R"(As\u1160ha)"},
        {"halfwidth Hangul filler", R"(As\uffa0ha)"},
        {"combining grapheme joiner", R"(As\u034fha)"},
        {"Mongolian variation selector", R"(As\u180bha)"},
        {"Khmer inherent vowel", R"(As\u17b4ha)"},
        {"variation selector 16", R"(Asha\ufe0f)"},
        {"variation selector 17", R"(Asha\udb40\udd00)"},
        {"unassigned default-ignorable", R"(As\ufff0ha)"},
        {"three Hangul fillers", R"(\u3164\u3164\u3164)"},
    };
    // This card and the order below are filled in completely with ordinary values, so that the one
    // field spoilt later is what gets the request refused.
    Json card{{"account_number", "123456789012"},
              {"actual_name", "Asha Rao"},
              {"address", "1 Main Road"},
              {"bank_name", "National Bank"},
              {"city", "Pune"},
              {"email", "asha@example.org"},
              {"ifsc_code", "NATB0001234"},
              {"mobile_number", "+919000000001"},
              {"province", "Maharashtra"},
              {"upi_account", "asha@upi"},
              {"verify_code", ""}};
    Json recharge{{"pay_key", "upi_express"},     {"price", 500},
                  {"pay_name", "Asha Rao"},       {"pay_mobile", "+919000000001"},
                  {"pay_email", "a@example.org"}, {"pay_upi_account", "asha@upi"}};
    struct Field {
        const char* path;
        Json body;
        const char* key;
    };
    // Every hidden text is tried in each of these fields: 23 texts in 4 fields make 92 requests.
    const Field fields[] = {
        {"/user/change_nick_name", {{"avatar_index", 2}, {"nick_name", "Asha"}}, "nick_name"},
        {"/user/edit_bank_card", card, "actual_name"},
        {"/user/edit_bank_card", card, "address"},
        {"/user/add_recharge", recharge, "pay_name"},
    };
    for (const auto& [name, text] : hidden)
        for (const auto& field : fields) {
            Json body = field.body;
            body[field.key] = Json::parse(std::string("\"") + text + "\"");
            Reply reply = http().Post(field.path, body, token);
            // The whole message is compared, so the text of three Hangul fillers must be refused
            // for its characters and not as an empty name.
            EXPECT_EQ(reply.Msg(), "Control or invisible characters are not allowed")
                << name << " in " << field.key;
        }
    // The test adds no card of its own, so an empty list shows that none of the refused card
    // requests stored one.
    EXPECT_EQ(http().Get("/user/profile", token).json["entry"]["nick_name"], "Demo Player");
    EXPECT_EQ(http().Get("/user/bank_cards", token).json["queryset"].size(), 0u);
    // Letters of every script stay welcome, and blanks around a text are trimmed as before.
    for (const char* nick : {"Conceição", "राजेश", " Asha\t"})
        EXPECT_EQ(
            http().Post("/user/change_nick_name", {{"avatar_index", 2}, {"nick_name", nick}}, token).Code(),
            200)
            << nick;
}

// Blanks are letters' neighbours, not a name: a text of nothing else is taken as empty.
TEST_F(BadInputTest, NamesOfOnlyBlanksOrFillersAreRefusedAsEmpty) {
    std::string token = LoginDemo();
    // Not all of these are white space to Unicode: the blank Braille pattern U+2800 is classed as
    // a symbol, so a check built on the white-space property alone would let it through as a name.
    const std::pair<const char*, const char*> blank[] = {
        {"ideographic spaces", R"(\u3000\u3000\u3000)"},
        {"blank Braille patterns", R"(\u2800\u2800\u2800)"},
        {"no-break space", R"(\u00a0)"},
        {"em and thin spaces", R"( \u2003\u2009 )"},
        {"narrow no-break and mathematical spaces", R"(\u202f\u205f)"},
        {"ogham space mark", R"(\u1680)"},
    };
    for (const auto& [name, text] : blank) {
        Json nick = Json::parse(std::string("\"") + text + "\"");
        // These characters are allowed in themselves, so the refusal must be the one for an empty
        // name, not the one for invisible characters.
        EXPECT_EQ(
            http().Post("/user/change_nick_name", {{"avatar_index", 2}, {"nick_name", nick}}, token).Msg(),
            "Nick name can't be empty")
            << name;
        Reply order = http().Post("/user/add_recharge",
                                  {{"pay_key", "upi_express"},
                                   {"price", 500},
                                   {"pay_name", nick},
                                   {"pay_mobile", "+919000000001"},
                                   {"pay_email", "a@example.org"},
                                   {"pay_upi_account", "asha@upi"}},
                                  token);
        // The same rule holds for the payer's name, with this form's own wording.
        EXPECT_EQ(order.Msg(), "Please enter your real name") << name;
    }
    EXPECT_EQ(http().Get("/user/profile", token).json["entry"]["nick_name"], "Demo Player");
    // Among letters they are kept as sent.
    std::string spaced = Json::parse(R"("Asha\u3000Rao\u2800")");
    ASSERT_EQ(
        http().Post("/user/change_nick_name", {{"avatar_index", 2}, {"nick_name", spaced}}, token).Code(),
        200);
    // The Braille blank is the last character and still comes back, so trimming the ends must not
    // take it off.
    EXPECT_EQ(http().Get("/user/profile", token).json["entry"]["nick_name"], spaced);
}

TEST_F(BadInputTest, TextThatLooksLikeSqlIsJustText) {
    std::string token = LoginDemo();
    // Pasted into a statement, the leading quote would close the string literal and the rest would
    // run as SQL. Bound as a value, it is a name like any other and must come back unchanged.
    std::string nick = "'; DROP TABLE users";
    ASSERT_EQ(http().Post("/user/change_nick_name", {{"avatar_index", 3}, {"nick_name", nick}}, token).Code(),
              200);
    EXPECT_EQ(http().Get("/user/profile", token).json["entry"]["nick_name"], nick);
    // Inside a WHERE clause this text would make the condition true for every row and comment out
    // what follows. As a plain value it is just a number that can't log in.
    EXPECT_EQ(http().Post("/user/login", {{"mobile_number", "' OR 1=1 --"}, {"password", "x"}}).Code(), 400);
    EXPECT_EQ(Balance(token), 100000);
}

}  // namespace
}  // namespace devserver::test

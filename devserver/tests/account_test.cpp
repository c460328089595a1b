/*
 * Checks registration, one-time codes, login, password reset and logout by sending HTTP requests
 * to a running server and comparing the JSON answers. One fixture works with the fixed code kCode;
 * the other clears that option, so codes are random and have to be read from the log. Login takes
 * two steps: a right password from an unknown device answers 403 with a device_id, and a second
 * call with that id and a code opens the session, so a 403 here stands for an accepted password.
 * Time passes through Advance, and the order of sends, tries and advances decides each outcome.
 */
#include "ServerFixture.h"
#include "accounts/Accounts.h"
#include "accounts/Secrets.h"

namespace devserver::test {
namespace {

bool IsLowerHex(const std::string& text, std::size_t size) {
    return text.size() == size && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The helpers return the whole Reply without asserting, so the same call serves for accepted and
// refused requests. Code() reads the code in the JSON body, which is not the HTTP status: refusals
// are compared by Code(), a dead token by status 401.
class AccountTest : public ServerFixture {
  protected:
    Reply SendCode(const std::string& mobile, const std::string& type) {
        return http().Post("/user/send_verify_code", {{"mobile_number", mobile}, {"verify_type", type}});
    }
    Reply RegisterWith(const std::string& mobile, const std::string& password, const std::string& code,
                       const std::string& inviteCode = "") {
        return http().Post("/user/register", {{"mobile_number", mobile},
                                              {"password", password},
                                              {"verify_code", code},
                                              {"r_code", inviteCode}});
    }
    // With code and deviceId both empty this is the first login step; the device_id of the answer
    // goes into the second call together with a code.
    Reply Login(const std::string& mobile, const std::string& password, const std::string& code,
                const std::string& deviceId) {
        return http().Post("/user/login", {{"mobile_number", mobile},
                                           {"password", password},
                                           {"is_app_login", "yes"},
                                           {"verify_code", code},
                                           {"device_id", deviceId}});
    }
};

TEST_F(AccountTest, RegistrationAnswersTheTenSessionFields) {
    std::string inviter = Register("+919000000010");
    std::string inviteCode = http().Get("/user/profile", inviter).json["entry"]["r_code"];
    ASSERT_EQ(SendCode("+919000000011", "register").Code(), 200);
    Reply reply = RegisterWith("+919000000011", "secret1", kCode, inviteCode);
    ASSERT_EQ(reply.Code(), 200) << reply.body;
    const Json& info = reply.json["user_info"];
    for (const char* key : {"token", "nick_name", "avatar_index", "balance", "is_simulation", "mobile",
                            "r_code", "father_id", "saas_id", "id"})
        EXPECT_TRUE(info.contains(key)) << key;
    EXPECT_TRUE(IsLowerHex(info["token"], 64));
    EXPECT_EQ(info["mobile"], "+919000000011");
    EXPECT_EQ(info["father_id"], UserId(inviter));
    EXPECT_EQ(AsMinor(info["balance"]), 0);
    EXPECT_EQ(Balance(info["token"]), 0);
}

// The cases share one outstanding code for +919000000021, sent once before the loop. Only one of
// them offers a non-empty wrong code, well under the five tries that void it; more such cases
// would bring the closing registration nearer to failing. +919000000022 never gets a code, and
// +919000000020 is taken before the loop.
TEST_F(AccountTest, RegistrationRefusals) {
    Register("+919000000020");
    struct Case {
        const char* name;
        std::string mobile, password, code, inviteCode;
        const char* msg;
    };
    const Case cases[] = {
        {"taken mobile", "+919000000020", "secret1", kCode, "", "already registered"},
        {"wrong code", "+919000000021", "secret1", "000000", "", "Wrong verification code"},
        {"empty code", "+919000000021", "secret1", "", "", "enter the verification code"},
        {"short password", "+919000000021", "12345", kCode, "", "6 to 32"},
        {"password ending in a line break", "+919000000021", "secret1\n", kCode, "", "invisible characters"},
        {"password with a tab", "+919000000021", "\tsecret1", kCode, "", "invisible characters"},
        {"bad mobile", "+91 900", "secret1", kCode, "", "valid mobile"},
        {"unknown invitation", "+919000000021", "secret1", kCode, "NOSUCH", "Invalid invitation code"},
        {"no code sent", "+919000000022", "secret1", kCode, "", "request a verification code first"},
    };
    ASSERT_EQ(SendCode("+919000000021", "register").Code(), 200);
    for (const auto& c : cases) {
        Reply reply = RegisterWith(c.mobile, c.password, c.code, c.inviteCode);
        EXPECT_NE(reply.Code(), 200) << c.name;
        EXPECT_NE(reply.Msg().find(c.msg), std::string::npos) << c.name << ": " << reply.Msg();
    }
    // None of the refusals used up the code.
    EXPECT_EQ(RegisterWith("+919000000021", "secret1", kCode).Code(), 200);
    EXPECT_EQ(SendCode("+919000000020", "register").Code(), 400);
}

TEST_F(AccountTest, ACodeWorksOnceExpiresAfterFiveMinutesAndDiesAfterFiveWrongTries) {
    ASSERT_EQ(SendCode("+919000000030", "register").Code(), 200);
    // The lifetime is tested at both edges: after 299 seconds the code still registers, after 300
    // it has expired.
    Advance(299);
    EXPECT_EQ(RegisterWith("+919000000030", "secret1", kCode).Code(), 200);
    EXPECT_NE(RegisterWith("+919000000031", "secret1", kCode).Code(), 200);  // no code was sent to this one

    ASSERT_EQ(SendCode("+919000000032", "register").Code(), 200);
    Advance(300);
    EXPECT_NE(RegisterWith("+919000000032", "secret1", kCode).Msg().find("expired"), std::string::npos);

    ASSERT_EQ(SendCode("+919000000033", "register").Code(), 200);
    // Four wrong tries leave the code alive with the plain message; the fifth voids it, and from
    // then on the right code is refused too.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(RegisterWith("+919000000033", "secret1", "999999").Msg(), "Wrong verification code");
    EXPECT_NE(RegisterWith("+919000000033", "secret1", "999999").Msg().find("Too many"), std::string::npos);
    EXPECT_NE(RegisterWith("+919000000033", "secret1", kCode).Code(), 200);
    // A new code, a minute after the last, starts afresh.
    Advance(kCodeResendSeconds);
    ASSERT_EQ(SendCode("+919000000033", "register").Code(), 200);
    EXPECT_EQ(RegisterWith("+919000000033", "secret1", kCode).Code(), 200);
}

// Guessing a code must not pay: a voided code cannot be replaced at once, and wrong tries count
// per mobile number across codes and across the requests that take one.
TEST_F(AccountTest, CodeGuessesAreLimitedPerMobileNumberOverTime) {
    const std::string mobile = "+919000000035";
    Register(mobile, "secret1");
    auto reset = [&](const std::string& code) {
        return http().Put("/user/reset_password",
                          {{"mobile_number", mobile}, {"password", "taken01"}, {"verify_code", code}});
    };
    // Each round uses up one code with wrong tries, and the send right after it must be refused
    // with a wait. Advancing first in the loop puts the round's own send past the resend wait of
    // the round before.
    for (int code = 0; code < 2; ++code) {
        Advance(kCodeResendSeconds);
        ASSERT_EQ(SendCode(mobile, "reset_password").Code(), 200);
        for (int i = 0; i < kCodeTries; ++i) EXPECT_NE(reset("99999" + std::to_string(i)).Code(), 200);
        Reply again = SendCode(mobile, "reset_password");
        EXPECT_NE(again.Code(), 200);
        EXPECT_NE(again.Msg().find("wait"), std::string::npos) << again.body;
    }
    Advance(kCodeResendSeconds);
    ASSERT_EQ(SendCode(mobile, "reset_password").Code(), 200);
    // The 58 minutes fit an hour counted from the first round's wrong tries: the advances since
    // then come to two waits of a minute, and 60 - 2 = 58.
    Reply locked = reset(kCode);  // even the right code, while the number is locked
    EXPECT_EQ(locked.Msg(), "Too many wrong verification codes; please try again in 58 minutes");
    // The first login step still works during the lock, as it takes no code; the second fails with
    // the same text, so reset and login share one count per number. No Advance may come between
    // them and the reset, or the minutes could differ.
    Reply first = Login(mobile, "secret1", "", "");
    EXPECT_EQ(Login(mobile, "secret1", kCode, first.json.value("device_id", "")).Msg(), locked.Msg());
    Advance(3600);
    ASSERT_EQ(SendCode(mobile, "reset_password").Code(), 200);
    EXPECT_EQ(reset(kCode).Code(), 200);
}

TEST_F(AccountTest, RepeatedWrongPasswordsLockTheNumberForAWhile) {
    const std::string mobile = "+919000000045";
    Register(mobile, "secret1");
    // All five wrong tries get the ordinary answer; the lock shows from the sixth on, even for the
    // right password, and without the device_id that an accepted password would bring.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Login(mobile, "wrong!1", "", "").Msg(), "Wrong mobile number or password");
    Reply locked = Login(mobile, "secret1", "", "");
    EXPECT_EQ(locked.Code(), 400);
    EXPECT_EQ(locked.Msg(), "Too many wrong passwords; please try again in 15 minutes");
    EXPECT_FALSE(locked.json.contains("device_id"));
    Advance(15 * 60);
    EXPECT_EQ(Login(mobile, "secret1", "", "").Code(),
              403);  // the right password again: on to the device step
    // A success starts the count afresh.
    for (int i = 0; i < 4; ++i) Login(mobile, "wrong!1", "", "");
    // Eight wrong tries are made in two fours; had the 403 in between not cleared the count, the
    // second four would pass five and the last login would be locked.
    EXPECT_EQ(Login(mobile, "secret1", "", "").Code(), 403);
    for (int i = 0; i < 4; ++i) Login(mobile, "wrong!1", "", "");
    EXPECT_EQ(Login(mobile, "secret1", "", "").Code(), 403);
}

TEST_F(AccountTest, AnUnknownDeviceIsAskedForACodeAndThenRemembered) {
    Register("+919000000040", "secret1");
    // No code is requested in this test: the first step itself makes one ready, which the second
    // step then redeems.
    Reply first = Login("+919000000040", "secret1", "", "");
    ASSERT_EQ(first.Code(), 403) << first.body;
    EXPECT_FALSE(first.Msg().empty());
    std::string deviceId = first.json["device_id"];
    EXPECT_TRUE(IsLowerHex(deviceId, 32));

    // Asking again from the same device keeps its identifier.
    EXPECT_EQ(Login("+919000000040", "secret1", "", deviceId).json["device_id"], deviceId);
    EXPECT_EQ(Login("+919000000040", "secret1", "111111", deviceId).Msg(), "Wrong verification code");
    Reply verified = Login("+919000000040", "secret1", kCode, deviceId);
    ASSERT_EQ(verified.Code(), 200) << verified.body;
    EXPECT_EQ(verified.json["device_id"], deviceId);
    EXPECT_EQ(verified.json["user_info"]["mobile"], "+919000000040");

    Reply again = Login("+919000000040", "secret1", "", deviceId);
    EXPECT_EQ(again.Code(), 200) << again.body;
    EXPECT_NE(again.json["user_info"]["token"], verified.json["user_info"]["token"]);
    // Another device, or this device for another player, is unknown.
    EXPECT_EQ(Login("+919000000040", "secret1", "", "0123456789abcdef0123456789abcdef").Code(), 403);
    Register("+919000000041", "secret1");
    EXPECT_EQ(Login("+919000000041", "secret1", "", deviceId).Code(), 403);
}

TEST_F(AccountTest, WrongCredentialsAreRefusedAlikeAndSendNoCode) {
    Register("+919000000050", "secret1");
    std::size_t logBefore = LogLines().size();
    Reply wrongPassword = Login("+919000000050", "secret2", "", "");
    Reply unknownMobile = Login("+919000000059", "secret1", "", "");
    EXPECT_EQ(wrongPassword.Code(), 400);
    EXPECT_EQ(wrongPassword.Msg(), unknownMobile.Msg());
    EXPECT_FALSE(wrongPassword.json.contains("device_id"));
    // With the fixed code nothing is printed for a code; only the two request lines were logged.
    EXPECT_EQ(LogLines().size(), logBefore + 2);
}

// The time of a refusal must not tell a registered number from an unknown one: both are hashed.
TEST_F(AccountTest, AWrongLoginHashesOnceWhetherTheNumberIsRegisteredOrNot) {
    Register("+919000000055", "secret1");
    struct Case {
        const char* name;
        const char* mobile;
        const char* password;
    };
    const Case cases[] = {
        {"registered number, wrong password", "+919000000055", "secret2"},
        {"unknown number", "+919000000056", "secret1"},
        {"unknown number, spelt otherwise", "00 91 9000000057", "secret1"},
        {"not a number at all", "nobody", "secret1"},
    };
    for (const Case& c : cases) {
        // The counter is read just before each login, so that the registration above does not
        // count; an exact 1 rules out both a skipped and a second derivation.
        std::uint64_t before = PasswordDerivations();
        EXPECT_EQ(Login(c.mobile, c.password, "", "").Msg(), "Wrong mobile number or password") << c.name;
        EXPECT_EQ(PasswordDerivations() - before, 1u) << c.name;
    }
}

// One phone is one account, however its number is spelt; and a number pasted with blanks logs in.
TEST_F(AccountTest, EverySpellingOfANumberIsThatOneNumber) {
    std::string token = Register("+919811112222", "secret1");
    std::int64_t id = UserId(token);
    // The two \xc2\xa0 are no-break spaces in UTF-8. That literal is split because a hex escape
    // takes in every hex digit that follows, so 98111 directly after it would become part of the
    // escape.
    const char* spellings[] = {
        "+919811112222",
        "919811112222",
        "00919811112222",
        "+0919811112222",
        "+00919811112222",
        "0919811112222",
        "+91 98111 12222",
        "  +91 9811 112 222 ",
        "91 98111 12222",
        "0091 98111 12222",
        "+91\xc2\xa0"
        "98111\xc2\xa0"
        "12222",
        "+ 91 98111 12222",
    };
    // Each spelling is first refused for registration, once at the code request and once at
    // registering, then taken through both login steps to the same id. The empty device id makes
    // it a new device on each turn, so a code is needed every time.
    for (const char* spelling : spellings) {
        EXPECT_EQ(SendCode(spelling, "register").Msg(), "This mobile number is already registered")
            << spelling;
        EXPECT_EQ(RegisterWith(spelling, "secret1", kCode).Msg(), "This mobile number is already registered")
            << spelling;
        Reply first = Login(spelling, "secret1", "", "");
        ASSERT_EQ(first.Code(), 403) << spelling << ": " << first.body;
        ASSERT_EQ(SendCode(spelling, "reset_password").Code(), 200) << spelling;
        Reply login = Login(spelling, "secret1", kCode, first.json.value("device_id", ""));
        ASSERT_EQ(login.Code(), 200) << spelling << ": " << login.body;
        EXPECT_EQ(login.json["user_info"]["id"], id) << spelling;
        EXPECT_EQ(login.json["user_info"]["mobile"], "+919811112222") << spelling;
        // The spellings share one number and so its codes; without this wait the next turn could
        // run into the resend limit.
        Advance(kCodeResendSeconds);
    }
    // Registered under a spelling other than the kept one, it is kept as the client would send it.
    Reply other = RegisterWith("0091 98111 13333", "secret1", kCode);
    // Being asked for a code shows that the number was read as valid and is not taken. The code is
    // then sent to one spelling and redeemed under another, so codes go by the kept form,
    // +919811113333.
    EXPECT_EQ(other.Msg(), "Please request a verification code first");
    ASSERT_EQ(SendCode("0091 98111 13333", "register").Code(), 200);
    other = RegisterWith("+91 98111 13333", "secret1", kCode);
    ASSERT_EQ(other.Code(), 200) << other.body;
    EXPECT_EQ(other.json["user_info"]["mobile"], "+919811113333");
    EXPECT_EQ(other.json["user_info"]["nick_name"], "Player3333");
    // The demonstration player, pasted.
    EXPECT_EQ(Login("+91 98765 43210", "demo1234", "", "").Code(), 403);
}

TEST_F(AccountTest, WhatIsNoMobileNumberIsRefused) {
    // Length is judged after blanks and leading zeros are gone: 5 and 16 digits are refused here,
    // 15 are accepted at the end.
    const char* refused[] = {
        "+91 987",            // five digits
        "+00000098765",       // five digits once the zeros are gone
        "+9198765432101234",  // sixteen
        "+91-98765-43210",    // dashes are no blanks
        "(+91) 9876543210",   // brackets neither
        "++919876543210",     // one plus, before the digits
        "91+9876543210",
        "+91 98765 4321O",  // a letter O
        "+",
        "",
    };
    for (const char* text : refused) {
        EXPECT_EQ(SendCode(text, "register").Msg(), "Please enter a valid mobile number") << text;
        EXPECT_THROW(CheckMobile(text), Refusal) << text;
    }
    EXPECT_EQ(CheckMobile("000 12345 6789 012345"), "+123456789012345");  // fifteen after the zeros
}

// A store made when numbers were kept as typed: the rows stay as they are and log in as before.
TEST_F(AccountTest, NumbersStoredAsTypedByAnEarlierServerStillLogIn) {
    int stored = 0;
    // Writes the row directly, since registering would change the number to its kept form. The
    // lock is held over both the insert and LastInsertId, so the id belongs to this row, and is
    // released on return, before the requests below need the store. The counter gives each row its
    // own invite code, OLD1, OLD2 and so on.
    auto storeAsTyped = [&](const std::string& mobile, const std::string& password) {
        auto lock = server->services().db.Lock();
        server->services().db.Execute(
            "INSERT INTO users(mobile, password_hash, payment_hash, nick_name, invite_code, father_id, "
            "create_timestamp) VALUES (?, ?, '', 'Old', ?, 0, 0)",
            mobile, HashPassword(password, 1000), "OLD" + std::to_string(++stored));
        return server->services().db.LastInsertId();
    };
    std::int64_t bare = storeAsTyped("919811114444", "bare001");
    std::int64_t zeros = storeAsTyped("+0919811115555", "zeros01");
    // The same phone twice, as the earlier server let it be.
    std::int64_t twiceFirst = storeAsTyped("919811116666", "first01");
    std::int64_t twiceSecond = storeAsTyped("00919811116666", "second1");
    std::int64_t twiceKept = storeAsTyped("+919811117777", "kept001");
    std::int64_t twiceBare = storeAsTyped("919811117777", "bare002");
    struct Case {
        const char* typed;
        const char* password;
        std::int64_t id;
    };
    // The expected rows follow one order: a row stored exactly as typed comes first, then the row
    // in the kept form, then the earlier of the others, so the order of the inserts matters.
    // 00919811116666 finds twiceSecond and 0919811117777 finds twiceKept, while +919811116666,
    // itself stored nowhere, finds twiceFirst.
    const Case cases[] = {
        {"919811114444", "bare001", bare},          {"+919811114444", "bare001", bare},
        {"+91 98111 14444", "bare001", bare},       {"+0919811115555", "zeros01", zeros},
        {"+919811115555", "zeros01", zeros},        {"919811116666", "first01", twiceFirst},
        {"00919811116666", "second1", twiceSecond}, {"+919811116666", "first01", twiceFirst},
        {"+919811117777", "kept001", twiceKept},    {"919811117777", "bare002", twiceBare},
        {"0919811117777", "kept001", twiceKept},
    };
    for (const Case& c : cases) {
        Reply first = Login(c.typed, c.password, "", "");
        ASSERT_EQ(first.Code(), 403) << c.typed << ": " << first.body;
        ASSERT_EQ(SendCode(c.typed, "reset_password").Code(), 200) << c.typed;
        Reply login = Login(c.typed, c.password, kCode, first.json.value("device_id", ""));
        ASSERT_EQ(login.Code(), 200) << c.typed << ": " << login.body;
        EXPECT_EQ(login.json["user_info"]["id"], c.id) << c.typed;
        Advance(kCodeResendSeconds);
    }
    for (const char* taken : {"+919811114444", "+919811115555", "+919811116666"})
        EXPECT_EQ(SendCode(taken, "register").Msg(), "This mobile number is already registered") << taken;
    // A reset reaches the old row, and its new password works under any spelling.
    ASSERT_EQ(SendCode("+91 98111 14444", "reset_password").Code(), 200);
    ASSERT_EQ(
        http()
            .Put("/user/reset_password",
                 {{"mobile_number", "+91 98111 14444"}, {"password", "bare009"}, {"verify_code", kCode}})
            .Code(),
        200);
    // 403 is the accepted password: bare009 works under the bare spelling though the reset named
    // the number with a plus and blanks.
    EXPECT_EQ(Login("919811114444", "bare009", "", "").Code(), 403);
}

TEST_F(AccountTest, PasswordResetEndsEverySessionAndOnlyTheNewPasswordWorks) {
    std::string token = Register("+919000000061", "oldpass1");
    // No code was sent to this number, yet the answer is that it is not registered, so that check
    // comes before the one on the code.
    EXPECT_EQ(http()
                  .Put("/user/reset_password",
                       {{"mobile_number", "+919000000069"}, {"password", "newpass1"}, {"verify_code", kCode}})
                  .Msg(),
              "This mobile number is not registered");
    ASSERT_EQ(SendCode("+919000000061", "reset_password").Code(), 200);
    Reply reset =
        http().Put("/user/reset_password",
                   {{"mobile_number", "+919000000061"}, {"password", "newpass1"}, {"verify_code", kCode}});
    ASSERT_EQ(reset.Code(), 200) << reset.body;
    EXPECT_EQ(http().Get("/user/get_balance", token).status, 401);
    Reply old = Login("+919000000061", "oldpass1", "", "");
    EXPECT_EQ(old.Code(), 400);
    EXPECT_EQ(Login("+919000000061", "newpass1", "", "").Code(), 403);  // right password, new device
}

// The hashes were always made of the password as sent; trimming it at login locked out whoever
// registered one with a blank at either end.
TEST_F(AccountTest, APasswordKeepsItsBlanksWhereverItIsSetOrChecked) {
    struct Case {
        const char* name;
        const char* mobile;
        const char* password;
        const char* trimmed;
        bool byReset;  // set by a password reset rather than by registering with it
    };
    const Case cases[] = {
        {"trailing blank", "+919000000081", "secret1 ", "secret1", false},
        {"leading blank", "+919000000082", " secret1", "secret1", false},
        {"blanks inside and at both ends", "+919000000083", "  sec ret1  ", "sec ret1", false},
        {"trailing blank set by a reset", "+919000000084", "newpass1 ", "newpass1", true},
    };
    // For "secret1 " the login with the blank must reach the device step and the login as
    // "secret1" must fail. If both setting and checking trimmed, the second login would pass; if
    // only one of them did, the first would fail.
    for (const Case& c : cases) {
        if (c.byReset) {
            Register(c.mobile, "oldpass1");
            ASSERT_EQ(SendCode(c.mobile, "reset_password").Code(), 200);
            ASSERT_EQ(
                http()
                    .Put("/user/reset_password",
                         {{"mobile_number", c.mobile}, {"password", c.password}, {"verify_code", kCode}})
                    .Code(),
                200)
                << c.name;
        } else {
            Register(c.mobile, c.password);
        }
        EXPECT_EQ(Login(c.mobile, c.password, "", "").Code(), 403) << c.name;  // right: on to the device
        EXPECT_EQ(Login(c.mobile, c.trimmed, "", "").Msg(), "Wrong mobile number or password") << c.name;
    }
}

TEST_F(AccountTest, LogoutRevokesOnlyThatSession) {
    std::string first = Register("+919000000070", "secret1");
    Reply login = Login("+919000000070", "secret1", "", "");
    ASSERT_EQ(SendCode("+919000000070", "reset_password").Code(), 200);
    Reply second = Login("+919000000070", "secret1", kCode, login.json["device_id"]);
    ASSERT_EQ(second.Code(), 200);
    ASSERT_EQ(http().Post("/user/logout", Json::object(), first).Code(), 200);
    EXPECT_EQ(http().Get("/user/get_balance", first).status, 401);
    // Logging out needs a live session itself, so a second logout with the same token is a 401 and
    // not a success.
    EXPECT_EQ(http().Post("/user/logout", Json::object(), first).status, 401);
    EXPECT_EQ(http().Get("/user/get_balance", second.json["user_info"]["token"]).status, 200);
}

class RandomCodeTest : public ServerFixture {
  protected:
    // Takes the place of the fixture's own SetUp, so the server is started here, with the fixed
    // code cleared before it starts. Codes are then printed to the log, where the tests pick them
    // up.
    void SetUp() override {
        StartServer([](Options& options) { options.otp.clear(); });
    }
};

TEST_F(RandomCodeTest, CodesArePrintedAndNoSecretEverIs) {
    ASSERT_EQ(
        http()
            .Post("/user/send_verify_code", {{"mobile_number", "+919000000080"}, {"verify_type", "register"}})
            .Code(),
        200);
    const std::string prefix = "one-time code for +919000000080: ";
    std::string code;
    // rfind with position 0 matches only at the start of a line. A later match overwrites an
    // earlier one, so the newest code would be kept; just one has been sent by now.
    for (const auto& line : LogLines())
        if (line.rfind(prefix, 0) == 0) code = line.substr(prefix.size());
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    Reply reply =
        http().Post("/user/register",
                    {{"mobile_number", "+919000000080"}, {"password", "Sup3rSecret"}, {"verify_code", code}});
    ASSERT_EQ(reply.Code(), 200) << reply.body;
    std::string token = reply.json["user_info"]["token"];
    http().Get("/user/profile", token);
    // Comes without a device_id, so it prints a second code, and it must run before the scan below
    // so that the login's own log lines are searched too.
    http().Post("/user/login", {{"mobile_number", "+919000000080"}, {"password", "Sup3rSecret"}});
    int codeLines = 0;
    for (const auto& line : LogLines()) {
        EXPECT_EQ(line.find("Sup3rSecret"), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        codeLines += line.find("code for") != std::string::npos;
    }
    EXPECT_EQ(codeLines, 2);  // the one sent on request and the one for the new device
}

TEST_F(RandomCodeTest, SendingAgainWithinAMinuteKeepsTheCodeAndItsTries) {
    auto send = [&] {
        return http().Post("/user/send_verify_code",
                           {{"mobile_number", "+919000000090"}, {"verify_type", "register"}});
    };
    auto codes = [&] {
        std::vector<std::string> found;
        // Each matching line ends in its six-digit code, so the list holds the codes in the order
        // they were printed and its size tells whether a send made a new one.
        for (const auto& line : LogLines())
            if (line.rfind("one-time code for +919000000090: ", 0) == 0)
                found.push_back(line.substr(line.size() - 6));
        return found;
    };
    auto registerWith = [&](const std::string& code) {
        return http().Post(
            "/user/register",
            {{"mobile_number", "+919000000090"}, {"password", "secret1"}, {"verify_code", code}});
    };
    ASSERT_EQ(send().Code(), 200);
    // The code is random, so the wrong one is chosen to differ from it; a fixed guess would now
    // and then be right.
    std::string wrong = codes()[0] == "000000" ? "111111" : "000000";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(registerWith(wrong).Msg(), "Wrong verification code");
    // At second 59 the send answers 200 but prints nothing, so the old code stays and its four
    // wrong tries still count. The next one is the fifth and voids it; a code renewed here would
    // have answered with the plain message.
    Advance(59);
    ASSERT_EQ(send().Code(), 200);
    EXPECT_EQ(codes().size(), 1u);
    EXPECT_NE(registerWith(wrong).Msg().find("Too many"),
              std::string::npos);   // the fifth try of the same code
    EXPECT_NE(send().Code(), 200);  // voided, but the minute is not over
    // 59 + 1 = 60 seconds after the first send a new code is made, and the voided one no longer
    // stands in its way.
    Advance(1);
    ASSERT_EQ(send().Code(), 200);  // a minute after the first, another
    ASSERT_EQ(codes().size(), 2u);
    EXPECT_EQ(registerWith(codes()[1]).Code(), 200);
}

}  // namespace
}  // namespace devserver::test

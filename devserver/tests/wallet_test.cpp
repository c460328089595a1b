/*
 * Takes a player's money through deposits, withdrawals, payment passwords and bank cards over
 * HTTP, and checks the balance, the ledger and the stored status after the steps. The wallet
 * fixture logs in the demonstration player and sets a payment password first, because a withdrawal
 * needs both. Amounts in requests are whole currency units, while balances are compared in
 * hundredths, so 500 becomes 50000. Operator steps go through the forms under /dev/, whose
 * redirect tells whether anything changed: "/dev/?nothing=1" means it did not.
 */
#include "ServerFixture.h"

namespace devserver::test {
namespace {

// The payment password the demonstration player sets before the tests below withdraw.
constexpr const char* kPay = "paypass1";

// The tests start from a balance of 100000, which is 1000.00, and a single ledger row. Sums and
// row counts below build on that.
class WalletTest : public ServerFixture {
  protected:
    void SetUp() override {
        // The order matters: the base class starts the server, the login needs it, and setting the
        // password needs the token.
        ServerFixture::SetUp();
        token = LoginDemo();
        SetPaymentPassword(token, kPay);
    }

    // Posts the payment page's own form, with no player token: the order number alone names the
    // deposit. The action "cancel" uses the same form.
    Reply Pay(const std::string& orderNo, const std::string& action = "pay") {
        return PostForm("/shop/form_recharge/" + action, "order_no=" + orderNo);
    }
    // The card id comes as text from AddCard and is sent as a number. The amount stays text, so
    // that malformed amounts can be sent as they are.
    Json Withdrawal(const std::string& card, const std::string& amount, const std::string& password,
                    const std::string& channel = "upi_payout", const std::string& bank = "") {
        return Json{{"withdrawal_key", channel},
                    {"bank_card_id", std::stoll(card)},
                    {"amount", amount},
                    {"password", password},
                    {"bank_code", bank}};
    }
    // The lists come newest first, so this is the latest entry. The row is returned by value
    // because the reply it is taken from ends with the statement.
    Json FirstRow(const std::string& list) {
        return http().Get("/user/" + list + "?p=1&p_size=10", token).json["queryset"][0];
    }

    std::string token;
};

TEST_F(WalletTest, ADepositPaidTwiceCreditsOnce) {
    Minor before = Balance(token);
    Reply reply = http().Post("/user/add_recharge",
                              {{"pay_key", "upi_express"},
                               {"price", 500},
                               {"pay_name", "Asha"},
                               {"pay_mobile", "+919000000001"},
                               {"pay_email", "a@example.org"},
                               {"pay_upi_account", "asha@upi"}},
                              token);
    ASSERT_EQ(reply.Code(), 200) << reply.body;
    std::string payUrl = reply.json["pay_url"];
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    ASSERT_EQ(payUrl.rfind("/shop/form_recharge?", 0), 0u) << payUrl;
    std::string orderNo = reply.json["order_no"];
    EXPECT_EQ(FirstRow("recharges")["status"], "Wait");

    // The page opens without a token, as the browser arrives there through the returned address.
    Reply page = http().Get(payUrl);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.contentType.find("text/html"), std::string::npos);
    EXPECT_NE(page.body.find("500.00"), std::string::npos);
    EXPECT_NE(page.body.find(">Pay<"), std::string::npos);
    EXPECT_NE(page.body.find(">Cancel<"), std::string::npos);

    EXPECT_NE(Pay(orderNo).body.find("successful"), std::string::npos);
    // Paying again is answered normally but must not credit again; the balance below proves it.
    EXPECT_EQ(Pay(orderNo).status, 200);
    EXPECT_NE(Pay(orderNo, "cancel").body.find("no longer waiting"), std::string::npos);
    Json recharge = FirstRow("recharges");
    ASSERT_EQ(http().Get("/user/recharges?p=1&p_size=10", token).json["queryset"].size(), 1u);
    // The operator's way of settling a deposit meets the same rule as the page: the order is
    // already paid, so nothing happens.
    EXPECT_EQ(Operate("recharges/pay", recharge["id"]).location, "/dev/?nothing=1");

    // Two payments, one cancellation and one operator step leave a single credit of 500.00, or
    // 50000.
    EXPECT_EQ(Balance(token), before + 50000);
    EXPECT_EQ(recharge["status"], "Success");
    EXPECT_EQ(AsMinor(recharge["price"]), 50000);
    Json last = FirstRow("transactions");
    EXPECT_EQ(last["type"], "RE");
    EXPECT_EQ(AsMinor(last["change_balance"]), 50000);
    // The opening row and the one RE row; a second credit would show up here as a third.
    EXPECT_EQ(Ledger(token).size(), 2u);
    EXPECT_EQ(http().Get(payUrl).body.find(">Pay<"), std::string::npos);  // a settled order offers no button
}

TEST_F(WalletTest, ACancelledDepositCannotBePaid) {
    // With pay set to false the order stays waiting, which is the state from which it can be
    // cancelled.
    std::string orderNo = Deposit(token, 200, /*pay=*/false);
    Minor before = Balance(token);
    EXPECT_NE(Pay(orderNo, "cancel").body.find("cancelled"), std::string::npos);
    // The reply is not checked here. What counts is that the balance and the Cancel status stay as
    // they are.
    Pay(orderNo);
    EXPECT_EQ(Balance(token), before);
    EXPECT_EQ(FirstRow("recharges")["status"], "Cancel");
    EXPECT_EQ(Pay("nosuchorder").status, 404);
}

TEST_F(WalletTest, DepositRefusals) {
    Json good{{"pay_key", "upi_express"}, {"price", 500},     {"pay_name", "Asha"},
              {"pay_mobile", "1"},        {"pay_email", "e"}, {"pay_upi_account", "u"}};
    struct Case {
        const char* key;
        Json value;
        const char* msg;
    };
    // Each case spoils one field of an otherwise good request, so the message must come from that
    // field's check. 99 and 50001 lie just outside the limits, and 100.5 is inside them but not
    // whole.
    const Case cases[] = {
        {"pay_key", "nosuch", "Unknown payment channel"},
        {"price", 99, "between 100.00 and 50000.00"},
        {"price", 50001, "between"},
        {"price", -5, "between"},
        {"price", "abc", "whole number"},
        {"price", 100.5, "whole number"},
        {"pay_name", " ", "real name"},
        {"pay_email", "", "Email"},
        {"pay_upi_account", 5, "must be text"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one bad value does not carry over into the next.
        Json body = good;
        body[c.key] = c.value;
        Reply reply = http().Post("/user/add_recharge", body, token);
        EXPECT_EQ(reply.Code(), 400) << c.key;
        EXPECT_NE(reply.Msg().find(c.msg), std::string::npos) << c.key << ": " << reply.Msg();
    }
    // A refused request must not leave a waiting order behind either.
    EXPECT_EQ(http().Get("/user/recharges?p=1", token).json["page"]["count"], 0);
}

TEST_F(WalletTest, RefusedWithdrawalsChangeNothing) {
    std::string card = AddCard(token);
    // A valid card of another player: the id exists, so only the ownership check can refuse it.
    std::string otherCard = AddCard(Register("+919000000100"));
    struct Case {
        const char* name;
        Json body;
        const char* msg;
    };
    // Limits are tried one hundredth away: 1000.01 against a balance of 1000.00, and 99.99 against
    // the minimum of 100.00. The wrong passwords here stay below the five that would lock
    // withdrawals and hide the later messages. The bank channel needs a bank code, and a missing
    // one and an unknown one get the same answer.
    const Case cases[] = {
        {"above the balance", Withdrawal(card, "1000.01", kPay), "Insufficient balance"},
        {"wrong password", Withdrawal(card, "200", "wrong-pass"), "Wrong payment password"},
        {"empty password", Withdrawal(card, "200", ""), "payment password"},
        {"below the minimum", Withdrawal(card, "99.99", kPay), "minimum withdrawal is 100.00"},
        {"not a number", Withdrawal(card, "12a", kPay), "valid amount"},
        {"zero", Withdrawal(card, "0", kPay), "valid amount"},
        {"three decimals", Withdrawal(card, "100.001", kPay), "valid amount"},
        {"unknown channel", Withdrawal(card, "200", kPay, "nosuch"), "Unknown withdrawal channel"},
        {"bank not chosen", Withdrawal(card, "200", kPay, "bank_transfer"), "choose a bank"},
        {"unknown bank", Withdrawal(card, "200", kPay, "bank_transfer", "XXXX"), "choose a bank"},
        {"someone else's card", Withdrawal(otherCard, "200", kPay), "bank card"},
    };
    for (const auto& c : cases) {
        Reply reply = http().Post("/user/add_withdrawal", c.body, token);
        EXPECT_EQ(reply.Code(), 400) << c.name;
        EXPECT_NE(reply.Msg().find(c.msg), std::string::npos) << c.name << ": " << reply.Msg();
    }
    EXPECT_EQ(Balance(token), 100000);
    // Just the opening row is left: a refusal must not book an amount and then take it back.
    EXPECT_EQ(Ledger(token).size(), 1u);
    EXPECT_EQ(http().Get("/user/withdrawals?p=1", token).json["page"]["count"], 0);
}

TEST_F(WalletTest, AWithdrawalIsHeldAtOnceAndARejectionRefundsIt) {
    std::string card = AddCard(token);
    Reply reply = http().Post("/user/add_withdrawal", Withdrawal(card, "999", kPay), token);
    ASSERT_EQ(reply.Code(), 200) << reply.body;
    // The full 999.00 leaves the balance on request, before an operator has decided: 100000 -
    // 99900 = 100. The same money cannot be asked for twice.
    EXPECT_EQ(Balance(token), 100);
    Json row = FirstRow("withdrawals");
    EXPECT_EQ(AsMinor(row["price"]), 99900);
    // The fee comes out of the amount paid, not on top of it: 99900 - 96900 = 3000, which is
    // 30.00.
    EXPECT_EQ(AsMinor(row["actual_price"]), 96900);  // the flat fee below 1000
    EXPECT_EQ(row["status"], "Wait");
    EXPECT_EQ(FirstRow("transactions")["type"], "WD");

    std::int64_t id = row["id"];
    EXPECT_NE(http().Send("GET", "/dev/", "", "", {{"Cookie", OperatorCookie()}}).body.find("999.00"),
              std::string::npos);
    EXPECT_EQ(Operate("withdrawals/reject", id).location, "/dev/");
    EXPECT_EQ(Operate("withdrawals/reject", id).location, "/dev/?nothing=1");  // refunded once only
    // The refund is the whole 99900 that was held, fee included, so the balance is back at 100000.
    EXPECT_EQ(Balance(token), 100000);
    EXPECT_EQ(FirstRow("withdrawals")["status"], "Reject");
    EXPECT_EQ(FirstRow("transactions")["type"], "WDR");
    // The hold and its refund remain as two rows that cancel out. The balance has to equal the sum
    // of the rows after any such pair.
    EXPECT_EQ(LedgerSum(token), Balance(token));
}

TEST_F(WalletTest, ApprovalThenPayoutAndABankChannel) {
    std::string card = AddCard(token);
    ASSERT_EQ(
        http()
            .Post("/user/add_withdrawal", Withdrawal(card, "1000", kPay, "bank_transfer", "CITB"), token)
            .Code(),
        200);
    Json row = FirstRow("withdrawals");
    // 2 % of 100000 is 2000, which leaves 98000. Exactly 1000.00 already falls under the
    // percentage, not the flat fee.
    EXPECT_EQ(AsMinor(row["actual_price"]), 98000);  // 2 % from 1000 on
    std::int64_t id = row["id"];
    EXPECT_EQ(Operate("withdrawals/payout", id).location, "/dev/?nothing=1");  // not approved yet
    EXPECT_EQ(Operate("withdrawals/approve", id).location, "/dev/");
    // Approval and payout are two states: an approved withdrawal reads Success while its payout
    // still waits.
    EXPECT_EQ(FirstRow("withdrawals")["status"], "Success");
    EXPECT_EQ(FirstRow("withdrawals")["payout_status"], "Wait");
    EXPECT_EQ(Operate("withdrawals/payout", id).location, "/dev/");
    EXPECT_EQ(FirstRow("withdrawals")["payout_status"], "Success");
    EXPECT_EQ(Operate("withdrawals/reject", id).location, "/dev/?nothing=1");  // paid out is final
    // Neither approval nor payout books anything more; the 1000.00 left the balance when the
    // request was made.
    EXPECT_EQ(Balance(token), 0);
    // An id that matches no withdrawal changes nothing and redirects as usual, while 0 is refused
    // as a bad request.
    EXPECT_EQ(Operate("withdrawals/approve", 999).location, "/dev/?nothing=1");
    EXPECT_EQ(Operate("withdrawals/approve", 0).status, 400);
}

TEST_F(WalletTest, OperatorFormsFromAnotherSiteAreRefused) {
    std::string card = AddCard(token);
    ASSERT_EQ(http().Post("/user/add_withdrawal", Withdrawal(card, "500", kPay), token).Code(), 200);
    std::int64_t id = FirstRow("withdrawals")["id"];
    std::string port = std::to_string(server->HttpPort());
    // The key's cookie is there: only where the form comes from is wrong. "null" is what a sandboxed
    // cross-site form sends.
    const std::string origins[] = {"http://evil.test",
                                   "null",
                                   "",
                                   "http://127.0.0.1:1",
                                   "https://127.0.0.1:" + port,
                                   "http://127.0.0.1:" + port + ".evil.test"};
    for (const std::string& origin : origins) {
        std::vector<std::pair<std::string, std::string>> headers{
            {"Content-Type", "application/x-www-form-urlencoded"}, {"Cookie", OperatorCookie()}};
        // The empty entry stands for a form sent with no Origin header at all, which is refused as
        // well.
        if (!origin.empty()) headers.emplace_back("Origin", origin);
        Reply reply =
            http().Send("POST", "/dev/withdrawals/approve", "id=" + std::to_string(id), "", headers);
        EXPECT_EQ(reply.status, 403) << origin;
    }
    // Checked before the accepted origins are tried, because those do approve the withdrawal.
    EXPECT_EQ(FirstRow("withdrawals")["status"], "Wait");
    // The other names of the local machine are accepted when the port is the server's. The second
    // round finds the withdrawal already approved and still gets the redirect, so 303 alone does
    // not prove a change.
    for (std::string host : {"localhost", "[::1]"}) {
        Reply reply = http().Send("POST", "/dev/withdrawals/approve", "id=" + std::to_string(id), "",
                                  {{"Content-Type", "application/x-www-form-urlencoded"},
                                   {"Cookie", OperatorCookie()},
                                   {"Origin", "http://" + host + ":" + port}});
        EXPECT_EQ(reply.status, 303) << host;
    }
    EXPECT_EQ(FirstRow("withdrawals")["status"], "Success");
}

// A new account has a login password but no payment password, and the one must not stand in for
// the other.
TEST_F(WalletTest, APlayerHasNoPaymentPasswordUntilSettingOne) {
    std::string player = Register("+919000000110", "login12");
    // 300.00 covers the withdrawal of 200, so the refusals below cannot come from the balance.
    Deposit(player, 300);
    std::string card = AddCard(player);
    // Asks the server anew on each call, so that it can be compared before and after the password
    // is set.
    auto needsReset = [&] {
        return http().Get("/user/channels?type=withdrawal", player).json["payment_pwd_needs_reset"];
    };
    EXPECT_EQ(needsReset(), true);
    EXPECT_EQ(http().Post("/user/add_withdrawal", Withdrawal(card, "200", "login12"), player).Msg(),
              "Please set a payment password first");
    SetPaymentPassword(player, "paypass7");
    // Once a password is set the refusal changes too: the login password is now reported as wrong
    // rather than as missing.
    EXPECT_EQ(needsReset(), false);
    EXPECT_EQ(http().Post("/user/add_withdrawal", Withdrawal(card, "200", "login12"), player).Msg(),
              "Wrong payment password");
    EXPECT_EQ(http().Post("/user/add_withdrawal", Withdrawal(card, "200", "paypass7"), player).Code(), 200);
}

TEST_F(WalletTest, ThePaymentPasswordCanBeResetWithACode) {
    std::string card = AddCard(token);
    ASSERT_EQ(http().Post("/user/send_reset_payment_pwd_verify_code", Json::object(), token).Code(), 200);
    // The code is right but the new password is refused. Neither this attempt nor the wrong code
    // after it uses up the code, which is accepted in the third request.
    EXPECT_NE(http().Post("/user/reset_payment_pwd", {{"otp", kCode}, {"paymentPwd", "123"}}, token).Code(),
              200);
    EXPECT_EQ(
        http().Post("/user/reset_payment_pwd", {{"otp", "000000"}, {"paymentPwd", "paypass9"}}, token).Msg(),
        "Wrong verification code");
    ASSERT_EQ(
        http().Post("/user/reset_payment_pwd", {{"otp", kCode}, {"paymentPwd", "paypass9"}}, token).Code(),
        200);
    // The reset replaces the old password at once; it does not remain valid beside the new one.
    EXPECT_EQ(http().Post("/user/add_withdrawal", Withdrawal(card, "200", kPay), token).Code(), 400);
    EXPECT_EQ(http().Post("/user/add_withdrawal", Withdrawal(card, "200", "paypass9"), token).Code(), 200);
    EXPECT_FALSE(
        http().Get("/user/channels?type=withdrawal", token).json["payment_pwd_needs_reset"].get<bool>());
}

TEST_F(WalletTest, RepeatedWrongPaymentPasswordsLockWithdrawalsForAWhile) {
    std::string card = AddCard(token);
    auto withdraw = [&](const char* password) {
        return http().Post("/user/add_withdrawal", Withdrawal(card, "200", password), token);
    };
    // Five wrong passwords are still answered as wrong; the sixth attempt is the first to meet the
    // lock.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(withdraw("wrong-pass").Msg(), "Wrong payment password");
    const std::string locked = "Too many wrong payment passwords; please try again in 15 minutes";
    // Even the right password is refused during the lock, so its answer gives no hint that it was
    // right.
    EXPECT_EQ(withdraw(kPay).Msg(), locked);
    // After 10 of the 15 minutes the message must name the 5 that remain. The attempt in between
    // has not started the lock anew.
    Advance(10 * 60);
    EXPECT_EQ(withdraw(kPay).Msg(), "Too many wrong payment passwords; please try again in 5 minutes");
    // The login password is a lock of its own.
    EXPECT_EQ(
        http().Post("/user/login", {{"mobile_number", "+919876543210"}, {"password", "demo1234"}}).Code(),
        403);
    EXPECT_EQ(Balance(token), 100000);
    // 10 and 5 minutes make up the full 15, and at that point the right password works again.
    Advance(5 * 60);
    EXPECT_EQ(withdraw(kPay).Code(), 200);
    // A right one starts the count afresh.
    for (int i = 0; i < 4; ++i) withdraw("wrong-pass");
    // Four wrong ones stay below the limit of five, so the right one still goes through.
    EXPECT_EQ(withdraw(kPay).Code(), 200);
    EXPECT_EQ(withdraw("wrong-pass").Msg(), "Wrong payment password");
}

TEST_F(WalletTest, APaymentPasswordKeepsItsBlanks) {
    std::string card = AddCard(token);
    // Blanks at either end belong to the password. Trimming it when it is set or when it is
    // checked would make one of the three shortened forms pass. Three wrong attempts are also few
    // enough not to lock the last request.
    SetPaymentPassword(token, " paypass2 ");
    for (const char* trimmed : {"paypass2", " paypass2", "paypass2 "})
        EXPECT_EQ(http().Post("/user/add_withdrawal", Withdrawal(card, "200", trimmed), token).Msg(),
                  "Wrong payment password")
            << trimmed;
    EXPECT_EQ(http().Post("/user/add_withdrawal", Withdrawal(card, "200", " paypass2 "), token).Code(), 200);
}

// A card in the Brazilian form: ifsc_code holds the text "None" and upi_account packs seven parts
// separated by semicolons. The second part is the document type, the fourth the account type, the
// fifth the PIX key type and the sixth the key itself.
Json BrazilianCard(const std::string& packed) {
    return Json{{"account_number", "0012345"},
                {"actual_name", "Ana Souza"},
                {"address", "Rua 1"},
                {"bank_name", "Banco Um"},
                {"city", "Recife"},
                {"email", "ana@example.org"},
                {"ifsc_code", "None"},
                {"mobile_number", "+5581900000000"},
                {"province", "PE"},
                {"upi_account", packed}};
}

TEST_F(WalletTest, BankCardsInBothMarketForms) {
    std::string indian = AddCard(token);
    Reply brazilian =
        http().Post("/user/edit_bank_card",
                    BrazilianCard("0001;CPFJ;12345678;CHECKING;EMAIL;ana@example.org;12345678900"), token);
    ASSERT_EQ(brazilian.Code(), 200) << brazilian.body;

    // Each entry breaks one rule of the packed form: the number of parts, one of the three type
    // names, or a key that must not be empty.
    const std::pair<const char*, const char*> badPacked[] = {
        {"six parts", "0001;CPF;123;SAVING;EVP;key"},       {"document type", "0001;RG;123;SAVING;EVP;key;1"},
        {"account type", "0001;CPF;123;CURRENT;EVP;key;1"}, {"PIX type", "0001;CPF;123;SAVING;IBAN;key;1"},
        {"empty PIX key", "0001;CPF;123;SAVING;EVP;;1"},
    };
    for (const auto& [name, packed] : badPacked)
        EXPECT_EQ(http().Post("/user/edit_bank_card", BrazilianCard(packed), token).Code(), 400) << name;
    Json badIfsc = BrazilianCard("x");
    // An IFSC is four letters, a zero and six more characters. This one has a 1 in fifth place,
    // and the plain UPI account makes it a card of the Indian form.
    badIfsc["ifsc_code"] = "NATB1234567";
    badIfsc["upi_account"] = "asha@upi";
    EXPECT_NE(http().Post("/user/edit_bank_card", badIfsc, token).Msg().find("IFSC"), std::string::npos);

    Json cards = http().Get("/user/bank_cards", token).json;
    // The two good cards and nothing else: the refused ones were not stored. The newer card comes
    // second here, unlike in the money lists.
    ASSERT_EQ(cards["queryset"].size(), 2u);
    EXPECT_FALSE(cards["otp_required"].get<bool>());
    // The packed text comes back exactly as it was sent, so a client can take it apart again.
    EXPECT_EQ(cards["queryset"][1]["upi_account"],
              "0001;CPFJ;12345678;CHECKING;EMAIL;ana@example.org;12345678900");

    // Editing sends the id as text; another player cannot edit or delete the card.
    Json edit = BrazilianCard("0002;CPF;1;SAVING;PHONE;+5581;2");
    edit["id"] = std::to_string(brazilian.json["id"].get<std::int64_t>());
    std::string stranger = Register("+919000000110");
    EXPECT_EQ(http().Post("/user/edit_bank_card", edit, stranger).Msg(), "There is no such bank card");
    // The stranger's attempt must leave the card in place, which the owner's successful deletion
    // further down confirms.
    EXPECT_EQ(http().Put("/user/delete_bank_card", {{"id", indian}}, stranger).Code(), 400);
    ASSERT_EQ(http().Post("/user/edit_bank_card", edit, token).Code(), 200);
    ASSERT_EQ(http().Put("/user/delete_bank_card", {{"id", indian}}, token).Code(), 200);
    // The card is gone after the first deletion, so repeating it is an error and not a silent
    // success.
    EXPECT_EQ(http().Put("/user/delete_bank_card", {{"id", indian}}, token).Code(), 400);
    cards = http().Get("/user/bank_cards", token).json;
    // One card is left because the edit with an id changed the existing card instead of adding
    // another.
    ASSERT_EQ(cards["queryset"].size(), 1u);
    EXPECT_EQ(cards["queryset"][0]["account_number"], "0012345");
    EXPECT_EQ(cards["queryset"][0]["upi_account"], "0002;CPF;1;SAVING;PHONE;+5581;2");
}

// Needs a fixture of its own because the code for card edits is switched on by a server option,
// which has to be set before the server starts.
class CardCodeTest : public ServerFixture {
  protected:
    void SetUp() override {
        StartServer([](Options& options) { options.cardOtp = true; });
    }
};

TEST_F(CardCodeTest, CardEditsNeedACodeWhenTheServerAsksForOne) {
    std::string token = LoginDemo();
    // The card list tells the client in advance that it must ask for a code; in the wallet tests
    // the same field is false.
    EXPECT_TRUE(http().Get("/user/bank_cards", token).json["otp_required"].get<bool>());
    Json card = BrazilianCard("0001;CPF;1;SAVING;EVP;key;1");
    EXPECT_NE(http().Post("/user/edit_bank_card", card, token).Code(), 200);
    // The code is requested for the purpose edit_bankcard and for the number of the player who is
    // logged in.
    ASSERT_EQ(http()
                  .Post("/user/send_verify_code",
                        {{"mobile_number", "+919876543210"}, {"verify_type", "edit_bankcard"}}, token)
                  .Code(),
              200);
    card["verify_code"] = kCode;
    EXPECT_EQ(http().Post("/user/edit_bank_card", card, token).Code(), 200);
    EXPECT_NE(http().Post("/user/edit_bank_card", card, token).Code(), 200);  // used up
}

}  // namespace
}  // namespace devserver::test

// The wallet against the development server: a deposit paid on the server's payment page shows
// up in the balance and the recharge records; the first payment password, a new card, a withdrawal
// to it, the amount held and the withdrawal record; and a player the server was started with from
// the sample fixtures, with its balance, card and pending withdrawal.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "DevServerTest.h"
#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "kit/ScreenTest.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkThread.h"
#include "wallet/WalletBehaviours.h"

namespace {

// DevServerTest is given this code at start-up, and the tests hand the same one back as
// verify_code when registering and as the one-time code for the payment password, so all these
// uses must stay on one constant.
constexpr const char* kCode = "246810";
constexpr const char* kMobile = "+919812300077";
constexpr const char* kPassword = "secret12";
constexpr const char* kPaymentPassword = "paysafe9";

// A free function, because both fixtures call it in their initialiser lists, before the base
// object exists.
ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWalletBehaviours(registry);
    return registry;
}

class WalletEndToEnd : public e2e::DevServerTest {
  protected:
    WalletEndToEnd() : DevServerTest(Registry(), kCode) { Net::SetLanguage("English"); }

    // Polls until the whole text matches and returns false if it never does. The Find comes first
    // because the result of driver.Get is dereferenced unchecked, and the element may not exist
    // yet while a scene or a table row is being built.
    bool TextIs(const std::string& name, const std::string& text) {
        return RunUntil([&] {
            ui::Element* e = screen.Find(name);
            return e && screen.driver.Get(name)->text == text;
        });
    }
    // Waits for an exact count, so a list that is still empty or only partly filled does not pass.
    // The name must belong to an element that carries a Dropdown, since the component is
    // dereferenced unchecked.
    bool HasOptions(const std::string& dropdown, size_t count) {
        return RunUntil([&] {
            ui::Element* e = screen.Find(dropdown);
            return e && e->Get<ui::Dropdown>()->options.size() == count;
        });
    }
    // A REST call outside any screen, as the test's own set-up.
    MessageDict Call(const std::string& path, const MessageDict& body) {
        std::optional<MessageDict> reply;
        Net::Post(path, body, false).Then(nullptr, [&](const Net::HttpResponse& r) {
            reply = Net::DecryptRespBodyIfNeeded(r.body);
        });
        // The result of the wait is dropped: when no reply comes in time, the caller gets an empty
        // object in place of an answer.
        RunUntil([&] { return reply.has_value(); });
        return reply.value_or(MessageDict::object());
    }
    // What a browser does with the payment page: the test plays the player there.
    core::HttpOutcome Browse(const std::string& method, const std::string& url,
                             const std::string& form = "") {
        // Unlike Call, this blocks on a future instead of pumping RunUntil, so the callback has to
        // be run by another thread than the test's. If nothing arrives within 15 seconds the
        // caller gets a default outcome, which the tests catch by asserting status 200.
        core::HttpRequest request;
        request.method = method;
        request.url = url;
        request.body = form;
        if (!form.empty()) request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        // A browser names the page a form was posted from; the server takes forms from its own pages only.
        if (method == "POST") request.headers.emplace_back("Origin", Net::MBasePath);
        std::promise<core::HttpOutcome> done;
        auto outcome = done.get_future();
        http->Send(request, [&done](core::HttpOutcome o) { done.set_value(std::move(o)); });
        if (outcome.wait_for(std::chrono::seconds(15)) != std::future_status::ready) return {};
        return outcome.get();
    }
    // The code has to be requested before the registration that quotes it. A failed ASSERT only
    // returns from this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as
    // well.
    void Register() {
        MessageDict code{{"mobile_number", kMobile}, {"verify_type", "register"}};
        ASSERT_EQ(md::Int(Call("/user/send_verify_code", code), "code"), 200) << Failure();
        MessageDict reply = Call(
            "/user/register",
            {{"mobile_number", kMobile}, {"password", kPassword}, {"verify_code", kCode}, {"r_code", ""}});
        ASSERT_EQ(md::Int(reply, "code"), 200) << reply.dump() << Failure();
        // Registering creates the player on the server only; caching the returned user_info is
        // what lets PlayerCall and the wallet screen act as that player.
        Utils::CacheUserInfo(md::Object(reply, "user_info"));
    }
    // With the session Register stored.
    MessageDict PlayerCall(const std::string& path, const MessageDict& body) {
        std::optional<MessageDict> reply;
        Net::Post(path, body, true).Then(nullptr, [&](const Net::HttpResponse& r) {
            reply = Net::DecryptRespBodyIfNeeded(r.body);
        });
        RunUntil([&] { return reply.has_value(); });
        return reply.value_or(MessageDict::object());
    }
    // Counts repeats of the same message, which a search for its text could not tell apart.
    size_t ToastCount(const std::string& text) {
        size_t n = 0;
        for (auto& t : screen.driver.Toasts()) n += t == text;
        return n;
    }
};

// The label is compared whole, rich-text tags and rupee sign included, so a change of colour or
// size on the screen must be made here too.
std::string Balance(const std::string& amount) {
    return "Balance: <color=#F9A825><size=26>₹ " + amount + "</size></color>";
}

// One story in which each part needs the state left by the one before. The balance goes from 0 to
// 500 with the deposit and to 300 with the withdrawal of 200.
TEST_F(WalletEndToEnd, DepositThroughThePaymentPageThenWithdrawToANewCard) {
    ASSERT_NO_FATAL_FAILURE(Register());
    screen.Load("Scenes/Wallet");
    // Only the start of the text is compared, which leaves the number of pages open.
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf("pageInfoText").rfind("Page 1 of ", 0) == 0; }))
        << Failure();
    ASSERT_TRUE(TextIs("balanceValueText", Balance("0"))) << Failure();

    // The deposit: the channel's first amount, paid on the page the browser gets.
    screen.Tap("rechargeButton");
    ASSERT_TRUE(HasOptions("channelDropdown", 2)) << Failure();
    ASSERT_TRUE(Idle());
    screen.Type("nameInput", "Asha Rao");
    screen.Type("phoneInput", "9876543210");
    screen.Type("emailInput", "asha@example.org");
    screen.Type("upiAccountInput", "asha@upi");
    // The label is checked before the tap because every later sum rests on a deposit of 500.
    ASSERT_EQ(screen.TextOf("amountContent/#2"), "500");
    screen.Tap("amountContent/#2");
    // The test platform records the address in its opened list, and the test then fetches the page
    // itself through Browse.
    ASSERT_TRUE(RunUntil([&] { return !screen.platform.opened.empty(); })) << Failure();
    const std::string page = screen.platform.opened.front();
    // Besides proving that the page is the server's own, this guarantees that order_no= is present
    // for the cut made below.
    ASSERT_EQ(page.rfind(Net::MBasePath + "/shop/form_recharge?order_no=", 0), 0u) << page;
    EXPECT_TRUE(screen.IsActive("noticePanel"));

    core::HttpOutcome shown = Browse("GET", page);
    ASSERT_EQ(shown.status, 200) << shown.error;
    EXPECT_NE(shown.body.find("500"), std::string::npos) << shown.body;
    // The marker is nine characters long, and everything after it is taken: "?order_no=AB12" would
    // give "AB12". This holds as long as order_no is the last parameter of the address.
    std::string orderNo = page.substr(page.find("order_no=") + 9);
    core::HttpOutcome paid =
        Browse("POST", Net::MBasePath + "/shop/form_recharge/pay", "order_no=" + orderNo);
    ASSERT_EQ(paid.status, 200) << paid.error;
    EXPECT_NE(paid.body.find("Payment successful"), std::string::npos) << paid.body;

    screen.Tap("completedPaymentButton");
    // Button 0 lists the deposits, 1 the withdrawals and 2 the balance changes.
    screen.Tap("recordCategoryButtons[0]");
    ASSERT_TRUE(TextIs("balanceValueText", Balance("500"))) << Failure();
    ASSERT_TRUE(TextIs("tableContent/#0/text1", "500")) << Failure();
    // The status only has to have left "Wait"; its exact wording is not fixed here.
    EXPECT_NE(screen.TextOf("tableContent/#0/text2"), "Wait");
    EXPECT_FALSE(screen.TextOf("tableContent/#0/text3").empty());

    // A card, then a withdrawal to it.
    screen.Tap("withdrawButton");
    ASSERT_TRUE(Toasted("No bank card, please add a bank card first")) << Failure();
    ASSERT_TRUE(HasOptions("payoutDropdown", 2)) << Failure();
    // A new player has no payment password: the dialog asks for one first.
    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("resetPaymentPasswordPanel"); })) << Failure();
    screen.Tap("resetPaymentPwdSendOtpButton");
    ASSERT_TRUE(Toasted("Validation code is send")) << Failure();
    screen.Type("resetPaymentPwdOtpInput", kCode);
    screen.Type("resetPaymentPwdNewPasswordInput", kPaymentPassword);
    screen.Tap("resetPaymentPwdSubmitButton");
    ASSERT_TRUE(Toasted("Payment password reset successfully")) << Failure();
    EXPECT_FALSE(screen.IsActive("resetPaymentPasswordPanel"));
    // The button may still be disabled just after the password is set, so the tap waits until it
    // is interactable.
    ASSERT_TRUE(RunUntil([&] { return screen.Must("addCardButton").Get<ui::Button>()->interactable; }));
    screen.Tap("addCardButton");
    const std::vector<std::pair<std::string, std::string>> card{
        {"nameInput", "Asha Rao"},       {"ifscInput", "SBIN0001234"}, {"bankNameInput", "State Bank"},
        {"cardNumberInput", "12345678"}, {"stateInput", "Karnataka"},  {"cityInput", "Mysuru"},
        {"addressInput", "2 Palace Rd"}, {"phoneInput", "9876543210"}, {"emailInput", "asha@example.org"},
        {"upiInput", "asha@upi"}};
    // The deposit form used some of the same names, such as nameInput and phoneInput; the panel's
    // prefix makes sure the card's own fields are filled.
    for (auto& [field, value] : card) screen.Type("editCardPanel/" + field, value);
    screen.Tap("editCardPanel/editCardSubmitButton");
    ASSERT_TRUE(Toasted("The bank card has been added successfully")) << Failure();
    ASSERT_TRUE(HasOptions("cardDropdown", 1)) << Failure();
    EXPECT_EQ(screen.driver.Get("cardDropdown")->options->front(), "Asha Rao 12345678");

    screen.Type("amountInput", "200");
    // The fee line follows the typed amount before anything is submitted: 200 less 30 leaves 170.
    EXPECT_EQ(screen.TextOf("feeInfoText"), "Fee: ₹ 30, actual amount received: ₹ 170");
    screen.Type("passwordInput", kPaymentPassword);
    screen.Tap("submitButton");
    ASSERT_TRUE(Toasted("Your withdrawal application has been submitted successfully")) << Failure();
    EXPECT_EQ(screen.Find("payoutDropdown"), nullptr) << "the withdrawal dialog closes";
    // The full 200 leaves the balance, not the 170 paid out, since the fee is part of the amount
    // asked for: 500 - 200 = 300.
    ASSERT_TRUE(TextIs("balanceValueText", Balance("300"))) << Failure();

    screen.Tap("recordCategoryButtons[1]");
    ASSERT_TRUE(TextIs("tableContent/#0/text1", "200 ac:170")) << Failure();
    EXPECT_EQ(screen.TextOf("tableContent/#0/text2"), "Waiting for review");

    screen.Tap("recordCategoryButtons[2]");
    // The newest change comes first, so the withdrawal is row 0 and the deposit row 1; together,
    // +500 and -200 make the 300 shown above.
    ASSERT_TRUE(TextIs("tableContent/#0/text2", "Withdrawal")) << Failure();
    EXPECT_EQ(screen.TextOf("tableContent/#0/text1"), "-200");
    EXPECT_EQ(screen.TextOf("tableContent/#1/text1"), "+500");
}

// Password and card are set up over REST, because only the refusals are under test. With both in
// place the withdrawal dialog can be filled in straight away.
TEST_F(WalletEndToEnd, WrongPaymentPasswordsAreToldAndThenTheLockOutWithItsWait) {
    ASSERT_NO_FATAL_FAILURE(Register());
    PlayerCall("/user/send_reset_payment_pwd_verify_code", MessageDict::object());
    ASSERT_EQ(
        md::Int(PlayerCall("/user/reset_payment_pwd", {{"otp", kCode}, {"paymentPwd", kPaymentPassword}}),
                "code"),
        200)
        << Failure();
    MessageDict card{
        {"account_number", "12345678"}, {"actual_name", "Asha Rao"}, {"address", "2 Palace Rd"},
        {"bank_name", "State Bank"},    {"city", "Mysuru"},          {"email", "asha@example.org"},
        {"ifsc_code", "SBIN0001234"},   {"mobile_number", kMobile},  {"province", "Karnataka"},
        {"upi_account", "asha@upi"}};
    ASSERT_EQ(md::Int(PlayerCall("/user/edit_bank_card", card), "code"), 200) << Failure();
    screen.Load("Scenes/Wallet");
    ASSERT_TRUE(TextIs("balanceValueText", Balance("0"))) << Failure();
    ASSERT_TRUE(Idle()) << Failure();
    screen.Tap("withdrawButton");
    ASSERT_TRUE(HasOptions("cardDropdown", 1)) << Failure();
    ASSERT_TRUE(Idle());
    // Nothing was deposited, so the balance is 0: the test relies on the password being judged
    // before the amount.
    screen.Type("amountInput", "200");
    // Typed once for all five tries, so the loop relies on the field keeping its text after a
    // refusal.
    screen.Type("passwordInput", "wrong-pass");
    for (size_t i = 1; i <= 5; ++i) {
        screen.Tap("submitButton");
        // Each refusal is awaited before the next tap, and the count must equal i exactly: on the
        // third try two toasts are too few.
        ASSERT_TRUE(RunUntil([&] { return ToastCount("Wrong payment password") == i; })) << i << Failure();
    }
    // The right one now meets the lock-out, and the player reads how long it lasts.
    screen.Type("passwordInput", kPaymentPassword);
    screen.Tap("submitButton");
    ASSERT_TRUE(Toasted("Too many wrong payment passwords; please try again in 15 minutes")) << Failure();
    EXPECT_TRUE(screen.IsActive("passwordInput")) << "the dialog stays open";
}

// The server started with the sample fixtures, as the README starts it for QA.
class FixturePlayerEndToEnd : public e2e::DevServerTest {
  protected:
    // No Register here: the player comes from the sample file, so the number, password and amounts
    // in the test below must be changed along with it.
    FixturePlayerEndToEnd() : DevServerTest(Registry(), kCode, {"--fixtures", FIXTURES_SAMPLE}) {
        Net::SetLanguage("English");
    }
};

// The server's answers are checked before the screen, so a failure shows whether the loaded data
// or the wallet's display is wrong.
TEST_F(FixturePlayerEndToEnd, AFixturePlayerLogsInToItsBalanceCardAndPendingWithdrawal) {
    ASSERT_NO_FATAL_FAILURE(LogIn("+919812340001", "qa-pass1"));
    MessageDict balance = Rest("GET", "/user/get_balance");
    ASSERT_EQ(md::Int(balance, "code"), 200) << balance.dump() << Failure();
    EXPECT_EQ(md::Decimal(balance, "balance"), 2500);

    MessageDict cards = Rest("GET", "/user/bank_cards");
    // Asserted rather than expected, because the next line takes row 0 and must not run on an
    // empty list.
    ASSERT_EQ(md::Array(cards, "queryset").size(), 1u) << cards.dump() << Failure();
    const MessageDict& card = md::Array(cards, "queryset")[0];
    EXPECT_EQ(md::Text(card, "actual_name"), "Asha Rao");
    EXPECT_EQ(md::Text(card, "ifsc_code"), "NATB0001234");

    MessageDict withdrawals = Rest("GET", "/user/withdrawals?p=1&p_size=10");
    ASSERT_EQ(md::Array(withdrawals, "queryset").size(), 1u) << withdrawals.dump() << Failure();
    const MessageDict& pending = md::Array(withdrawals, "queryset")[0];
    // REST gives the bare status word, while the wallet's table words a new withdrawal as "Waiting
    // for review".
    EXPECT_EQ(md::Text(pending, "status"), "Wait");
    EXPECT_EQ(md::Decimal(pending, "price"), 500);
    // The same fee of 30 as in the withdrawal test: 500 - 30 = 470.
    EXPECT_EQ(md::Decimal(pending, "actual_price"), 470);

    // And the wallet shows what the file says.
    screen.Load("Scenes/Wallet");
    ASSERT_TRUE(RunUntil([&] {
        return screen.Find("balanceValueText") && screen.TextOf("balanceValueText") == Balance("2500");
    })) << Failure();
}

}  // namespace

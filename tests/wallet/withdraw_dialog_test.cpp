// The withdrawal dialog: channels, cards, the fee preview, the request, the bank choice and the
// payment password reset.
#include "WithdrawFixture.h"
#include "core/LangSupport.h"
#include "wallet/WithdrawDialog.h"

namespace wallettest {
namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class WithdrawDialogTest : public WithdrawFixture {};

// Both requests go out together when the dialog opens, and each reply unlocks its own part: the
// channels fill the payout list, the cards fill the card list and enable its buttons.
TEST_F(WithdrawDialogTest, LoadsChannelsThenCards) {
    OpenDialog();
    EXPECT_TRUE(LoadingShown());
    EXPECT_TRUE(Open("/user/channels?type=withdrawal"));
    EXPECT_TRUE(Open("/user/bank_cards"));
    EXPECT_FALSE(Usable("addCardButton"));
    EXPECT_EQ(screen.TextOf("feeInfoText"), "Please enter apply amount");
    for (const char* panel :
         {"selectBankPanel", "resetPaymentPasswordPanel", "editCardPanel", "brEditCardPanel"})
        EXPECT_FALSE(screen.IsActive(panel)) << panel;

    Reply("/user/channels?type=withdrawal",
          WithdrawChannels({{{"name", "IMPS"}, {"key", "imps"}}, {{"name", "UPI"}, {"key", "upi"}}}));
    // The overlay waits for the channels only; the card request is still open at this point.
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(Options("payoutDropdown"), (std::vector<std::string>{"IMPS", "UPI"}));
    Reply("/user/bank_cards", Cards({Card(12, "Ravi Kumar", "001122"), Card(13, "Ravi Kumar", "334455")}));
    // An option is the holder's name, a space and the account number, which tells two cards of one
    // person apart.
    EXPECT_EQ(Options("cardDropdown"), (std::vector<std::string>{"Ravi Kumar 001122", "Ravi Kumar 334455"}));
    EXPECT_TRUE(Usable("addCardButton"));
    EXPECT_TRUE(Usable("editCardButton"));
    EXPECT_TRUE(screen.IsActive("editCardButton"));
    EXPECT_TRUE(Toasts().empty());
}

// The fee steps down at a threshold: in English 999 costs 30 but 1000 costs 2 percent, so 20,
// leaving 980. In Portuguese the step lies at 100, with 3 below it. Cents are kept when there are
// any: 2 percent of 100.50 is 2.01, leaving 98.49.
TEST_F(WithdrawDialogTest, TheFeePreviewFollowsTheMarket) {
    struct Case {
        std::string language, typed, shown;
    };
    const std::vector<Case> cases{
        {"English", "999", "Fee: ₹ 30, actual amount received: ₹ 969"},
        {"English", "1000", "Fee: ₹ 20, actual amount received: ₹ 980"},
        {"English", "1000.5", "Fee: ₹ 20.01, actual amount received: ₹ 980.49"},
        {"English", "", "Please enter apply amount"},
        {"Portuguese", "99", "Taxa: R$ 3, valor efetivamente recebido: R$ 96"},
        {"Portuguese", "100", "Taxa: R$ 2, valor efetivamente recebido: R$ 98"},
        // The market's decimal comma, which the server books as 100.50 with a fee of 2.01.
        {"Portuguese", "100,50", "Taxa: R$ 2,01, valor efetivamente recebido: R$ 98,49"},
        {"Portuguese", "99,99", "Taxa: R$ 3, valor efetivamente recebido: R$ 96,99"},
        {"Portuguese", "100.50", "Taxa: R$ 2,01, valor efetivamente recebido: R$ 98,49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " " + c.typed);
        // The language decides currency, threshold and decimal sign, so it is set before the
        // dialog opens.
        Net::SetLanguage(c.language);
        OpenWithOneCard();
        screen.Type("amountInput", c.typed);
        EXPECT_EQ(screen.TextOf("feeInfoText"), c.shown);
    }
    // Text that is no number leaves the line as it was.
    Net::SetLanguage("English");
    OpenWithOneCard();
    // A valid amount comes first so that the line holds a known result; only then can the loop
    // tell a line left alone from one that was recomputed or cleared.
    screen.Type("amountInput", "1000");
    // The comma is no decimal sign in this market. "inf", which C's own number parsing would
    // accept, and a trailing blank are refused as well.
    for (std::string typed : {"1000,5", "abc", "inf", "12 "}) {
        screen.Must("amountInput").Get<ui::Input>()->SetText(typed);
        EXPECT_EQ(screen.TextOf("feeInfoText"), "Fee: ₹ 20, actual amount received: ₹ 980") << typed;
    }
    Net::SetLanguage("Portuguese");
    OpenWithOneCard();
    screen.Type("amountInput", "100");
    // In Portuguese a comma or a dot may mark the decimals, but not both together and not twice,
    // so a grouped amount such as 1.000,50 is not read.
    for (std::string typed : {"1.000,50", "100,5,0", "abc", ","}) {
        screen.Must("amountInput").Get<ui::Input>()->SetText(typed);
        EXPECT_EQ(screen.TextOf("feeInfoText"), "Taxa: R$ 2, valor efetivamente recebido: R$ 98") << typed;
    }
}

// With channel, card, amount and password all missing, the channel is reported first. The cases
// then supply a channel and leave one other thing out at a time.
TEST_F(WithdrawDialogTest, SubmitChecksInOrderAndSendsNothingUntilAllPass) {
    OpenDialog();
    Reply("/user/channels?type=withdrawal", WithdrawChannels(MessageDict::array()));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Temporarily no available channel, please try again later"});
    Reply("/user/bank_cards", Cards(MessageDict::array()));
    EXPECT_EQ(Toasts().back(), "No bank card, please add a bank card first");
    EXPECT_FALSE(screen.IsActive("editCardButton"));
    // The replies have already raised the same channel toast. Letting it expire means the next one
    // can only come from the submit button.
    screen.Advance(5);

    screen.Tap("submitButton");
    EXPECT_EQ(Toasts().back(), "Temporarily no available channel, please try again later");

    struct Case {
        MessageDict cards;
        std::string amount, password, toast;
    };
    const std::vector<Case> cases{
        {Cards(MessageDict::array()), "100", "pw", "No bank card, please add a bank card first"},
        {Cards({Card(12, "Ravi", "1")}), "", "pw", "Please enter apply amount"},
        {Cards({Card(12, "Ravi", "1")}), "100", "", "Please enter login password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        OpenWith(c.cards);
        screen.Type("amountInput", c.amount);
        screen.Type("passwordInput", c.password);
        screen.Tap("submitButton");
        screen.Frame();
        EXPECT_EQ(Toasts().back(), c.toast);
        EXPECT_EQ(CountOf("/user/add_withdrawal"), 0u);
    }
}

// Success closes the dialog, confirms with a single toast and makes the wallet fetch its balance
// again.
TEST_F(WithdrawDialogTest, AnAcceptedWithdrawalTellsTheWalletAndCloses) {
    OpenWithOneCard();
    screen.Type("amountInput", "1000,50");
    screen.Type("passwordInput", "s3cret");
    screen.Tap("submitButton");
    screen.Frame();
    EXPECT_FALSE(screen.IsActive("selectBankPanel"));
    // The amount goes out as the text that was typed, comma included, without being turned into a
    // number; the card id is a number. The bank code is sent even when the channel needs none, as
    // an empty string.
    EXPECT_EQ(LastBodyText("/user/add_withdrawal"),
              R"({"withdrawal_key":"imps","bank_card_id":12,"amount":"1000,50","password":"s3cret",)"
              R"("bank_code":""})");
    // Taken before the reply, so this count is also the index of the first request the success
    // triggers.
    size_t before = http->Count();
    Reply("/user/add_withdrawal", {{"code", 200}});
    screen.Frame();
    EXPECT_EQ(screen.Find("panelBg"), nullptr);
    EXPECT_EQ(Toasts(),
              std::vector<std::string>{"Your withdrawal application has been submitted successfully"});
    // Must hold before Request(before) is read, as that index exists only if a request was made.
    ASSERT_EQ(http->Count(), before + 1);
    EXPECT_EQ(http->Request(before).url, Net::MBasePath + "/user/get_balance");
}

// A non-zero bank_code_group_id makes submit open the bank panel, filled from the channel's
// bank_codes, instead of sending. Zero, or no such field as in the other tests, sends at once.
TEST_F(WithdrawDialogTest, ChannelsThatNeedABankAskForItFirst) {
    OpenDialog();
    Reply("/user/channels?type=withdrawal",
          WithdrawChannels(
              {{{"name", "IMPS"}, {"key", "imps"}, {"bank_code_group_id", 0}},
               {{"name", "NEFT"},
                {"key", "neft"},
                {"bank_code_group_id", 2},
                {"bank_codes",
                 {{{"name", "Bank One"}, {"code", "B1"}}, {{"name", "Bank Two"}, {"code", "B2"}}}}}}));
    Reply("/user/bank_cards", Cards({Card(12, "Ravi", "1")}));
    screen.Type("amountInput", "500");
    screen.Type("passwordInput", "pw");

    screen.Select("payoutDropdown", 1);
    screen.Tap("submitButton");
    EXPECT_TRUE(screen.IsActive("selectBankPanel"));
    EXPECT_EQ(Options("bankCodeDropdown"), (std::vector<std::string>{"Bank One", "Bank Two"}));
    EXPECT_EQ(CountOf("/user/add_withdrawal"), 0u);
    // The panel sends the fields as they are when it is submitted, not as they were when it opened.
    screen.Tap("selectBankCloseButton");
    screen.Type("amountInput", "600");
    screen.Tap("submitButton");
    screen.Select("bankCodeDropdown", 1);
    screen.Tap("selectBankSubmitButton");
    screen.Frame();
    // The second bank and the amount of 600 prove that both were read at the panel's submit; 500
    // was typed before the panel first opened.
    MessageDict body = LastBody("/user/add_withdrawal");
    EXPECT_EQ(body["withdrawal_key"], "neft");
    EXPECT_EQ(body["bank_code"], "B2");
    EXPECT_EQ(body["amount"], "600");

    Reply("/user/add_withdrawal", {{"code", 400}, {"msg", "Wrong password"}});
    EXPECT_EQ(Toasts().back(), "Wrong password");
    // A refusal leaves the bank panel up, so another bank or a corrected password can be tried.
    EXPECT_TRUE(screen.IsActive("selectBankPanel"));
    screen.Tap("selectBankCloseButton");
    EXPECT_FALSE(screen.IsActive("selectBankPanel"));

    // The channel without a bank group goes straight out.
    screen.Select("payoutDropdown", 0);
    screen.Tap("submitButton");
    screen.Frame();
    EXPECT_FALSE(screen.IsActive("selectBankPanel"));
    // B2 was chosen a moment ago for the other channel and must not leak into this request.
    EXPECT_EQ(LastBody("/user/add_withdrawal")["bank_code"], "");
}

// Two ways to fail: a refusal from the server and a request that never completes. After either the
// dialog stays, and the amount is kept, so the second submit needs no retyping.
TEST_F(WithdrawDialogTest, ARefusedOrFailedWithdrawalKeepsTheDialog) {
    OpenWithOneCard();
    screen.Type("amountInput", "50");
    screen.Type("passwordInput", "pw");
    screen.Tap("submitButton");
    screen.Frame();
    Reply("/user/add_withdrawal", {{"code", 400}, {"msg", "Minimum is 100"}});
    EXPECT_EQ(Toasts().back(), "Minimum is 100");
    EXPECT_EQ(screen.TextOf("amountInput"), "50");
    screen.Tap("submitButton");
    screen.Frame();
    FailRequest("/user/add_withdrawal", "connection reset");
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(screen.IsActive("panelBg"));
    EXPECT_EQ(CountOf("/user/get_balance"), 1u);  // only the wallet's own at start
}

// The two lists fail independently and both messages are shown, in the order of the replies.
// Adding a card needs a card list that was loaded, so the button stays as it was on opening.
TEST_F(WithdrawDialogTest, RefusedCardListKeepsTheCardButtonsUnusable) {
    OpenDialog();
    Reply("/user/channels?type=withdrawal", {{"code", 500}, {"msg", "Try later"}});
    Reply("/user/bank_cards", {{"code", 500}, {"msg", "Cards unavailable"}});
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"Try later", "Cards unavailable"}));
    EXPECT_FALSE(Usable("addCardButton"));
}

TEST_F(WithdrawDialogTest, APasswordThatNeedsAResetOpensTheResetPanel) {
    OpenDialog();
    MessageDict reply = WithdrawChannels({{{"name", "IMPS"}, {"key", "imps"}}});
    reply["payment_pwd_needs_reset"] = true;
    // The flag comes with the channel list, so the panel opens by itself, before the cards have
    // arrived and without a tap.
    Reply("/user/channels?type=withdrawal", reply);
    EXPECT_TRUE(screen.IsActive("resetPaymentPasswordPanel"));
}

// Walks the whole reset: local checks, sending the code, a refusal, then success. The code is
// checked before the password, and neither check sends a request.
TEST_F(WithdrawDialogTest, ThePaymentPasswordIsResetWithACode) {
    OpenWithOneCard();
    screen.Tap("showResetPaymentPasswordDialogButton");
    ASSERT_TRUE(screen.IsActive("resetPaymentPasswordPanel"));

    screen.Tap("resetPaymentPwdSubmitButton");
    EXPECT_EQ(Toasts().back(), "Please enter OTP");
    // A code can be entered without asking for one first, for example when an earlier one is still
    // at hand.
    screen.Type("resetPaymentPwdOtpInput", "2468");
    screen.Tap("resetPaymentPwdSubmitButton");
    EXPECT_EQ(Toasts().back(), "Please enter payment password");
    EXPECT_EQ(CountOf("/user/reset_payment_pwd"), 0u);

    screen.Tap("resetPaymentPwdSendOtpButton");
    // The countdown shows and the button locks at the tap, before the server has answered.
    EXPECT_EQ(screen.TextOf("resetPaymentPwdSendOtpButton"), "60s");
    EXPECT_FALSE(Usable("resetPaymentPwdSendOtpButton"));
    // The body is empty: the request carries no phone number or other field.
    EXPECT_EQ(LastBodyText("/user/send_reset_payment_pwd_verify_code"), "{}");
    Reply("/user/send_reset_payment_pwd_verify_code", {{"code", 200}});
    EXPECT_EQ(Toasts().back(), "Validation code is send");

    screen.Type("resetPaymentPwdNewPasswordInput", "n3w");
    screen.Tap("resetPaymentPwdSubmitButton");
    screen.Frame();
    EXPECT_EQ(LastBodyText("/user/reset_payment_pwd"), R"({"otp":"2468","paymentPwd":"n3w"})");
    Reply("/user/reset_payment_pwd", {{"code", 400}, {"msg", "Code expired"}});
    EXPECT_EQ(Toasts().back(), "Code expired");
    EXPECT_TRUE(screen.IsActive("resetPaymentPasswordPanel"));
    // Submitted again without typing, so the refusal must have kept both the code and the new
    // password.
    screen.Tap("resetPaymentPwdSubmitButton");
    screen.Frame();
    Reply("/user/reset_payment_pwd", {{"code", 200}});
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(screen.IsActive("resetPaymentPasswordPanel"));
    EXPECT_EQ(Toasts().back(), "Payment password reset successfully");
}

// The send request is never answered here, so the wait is shown to run from the tap and not from
// the reply. The label counts whole seconds down: 59 after one second, 30 after thirty.
TEST_F(WithdrawDialogTest, TheSendCodeButtonWaitsAMinute) {
    OpenWithOneCard();
    screen.Tap("showResetPaymentPasswordDialogButton");
    screen.Tap("resetPaymentPwdSendOtpButton");
    screen.Advance(1);
    EXPECT_EQ(screen.TextOf("resetPaymentPwdSendOtpButton"), "59s");
    screen.Advance(29);
    EXPECT_EQ(screen.TextOf("resetPaymentPwdSendOtpButton"), "30s");
    EXPECT_FALSE(Usable("resetPaymentPwdSendOtpButton"));
    // Brings the total to 60.5 seconds, half a second past the end, so rounding in the frame steps
    // cannot leave the button locked.
    screen.Advance(30.5);
    EXPECT_EQ(screen.TextOf("resetPaymentPwdSendOtpButton"), "OTP");
    EXPECT_TRUE(Usable("resetPaymentPwdSendOtpButton"));
}

}  // namespace
}  // namespace wallettest

// The deposit dialog: channels and their amount buttons, the payer form, the payment page.
#include "WalletTest.h"
#include "wallet/RechargeDialog.h"

namespace wallettest {
namespace {

// One entry of the channel list. The amounts travel as a single comma-separated string, and the
// dialog has to split it itself, so tests can pass malformed lists here.
MessageDict Channel(const std::string& key, const std::string& name, const std::string& amounts) {
    return {{"name", name}, {"key", key}, {"fixed_amounts", amounts}};
}

// A successful channel reply. The queryset is taken as a bare MessageDict, not a vector of
// channels, so a test can also hand in an empty array or something that is no list.
MessageDict Channels(MessageDict queryset) {
    return {{"code", 200},
            {"contact_url", "https://chat.example.org/wa"},
            {"livechat_url", "https://chat.example.org/live"},
            {"recharge_notice", "Finish the payment in the browser."},
            {"queryset", std::move(queryset)}};
}

// Starts each test on a wallet whose own requests are answered, so what a test sees afterwards
// comes from the dialog. Tests pick the helper for the state they need: OpenDialog leaves the
// channel request open, OpenWithChannels answers it.
class RechargeDialogTest : public WalletTest {
  protected:
    RechargeDialogTest() {
        ShowWallet();
        Reply("/user/get_balance", {{"code", 200}, {"balance", "10"}});
    }
    // The wallet with its first page shown: until then the loading overlay covers it.
    void ShowWallet() {
        screen.Load("Scenes/Wallet");
        screen.Frame();
        // An empty history with one page is enough to lift the overlay. Without this reply the
        // later tap on rechargeButton would not get through.
        Reply("/user/recharges",
              {{"code", 200}, {"queryset", MessageDict::array()}, {"page", {{"num_pages", 1}}}});
    }
    void OpenDialog() {
        // Its backdrop covers the screen's button: an open dialog is closed first, as a player would.
        if (screen.IsActive("panelBg")) screen.Tap("panelBg/closeButton");
        screen.Tap("rechargeButton");
        screen.Frame();
    }
    // Two channels of different length: the first, which is selected at the start, has three
    // amounts and the second seven. Tests that switch channels rely on both the order and the
    // counts.
    void OpenWithChannels() {
        OpenDialog();
        Reply("/user/channels?type=pay", Channels({Channel("upi1", "UPI fast", "100,200,500"),
                                                   Channel("bank2", "Bank", "1,2,3,4,5,6,7")}));
    }
    // Leaves the form valid, so a test can spoil one field afterwards. Typing replaces what a
    // field held, which matters when a dialog opens already filled from an earlier deposit.
    void FillForm() {
        screen.Type("nameInput", "Asha");
        screen.Type("phoneInput", "9812345678");
        screen.Type("emailInput", "asha@example.org");
        screen.Type("upiAccountInput", "asha@upi");
    }
    // Labels in child order. Buttons that are being destroyed can still be among the children
    // after the list is rebuilt, so they are skipped; otherwise the previous channel's amounts
    // would be mixed in.
    std::vector<std::string> AmountLabels() const {
        std::vector<std::string> labels;
        for (auto& child : screen.Must("amountContent").children())
            if (!child->IsDestroying()) labels.push_back(child->Get<ui::Button>()->Label()->text);
        return labels;
    }
    // Sprite names in the same order and with the same filter as AmountLabels, so entry i of both
    // lists belongs to the same button.
    std::vector<std::string> AmountPictures() const {
        std::vector<std::string> pictures;
        for (auto& child : screen.Must("amountContent").children())
            if (!child->IsDestroying())
                pictures.push_back(child->Find("goldImage")->Get<ui::Image>()->sprite);
        return pictures;
    }
    // Picks the button by its place, not its amount: index 1 on the seven-amount channel is the
    // button labelled 2. Tapping it submits the form at once; there is no separate confirm step.
    void TapAmount(size_t index) {
        screen.Tap("amountContent/#" + std::to_string(index));
        screen.Frame();
    }
};

TEST_F(RechargeDialogTest, ChannelsBecomeAmountButtonsWithTheirPictures) {
    OpenWithChannels();
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(Options("channelDropdown"), (std::vector<std::string>{"UPI fast", "Bank"}));
    EXPECT_EQ(AmountLabels(), (std::vector<std::string>{"100", "200", "500"}));
    // With three amounts the first two places take pictures 0 and 1, and the last place takes 5
    // whatever its index.
    EXPECT_EQ(AmountPictures(), (std::vector<std::string>{"gold_0", "gold_1", "gold_5"}));
    EXPECT_EQ(screen.TextOf("confirmText"), "Finish the payment in the browser.");
    EXPECT_EQ(screen.settings.GetString(Keys::ContactLiveChatUrl), "https://chat.example.org/live");
    EXPECT_EQ(screen.settings.GetString(Keys::ContactWhatsappUrl), "https://chat.example.org/wa");
    // The notice text is filled in as soon as the channels arrive, but its panel stays hidden
    // until a payment page has been opened.
    EXPECT_FALSE(screen.IsActive("noticePanel"));

    // Switching the channel rebuilds the buttons from the amounts already received; no further
    // reply is needed.
    screen.Select("channelDropdown", 1);
    screen.Frame();
    EXPECT_EQ(AmountLabels(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(AmountPictures(), (std::vector<std::string>{"gold_0", "gold_1", "gold_2", "gold_3", "gold_4",
                                                          "gold_4", "gold_5"}));
}

// Parsing keeps the amounts before the first bad piece and drops the rest, even valid ones:
// "100,abc,300" gives 100 and loses 300. Spaces around a number are accepted, a fraction is not,
// and 99999999999 is refused as it is beyond a 32-bit integer.
TEST_F(RechargeDialogTest, AmountListsThatAreNotWholeNumbersStopAtTheFirstBadPiece) {
    struct Case {
        std::string amounts;
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases{{"1000", {"1000"}},
                                  {"100,abc,300", {"100"}},
                                  {"100, 200 ,300", {"100", "200", "300"}},
                                  {"50,12.5,70", {"50"}},
                                  {"", {}},
                                  {"99999999999", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amounts);
        OpenDialog();
        Reply("/user/channels?type=pay", Channels({Channel("k", "Only", c.amounts)}));
        EXPECT_EQ(AmountLabels(), c.labels);
        if (c.labels.size() == 1) {
            // One button does not mean one listed amount. "1000" is alone in its list and gets the
            // last picture, while the 100 of "100,abc,300" is still drawn as the first of several
            // and gets picture 0.
            EXPECT_EQ(AmountPictures().front(), c.amounts == "1000" ? "gold_5" : "gold_0");
        }
    }
}

// The server's message is shown when it refuses, and an empty message gives no toast at all. An
// empty list, a missing one and a value that is no list are treated alike, as no channel being
// available.
TEST_F(RechargeDialogTest, ARefusedOrEmptyChannelListSaysSo) {
    struct Case {
        MessageDict reply;
        std::vector<std::string> toasts;
    };
    const std::string none = "Temporarily no available channel, please try again later";
    const std::vector<Case> cases{
        {{{"code", 500}, {"msg", "Maintenance"}}, {"Maintenance"}},
        {{{"code", 500}, {"msg", ""}}, {}},
        {Channels(MessageDict::array()), {none}},
        {{{"code", 200}}, {none}},
        {Channels("not a list"), {none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        OpenDialog();
        Reply("/user/channels?type=pay", c.reply);
        // The whole toast list is compared, not just the last entry, so each pass has to end with
        // the earlier toasts expired.
        EXPECT_EQ(Toasts(), c.toasts);
        EXPECT_TRUE(Options("channelDropdown").empty());
        EXPECT_EQ(ChildCount("amountContent"), 0u);
        screen.Advance(5);  // the toasts go
    }
}

// Each case empties one field of a valid form, so the toast must name that field. The cases do not
// show which message wins when several fields are empty.
TEST_F(RechargeDialogTest, TheFormIsCheckedFieldByFieldBeforeAnythingIsSent) {
    struct Case {
        std::string emptyField, toast;
    };
    const std::vector<Case> cases{{"nameInput", "Please enter your real name"},
                                  {"phoneInput", "Please enter your phone"},
                                  {"emailInput", "Please enter your Email"},
                                  {"upiAccountInput", "Please enter your UPI account"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emptyField);
        OpenWithChannels();
        FillForm();
        screen.Type(c.emptyField, "");
        // Counted after the dialog has opened, so that its own channel request is not mistaken for
        // a deposit.
        size_t sent = http->Count();
        TapAmount(0);
        EXPECT_EQ(http->Count(), sent);
        EXPECT_EQ(Toasts().back(), c.toast);
        // A rejected form is not remembered either: the name is stored only after the checks have
        // passed.
        EXPECT_FALSE(screen.settings.HasKey(Keys::RechargeName));
    }
}

TEST_F(RechargeDialogTest, ADepositOpensThePaymentPageAndTheNotice) {
    struct Case {
        std::string domain, payUrl, opened;
    };
    const std::vector<Case> cases{
        {"", "/shop/form_recharge?order_no=7", Net::MBasePath + "/shop/form_recharge?order_no=7"},
        {"pay.example.org", "/shop/form_recharge?order_no=8",
         "https://pay.example.org/shop/form_recharge?order_no=8"},
        {"pay.example.org", "https://gateway.example.net/p/9", "https://gateway.example.net/p/9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payUrl);
        screen.settings.SetString(Keys::AppDomain, c.domain);
        OpenWithChannels();
        FillForm();
        screen.Select("channelDropdown", 1);
        screen.Frame();
        TapAmount(1);
        EXPECT_TRUE(LoadingShown());
        // Compared as raw text, which pins the field order and the price being a number, not a
        // string. Channel 1 with amount 1 must give bank2 and 2.
        EXPECT_EQ(LastBodyText("/user/add_recharge"),
                  R"({"pay_key":"bank2","price":2,"pay_name":"Asha","pay_mobile":"9812345678",)"
                  R"("pay_email":"asha@example.org","pay_upi_account":"asha@upi"})");
        Reply("/user/add_recharge", {{"code", 200}, {"pay_url", c.payUrl}});
        EXPECT_FALSE(LoadingShown());
        // Stops the test here if nothing was opened, since back() on an empty vector is undefined.
        // Pages of earlier cases stay in the vector, hence the look at the last one only.
        ASSERT_FALSE(screen.platform.opened.empty());
        EXPECT_EQ(screen.platform.opened.back(), c.opened);
        EXPECT_TRUE(screen.IsActive("noticePanel"));
        screen.Tap("closeNoticePanelButton");
    }
}

TEST_F(RechargeDialogTest, OnlyWebAddressesAreOpened) {
    for (std::string payUrl : {"javascript:alert(1)", "file:///etc/passwd", "intent://pay#Intent;end",
                               "https://", "https://pay.example.org/a b", ""}) {
        SCOPED_TRACE(payUrl);
        OpenWithChannels();
        FillForm();
        TapAmount(0);
        Reply("/user/add_recharge", {{"code", 200}, {"pay_url", payUrl}});
        EXPECT_TRUE(screen.platform.opened.empty());
        EXPECT_FALSE(screen.IsActive("noticePanel"));
        EXPECT_EQ(Toasts().back(), "This link cannot be opened");
    }
}

TEST_F(RechargeDialogTest, TheFormIsRememberedForTheNextDialog) {
    OpenWithChannels();
    FillForm();
    TapAmount(2);
    Reply("/user/add_recharge", {{"code", 200}, {"pay_url", "/shop/form_recharge?order_no=1"}});
    screen.Tap("completedPaymentButton");
    EXPECT_FALSE(screen.IsActive("panelBg"));

    // Another screen's dialog, later: a fresh instance.
    ShowWallet();
    // The channel request is left unanswered on purpose: the fields must be filled from the stored
    // settings when the dialog opens, not after a reply.
    OpenDialog();
    EXPECT_EQ(screen.TextOf("nameInput"), "Asha");
    EXPECT_EQ(screen.TextOf("phoneInput"), "9812345678");
    EXPECT_EQ(screen.TextOf("emailInput"), "asha@example.org");
    EXPECT_EQ(screen.TextOf("upiAccountInput"), "asha@upi");
}

// The free amount follows stricter rules than a general number parser: 1e3 and 12.5 are refused,
// not converted, and 99999999999 is refused instead of overflowing. With the Portuguese comma,
// 12,5 must not be sent as 12 or 125.
TEST_F(RechargeDialogTest, TheTypedAmountIsSentOnlyWhenItIsAWholeNumber) {
    OpenWithChannels();
    FillForm();
    screen.Tap("customRechargeButton");
    EXPECT_EQ(Toasts().back(), "Recharge amount can't be empty");
    struct Case {
        const char* language;
        const char* typed;
        const char* toast;
    };
    for (const Case& c : {Case{"English", "abc", "Please enter a whole number"},
                          Case{"English", "12.5", "Please enter a whole number"},
                          Case{"English", "1e3", "Please enter a whole number"},
                          Case{"English", "99999999999", "Please enter a whole number"},
                          Case{"Portuguese", "12,5", "Por favor, insira um número inteiro"},
                          Case{"Portuguese", "99999999999", "Por favor, insira um número inteiro"}}) {
        SCOPED_TRACE(std::string(c.language) + " " + c.typed);
        Net::SetLanguage(c.language);
        OpenWithChannels();
        FillForm();
        screen.Type("customAmountInput", c.typed);
        screen.Tap("customRechargeButton");
        screen.Frame();
        // This counts requests since the test began, so zero in every pass also proves that none
        // of the earlier amounts slipped out.
        EXPECT_EQ(CountOf("/user/add_recharge"), 0u);
        ASSERT_FALSE(Toasts().empty());
        EXPECT_EQ(Toasts().back(), c.toast);
        EXPECT_TRUE(screen.IsActive("panelBg")) << "the dialog stays for another amount";
    }
    // The loop ends in Portuguese and the language is held by Net, not by the dialog, so it is set
    // back before the accepted amount is tried.
    Net::SetLanguage("English");
    OpenWithChannels();
    FillForm();
    screen.Type("customAmountInput", "350");
    screen.Tap("customRechargeButton");
    screen.Frame();
    EXPECT_EQ(LastBody("/user/add_recharge")["price"], 350);
}

TEST_F(RechargeDialogTest, ARefusedDepositLeavesTheDialogAsItWas) {
    OpenWithChannels();
    FillForm();
    TapAmount(0);
    Reply("/user/add_recharge", {{"code", 400}, {"msg", "Amount below the channel minimum"}});
    EXPECT_EQ(Toasts().back(), "Amount below the channel minimum");
    EXPECT_TRUE(screen.IsActive("panelBg"));
    EXPECT_FALSE(screen.IsActive("noticePanel"));
    EXPECT_TRUE(screen.platform.opened.empty());

    // Tapping the same button again without refilling anything shows that the refusal left form
    // and buttons usable. This time the request itself fails, and the loading overlay must go even
    // though no reply came.
    TapAmount(0);
    FailRequest("/user/add_recharge", "timed out");
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(screen.IsActive("panelBg"));
}

// The live chat link wins when both are given, and the other one is used when it is empty. The
// fallback passes the same web address check, so a whatsapp: link opens nothing and gives the
// toast.
TEST_F(RechargeDialogTest, ContactPrefersTheLiveChatLink) {
    struct Case {
        std::string liveChat, whatsapp, opened;
    };
    const std::vector<Case> cases{
        {"https://chat.example.org/live", "https://wa.example.org", "https://chat.example.org/live"},
        {"", "https://wa.example.org", "https://wa.example.org"},
        {"", "whatsapp://send?phone=1", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whatsapp);
        // Emptied for each case because the list is compared as a whole and must hold exactly the
        // one address.
        screen.platform.opened.clear();
        OpenDialog();
        MessageDict reply = Channels({Channel("k", "Only", "100")});
        reply["livechat_url"] = c.liveChat;
        reply["contact_url"] = c.whatsapp;
        Reply("/user/channels?type=pay", reply);
        screen.Tap("contactButton");
        if (c.opened.empty()) {
            EXPECT_TRUE(screen.platform.opened.empty());
            EXPECT_EQ(Toasts().back(), "This link cannot be opened");
        } else {
            EXPECT_EQ(screen.platform.opened, std::vector<std::string>{c.opened});
        }
    }
}

// Closing the notice returns to the dialog beneath it. Closing the dialog removes its objects, so
// after a frame Find gives null where an inactive panel would still be found.
TEST_F(RechargeDialogTest, TheNoticeAndTheDialogClose) {
    OpenWithChannels();
    FillForm();
    TapAmount(0);
    Reply("/user/add_recharge", {{"code", 200}, {"pay_url", "/shop/form_recharge?order_no=3"}});
    screen.Tap("closeNoticePanelButton");
    EXPECT_FALSE(screen.IsActive("noticePanel"));
    EXPECT_TRUE(screen.IsActive("panelBg"));
    screen.Tap("closeButton");
    screen.Frame();
    EXPECT_EQ(screen.Find("panelBg"), nullptr);
}

TEST_F(RechargeDialogTest, PlacedTextsAndTheRefusalFollowTheMarket) {
    Net::SetLanguage("Portuguese");
    // The constructor loaded the wallet before the language changed, so the scene is loaded again
    // to get its placed texts in Portuguese.
    ShowWallet();
    EXPECT_EQ(screen.TextOf("rechargeButton"), "Depositar");
    OpenDialog();
    EXPECT_EQ(screen.TextOf("completedPaymentButton"), "Pagamento concluído");
    // The same input asks for a CPF in this market, although its name and the field it fills
    // remain those of the UPI account.
    EXPECT_EQ(screen.Must("upiAccountInput").Get<ui::Input>()->placeholder, "Digite seu CPF");
    Reply("/user/channels?type=pay", Channels({Channel("pix", "PIX", "50")}));
    FillForm();
    TapAmount(0);
    Reply("/user/add_recharge", {{"code", 200}, {"pay_url", "pix:pay?id=1"}});
    EXPECT_EQ(Toasts().back(), "Este link não pode ser aberto");
}

// GoldPictureIndex is static and needs no screen, so the rule is checked without the fixture.
TEST(RechargeDialogRules, GoldPicturesGrowWithThePlaceAndTheLastIsTheFullest) {
    struct Case {
        size_t count;
        std::vector<int> pictures;
    };
    // The last place is always 5, which for a single amount means the first place too. The others
    // follow their index up to 4: with seven amounts, places 4 and 5 both show 4 and place 6 shows
    // 5.
    for (const Case& c : std::vector<Case>{{1, {5}}, {3, {0, 1, 5}}, {7, {0, 1, 2, 3, 4, 4, 5}}}) {
        std::vector<int> got;
        for (size_t i = 0; i < c.count; ++i)
            got.push_back(wallet::RechargeDialog::GoldPictureIndex(i, c.count));
        EXPECT_EQ(got, c.pictures) << c.count << " amounts";
    }
}

}  // namespace
}  // namespace wallettest

// The two card editors of the withdrawal dialog: the English one with its optional code, and the
// Brazilian one that packs the bank and PIX details into `upi_account`.
#include "WithdrawFixture.h"
#include "core/LangSupport.h"

namespace wallettest {
namespace {

// The order must match `refusals` below, which is read by the same index. Each name ends in the
// five letters "Input", which FillAll cuts off.
const std::vector<std::string> kEnglishInputs{"nameInput",  "ifscInput", "bankNameInput", "cardNumberInput",
                                              "stateInput", "cityInput", "addressInput",  "phoneInput",
                                              "emailInput", "upiInput"};

class EnglishCardEditorTest : public WithdrawFixture {
  protected:
    // The panel prefix is needed because the Brazilian editor uses many of the same control names.
    std::string In(const std::string& name) const { return "editCardPanel/" + name; }
    // Gives each input a value made from its own name, such as "name-x" for `nameInput`, so that
    // two swapped fields would show up in the request body.
    void FillAll() {
        for (const std::string& name : kEnglishInputs)
            screen.Type(In(name), name.substr(0, name.size() - 5) + "-x");
    }
};

TEST_F(EnglishCardEditorTest, AddingChecksEveryFieldThenSendsTheCard) {
    OpenWithOneCard();
    screen.Tap("addCardButton");
    ASSERT_TRUE(screen.IsActive("editCardPanel"));
    EXPECT_EQ(screen.TextOf("editCardTitleText"), "Add Card");
    EXPECT_EQ(screen.TextOf("editCardSubmitButton"), "Submit");
    EXPECT_FALSE(screen.IsActive("editCardPanel/deleteCardButton"));
    EXPECT_FALSE(screen.IsActive("editCardOtpGroup"));
    // The dialog already holds Ravi Kumar's card, so blank inputs show that adding does not start
    // from the selected card.
    for (const std::string& name : kEnglishInputs) EXPECT_EQ(screen.TextOf(In(name)), "") << name;

    const std::vector<std::string> refusals{"Please enter your Name",       "Please enter IFSC code",
                                            "Please enter Bank Name",       "Please enter Card Number",
                                            "Please enter State/Territory", "Please enter your City",
                                            "Please enter your Address",    "Please enter your Phone Number",
                                            "Please enter your Email",      "Please enter your UPI Account"};
    // All inputs are refilled in each round because the round before blanked one. With i = 1 just
    // `ifscInput` is empty, and the newest toast must be "Please enter IFSC code".
    for (size_t i = 0; i < kEnglishInputs.size(); ++i) {
        FillAll();
        screen.Type(In(kEnglishInputs[i]), "");
        screen.Tap("editCardPanel/editCardSubmitButton");
        EXPECT_EQ(Toasts().back(), refusals[i]);
    }
    // The ten refused attempts must have been stopped locally, without a request.
    EXPECT_EQ(CountOf("/user/edit_bank_card"), 0u);

    FillAll();
    screen.Tap("editCardPanel/editCardSubmitButton");
    screen.Frame();
    // Comparing the raw text also fixes what a parsed comparison could miss: the order of the
    // keys, an empty `verify_code` when no code was asked for, and no `id` for a new card.
    EXPECT_EQ(LastBodyText("/user/edit_bank_card"),
              R"({"account_number":"cardNumber-x","actual_name":"name-x","address":"address-x",)"
              R"("bank_name":"bankName-x","city":"city-x","email":"email-x","ifsc_code":"ifsc-x",)"
              R"("mobile_number":"phone-x","province":"state-x","upi_account":"upi-x","verify_code":""})");
    // Counted before the reply, so that the increase by one below can come from nothing but the
    // reload that the success sets off.
    size_t cardLists = CountOf("/user/bank_cards");
    Reply("/user/edit_bank_card", {{"code", 200}});
    EXPECT_FALSE(screen.IsActive("editCardPanel"));
    EXPECT_EQ(Toasts().back(), "The bank card has been added successfully");
    EXPECT_EQ(CountOf("/user/bank_cards"), cardLists + 1);
}

TEST_F(EnglishCardEditorTest, EditingFillsTheCardAndSendsItsId) {
    OpenWithOneCard();
    screen.Tap("editCardButton");
    EXPECT_EQ(screen.TextOf("editCardTitleText"), "Edit Card");
    EXPECT_EQ(screen.TextOf("editCardSubmitButton"), "Save changes");
    EXPECT_TRUE(screen.IsActive("editCardPanel/deleteCardButton"));
    EXPECT_EQ(screen.TextOf(In("nameInput")), "Ravi Kumar");
    EXPECT_EQ(screen.TextOf(In("ifscInput")), "SBIN0001");
    EXPECT_EQ(screen.TextOf(In("stateInput")), "Kerala");
    EXPECT_EQ(screen.TextOf(In("upiInput")), "r@upi");

    screen.Type(In("cityInput"), "Thrissur");
    screen.Tap("editCardPanel/editCardSubmitButton");
    screen.Frame();
    MessageDict body = LastBody("/user/edit_bank_card");
    EXPECT_EQ(body["city"], "Thrissur");
    // The id went in as the number 12 in the card list and comes back as text. It is the last key,
    // added after the card's fields rather than sorted among them.
    EXPECT_EQ(body.back(), "12");
    EXPECT_EQ(std::prev(body.end()).key(), "id");

    // A refusal stays up long enough to be read and leaves the editor open.
    Reply("/user/edit_bank_card", {{"code", 400}, {"msg", "IFSC code not recognised"}});
    EXPECT_TRUE(screen.IsActive("editCardPanel"));
    // The toast is still up after 6 seconds and gone after 9 in all, so the test allows its
    // display time to lie anywhere between the two.
    screen.Advance(6);
    EXPECT_TRUE(Toasted("IFSC code not recognised"));
    screen.Advance(3);
    EXPECT_FALSE(Toasted("IFSC code not recognised"));
}

TEST_F(EnglishCardEditorTest, TheCodeIsAskedForWhenTheServerWantsIt) {
    // The steps of OpenWith are written out here because the card list needs the extra
    // `otp_required` flag before it is sent as the reply.
    OpenDialog();
    Reply("/user/channels?type=withdrawal", WithdrawChannels({{{"name", "IMPS"}, {"key", "imps"}}}));
    MessageDict cards = Cards({Card(12, "Ravi Kumar", "001122")});
    cards["otp_required"] = true;
    Reply("/user/bank_cards", cards);
    screen.Tap("editCardButton");
    ASSERT_TRUE(screen.IsActive("editCardOtpGroup"));

    screen.Tap("editCardSendOtpButton");
    // The countdown shows straight after the tap, before the server has answered.
    EXPECT_EQ(screen.TextOf("editCardSendOtpButton"), "60s");
    // The code goes to the phone number stored in the settings, with its country prefix, and not
    // to the card's own `mobile_number`, which is 9812345678.
    EXPECT_EQ(LastBodyText("/user/send_verify_code"),
              R"({"mobile_number":"+919812345678","verify_type":"edit_bankcard"})");
    EXPECT_EQ(http->Header(http->Count() - 1, "Authorization"), "Token tok-1");
    Reply("/user/send_verify_code", {{"code", 400}, {"msg", "Too many codes"}});
    EXPECT_EQ(Toasts().back(), "Too many codes");

    // The spaces around the code check that it is trimmed: " 1357 " must be sent as "1357".
    screen.Type("editCardOtpInput", " 1357 ");
    screen.Tap("editCardPanel/editCardSubmitButton");
    screen.Frame();
    EXPECT_EQ(LastBody("/user/edit_bank_card")["verify_code"], "1357");
    Reply("/user/edit_bank_card", {{"code", 400}, {"msg", "Wrong code"}});

    // One wait serves both buttons: starting it on the other gives this one back.
    screen.Tap("editCardDialogCloseButton");
    screen.Tap("showResetPaymentPasswordDialogButton");
    screen.Tap("resetPaymentPwdSendOtpButton");
    EXPECT_EQ(screen.TextOf("editCardSendOtpButton"), "OTP");
    EXPECT_TRUE(Usable("editCardSendOtpButton"));
    EXPECT_EQ(screen.TextOf("resetPaymentPwdSendOtpButton"), "60s");
}

TEST_F(EnglishCardEditorTest, DeletingAsksFirstThenReloadsTheCards) {
    OpenWithOneCard();
    screen.Tap("editCardButton");
    screen.Tap("editCardPanel/deleteCardButton");
    ASSERT_TRUE(screen.IsActive("editCardPanel/deleteConfirmPanel"));
    EXPECT_EQ(
        screen.TextOf("editCardPanel/deleteConfirmInfoText"),
        "Do you want to delete this bank card?\n\n<color=orange>Ravi Kumar 001122 State Bank</color>\n\n"
        "Note: It cannot be restored after deletion");
    // Closing the confirmation takes away just that panel. The editor stays open, so the delete
    // button can be tapped again for the real deletion.
    screen.Tap("editCardPanel/deleteConfirmDialogCloseButton");
    EXPECT_FALSE(screen.IsActive("editCardPanel/deleteConfirmPanel"));

    screen.Tap("editCardPanel/deleteCardButton");
    screen.Tap("editCardPanel/deleteConfirmDialogSubmitButton");
    screen.Frame();
    EXPECT_EQ(LastBodyText("/user/delete_bank_card"), R"({"id":"12"})");
    // The method is read from the newest request, so this has to come before anything else is
    // sent.
    EXPECT_EQ(http->Request(http->Count() - 1).method, "PUT");
    // Success closes the editor and asks for the card list again; that second request is what the
    // empty list below answers.
    Reply("/user/delete_bank_card", {{"code", 200}});
    EXPECT_FALSE(screen.IsActive("editCardPanel"));
    EXPECT_EQ(Toasts().back(), "The bank card has been deleted successfully");

    // The last card is gone: the list comes back empty and a withdrawal is refused locally.
    Reply("/user/bank_cards", Cards(MessageDict::array()));
    EXPECT_TRUE(Options("cardDropdown").empty());
    EXPECT_FALSE(screen.IsActive("editCardButton"));
    // Amount and password are filled in so that the refusal comes from the missing card and not
    // from a blank field.
    screen.Type("amountInput", "100");
    screen.Type("passwordInput", "pw");
    screen.Tap("submitButton");
    EXPECT_EQ(Toasts().back(), "No bank card, please add a bank card first");
}

class BrazilianCardEditorTest : public WithdrawFixture {
  protected:
    // The base constructor has already loaded the wallet scene by now, but the language is set
    // before a test opens the dialog, which is when the choice between the two editors shows.
    BrazilianCardEditorTest() { Net::SetLanguage("Portuguese"); }
    std::string In(const std::string& name) const { return "brEditCardPanel/" + name; }
    int Selected(const std::string& name) const { return screen.Must(In(name)).Get<ui::Dropdown>()->value(); }
    // Opens the editor on card 31 with the given packed text. It can be called repeatedly in one
    // test, since OpenDialog closes a dialog that is still open. A failed ASSERT leaves this
    // helper but not the calling test.
    void OpenEditorFor(const std::string& upi) {
        OpenWith(Cards({Card(31, "Joana Silva", "778899", upi)}));
        screen.Tap("editCardButton");
        ASSERT_TRUE(screen.IsActive("brEditCardPanel"));
        EXPECT_FALSE(screen.IsActive("editCardPanel"));
    }
};

TEST_F(BrazilianCardEditorTest, ThePackedDetailsFillAsManyControlsAsTheyHoldParts) {
    // The packed text has up to seven parts split by semicolons. Counting from 0, the inputs take
    // parts 0, 2, 5 and 6 and the drop-downs take parts 1, 3 and 4.
    struct Case {
        std::string upi;
        std::vector<std::string> branchIdPixCpf;  // branch, identification, PIX key, CPF
        std::vector<int> documentAccountPix;      // the three drop-downs
    };
    // Seven parts fill everything: CPFJ, CHECKING and EMAIL select entries 1, 1 and 3. With five
    // parts the branch, identification, document and account are filled, but the PIX drop-down
    // stays at 0 although EMAIL is there. Three parts fill nothing, not even the branch. In the
    // last case RG, JOINT and PIX leave their drop-downs at 0 while the four inputs are still
    // filled.
    const std::vector<Case> cases{
        {"0001;CPFJ;123456;CHECKING;EMAIL;j@example.org;98765432100",
         {"0001", "123456", "j@example.org", "98765432100"},
         {1, 1, 3}},
        {"0001;CPFJ;123456;CHECKING;EMAIL", {"0001", "123456", "", ""}, {1, 1, 0}},
        {"0001;CPFJ;123456", {"", "", "", ""}, {0, 0, 0}},
        {"0002;RG;55;JOINT;PIX;k;1", {"0002", "55", "k", "1"}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upi);
        OpenEditorFor(c.upi);
        EXPECT_EQ(screen.TextOf(In("editCardTitleText")), "Editar Cartão");
        EXPECT_TRUE(screen.IsActive(In("deleteCardButton")));
        EXPECT_EQ(screen.TextOf(In("nameInput")), "Joana Silva");
        EXPECT_EQ(screen.TextOf(In("cardNumberInput")), "778899");
        EXPECT_EQ(
            (std::vector<std::string>{screen.TextOf(In("codigoDaAgenciaBancariaInput")),
                                      screen.TextOf(In("numeroDeIdentificacaoInput")),
                                      screen.TextOf(In("pixContaInput")), screen.TextOf(In("cpfInput"))}),
            c.branchIdPixCpf);
        EXPECT_EQ((std::vector<int>{Selected("tiposDeDocumentosDropdown"), Selected("tipoDaContaDropdown"),
                                    Selected("pixModeloDropdown")}),
                  c.documentAccountPix);
        // This closes the editor alone; the withdrawal dialog under it is closed by OpenDialog in
        // the next round.
        screen.Tap(In("editCardDialogCloseButton"));
    }
}

TEST_F(BrazilianCardEditorTest, ANewCardIsSentWithItsCodesPacked) {
    OpenWithOneCard();
    screen.Tap("addCardButton");
    ASSERT_TRUE(screen.IsActive("brEditCardPanel"));
    EXPECT_EQ(screen.TextOf(In("editCardTitleText")), "Criar cartão");
    EXPECT_FALSE(screen.IsActive(In("deleteCardButton")));
    EXPECT_EQ(screen.TextOf(In("nameInput")), "");

    // Pairs each input with the refusal expected when it is the one left blank.
    const std::vector<std::pair<std::string, std::string>> fields{
        {"nameInput", "Por favor, insira seu nome"},
        {"bankNameInput", "Por favor, insira o nome do banco"},
        {"cardNumberInput", "Por favor, insira o número do cartão"},
        {"stateInput", "Por favor, insira o estado"},
        {"cityInput", "Por favor, insira sua cidade"},
        {"addressInput", "Por favor insira o seu endereço"},
        {"phoneInput", "Por favor, digite seu número de telefone"},
        {"emailInput", "Por favor introduza o seu e-mail"},
        {"codigoDaAgenciaBancariaInput", "Por favor, insira Código da agência bancária"},
        {"numeroDeIdentificacaoInput", "Por favor, insira Número de identificação"},
        {"cpfInput", "Por favor, insira CPF"},
        {"pixContaInput", "Por favor, insira PIX conta"}};
    // Uses the first four letters of the control's name as its value, for example "codi", "nume",
    // "cpfI" and "pixC", so each part of the packed text can be traced to its input.
    auto fillAll = [&] {
        for (auto& [name, refusal] : fields) screen.Type(In(name), name.substr(0, 4));
    };
    for (auto& [name, refusal] : fields) {
        fillAll();
        screen.Type(In(name), "");
        screen.Tap(In("editCardSubmitButton"));
        EXPECT_EQ(Toasts().back(), refusal);
    }
    EXPECT_EQ(CountOf("/user/edit_bank_card"), 0u);

    fillAll();
    // Entries 1, 1 and 3 are the ones that CPFJ, CHECKING and EMAIL selected in the test above, so
    // packing must turn them back into those codes.
    screen.Select(In("tiposDeDocumentosDropdown"), 1);
    screen.Select(In("tipoDaContaDropdown"), 1);
    screen.Select(In("pixModeloDropdown"), 3);
    screen.Tap(In("editCardSubmitButton"));
    screen.Frame();
    // The PIX key comes before the CPF in the packed text. This editor's inputs include no IFSC
    // code, and the body carries the word "None" for it. Unlike the English editor's body, this
    // one has no `verify_code`.
    EXPECT_EQ(
        LastBodyText("/user/edit_bank_card"),
        R"({"account_number":"card","actual_name":"name","address":"addr","bank_name":"bank","city":"city",)"
        R"("email":"emai","ifsc_code":"None","mobile_number":"phon","province":"stat",)"
        R"("upi_account":"codi;CPFJ;nume;CHECKING;EMAIL;pixC;cpfI"})");
    size_t cardLists = CountOf("/user/bank_cards");
    Reply("/user/edit_bank_card", {{"code", 200}});
    EXPECT_EQ(Toasts().back(), "O cartão do banco foi adicionado com sucesso");
    EXPECT_FALSE(screen.IsActive("brEditCardPanel"));
    EXPECT_EQ(CountOf("/user/bank_cards"), cardLists + 1);
}

TEST_F(BrazilianCardEditorTest, EditingSendsTheIdAndARefusalStillClosesAndReloads) {
    // Nothing is changed before submitting, so the details are unpacked into the controls and
    // packed again, and must come out as the same text.
    OpenEditorFor("0001;CPF;1;SAVING;CPF;k;2");
    screen.Tap(In("editCardSubmitButton"));
    screen.Frame();
    MessageDict body = LastBody("/user/edit_bank_card");
    EXPECT_EQ(body["upi_account"], "0001;CPF;1;SAVING;CPF;k;2");
    EXPECT_EQ(std::prev(body.end()).key(), "id");
    EXPECT_EQ(body["id"], "31");
    EXPECT_FALSE(body.contains("verify_code"));
    size_t cardLists = CountOf("/user/bank_cards");
    Reply("/user/edit_bank_card", {{"code", 400}, {"msg", "Conta inválida"}});
    EXPECT_EQ(Toasts().back(), "Conta inválida");
    // Here the two editors differ: the English one stays open after a refusal, while this one
    // closes and reloads the cards just as it does after a success.
    EXPECT_FALSE(screen.IsActive("brEditCardPanel"));
    EXPECT_EQ(CountOf("/user/bank_cards"), cardLists + 1);
}

TEST_F(BrazilianCardEditorTest, DeletingShowsTheCardAndTheTranslatedNote) {
    OpenEditorFor("0001;CPF;1;SAVING;CPF;k;2");
    screen.Tap(In("deleteCardButton"));
    ASSERT_TRUE(screen.IsActive(In("deleteConfirmPanel")));
    // The two sentences are looked up, so the test follows the translations. The card line between
    // them holds the card's own data and is compared as it stands.
    EXPECT_EQ(screen.TextOf(In("deleteConfirmInfoText")),
              LangSupport::GetText("Do you want to delete this bank card?") +
                  "\n\n<color=orange>Joana Silva 778899 State Bank</color>\n\n" +
                  LangSupport::GetText("Note: It cannot be restored after deletion"));
    screen.Tap(In("deleteConfirmDialogSubmitButton"));
    // Checked before the reply is given, because the loading sign belongs to the time when the
    // request is under way.
    EXPECT_TRUE(screen.IsActive(In("deleteConfirmPanel/Loading")));
    screen.Frame();
    EXPECT_EQ(LastBodyText("/user/delete_bank_card"), R"({"id":"31"})");
    Reply("/user/delete_bank_card", {{"code", 400}, {"msg", "Cartão em uso"}});
    EXPECT_EQ(Toasts().back(), "Cartão em uso");
    EXPECT_FALSE(screen.IsActive("brEditCardPanel"));
    // OpenWith has already answered the first card list, so a request that is open now is the
    // reload after the refused deletion.
    EXPECT_TRUE(Open("/user/bank_cards"));
}

}  // namespace
}  // namespace wallettest

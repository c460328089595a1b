#include "wallet/WithdrawDialog.h"

#include <charconv>
#include <cmath>

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "ui/Engine.h"
#include "wallet/BrEditCardPanel.h"
#include "widgets/DialogHelpers.h"

namespace wallet {

namespace {

// A refused card stays on screen long enough to read the server's reason and fix the form.
constexpr float kCardRefusalSeconds = 8;

// True only for a key that is present, holds an array and has at least one entry. Presence is
// tested first so that reply[key] is not read for a missing key. Callers treat a missing list and
// an empty one alike.
bool NonEmptyArray(const MessageDict& reply, const char* key) {
    return md::Has(reply, key) && reply[key].is_array() && !reply[key].empty();
}

}  // namespace

void WithdrawDialog::Bind(ui::Binder& b) {
    b.Field("panelBg", panelBg);
    b.Field("payoutDropdown", payoutDropdown);
    b.Field("cardDropdown", cardDropdown);
    b.Field("amountInput", amountInput);
    b.Field("feeInfoText", feeInfoText);
    b.Field("passwordInput", passwordInput);
    b.Field("submitButton", submitButton);
    b.Field("closeButton", closeButton);
    b.Field("addCardButton", addCardButton);
    b.Field("editCardButton", editCardButton);
    b.Field("showResetPaymentPasswordDialogButton", showResetPaymentPasswordDialogButton);
    b.Field("selectBankPanel", selectBankPanel);
    b.Field("bankCodeDropdown", bankCodeDropdown);
    b.Field("selectBankSubmitButton", selectBankSubmitButton);
    b.Field("selectBankCloseButton", selectBankCloseButton);
    b.Field("resetPaymentPasswordPanel", resetPaymentPasswordPanel);
    b.Field("resetPaymentPwdOtpInput", resetPaymentPwdOtpInput);
    b.Field("resetPaymentPwdNewPasswordInput", resetPaymentPwdNewPasswordInput);
    b.Field("resetPaymentPwdSendOtpButton", resetPaymentPwdSendOtpButton);
    b.Field("resetPaymentPwdSubmitButton", resetPaymentPwdSubmitButton);
    b.Field("resetPaymentPwdCloseButton", resetPaymentPwdCloseButton);
    b.Field("editCardPanel", editCardPanel);
    b.Field("editCardTitleText", editCardTitleText);
    b.Field("nameInput", nameInput);
    b.Field("ifscInput", ifscInput);
    b.Field("bankNameInput", bankNameInput);
    b.Field("cardNumberInput", cardNumberInput);
    b.Field("stateInput", stateInput);
    b.Field("cityInput", cityInput);
    b.Field("addressInput", addressInput);
    b.Field("phoneInput", phoneInput);
    b.Field("emailInput", emailInput);
    b.Field("upiInput", upiInput);
    b.Field("editCardOtpGroup", editCardOtpGroup);
    b.Field("editCardOtpInput", editCardOtpInput);
    b.Field("editCardSendOtpButton", editCardSendOtpButton);
    b.Field("editCardSubmitButton", editCardSubmitButton);
    b.Field("editCardDialogCloseButton", editCardDialogCloseButton);
    b.Field("deleteCardButton", deleteCardButton);
    b.Field("deleteConfirmPanel", deleteConfirmPanel);
    b.Field("deleteConfirmInfoText", deleteConfirmInfoText);
    b.Field("deleteConfirmDialogSubmitButton", deleteConfirmDialogSubmitButton);
    b.Field("deleteConfirmDialogCloseButton", deleteConfirmDialogCloseButton);
    b.Field("brEditCardPanel", brEditCardPanel);
    b.Template("loadingDialogPrefab", loadingDialogPrefab);
    b.Template("toastPrefab", toastPrefab);
}

// Gives the Portuguese card panel a pointer back to this dialog. The panel is optional, which is
// why it is tested for null here, in Start and in CardEditorAction.
void WithdrawDialog::Awake() {
    if (brEditCardPanel) brEditCardPanel->withdrawDialog = this;
}

void WithdrawDialog::Start() {
    engine().localization().Apply(element(), Net::_currentLanguage);
    editCardOtpGroup->SetActive(_mEditBankCardOtpRequired);
    editCardSendOtpButton->onClick.AddListener([this] { EditCardSendOtpButtonClick(); });
    // No cards are loaded yet, so this disables both card buttons and also hides the edit button.
    // They become usable when LoadUserCards gets a reply with code 200; after a failed first load
    // they stay disabled.
    ShowCardButtons(false);
    cardDropdown->onValueChanged.AddListener([this](int value) { CardDropdownValueChanged(value); });
    amountInput->onValueChanged.AddListener(
        [this](const std::string& value) { AmountInputValueChanged(value); });

    submitButton->onClick.AddListener([this] { SubmitButtonClick(); });
    closeButton->onClick.AddListener([this] { CloseButtonClick(); });
    addCardButton->onClick.AddListener([this] { AddCardsButtonClick(); });
    editCardButton->onClick.AddListener([this] { EditCardsButtonClick(); });
    showResetPaymentPasswordDialogButton->onClick.AddListener(
        [this] { ShowResetPaymentPasswordDialogButtonClick(); });
    selectBankSubmitButton->onClick.AddListener([this] { SelectBankSubmitButtonClick(); });
    selectBankCloseButton->onClick.AddListener([this] { SelectBankCloseButtonClick(); });
    resetPaymentPwdSendOtpButton->onClick.AddListener([this] { ResetPaymentPwdSendOtpButtonClick(); });
    resetPaymentPwdSubmitButton->onClick.AddListener([this] { ResetPaymentPwdSubmitButtonClick(); });
    resetPaymentPwdCloseButton->onClick.AddListener([this] { ResetPaymentPwdCloseButtonClick(); });
    editCardSubmitButton->onClick.AddListener([this] { EditCardSubmitButtonClick(); });
    editCardDialogCloseButton->onClick.AddListener([this] { EditCardDialogCloseButtonClick(); });
    deleteCardButton->onClick.AddListener([this] { DeleteCardButtonClick(); });
    deleteConfirmDialogSubmitButton->onClick.AddListener([this] { DeleteConfirmDialogSubmitButtonClick(); });
    deleteConfirmDialogCloseButton->onClick.AddListener([this] { DeleteConfirmDialogCloseButtonClick(); });

    // The sub-panels start hidden whatever state the layout was saved in; each is shown later by
    // its own handler.
    for (ui::Element* panel : {editCardPanel.get(), deleteConfirmPanel.get(), selectBankPanel.get(),
                               resetPaymentPasswordPanel.get()})
        panel->SetActive(false);
    if (brEditCardPanel) brEditCardPanel->element().SetActive(false);
    feeInfoText->text = *FeeInfo(amountInput->text());
    // The two requests run independently and their replies may come in either order, so neither
    // handler relies on the other's data. SubmitButtonClick checks for both lists before it goes
    // on.
    LoadChannel();
    LoadUserCards();
}

// Fetches the withdrawal channels under a loading overlay. The channels are stored in the order
// the server sent them, because SelectedChannel uses the dropdown's value as an index into
// _mChannels. On a refusal or an empty list _mChannels is left untouched; if it was never filled,
// SubmitButtonClick answers with the same "no available channel" message.
void WithdrawDialog::LoadChannel() {
    ReplaceLoading(_mLoadingDialog, *panelBg);
    Net::Get("/user/channels?type=withdrawal", true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  DestroyLoadingDialog();
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  if (md::Int(reply, "code") != 200) {
                      return ShowToast(md::TextOr(reply, "msg", ""));
                  }
                  std::string prepared;  // shown after the reset panel, so that it is read over it
                  if (NonEmptyArray(reply, "queryset")) {
                      _mChannels.emplace(reply["queryset"].begin(), reply["queryset"].end());
                      widgets::ShowNamedOptions(*payoutDropdown, *_mChannels);
                  } else {
                      prepared =
                          LangSupport::GetText("Temporarily no available channel, please try again later");
                  }
                  // The server can demand a new payment password together with the channel list.
                  // The panel then opens without a click, even when no channel is available.
                  if (md::Has(reply, "payment_pwd_needs_reset") && md::Bool(reply, "payment_pwd_needs_reset"))
                      ShowResetPaymentPasswordDialogButtonClick();
                  if (!prepared.empty()) ShowToast(prepared);
              })
        .Catch(this, widgets::DropLoadingThenReport(*this, _mLoadingDialog));
}

// Fetches the cards and rebuilds the dropdown. It runs at start and again after a card is saved or
// deleted, so it must cope with a list that is already filled. A reply with another code leaves
// the old cards, options and button states in place.
void WithdrawDialog::LoadUserCards() {
    Net::Get("/user/bank_cards", true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  if (md::Int(reply, "code") != 200) return ShowToast(md::TextOr(reply, "msg", ""));
                  cardDropdown->ClearOptions();
                  if (NonEmptyArray(reply, "queryset")) {
                      // emplace destroys the previous vector, so any pointer that SelectedCard
                      // returned earlier is dangling from here on.
                      _mUserCards.emplace(reply["queryset"].begin(), reply["queryset"].end());
                      std::vector<std::string> entries;
                      // One entry is added per card, in list order, so dropdown index n is card n
                      // of _mUserCards. Skipping or sorting entries here would make SelectedCard
                      // return the wrong card.
                      for (const MessageDict& card : *_mUserCards)
                          entries.push_back(md::TextOr(card, "actual_name", "") + " " +
                                            md::TextOr(card, "account_number", ""));
                      cardDropdown->AddOptions(entries);
                      // Selection goes back to the first card after each reload. As the change is
                      // silent, CardDropdownValueChanged does not run; ShowCardButtons below
                      // updates the edit button's visibility instead.
                      cardDropdown->SetValueWithoutNotify(0);
                  } else {
                      // Stores an empty list instead of keeping the old one. After the last card
                      // is deleted, SelectedCard then returns null, the edit button disappears and
                      // a submit is refused.
                      _mUserCards.emplace();
                      cardDropdown->SetValueWithoutNotify(0);
                      ShowToast(LangSupport::GetText("No bank card, please add a bank card first"));
                  }
                  ShowCardButtons(true);
                  // A reply without this key keeps the last known setting. The group is switched
                  // at once because the card editor may be open when the reply arrives.
                  if (md::Has(reply, "otp_required")) {
                      _mEditBankCardOtpRequired = md::Bool(reply, "otp_required");
                      editCardOtpGroup->SetActive(_mEditBankCardOtpRequired);
                  }
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

// ---- handlers ----

void WithdrawDialog::AmountInputValueChanged(const std::string& newValue) {
    // FeeInfo gives no value for text it can't read as a number, such as "12a"; the previous
    // preview then stays on screen. Empty text does give a value, the prompt to enter an amount.
    if (std::optional<std::string> info = FeeInfo(newValue)) feeInfoText->text = *info;
}

void WithdrawDialog::CardDropdownValueChanged(int) {
    editCardButton->element().SetActive(SelectedCard() != nullptr);
}

// Checks run from what the player can't fix in this form (no channel, no card) to the empty
// fields, and the first failure is the one reported. The amount is only tested for being empty;
// its value is left to the server.
void WithdrawDialog::SubmitButtonClick() {
    std::string amount = amountInput->text();
    std::string password = passwordInput->text();
    if (!_mChannels || _mChannels->empty())
        return ShowToast(LangSupport::GetText("Temporarily no available channel, please try again later"));
    if (!_mUserCards || _mUserCards->empty())
        return ShowToast(LangSupport::GetText("No bank card, please add a bank card first"));
    if (amount.empty()) return ShowToast(LangSupport::GetText("Please enter apply amount"));
    if (password.empty()) return ShowToast(LangSupport::GetText("Please enter login password"));

    const MessageDict* channel = SelectedChannel();
    if (!channel) return;
    // A channel with a positive group id and an array of bank codes needs one more choice, so the
    // submit pauses at the bank panel. With group id 0 or missing, or without the array, the
    // withdrawal is posted at once with an empty bank code.
    if (md::IntOr(*channel, "bank_code_group_id", 0) > 0 && md::Has(*channel, "bank_codes") &&
        (*channel)["bank_codes"].is_array()) {
        // Copied in display order, since SelectBankSubmitButtonClick uses the dropdown's value as
        // an index into _mBankCodes.
        _mBankCodes.assign((*channel)["bank_codes"].begin(), (*channel)["bank_codes"].end());
        widgets::ShowNamedOptions(*bankCodeDropdown, _mBankCodes);
        selectBankPanel->SetActive(true);
        return;
    }
    CommitWithdrawal(amount, password, "");
}

// Posts the withdrawal for the channel and card selected at this moment; both are looked up again
// because time may have passed in the bank panel. Everything needed is copied into the body before
// sending, so a later card reload can't affect the request. A refusal shows the server's message
// and leaves the dialog open with its input.
void WithdrawDialog::CommitWithdrawal(const std::string& price, const std::string& pwd,
                                      const std::string& bankCode) {
    const MessageDict* channel = SelectedChannel();
    const MessageDict* card = SelectedCard();
    if (!channel || !card) return;
    MessageDict body = MessageDict::object();
    body["withdrawal_key"] = md::TextOr(*channel, "key", "");
    body["bank_card_id"] = md::Int(*card, "id");
    // The amount goes as the player typed it: the server reads the market's decimal separator.
    body["amount"] = price;
    body["password"] = pwd;
    body["bank_code"] = bankCode;
    ReplaceLoading(_mLoadingDialog, *panelBg);
    Net::Post("/user/add_withdrawal", body, true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  DestroyLoadingDialog();
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  if (md::Int(reply, "code") != 200) return ShowToast(md::TextOr(reply, "msg", ""));
                  // The callback runs before the dialog is destroyed, and only while both the
                  // delegate and the callback are set. Keep this order: CloseButtonClick destroys
                  // the panel this dialog works in.
                  if (_mDelegate && _mWithdrawSubmitted) _mWithdrawSubmitted();
                  CloseButtonClick();
              })
        .Catch(this, widgets::DropLoadingThenReport(*this, _mLoadingDialog));
}

// Second half of a submit that needed a bank. Amount and password are read from the inputs again,
// not carried over from SubmitButtonClick. An index outside _mBankCodes, such as -1 or one in an
// empty list, sends nothing.
void WithdrawDialog::SelectBankSubmitButtonClick() {
    int index = bankCodeDropdown->value();
    if (index < 0 || static_cast<size_t>(index) >= _mBankCodes.size()) return;
    CommitWithdrawal(amountInput->text(), passwordInput->text(),
                     md::TextOr(_mBankCodes[static_cast<size_t>(index)], "code", ""));
}

void WithdrawDialog::SelectBankCloseButtonClick() {
    selectBankPanel->SetActive(false);
}

// Opened by its button or by LoadChannel when the server asks for a reset. Both inputs are cleared
// so that a code or password from an earlier attempt is not shown or sent again.
void WithdrawDialog::ShowResetPaymentPasswordDialogButtonClick() {
    resetPaymentPasswordPanel->SetActive(true);
    resetPaymentPwdOtpInput->SetText("");
    resetPaymentPwdNewPasswordInput->SetText("");
}

void WithdrawDialog::ResetPaymentPwdSendOtpButtonClick() {
    // The wait starts before the request goes out, so it also applies when sending fails. Update
    // has to run each frame for it to advance.
    _mSendCodeWait.Start(*resetPaymentPwdSendOtpButton);
    Net::Post("/user/send_reset_payment_pwd_verify_code", MessageDict::object(), true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  ShowToast(widgets::ReplyText(reply, "Validation code is send"));
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

void WithdrawDialog::ResetPaymentPwdSubmitButtonClick() {
    std::string otp = resetPaymentPwdOtpInput->text();
    std::string password = resetPaymentPwdNewPasswordInput->text();
    if (otp.empty()) return ShowToast(LangSupport::GetText("Please enter OTP"));
    if (password.empty()) return ShowToast(LangSupport::GetText("Please enter payment password"));
    ReplaceLoading(_mLoadingDialog, *panelBg);
    MessageDict body = MessageDict::object();
    body["otp"] = otp;
    body["paymentPwd"] = password;
    Net::Post("/user/reset_payment_pwd", body, true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  DestroyLoadingDialog();
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  if (md::Int(reply, "code") != 200) return ShowToast(md::TextOr(reply, "msg", ""));
                  // The panel closes only on code 200. After a refusal it stays open with the
                  // typed values, so the player can correct them.
                  resetPaymentPasswordPanel->SetActive(false);
                  ShowToast(LangSupport::GetText("Payment password reset successfully"));
              })
        .Catch(this, widgets::DropLoadingThenReport(*this, _mLoadingDialog));
}

void WithdrawDialog::ResetPaymentPwdCloseButtonClick() {
    resetPaymentPasswordPanel->SetActive(false);
}

// Destroys panelBg, not just hides it. Reached from the close button and after an accepted
// withdrawal.
void WithdrawDialog::CloseButtonClick() {
    engine().Destroy(panelBg.get());
}

void WithdrawDialog::DestroyLoadingDialog() {
    DropLoading(_mLoadingDialog);
}

// ---- card editors ----

void WithdrawDialog::AddCardsButtonClick() {
    CardEditorAction(true);
}

void WithdrawDialog::EditCardsButtonClick() {
    if (!SelectedCard()) return ShowToast(LangSupport::GetText("No bank card, please add a bank card first"));
    CardEditorAction(false);
}

// Chooses between the two card editors: the Portuguese panel when that language is active and the
// panel exists, otherwise the form in this dialog. When isAdd is false a card must be selected,
// because *SelectedCard() is dereferenced without a test; EditCardsButtonClick checks this first.
// The Portuguese panel gets an empty object for a new card.
void WithdrawDialog::CardEditorAction(bool isAdd) {
    if (Net::_currentLanguage == "Portuguese" && brEditCardPanel) {
        brEditCardPanel->element().SetActive(true);
        brEditCardPanel->LoadData(isAdd ? MessageDict::object() : *SelectedCard());
        return;
    }
    _mIsAddCard = isAdd;
    HandleCardDialog();
}

// Prepares the shared form for adding or editing, as set by _mIsAddCard. Deleting is offered only
// for an existing card.
void WithdrawDialog::HandleCardDialog() {
    editCardTitleText->text = _mIsAddCard ? "Add Card" : "Edit Card";
    if (ui::Text* label = editCardSubmitButton->Label())
        label->text = _mIsAddCard ? "Submit" : "Save changes";
    deleteCardButton->element().SetActive(!_mIsAddCard);
    const MessageDict* card = _mIsAddCard ? nullptr : SelectedCard();
    // Pairs each input with its key in the card record. EditCardSubmitButtonClick writes the same
    // ten keys back, so a field added here must be added there and to its list of checks.
    const std::pair<ui::Input*, const char*> fields[] = {
        {nameInput.get(), "actual_name"},   {ifscInput.get(), "ifsc_code"},
        {bankNameInput.get(), "bank_name"}, {cardNumberInput.get(), "account_number"},
        {stateInput.get(), "province"},     {cityInput.get(), "city"},
        {addressInput.get(), "address"},    {phoneInput.get(), "mobile_number"},
        {emailInput.get(), "email"},        {upiInput.get(), "upi_account"},
    };
    // With no card every field is blanked, which removes what was left from an earlier edit. A key
    // missing from the card also gives an empty field.
    for (auto& [input, key] : fields) input->SetText(card ? md::TextOr(*card, key, "") : "");
    // The confirmation may still be open from an earlier visit and would otherwise show together
    // with the form.
    deleteConfirmPanel->SetActive(false);
    editCardPanel->SetActive(true);
    editCardOtpGroup->SetActive(_mEditBankCardOtpRequired);
}

void WithdrawDialog::EditCardSendOtpButtonClick() {
    _mSendCodeWait.Start(*editCardSendOtpButton);
    MessageDict body = MessageDict::object();
    // The code goes to the phone number saved in the settings, not to the one typed into the card
    // form, which may be new and differ.
    body["mobile_number"] = engine().settings().GetString(Keys::UserPhone);
    body["verify_type"] = "edit_bankcard";
    Net::Post("/user/send_verify_code", body, true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  ShowToast(widgets::ReplyText(reply, "Validation code is send"));
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

void WithdrawDialog::EditCardSubmitButtonClick() {
    const std::pair<ui::Input*, const char*> checks[] = {
        {nameInput.get(), "Please enter your Name"},
        {ifscInput.get(), "Please enter IFSC code"},
        {bankNameInput.get(), "Please enter Bank Name"},
        {cardNumberInput.get(), "Please enter Card Number"},
        {stateInput.get(), "Please enter State/Territory"},
        {cityInput.get(), "Please enter your City"},
        {addressInput.get(), "Please enter your Address"},
        {phoneInput.get(), "Please enter your Phone Number"},
        {emailInput.get(), "Please enter your Email"},
        {upiInput.get(), "Please enter your UPI Account"},
    };
    // Stops at the first empty field in the order of the table, so the player sees one message at
    // a time. The OTP is not among these fields because its group can be hidden.
    for (auto& [input, refusal] : checks)
        if (input->text().empty()) return ShowToast(refusal);
    // Null has two meanings here: expected when adding, but a lost selection when editing. The
    // next line stops only the second case, so an edit can't be posted as a new card.
    const MessageDict* card = _mIsAddCard ? nullptr : SelectedCard();
    if (!_mIsAddCard && !card) return;

    ReplaceLoading(_mEditCardLoadingDialog, *editCardPanel);
    MessageDict body = MessageDict::object();
    body["account_number"] = cardNumberInput->text();
    body["actual_name"] = nameInput->text();
    body["address"] = addressInput->text();
    body["bank_name"] = bankNameInput->text();
    body["city"] = cityInput->text();
    body["email"] = emailInput->text();
    body["ifsc_code"] = ifscInput->text();
    body["mobile_number"] = phoneInput->text();
    body["province"] = stateInput->text();
    body["upi_account"] = upiInput->text();
    // Sent whether or not the OTP group is shown; it is an empty string when nothing was typed.
    // Spaces around a pasted code are cut off.
    body["verify_code"] = std::string(Utils::Trim(editCardOtpInput->text()));
    // Adding and editing share one endpoint, and the id is sent only for an edit. It goes as text
    // here and in the deletion, but as an integer in CommitWithdrawal.
    if (card) body["id"] = md::Text(*card, "id");
    // Copied for the reply handler, since _mIsAddCard can change if the player closes this form
    // and opens it in the other mode while the request is running.
    bool adding = _mIsAddCard;
    Net::Post("/user/edit_bank_card", body, true)
        .Then(this,
              [this, adding](const Net::HttpResponse& response) {
                  DropLoading(_mEditCardLoadingDialog);
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  if (md::Int(reply, "code") != 200)
                      return ShowToast(md::TextOr(reply, "msg", ""), kCardRefusalSeconds);
                  editCardPanel->SetActive(false);
                  ShowToast(adding ? "The bank card has been added successfully"
                                   : "The bank card modification has been saved successfully");
                  LoadUserCards();
              })
        .Catch(this, widgets::DropLoadingThenReport(*this, _mEditCardLoadingDialog));
}

void WithdrawDialog::EditCardDialogCloseButtonClick() {
    editCardPanel->SetActive(false);
}

void WithdrawDialog::DeleteCardButtonClick() {
    const MessageDict* card = SelectedCard();
    if (!card) return;
    deleteConfirmInfoText->text = DeleteConfirmation(*card);
    deleteConfirmPanel->SetActive(true);
}

// Deletes the card selected at the moment of confirming. The list is not edited locally:
// LoadUserCards fetches it again, which also resets the selection and hides the edit button if no
// card remains.
void WithdrawDialog::DeleteConfirmDialogSubmitButtonClick() {
    const MessageDict* card = SelectedCard();
    if (!card) return;
    ReplaceLoading(_mDeleteCardConfirmLoadingDialog, *deleteConfirmPanel);
    MessageDict body = MessageDict::object();
    body["id"] = md::Text(*card, "id");
    Net::Put("/user/delete_bank_card", body, true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  DropLoading(_mDeleteCardConfirmLoadingDialog);
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  // Both panels close whatever code the reply carries, since the form behind the
                  // confirmation may describe a card that is gone. A transport error goes to the
                  // Catch handler instead and leaves them open.
                  deleteConfirmPanel->SetActive(false);
                  editCardPanel->SetActive(false);
                  ShowToast(widgets::ReplyText(
                      reply, LangSupport::GetText("The bank card has been deleted successfully")));
                  LoadUserCards();
              })
        .Catch(this, widgets::DropLoadingThenReport(*this, _mDeleteCardConfirmLoadingDialog));
}

void WithdrawDialog::DeleteConfirmDialogCloseButtonClick() {
    deleteConfirmPanel->SetActive(false);
}

// ---- per frame ----

void WithdrawDialog::Update() {
    _mSendCodeWait.Update();
}

// ---- helpers ----

std::optional<std::string> WithdrawDialog::FeeInfo(const std::string& amountText) {
    if (amountText.empty()) return LangSupport::GetText("Please enter apply amount");
    bool brazil = Net::_currentLanguage == "Portuguese";
    // The Brazilian market types a decimal comma; the server reads either separator, and so does
    // the preview there, so that it previews the amount the server books.
    std::string standard = brazil ? LangSupport::formatToStandardDecimal(amountText) : amountText;
    float amount = 0;
    const char* end = standard.data() + standard.size();
    auto [ptr, ec] = std::from_chars(standard.data(), end, amount);
    if (ec != std::errc() || ptr != end || !std::isfinite(amount)) return std::nullopt;
    float threshold = brazil ? 100.0f : 1000.0f;
    float flatFee = brazil ? 3.0f : 30.0f;
    // Single precision, as the preview has always been computed; the server's fee is the real one.
    float fee = amount < threshold ? flatFee : amount * 0.02f;
    float received = amount - fee;
    return LangSupport::GetText("Fee") + ": " + Net::Currency +
           LangSupport::formatDecimal(Utils::NumberText(fee)) + ", " +
           LangSupport::GetText("actual amount received") + ": " + Net::Currency +
           LangSupport::formatDecimal(Utils::NumberText(received));
}

std::string WithdrawDialog::DeleteConfirmation(const MessageDict& card) {
    return LangSupport::GetText("Do you want to delete this bank card?") + "\n\n<color=orange>" +
           md::TextOr(card, "actual_name", "") + " " + md::TextOr(card, "account_number", "") + " " +
           md::TextOr(card, "bank_name", "") + "</color>\n\n" +
           LangSupport::GetText("Note: It cannot be restored after deletion");
}

// Turns the dropdown's value into a channel, or null when the channels have not loaded or the
// index is out of range. The negative test must come before the cast, which would turn -1 into a
// huge size. The pointer belongs to _mChannels.
const MessageDict* WithdrawDialog::SelectedChannel() const {
    int index = payoutDropdown->value();
    if (!_mChannels || index < 0 || static_cast<size_t>(index) >= _mChannels->size()) return nullptr;
    return &(*_mChannels)[static_cast<size_t>(index)];
}

// Same lookup for cards. Null covers both "not loaded" and "no cards", so callers need just one
// test. Use the pointer at once: the next successful LoadUserCards replaces the vector behind it.
const MessageDict* WithdrawDialog::SelectedCard() const {
    int index = cardDropdown->value();
    if (!_mUserCards || index < 0 || static_cast<size_t>(index) >= _mUserCards->size()) return nullptr;
    return &(*_mUserCards)[static_cast<size_t>(index)];
}

// Sets two separate things: usable decides whether the buttons react, while the edit button's
// visibility depends on a card being selected. Call it after _mUserCards and the dropdown's value
// are set, or the visibility is worked out from the old selection.
void WithdrawDialog::ShowCardButtons(bool usable) {
    addCardButton->interactable = usable;
    editCardButton->interactable = usable;
    // Editing needs a card to edit.
    editCardButton->element().SetActive(SelectedCard() != nullptr);
}

// The slot remembers the overlay so that DropLoading can find it later. The dialog, the card form
// and the delete confirmation each have their own slot, so finishing one request doesn't remove
// another's overlay. Pass the same slot to the replace, the drop and the error handler.
void WithdrawDialog::ReplaceLoading(ui::Ref<ui::Element>& slot, ui::Element& parent) {
    widgets::ReplaceLoadingDialog(engine(), slot, loadingDialogPrefab, parent);
}

void WithdrawDialog::DropLoading(ui::Ref<ui::Element>& slot) {
    widgets::DropLoadingDialog(engine(), slot);
}

// A refusal without a message has nothing to tell the player.
void WithdrawDialog::ShowToast(const std::string& message, float duration) {
    if (message.empty()) return;
    ui::Element* toast = engine().Instantiate(toastPrefab, panelBg.get());
    if (auto* t = toast->Get<core::Toast>()) {
        // A duration of zero or less leaves the toast's own setting in force. It has to be set
        // before Show is called.
        if (duration > 0) t->SetDuration(duration);
        t->Show(message);
    }
}

}  // namespace wallet

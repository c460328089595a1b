/*
 * Drives the form that creates, edits or deletes one bank card. LoadData stores the card and fills
 * the controls; a submit checks the inputs, posts them and, once a reply arrives, has the
 * withdrawal dialog reload its cards and hides the panel. Deleting goes through a confirmation
 * panel first. Seven of the values share the single field upi_account, joined by semicolons:
 * PackedUpiAccount writes them and ShowCardInfos reads them back by position, so the two must keep
 * the same order.
 */
#include "wallet/BrEditCardPanel.h"

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetRest.h"
#include "core/Toast.h"
#include "ui/Engine.h"
#include "wallet/WithdrawDialog.h"
#include "widgets/DialogHelpers.h"

namespace wallet {

namespace {

// Empty parts are kept, because the caller reads parts by position: "a;;b" gives "a", "" and "b".
// Empty text gives one empty part, so the result always has at least one.
std::vector<std::string> SplitAtSemicolons(const std::string& text) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        size_t at = text.find(';', from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// A code that is not in the list leaves the first entry selected.
void SelectCode(ui::Dropdown& dropdown, const std::vector<std::string>& codes, const std::string& code) {
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code) return dropdown.SetValueWithoutNotify(static_cast<int>(i));
    dropdown.SetValueWithoutNotify(0);
}

// The dropdown's options must stand in the same order as `codes`, since only the index links them.
// An index outside the list falls back to the first code, so `codes` must not be empty.
std::string SelectedCode(const ui::Dropdown& dropdown, const std::vector<std::string>& codes) {
    int index = dropdown.value();
    if (index < 0 || static_cast<size_t>(index) >= codes.size()) return codes.front();
    return codes[static_cast<size_t>(index)];
}

}  // namespace

// Hands the binder each control under a text name. The two prefabs go through Template: they are
// passed on as sources for toasts and loading dialogs, while the fields are used in place.
void BrEditCardPanel::Bind(ui::Binder& b) {
    b.Field("editCardTitleText", editCardTitleText);
    b.Field("nameInput", nameInput);
    b.Field("bankNameInput", bankNameInput);
    b.Field("cardNumberInput", cardNumberInput);
    b.Field("stateInput", stateInput);
    b.Field("cityInput", cityInput);
    b.Field("addressInput", addressInput);
    b.Field("phoneInput", phoneInput);
    b.Field("emailInput", emailInput);
    b.Field("codigoDaAgenciaBancariaInput", codigoDaAgenciaBancariaInput);
    b.Field("tiposDeDocumentosDropdown", tiposDeDocumentosDropdown);
    b.Field("numeroDeIdentificacaoInput", numeroDeIdentificacaoInput);
    b.Field("tipoDaContaDropdown", tipoDaContaDropdown);
    b.Field("pixModeloDropdown", pixModeloDropdown);
    b.Field("pixContaInput", pixContaInput);
    b.Field("cpfInput", cpfInput);
    b.Field("editCardSubmitButton", editCardSubmitButton);
    b.Field("editCardDialogCloseButton", editCardDialogCloseButton);
    b.Field("deleteCardButton", deleteCardButton);
    b.Field("deleteConfirmPanel", deleteConfirmPanel);
    b.Field("deleteConfirmInfoText", deleteConfirmInfoText);
    b.Field("deleteConfirmDialogSubmitButton", deleteConfirmDialogSubmitButton);
    b.Field("deleteConfirmDialogCloseButton", deleteConfirmDialogCloseButton);
    b.Field("panelBg", panelBg);
    b.Template("toastPrefab", toastPrefab);
    b.Template("loadingDialogPrefab", loadingDialogPrefab);
}

// Wired when first shown, so that the withdrawal dialog can fill the panel at once.
void BrEditCardPanel::Awake() {
    // The confirmation stays hidden until DeleteCardButtonClick shows it.
    deleteConfirmPanel->SetActive(false);
    // Listeners are added and none is removed here, so running this twice would make one click act
    // twice.
    editCardDialogCloseButton->onClick.AddListener([this] { CloseDialogButtonClick(); });
    editCardSubmitButton->onClick.AddListener([this] { EditCardSubmitButtonClick(); });
    deleteCardButton->onClick.AddListener([this] { DeleteCardButtonClick(); });
    deleteConfirmDialogCloseButton->onClick.AddListener([this] { DeleteConfirmDialogCloseButtonClick(); });
    deleteConfirmDialogSubmitButton->onClick.AddListener([this] { DeleteConfirmDialogSubmitButtonClick(); });
}

void BrEditCardPanel::LoadData(const MessageDict& card) {
    // Anything but an object, such as null, becomes an empty object, so that the lookups by key
    // that follow have an object to work on.
    _mCardDict = card.is_object() ? card : MessageDict::object();
    // Clearing must come before filling: ShowCardInfos returns early on a short upi_account and
    // would otherwise leave the previous card's values in the controls it skips.
    ClearAllFromData();
    if (IsEditing()) {
        editCardTitleText->text = "Editar Cartão";
        deleteCardButton->element().SetActive(true);
        ShowCardInfos(_mCardDict);
    } else {
        editCardTitleText->text = "Criar cartão";
        deleteCardButton->element().SetActive(false);
    }
}

void BrEditCardPanel::ClearAllFromData() {
    for (ui::Input* input :
         {nameInput.get(), bankNameInput.get(), cardNumberInput.get(), stateInput.get(), cityInput.get(),
          addressInput.get(), phoneInput.get(), emailInput.get(), codigoDaAgenciaBancariaInput.get(),
          numeroDeIdentificacaoInput.get(), pixContaInput.get(), cpfInput.get()})
        input->SetTextWithoutNotify("");
    // Index 0 matches the first code of each list, the same choice SelectCode falls back to.
    for (ui::Dropdown* dropdown :
         {tiposDeDocumentosDropdown.get(), tipoDaContaDropdown.get(), pixModeloDropdown.get()})
        dropdown->SetValueWithoutNotify(0);
}

void BrEditCardPanel::ShowCardInfos(const MessageDict& card) {
    const std::pair<ui::Input*, const char*> fields[] = {
        {nameInput.get(), "actual_name"},
        {bankNameInput.get(), "bank_name"},
        {cardNumberInput.get(), "account_number"},
        {stateInput.get(), "province"},
        {cityInput.get(), "city"},
        {addressInput.get(), "address"},
        {phoneInput.get(), "mobile_number"},
        {emailInput.get(), "email"},
    };
    for (auto& [input, key] : fields) input->SetTextWithoutNotify(md::TextOr(card, key, ""));
    std::vector<std::string> parts = SplitAtSemicolons(md::TextOr(card, "upi_account", ""));
    // With fewer than four parts none is used: "a;b;c" leaves all seven controls as
    // ClearAllFromData set them.
    if (parts.size() < 4) return;
    codigoDaAgenciaBancariaInput->SetTextWithoutNotify(parts[0]);
    SelectCode(*tiposDeDocumentosDropdown, _mTiposDeDocumentosList, parts[1]);
    numeroDeIdentificacaoInput->SetTextWithoutNotify(parts[2]);
    SelectCode(*tipoDaContaDropdown, _mTipoDaContaList, parts[3]);
    // Index 6 is read below, so seven parts are needed. With four to six, the first four are shown
    // and the PIX and CPF controls stay cleared; parts after the seventh are ignored.
    if (parts.size() <= 6) return;
    SelectCode(*pixModeloDropdown, _mPixModeloList, parts[4]);
    pixContaInput->SetTextWithoutNotify(parts[5]);
    cpfInput->SetTextWithoutNotify(parts[6]);
}

// Joins seven values with six semicolons, for example "12;A;34;B;C;key;56", where A, B and C are
// the selected codes. Empty values keep their place, so the positions ShowCardInfos reads do not
// shift.
std::string BrEditCardPanel::PackedUpiAccount() const {
    return codigoDaAgenciaBancariaInput->text() + ";" +
           SelectedCode(*tiposDeDocumentosDropdown, _mTiposDeDocumentosList) + ";" +
           numeroDeIdentificacaoInput->text() + ";" + SelectedCode(*tipoDaContaDropdown, _mTipoDaContaList) +
           ";" + SelectedCode(*pixModeloDropdown, _mPixModeloList) + ";" + pixContaInput->text() + ";" +
           cpfInput->text();
}

// ---- handlers ----

void BrEditCardPanel::EditCardSubmitButtonClick() {
    // The order decides which message appears, since only the first empty input is reported: with
    // name and city both empty, the player is asked for the name. The dropdowns need no entry,
    // because SelectedCode always yields a code.
    const std::pair<ui::Input*, const char*> checks[] = {
        {nameInput.get(), "Por favor, insira seu nome"},
        {bankNameInput.get(), "Por favor, insira o nome do banco"},
        {cardNumberInput.get(), "Por favor, insira o número do cartão"},
        {stateInput.get(), "Por favor, insira o estado"},
        {cityInput.get(), "Por favor, insira sua cidade"},
        {addressInput.get(), "Por favor insira o seu endereço"},
        {phoneInput.get(), "Por favor, digite seu número de telefone"},
        {emailInput.get(), "Por favor introduza o seu e-mail"},
        {codigoDaAgenciaBancariaInput.get(), "Por favor, insira Código da agência bancária"},
        {numeroDeIdentificacaoInput.get(), "Por favor, insira Número de identificação"},
        {cpfInput.get(), "Por favor, insira CPF"},
        {pixContaInput.get(), "Por favor, insira PIX conta"},
    };
    for (auto& [input, refusal] : checks)
        if (input->text().empty()) return ShowToast(refusal);

    MessageDict body = MessageDict::object();
    body["account_number"] = cardNumberInput->text();
    body["actual_name"] = nameInput->text();
    body["address"] = addressInput->text();
    body["bank_name"] = bankNameInput->text();
    body["city"] = cityInput->text();
    body["email"] = emailInput->text();
    // Sent as fixed text; no control of the form feeds this key.
    body["ifsc_code"] = "None";
    body["mobile_number"] = phoneInput->text();
    body["province"] = stateInput->text();
    body["upi_account"] = PackedUpiAccount();
    // Taken before the request and captured by value, so the success message fits what was sent
    // even if LoadData stores another card before the reply arrives.
    bool editing = IsEditing();
    // Creating and editing share one address; the body carries an id only for an edit.
    if (editing) body["id"] = md::Text(_mCardDict, "id");
    Net::Post("/user/edit_bank_card", body, true)
        .Then(this,
              [this, editing](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  // Any other code shows the server's own message, and ShowToast drops it when it
                  // is empty.
                  if (md::Int(reply, "code") == 200)
                      ShowToast(editing ? "A modificação do cartão do banco foi salva com sucesso"
                                        : "O cartão do banco foi adicionado com sucesso");
                  else
                      ShowToast(md::TextOr(reply, "msg", ""));
                  // Runs for every reply code; a request that fails goes to Catch instead and
                  // skips both steps.
                  ReloadCards();
                  element().SetActive(false);
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

void BrEditCardPanel::DeleteCardButtonClick() {
    // The text is built from the stored card, not from the inputs, so unsaved typing does not
    // change what the player is asked to confirm.
    deleteConfirmInfoText->text = WithdrawDialog::DeleteConfirmation(_mCardDict);
    deleteConfirmPanel->SetActive(true);
}

void BrEditCardPanel::DeleteConfirmDialogSubmitButtonClick() {
    // Outside editing there is no stored card whose id could be sent.
    if (!IsEditing()) return;
    // The handle filled here is released on both outcomes: the reply handler goes through
    // DestroyDeleteLoading, and the error handler is given the same handle.
    widgets::ReplaceLoadingDialog(engine(), _mDeleteCardConfirmLoadingDialog, loadingDialogPrefab,
                                  *deleteConfirmPanel);
    MessageDict body = MessageDict::object();
    body["id"] = md::Text(_mCardDict, "id");
    Net::Put("/user/delete_bank_card", body, true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  DestroyDeleteLoading();
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  ShowToast(widgets::ReplyText(
                      reply, LangSupport::GetText("The bank card has been deleted successfully")));
                  ReloadCards();
                  // The confirmation is switched off on its own, because Awake does so only at the
                  // first showing; left on, it would still be on when the form is next opened.
                  deleteConfirmPanel->SetActive(false);
                  element().SetActive(false);
              })
        .Catch(this, widgets::DropLoadingThenReport(*this, _mDeleteCardConfirmLoadingDialog));
}

// Backs out of deleting only: nothing is sent and the form stays open.
void BrEditCardPanel::DeleteConfirmDialogCloseButtonClick() {
    deleteConfirmPanel->SetActive(false);
}

// Typed values are left in the controls; the next LoadData clears them.
void BrEditCardPanel::CloseDialogButtonClick() {
    element().SetActive(false);
}

// ---- helpers ----

// A refusal without a message has nothing to tell the player.
void BrEditCardPanel::ShowToast(const std::string& message) {
    if (!message.empty()) core::Toast::ShowIn(*panelBg, toastPrefab, message);
}

// The dialog handle may be empty, in which case there is no list to refresh.
void BrEditCardPanel::ReloadCards() {
    if (withdrawDialog) withdrawDialog->LoadUserCards();
}

void BrEditCardPanel::DestroyDeleteLoading() {
    widgets::DropLoadingDialog(engine(), _mDeleteCardConfirmLoadingDialog);
}

}  // namespace wallet

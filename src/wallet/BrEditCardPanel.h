#pragma once
// The Brazilian market's card editor, a sub-panel of the withdrawal dialog. Besides the address
// fields it keeps the bank and PIX details, packed into the card's `upi_account` as seven parts
// joined with ";": branch, document type, identification number, account type, PIX key type,
// PIX key, CPF.
#include <array>
#include <string>
#include <vector>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace wallet {

class WithdrawDialog;

class BrEditCardPanel : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Awake() override;

    // An empty record adds a card; a card's record edits it.
    void LoadData(const MessageDict& card);
    void ClearAllFromData();
    void ShowCardInfos(const MessageDict& card);
    void EditCardSubmitButtonClick();
    void DeleteCardButtonClick();
    void DeleteConfirmDialogSubmitButtonClick();
    void DeleteConfirmDialogCloseButtonClick();
    void CloseDialogButtonClick();

    // The seven packed parts as the controls hold them.
    std::string PackedUpiAccount() const;

    const std::vector<std::string> _mTiposDeDocumentosList{"CPF", "CPFJ"};
    const std::vector<std::string> _mTipoDaContaList{"SAVING", "CHECKING"};
    const std::vector<std::string> _mPixModeloList{"CPF", "CNPJ", "PHONE", "EMAIL", "EVP"};

    ui::Ref<ui::Text> editCardTitleText;
    ui::Ref<ui::Input> nameInput;
    ui::Ref<ui::Input> bankNameInput;
    ui::Ref<ui::Input> cardNumberInput;
    ui::Ref<ui::Input> stateInput;
    ui::Ref<ui::Input> cityInput;
    ui::Ref<ui::Input> addressInput;
    ui::Ref<ui::Input> phoneInput;
    ui::Ref<ui::Input> emailInput;
    ui::Ref<ui::Input> codigoDaAgenciaBancariaInput;
    ui::Ref<ui::Dropdown> tiposDeDocumentosDropdown;
    ui::Ref<ui::Input> numeroDeIdentificacaoInput;
    ui::Ref<ui::Dropdown> tipoDaContaDropdown;
    ui::Ref<ui::Dropdown> pixModeloDropdown;
    ui::Ref<ui::Input> pixContaInput;
    ui::Ref<ui::Input> cpfInput;
    ui::Ref<ui::Button> editCardSubmitButton;
    ui::Ref<ui::Button> editCardDialogCloseButton;
    ui::Ref<ui::Button> deleteCardButton;
    ui::Ref<ui::Element> deleteConfirmPanel;
    ui::Ref<ui::Text> deleteConfirmInfoText;
    ui::Ref<ui::Button> deleteConfirmDialogSubmitButton;
    ui::Ref<ui::Button> deleteConfirmDialogCloseButton;
    // Set by the withdrawal dialog that holds this panel; told to reload the cards.
    ui::Ref<WithdrawDialog> withdrawDialog;
    ui::Ref<ui::Element> panelBg;
    std::string toastPrefab;
    std::string loadingDialogPrefab;

  private:
    void ShowToast(const std::string& message);
    void ReloadCards();
    void DestroyDeleteLoading();
    bool IsEditing() const { return _mCardDict.is_object() && !_mCardDict.empty(); }

    MessageDict _mCardDict = MessageDict::object();
    ui::Ref<ui::Element> _mDeleteCardConfirmLoadingDialog;
};

}  // namespace wallet

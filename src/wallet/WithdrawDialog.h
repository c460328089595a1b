#pragma once
// The withdrawal dialog: channel, card, amount with a fee preview and the password, the bank
// choice of channels that need one, the payment password reset, and the card editors (the
// English one here, the Brazilian one in BrEditCardPanel). The screen that opens it hears
// WithdrawSubmitted() once the server has accepted a withdrawal.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "wallet/SendCodeWait.h"

namespace wallet {

class BrEditCardPanel;

class WithdrawDialog : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // Any screen with a WithdrawSubmitted() operation; it is told only while it is alive.
    template <class Screen>
    void SetDelegate(Screen* delegateObject) {
        _mDelegate = delegateObject;
        _mWithdrawSubmitted = [delegateObject] { delegateObject->WithdrawSubmitted(); };
    }

    void LoadChannel();
    // Also run by the card editors after every change.
    void LoadUserCards();
    void AmountInputValueChanged(const std::string& newValue);
    void CardDropdownValueChanged(int newValue);
    void SubmitButtonClick();
    void CommitWithdrawal(const std::string& price, const std::string& pwd, const std::string& bankCode);
    void SelectBankSubmitButtonClick();
    void SelectBankCloseButtonClick();
    void ShowResetPaymentPasswordDialogButtonClick();
    void ResetPaymentPwdSendOtpButtonClick();
    void ResetPaymentPwdSubmitButtonClick();
    void ResetPaymentPwdCloseButtonClick();
    void CloseButtonClick();
    void DestroyLoadingDialog();

    // The English card editor.
    void AddCardsButtonClick();
    void EditCardsButtonClick();
    void HandleCardDialog();
    void EditCardSubmitButtonClick();
    void EditCardSendOtpButtonClick();
    void EditCardDialogCloseButtonClick();
    void DeleteCardButtonClick();
    void DeleteConfirmDialogSubmitButtonClick();
    void DeleteConfirmDialogCloseButtonClick();

    // The fee line for an amount text, in the current market; none when the text is no number.
    static std::optional<std::string> FeeInfo(const std::string& amountText);
    // The confirmation both card editors show before a card is deleted.
    static std::string DeleteConfirmation(const MessageDict& card);

    ui::Ref<ui::Element> panelBg;
    ui::Ref<ui::Dropdown> payoutDropdown;
    ui::Ref<ui::Dropdown> cardDropdown;
    ui::Ref<ui::Input> amountInput;
    ui::Ref<ui::Text> feeInfoText;
    ui::Ref<ui::Input> passwordInput;
    ui::Ref<ui::Button> submitButton;
    ui::Ref<ui::Button> closeButton;
    ui::Ref<ui::Button> addCardButton;
    ui::Ref<ui::Button> editCardButton;
    ui::Ref<ui::Button> showResetPaymentPasswordDialogButton;
    ui::Ref<ui::Element> selectBankPanel;
    ui::Ref<ui::Dropdown> bankCodeDropdown;
    ui::Ref<ui::Button> selectBankSubmitButton;
    ui::Ref<ui::Button> selectBankCloseButton;
    ui::Ref<ui::Element> resetPaymentPasswordPanel;
    ui::Ref<ui::Input> resetPaymentPwdOtpInput;
    ui::Ref<ui::Input> resetPaymentPwdNewPasswordInput;
    ui::Ref<ui::Button> resetPaymentPwdSendOtpButton;
    ui::Ref<ui::Button> resetPaymentPwdSubmitButton;
    ui::Ref<ui::Button> resetPaymentPwdCloseButton;
    ui::Ref<ui::Element> editCardPanel;
    ui::Ref<ui::Text> editCardTitleText;
    ui::Ref<ui::Input> nameInput;
    ui::Ref<ui::Input> ifscInput;
    ui::Ref<ui::Input> bankNameInput;
    ui::Ref<ui::Input> cardNumberInput;
    ui::Ref<ui::Input> stateInput;
    ui::Ref<ui::Input> cityInput;
    ui::Ref<ui::Input> addressInput;
    ui::Ref<ui::Input> phoneInput;
    ui::Ref<ui::Input> emailInput;
    ui::Ref<ui::Input> upiInput;
    ui::Ref<ui::Element> editCardOtpGroup;
    ui::Ref<ui::Input> editCardOtpInput;
    ui::Ref<ui::Button> editCardSendOtpButton;
    ui::Ref<ui::Button> editCardSubmitButton;
    ui::Ref<ui::Button> editCardDialogCloseButton;
    ui::Ref<ui::Button> deleteCardButton;
    ui::Ref<ui::Element> deleteConfirmPanel;
    ui::Ref<ui::Text> deleteConfirmInfoText;
    ui::Ref<ui::Button> deleteConfirmDialogSubmitButton;
    ui::Ref<ui::Button> deleteConfirmDialogCloseButton;
    ui::Ref<BrEditCardPanel> brEditCardPanel;
    std::string loadingDialogPrefab;
    std::string toastPrefab;

  private:
    void ShowToast(const std::string& message, float duration = 0);
    const MessageDict* SelectedChannel() const;
    const MessageDict* SelectedCard() const;
    void ShowCardButtons(bool usable);
    void CardEditorAction(bool isAdd);
    void ReplaceLoading(ui::Ref<ui::Element>& slot, ui::Element& parent);
    void DropLoading(ui::Ref<ui::Element>& slot);

    ui::Ref<ui::Behaviour> _mDelegate;
    std::function<void()> _mWithdrawSubmitted;
    std::optional<std::vector<MessageDict>> _mChannels;
    std::optional<std::vector<MessageDict>> _mUserCards;
    std::vector<MessageDict> _mBankCodes;
    bool _mIsAddCard = true;
    bool _mEditBankCardOtpRequired = false;
    SendCodeWait _mSendCodeWait;
    ui::Ref<ui::Element> _mLoadingDialog;
    ui::Ref<ui::Element> _mEditCardLoadingDialog;
    ui::Ref<ui::Element> _mDeleteCardConfirmLoadingDialog;
};

}  // namespace wallet

#pragma once
// The deposit dialog: the payer form, the server's payment channels with their fixed amounts,
// and the notice shown while the channel's payment page is open in the browser. The screens
// that offer deposits instantiate it from its template (see WalletDialogs.h).
#include <optional>
#include <string>
#include <vector>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace wallet {

class RechargeDialog : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Start() override;

    void LoadRechargeInfo();
    void LoadChannel();
    void ChannelDropdownValueChanged(int newValue);
    void AmountOptionSelected(int amount);
    void CustomRechargeButtonClick();
    void ContactButtonClick();
    void CloseNoticePanelButtonClick();
    void CompletedPaymentButtonClick();
    void CloseButtonClick();
    void DestroyLoadingDialog();

    // The picture of amount button `index` of `count`: the last gets the fullest, the others grow
    // with their place up to the fifth.
    static int GoldPictureIndex(size_t index, size_t count);
    // A whole number as the player or the server wrote it (blanks around it allowed), else none.
    static std::optional<int> ParseAmount(const std::string& text);
    // `pay_url` as the browser gets it: the server's own payment form lives on the public origin.
    static std::string PaymentAddress(const std::string& payUrl);

    ui::Ref<ui::Element> panelBg;
    ui::Ref<ui::Dropdown> channelDropdown;
    ui::Ref<ui::Element> amountContent;
    std::string amountOptionPrefab;
    // The six pictures "gold_0" to "gold_5", fewest coins first.
    std::vector<std::string> goldSpriteAtlas;
    ui::Ref<ui::Input> nameInput;
    ui::Ref<ui::Input> phoneInput;
    ui::Ref<ui::Input> emailInput;
    ui::Ref<ui::Input> upiAccountInput;
    ui::Ref<ui::Input> customAmountInput;
    ui::Ref<ui::Button> customRechargeButton;
    ui::Ref<ui::Button> contactButton;
    ui::Ref<ui::Button> closeButton;
    ui::Ref<ui::Element> noticePanel;
    ui::Ref<ui::Text> confirmText;
    ui::Ref<ui::Button> closeNoticePanelButton;
    ui::Ref<ui::Button> completedPaymentButton;
    std::string loadingDialogPrefab;
    std::string toastPrefab;

  private:
    void ShowToast(const std::string& message);
    void ShowLoadingDialog();
    std::string GoldPicture(int index) const;
    void AddAmountOption(int amount, size_t index, size_t count);

    std::vector<MessageDict> _mChannels;
    ui::Ref<ui::Element> _mLoadingDialog;
};

}  // namespace wallet

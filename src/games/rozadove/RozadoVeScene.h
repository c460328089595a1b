#pragma once
// The RozadoVe screen: the date and league filters, the match drop-down and the two panels of
// score options with their profit rates, over which it opens the bet dialog, the orders, the
// rules and the deposit dialog. Everything is asked of the server over REST.
#include <string>
#include <vector>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "widgets/Screen.h"

namespace rozadove {

class RozadoVeMyOrdersDialog;
class RozadoVeSelectDialog;

class RozadoVeScene : public widgets::Screen<> {
  public:
    void Bind(ui::Binder& b) override;
    void OnEnable() override;
    void Start() override;
    // Money may have moved while the app was in the background (a round settled, a deposit).
    void DateDropdownValueChanged(int index);
    void LeagueDropdownValueChanged(int index);
    void MatchDropdownValueChanged(int index);
    void LoadMatchDates();
    void LoadStages();
    void LoadMatches();
    void ShowMatches(const MessageDict& queryset);
    void ShowMatchOptions(int index);

    // By an option cell; by the bet dialog; by every dialog that closes.
    void ScoreOptionCellSelected(MessageDict dict);
    void SelectSubmitCompleted(const std::string& code);
    void DeactiveAllDialog();
    void ReloadUserBalance() override;

    void MyOrdersButtonClick();
    void RuleButtonClick();
    void RuleDialogCloseButtonClick();
    void RechargeButtonClick();
    void BackButtonClick();

    const std::vector<MessageDict>& MatchInfos() const { return _mMatchInfos; }

    ui::Ref<ui::Button> backButton;
    std::string tapClip;
    ui::Ref<ui::Text> balanceText;
    ui::Ref<ui::Button> rechargeButton;
    std::string rechargeDialogPrefab;
    ui::Ref<ui::Button> myOrdersButton;
    ui::Ref<RozadoVeMyOrdersDialog> myOrdersDialog;
    ui::Ref<ui::Button> ruleButton;
    ui::Ref<ui::Element> ruleDialog;
    ui::Ref<ui::Button> ruleDialogCloseButton;
    ui::Ref<ui::Element> dialogBg;
    ui::Ref<RozadoVeSelectDialog> selectDialog;
    ui::Ref<ui::Dropdown> dateDropdown;
    ui::Ref<ui::Dropdown> leagueDropdown;
    ui::Ref<ui::Dropdown> matchDropdown;
    ui::Ref<ui::Element> fullScoreContent;
    ui::Ref<ui::Element> halfScoreContent;
    std::string scoreOptionCellPrefab;
    std::string loadingPrefab;
    ui::Ref<ui::AudioSource> bgmAudio;

  private:
    void FillPanel(ui::Element& panel, int index, const std::string& timeType);

    MessageDict _mDates = MessageDict::array();
    MessageDict _mStages = MessageDict::array();
    std::vector<MessageDict> _mMatchInfos;
    ui::Ref<ui::Element> _mLoadingDialog;
    ui::Ref<ui::Element> _mRechargeDialog;
};

}  // namespace rozadove

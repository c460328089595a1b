#pragma once
// The ZazIz screen: the 180-second period clock kept from the device clock, the open period and
// the balance, the drawn history of the selected category page by page, the result animation of
// the period that has just ended, the betting buttons and the dialogs over them. It polls; it has
// no connection of its own.
#include <array>
#include <string>
#include <vector>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "widgets/PagedTable.h"
#include "widgets/Screen.h"

namespace zaziz {

class ZazIzJoinDialog;
class ZazIzGameRuleDialog;
class ZazIzMyOrdersDialog;

class ZazIzScene : public widgets::Screen<> {
  public:
    void Bind(ui::Binder& b) override;
    void Start() override;
    // The period clock.
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

    // Operations the dialogs call.
    void DeactiveAllDialog();
    void ShowJoinDialog(const std::string& joinType);
    void JoinSubmitClick();
    void LoadPeriodAndBalance();

    void ChangePeriodCategory(ui::Button& tab, int index);
    void LoadParityRecordList(int pageNo, bool isCountDownEnd);
    void LoadAll(bool isCountDownEnd);
    void HandlePageInfo(int currentPage, int totalPage);
    void SetBetButtonEnable(bool enable);
    void DestroyOpenEffectObject();
    void JoinNumberAction(ui::Button& button);
    void BackAction();
    void RechargeButtonClick();
    void MyOrdersAction();
    void GameRuleAction();
    void PrevButtonClick();
    void NextButtonClick();
    void TrendButtonClick();

    const std::string& CurrentCategory() const { return _mCurrentCategory; }
    const std::string& CurrentPeriod() const { return _mCurrentPeriod; }
    const std::string& CurrentJoinType() const { return _mCurrentJoinType; }
    int ParityRecordPageNo() const { return _mRecordPages.CurrentPage(); }
    const std::array<int, 4>& ContractMoneyOptions() const { return _mContractMoneyOptions; }
    ui::Element* OpenEffectObject() const { return _mOpenEffectObject.get(); }

    std::string tapClip;
    ui::Ref<ui::AudioSource> bgmAudio, countDownEndAudio, countDownSecAudio;
    std::string loadingDialogPrefab, parityRecordCellPrefab, openEffectPrefab, rechargeDialogPrefab;
    std::vector<std::string> ballSprites;
    ui::Ref<ui::Button> backButton, rechargeButton, myOrdersButton, gameRuleButton, trendButton;
    ui::Ref<ui::Text> balanceText, periodText, countDownText;
    std::vector<ui::Ref<ui::Button>> periodCategoryButtons;
    std::string tabNormalImage, tabSelectedImage;
    ui::Ref<ui::Text> periodRecordTitleText, myPeriodRecordTitleText;
    ui::Ref<ui::Element> periodRecordContent;
    ui::Ref<ui::Text> pageInfoText;
    ui::Ref<ui::Button> prevButton, nextButton;
    ui::Ref<ui::Button> joinGreenButton, joinVioletButton, joinRedButton;
    std::vector<ui::Ref<ui::Button>> joinNumberButtons;
    ui::Ref<ui::Element> dialogBg;
    ui::Ref<ZazIzJoinDialog> joinDialog;
    ui::Ref<ZazIzGameRuleDialog> gameRuleDialog;
    ui::Ref<ZazIzMyOrdersDialog> myOrdersDialog;
    ui::Ref<ui::Dropdown> contractMoneyDropdown;
    ui::Ref<ui::Input> contractCountInput;
    ui::Ref<ui::Button> joinSubmitButton;

  private:
    void ShowHistory(int pageNo, bool isCountDownEnd, const std::string& awaitedPeriod,
                     const MessageDict& reply);
    void PlayOpenEffect(const MessageDict& record);

    std::string _mCurrentCategory = "P";
    std::string _mCurrentCategoryTitle;
    std::string _mCurrentJoinType;
    std::string _mCurrentPeriod;
    // The history's page and the total of the last reply.
    widgets::PagedTable _mRecordPages;
    int _mCountDownSec = 0;
    std::array<int, 4> _mContractMoneyOptions{10, 100, 1000, 10000};
    ui::Ref<ui::Element> _mLoadingDialog, _mOpenEffectObject, _mRechargeDialog;
};

}  // namespace zaziz

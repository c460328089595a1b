/*
 * Declares a screen whose lists share one table, one row of header labels and one level dropdown,
 * so the current tab index decides what the page buttons and the dropdown reload. Bind connects
 * the public members to the layout, Awake prepares the translated texts, and Start wires the
 * buttons and opens the first tab. The bonus amount and the commission records are kept from the
 * replies because later clicks need them.
 */
#pragma once
// The promotion screen: the commission earned from invited players, both levels of invitees,
// the invitation link, three paged lists (members, commission records with their detail,
// transfers to the balance) and the dialog that asks for such a transfer.
#include <array>
#include <string>
#include <vector>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "widgets/PagedTable.h"
#include "widgets/Screen.h"

namespace promotion {

class BonusScene : public widgets::Screen<> {
  public:
    // These values index recordCategoryButtons, headers and the table titles, so a new or moved
    // tab must change all of them together, and LoadListData too.
    static constexpr int TabPromotion = 0;
    static constexpr int TabBonus = 1;
    static constexpr int TabApplyRecord = 2;

    void Bind(ui::Binder& b) override;
    void Awake() override;
    void Start() override;

    void TabValueChanged(int newValue);
    // Page numbers start at 1. A valid tab also gets its bonus summary refreshed.
    void LoadListData(int tabValue, int pageNo);
    void LoadPromotionMemebers(int pageNo);
    void LoadBonusRecord(int pageNo);
    void LoadApplyToBalanceRecord(int pageNo);
    void LoadBonusInfo();
    void HandlePageInfo(int currentPage, int totalPage);
    // Takes the row's position on the commission page now loaded.
    void BonusViewDetailButtonClick(int index);
    void NextButtonClick();
    void PrevButtonClick();
    void LevelDropdownValueChanged(int newValue);
    void ApplyToBalanceButtonClick();
    void ApplyBackButtonClick();
    void ApplyAllButtonClick();
    void ApplySubmitButtonClick();
    void CloseBonusDetailButtonClick();
    void CopyInviteCodeButtonClick();
    void BackAction();

    // The game a commission came from, as the player knows it.
    static std::string CategoryLabel(const std::string& category);

    std::string tapClip;
    ui::Ref<ui::AudioSource> bgmAudio;
    std::string loadingPrefab;
    std::string contentCellPrefab;
    std::string bonusDetailCellPrefab;
    std::string tabNormalImage;
    std::string tabSelectedImage;
    ui::Ref<ui::Button> backButton;
    ui::Ref<ui::Text> bonusValueText;
    ui::Ref<ui::Button> applyToBalanceButton;
    ui::Ref<ui::Text> myInviteCodeText;
    ui::Ref<ui::Button> copyInviteCodeButton;
    ui::Ref<ui::Text> oneLevelInfoText;
    ui::Ref<ui::Text> twoLevelInfoText;
    std::vector<ui::Ref<ui::Button>> recordCategoryButtons;
    ui::Ref<ui::Text> levelText;
    ui::Ref<ui::Dropdown> levelDropdown;
    ui::Ref<ui::Element> outerContent;
    ui::Ref<ui::Text> tableTitleText;
    std::vector<ui::Ref<ui::Text>> tableHeaderTexts;
    ui::Ref<ui::Element> tableContent;
    ui::Ref<ui::Text> pageInfoText;
    ui::Ref<ui::Button> prevButton;
    ui::Ref<ui::Button> nextButton;
    ui::Ref<ui::Element> dialogBg;
    ui::Ref<ui::Element> dialog;
    ui::Ref<ui::Input> applyAmountInput;
    ui::Ref<ui::Button> applyAllButton;
    ui::Ref<ui::Button> applySubmitButton;
    ui::Ref<ui::Button> applyBackButton;
    ui::Ref<ui::Element> bonusDetailPanel;
    ui::Ref<ui::Element> bonusDetailContent;
    ui::Ref<ui::Button> closeBonusDetailButton;

    // One set of three captions per tab, empty until Awake; TabValueChanged ignores every tab
    // while it is empty.
    std::vector<std::array<std::string, 3>> headers;

  private:
    void ShowLevelInfo(ui::Text& label, const std::string& count, const std::string& contribution);
    // The offset is the new top edge in the units of localPosition.y, where a lower number lies
    // further down.
    void SetTopEdgeOffset(ui::Element& element, float offset);

    int _mCurrentTabIndex = TabPromotion;
    widgets::PagedTable _mTable;
    std::array<std::string, 3> _mPromotionHeaders;
    std::array<std::string, 3> _mBonusHeaders;
    std::array<std::string, 3> _mApplyRecordHeaders;
    std::array<std::string, 3> _mTableTitles;
    // The profit as formatted text, empty until the first good reply.
    std::string _mBonusValue;
    // Replaced with each loaded commission page; row indexes point into it.
    MessageDict _mBonusRecords = MessageDict::array();
    std::string _mTotalPeopleTitle;
    std::string _mContributionTitle;
    std::string _mLoadingTitle;
};

}  // namespace promotion

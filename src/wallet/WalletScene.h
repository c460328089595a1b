#pragma once
// The wallet: the balance and the three paged money records (deposits, withdrawals, every balance
// change), with the deposit and withdrawal dialogs over them.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "widgets/PagedTable.h"
#include "widgets/Screen.h"

namespace wallet {

class WalletScene : public widgets::Screen<> {
  public:
    static constexpr int TabRecharge = 0;
    static constexpr int TabWithdraw = 1;
    static constexpr int TabTransaction = 2;

    void Bind(ui::Binder& b) override;
    void Awake() override;
    void Start() override;
    // Money may have moved while the app was in the background (a round settled, a deposit).
    void TabValueChanged(int newValue);
    void LoadListData(int tabValue, int pageNo);
    void LoadRechargeList(int pageNo);
    void LoadWithdrawList(int pageNo);
    void LoadTransactionList(int pageNo);
    void HandlePageInfo(int currentPage, int totalPage);
    void ReloadUserBalance() override;
    void RechargeButtonClick();
    void WithdrawButtonClick();
    void NextButtonClick();
    void PrevButtonClick();
    void BackAction();
    // The withdrawal dialog's report that the server accepted a withdrawal.
    void WithdrawSubmitted();

    // The sign a transaction type puts before its amount ("" for types without one) and the title
    // of its type column (the code itself when the type has none).
    static std::string TransactionSign(const std::string& type);
    std::string TransactionTitle(const std::string& type) const;
    // What the player reads for a withdrawal's review and payout states.
    static std::string WithdrawStatusText(const std::string& status, const std::string& payoutStatus);

    std::string tapClip;
    ui::Ref<ui::AudioSource> bgmAudio;
    std::string loadingPrefab;
    std::string contentCellPrefab;
    std::string rechargeDialogPrefab;
    std::string withdrawDialogPrefab;
    std::string tabNormalImage;
    std::string tabSelectedImage;
    ui::Ref<ui::Button> backButton;
    ui::Ref<ui::Text> balanceValueText;
    ui::Ref<ui::Button> rechargeButton;
    ui::Ref<ui::Button> withdrawButton;
    std::vector<ui::Ref<ui::Button>> recordCategoryButtons;
    ui::Ref<ui::Text> tableTitleText;
    std::vector<ui::Ref<ui::Text>> tableHeaderTexts;
    ui::Ref<ui::Element> tableContent;
    ui::Ref<ui::Text> pageInfoText;
    ui::Ref<ui::Button> prevButton;
    ui::Ref<ui::Button> nextButton;

    std::vector<std::array<std::string, 3>> headers;

  private:
    void ShowBalance(const std::string& balance);
    void FillRechargeRow(ui::Element& row, const MessageDict& record);
    void FillWithdrawRow(ui::Element& row, const MessageDict& record);
    void FillTransactionRow(ui::Element& row, const MessageDict& record);

    int _mCurrentTabIndex = TabRecharge;
    widgets::PagedTable _mTable;
    std::array<std::string, 3> _mRechargeHeaders;
    std::array<std::string, 3> _mWithdrawHeaders;
    std::array<std::string, 3> _mTransactionHeaders;
    std::array<std::string, 3> _mTableTitles;
    std::map<std::string, std::string> _mTransactionTypeTitleDict;
    ui::Ref<ui::Element> _mRechargeDialog;
    ui::Ref<ui::Element> _mWithdrawDialog;
};

}  // namespace wallet

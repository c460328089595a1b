/*
 * Shows the player's balance and, for the chosen tab, one page of ten records. Tabs and paging
 * buttons all lead to LoadListData, which picks the request by tab and then refreshes the balance;
 * _mTable sends the request and hands each record to the matching Fill method. _mCurrentTabIndex
 * and the table's current page are what the paging buttons start from. Awake has to run before
 * Start, which copies the header texts made there. Deposits and withdrawals open as dialogs over
 * the canvas, and an accepted withdrawal comes back through WithdrawSubmitted.
 */
#include "wallet/WalletScene.h"

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "core/protocol/GameCatalog.h"
#include "ui/Engine.h"
#include "wallet/WalletContentCell.h"
#include "wallet/WalletDialogs.h"
#include "widgets/RecordScreen.h"

namespace wallet {

namespace {

// Rows other providers write; the list shows their code as it is.
struct ForeignType {
    // Compared with a record's type character for character, so case and spaces count.
    const char* code;
    const char* sign;
};

// Consulted by TransactionSign only after the game's own ledger types have given no match.
constexpr ForeignType kForeignTypes[] = {
    {"Mines Lose", "-"},
    {"Mines Win", "+"},
    {"PG Game play", "-"},
    {"PG Game win", "+"},
};

}  // namespace

void WalletScene::Bind(ui::Binder& b) {
    b.Field("canvas", canvas);
    b.Value("tapClip", tapClip);
    b.Field("bgmAudio", bgmAudio);
    b.Template("toastPrefab", toastPrefab);
    b.Template("loadingPrefab", loadingPrefab);
    b.Template("contentCellPrefab", contentCellPrefab);
    b.Template("rechargeDialogPrefab", rechargeDialogPrefab);
    b.Template("withdrawDialogPrefab", withdrawDialogPrefab);
    b.Value("tabNormalImage", tabNormalImage);
    b.Value("tabSelectedImage", tabSelectedImage);
    b.Field("backButton", backButton);
    b.Field("balanceValueText", balanceValueText);
    b.Field("rechargeButton", rechargeButton);
    b.Field("withdrawButton", withdrawButton);
    b.Fields("recordCategoryButtons", recordCategoryButtons);
    b.Field("tableTitleText", tableTitleText);
    b.Fields("tableHeaderTexts", tableHeaderTexts);
    b.Field("tableContent", tableContent);
    b.Field("pageInfoText", pageInfoText);
    b.Field("prevButton", prevButton);
    b.Field("nextButton", nextButton);
}

// The texts are taken in the language current when the screen is made.
void WalletScene::Awake() {
    _mRechargeHeaders = widgets::TranslatedTriple("Amount", "Status", "Created at");
    _mWithdrawHeaders = widgets::TranslatedTriple("Amount", "Status", "Created at");
    _mTransactionHeaders = widgets::TranslatedTriple("Change", "Type", "Changed at");
    _mTableTitles = widgets::TranslatedTriple("Recharge Record", "Withdraw Record", "Transaction Record");
    // Keyed by the code that records carry in their type field, so that a row needs one lookup and
    // no translation of its own.
    protocol::ForEachLedgerType([this](const protocol::LedgerType& type) {
        _mTransactionTypeTitleDict[std::string(type.code)] = LangSupport::GetText(std::string(type.textKey));
    });
}

void WalletScene::Start() {
    widgets::StartRecordScreen(*this, *bgmAudio);
    ui::SettingsStore& settings = engine().settings();

    backButton->onClick.AddListener([this] { BackAction(); });
    // Shows the balance stored last time until the server's answer replaces it.
    ShowBalance(settings.GetString(Keys::UserBalance));

    rechargeButton->onClick.AddListener([this] { RechargeButtonClick(); });
    withdrawButton->onClick.AddListener([this] { WithdrawButtonClick(); });
    // The order has to be that of the Tab constants, as it is for _mTableTitles and the category
    // buttons: one index picks from all of them.
    headers = {_mRechargeHeaders, _mWithdrawHeaders, _mTransactionHeaders};

    // The index is captured by value, so each button keeps its own tab number after the loop has
    // moved on.
    for (size_t i = 0; i < recordCategoryButtons.size(); ++i)
        recordCategoryButtons[i]->onClick.AddListener([this, i] { TabValueChanged(static_cast<int>(i)); });
    _mTable.Attach(*this, *canvas, loadingPrefab, *tableContent, contentCellPrefab, *pageInfoText,
                   *prevButton, *nextButton);
    nextButton->onClick.AddListener([this] { NextButtonClick(); });
    prevButton->onClick.AddListener([this] { PrevButtonClick(); });

    // Comes last because it needs the headers and the attached table: with headers still empty,
    // the range check in TabValueChanged would turn the call away and no list would load.
    TabValueChanged(TabRecharge);
}

// ---- records ----

void WalletScene::TabValueChanged(int newValue) {
    if (newValue < 0 || newValue >= static_cast<int>(headers.size())) return;
    _mCurrentTabIndex = newValue;
    widgets::HighlightTab(recordCategoryButtons, newValue, tabNormalImage, tabSelectedImage);
    const auto& tabHeaders = headers[static_cast<size_t>(newValue)];
    // Bounded by both sizes, so a layout with fewer header texts than there are headers is simply
    // filled as far as it goes.
    for (size_t i = 0; i < tableHeaderTexts.size() && i < tabHeaders.size(); ++i)
        tableHeaderTexts[i]->text = tabHeaders[i];
    tableTitleText->text = _mTableTitles[static_cast<size_t>(newValue)];
    // A newly chosen tab starts at its first page, whatever page the previous tab was on.
    LoadListData(newValue, 1);
}

void WalletScene::LoadListData(int tabValue, int pageNo) {
    // Set as soon as the page is asked for, without waiting for the reply, because the paging
    // buttons count from this value.
    _mTable.SetCurrentPage(pageNo);
    // The page asked for is requested as it is; the bound only keeps the paging buttons honest.
    switch (tabValue) {
        case TabRecharge:
            LoadRechargeList(pageNo);
            break;
        case TabWithdraw:
            LoadWithdrawList(pageNo);
            break;
        case TabTransaction:
            LoadTransactionList(pageNo);
            break;
        default:
            return;
    }
    // The balance is fetched again with each page, so that it keeps step with the records shown.
    // An unknown tab has already returned above.
    ReloadUserBalance();
}

void WalletScene::LoadRechargeList(int pageNo) {
    // The page number goes out twice: in the address for the server, and as an argument for the
    // table's own paging.
    _mTable.Request(
        "/user/recharges?p=" + std::to_string(pageNo) + "&p_size=10", pageNo,
        [this](ui::Element& row, const MessageDict& record, size_t) { FillRechargeRow(row, record); });
}

void WalletScene::LoadWithdrawList(int pageNo) {
    _mTable.Request(
        "/user/withdrawals?p=" + std::to_string(pageNo) + "&p_size=10", pageNo,
        [this](ui::Element& row, const MessageDict& record, size_t) { FillWithdrawRow(row, record); });
}

void WalletScene::LoadTransactionList(int pageNo) {
    _mTable.Request(
        "/user/transactions?p=" + std::to_string(pageNo) + "&p_size=10", pageNo,
        [this](ui::Element& row, const MessageDict& record, size_t) { FillTransactionRow(row, record); });
}

void WalletScene::HandlePageInfo(int currentPage, int totalPage) {
    _mTable.HandlePageInfo(currentPage, totalPage);
}

void WalletScene::FillRechargeRow(ui::Element& row, const MessageDict& record) {
    // The row template must carry a WalletContentCell; the result of Get is used untested here and
    // in the other two Fill methods.
    row.Get<WalletContentCell>()->SetTexts({LangSupport::formatDecimal(widgets::RecordText(record, "price")),
                                            LangSupport::GetText(widgets::RecordText(record, "status")),
                                            widgets::RecordDate(record)});
}

void WalletScene::FillWithdrawRow(ui::Element& row, const MessageDict& record) {
    // The row has only three columns, so the requested and the actual amount share the first one,
    // with " ac:" between them.
    row.Get<WalletContentCell>()->SetTexts(
        {LangSupport::formatDecimal(widgets::RecordText(record, "price")) +
             " ac:" + LangSupport::formatDecimal(widgets::RecordText(record, "actual_price")),
         WithdrawStatusText(widgets::RecordText(record, "status"),
                            widgets::RecordText(record, "payout_status")),
         widgets::RecordDate(record)});
}

void WalletScene::FillTransactionRow(ui::Element& row, const MessageDict& record) {
    std::string type = widgets::RecordText(record, "type");
    row.Get<WalletContentCell>()->SetTexts(
        {TransactionSign(type) + LangSupport::formatDecimal(widgets::RecordText(record, "change_balance")),
         TransactionTitle(type), widgets::RecordDate(record)});
}

// The game's own types take their sign from the catalogue, where anything not above zero counts as
// a minus. Other providers' types use the table above, so "Mines Win" gives "+". A type found in
// neither place gets no sign, and its amount is shown bare.
std::string WalletScene::TransactionSign(const std::string& type) {
    if (const protocol::LedgerType* known = protocol::FindLedgerType(type))
        return known->sign > 0 ? "+" : "-";
    for (const ForeignType& foreign : kForeignTypes)
        if (type == foreign.code) return foreign.sign;
    return "";
}

std::string WalletScene::TransactionTitle(const std::string& type) const {
    // A type without a title, such as another provider's "PG Game win", is shown as its own code.
    auto it = _mTransactionTypeTitleDict.find(type);
    return it == _mTransactionTypeTitleDict.end() ? type : it->second;
}

// Two fields make one text. The payout status matters only once the request itself is "Success":
// with a payout of "Wait" it reads as approved but not yet paid, and with "Success" as done. Each
// remaining combination, including an empty or unknown status, ends as "Fail".
std::string WalletScene::WithdrawStatusText(const std::string& status, const std::string& payoutStatus) {
    if (status == "Wait") return LangSupport::GetText("Waiting for review");
    if (status == "Success") {
        if (payoutStatus == "Wait") return LangSupport::GetText("Approved, watting for payout");
        if (payoutStatus == "Success") return LangSupport::GetText("Success");
    }
    return LangSupport::GetText("Fail");
}

// ---- balance ----

void WalletScene::ReloadUserBalance() {
    Net::Get("/user/get_balance", true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  // A refused reply is dropped without a message, and the balance already on
                  // screen stays.
                  if (md::Int(reply, "code") != 200) return;
                  std::string balance = md::Text(reply, "balance");
                  // Stored as the server sent it, since ShowBalance does the formatting; the next
                  // Start reads it from here.
                  engine().settings().SetString(Keys::UserBalance, balance);
                  ShowBalance(balance);
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

void WalletScene::ShowBalance(const std::string& balance) {
    // Only the currency and the number sit inside the colour and size tags; the translated word
    // keeps the text's own style.
    balanceValueText->text = LangSupport::GetText("Balance") + ": <color=#F9A825><size=26>" + Net::Currency +
                             LangSupport::formatDecimal(balance) + "</size></color>";
}

// ---- handlers ----

void WalletScene::RechargeButtonClick() {
    OpenRechargeDialog(*canvas, _mRechargeDialog, rechargeDialogPrefab);
}

void WalletScene::WithdrawButtonClick() {
    // Passes this screen along as the delegate, which is how WithdrawSubmitted comes to be called.
    OpenWithdrawDialog(*canvas, _mWithdrawDialog, *this, withdrawDialogPrefab);
}

void WalletScene::NextButtonClick() {
    LoadListData(_mCurrentTabIndex, _mTable.CurrentPage() + 1);
}

void WalletScene::PrevButtonClick() {
    LoadListData(_mCurrentTabIndex, _mTable.CurrentPage() - 1);
}

// Refreshes the balance only; the record list keeps its page until a tab or paging button loads it
// again.
void WalletScene::WithdrawSubmitted() {
    ShowToast(LangSupport::GetText("Your withdrawal application has been submitted successfully"));
    ReloadUserBalance();
}

void WalletScene::BackAction() {
    widgets::GoHomeAfterTap(*this, tapClip, [this] { LoadHome(); });
}

}  // namespace wallet

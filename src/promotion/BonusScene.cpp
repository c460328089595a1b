/*
 * Runs the promotion screen, where three tabs share one paged table. A tab, page or level change
 * goes through LoadListData, which stores the page number, sends the request of the current tab
 * and refreshes the bonus summary. Row callbacks turn each record into the texts of a cell.
 * Commission records are also kept, so that a detail click can find its record by row index. Awake
 * must run before Start, because Start opens the first tab and needs the headers built in Awake.
 */
#include "promotion/BonusScene.h"

#include <map>

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "promotion/BonusContentCell.h"
#include "promotion/BonusDetailContentCell.h"
#include "ui/Engine.h"
#include "widgets/RecordScreen.h"

namespace promotion {

namespace {

// Room above the list for the tabs, and on the member and commission tabs the level filter too.
constexpr float kListTopWithLevel = -120;
// With the level filter hidden the top edge sits 45 units higher than at -120, and the list grows
// by as much.
constexpr float kListTopWithoutLevel = -75;

// Gives "p=2&p_size=10" for page 2, with no leading "?" or "&", so the caller can put its own
// parameters in front.
std::string PageQuery(int pageNo) {
    return "p=" + std::to_string(pageNo) + "&p_size=10";
}

}  // namespace

void BonusScene::Bind(ui::Binder& b) {
    b.Field("canvas", canvas);
    b.Value("tapClip", tapClip);
    b.Field("bgmAudio", bgmAudio);
    b.Template("toastPrefab", toastPrefab);
    b.Template("loadingPrefab", loadingPrefab);
    b.Template("contentCellPrefab", contentCellPrefab);
    b.Template("bonusDetailCellPrefab", bonusDetailCellPrefab);
    b.Value("tabNormalImage", tabNormalImage);
    b.Value("tabSelectedImage", tabSelectedImage);
    b.Field("backButton", backButton);
    b.Field("bonusValueText", bonusValueText);
    b.Field("applyToBalanceButton", applyToBalanceButton);
    b.Field("myInviteCodeText", myInviteCodeText);
    b.Field("copyInviteCodeButton", copyInviteCodeButton);
    b.Field("oneLevelInfoText", oneLevelInfoText);
    b.Field("twoLevelInfoText", twoLevelInfoText);
    // Order matters in this list and in tableHeaderTexts: a button's position is its tab index,
    // and a label's position picks its caption.
    b.Fields("recordCategoryButtons", recordCategoryButtons);
    b.Field("levelText", levelText);
    b.Field("levelDropdown", levelDropdown);
    b.Field("outerContent", outerContent);
    b.Field("tableTitleText", tableTitleText);
    b.Fields("tableHeaderTexts", tableHeaderTexts);
    b.Field("tableContent", tableContent);
    b.Field("pageInfoText", pageInfoText);
    b.Field("prevButton", prevButton);
    b.Field("nextButton", nextButton);
    b.Field("dialogBg", dialogBg);
    b.Field("dialog", dialog);
    b.Field("applyAmountInput", applyAmountInput);
    b.Field("applyAllButton", applyAllButton);
    b.Field("applySubmitButton", applySubmitButton);
    b.Field("applyBackButton", applyBackButton);
    b.Field("bonusDetailPanel", bonusDetailPanel);
    b.Field("bonusDetailContent", bonusDetailContent);
    b.Field("closeBonusDetailButton", closeBonusDetailButton);
}

// The texts are taken in the language current when the screen is made.
void BonusScene::Awake() {
    _mPromotionHeaders = widgets::TranslatedTriple("Member", "Stat", "Register at");
    _mBonusHeaders = widgets::TranslatedTriple("Serial number", "Bonus", "Reward at");
    _mApplyRecordHeaders = widgets::TranslatedTriple("Amount", "Status", "Apply at");
    _mTableTitles = widgets::TranslatedTriple("Promotion Members", "Bonus Record", "Apply to balance");
    // Indexed by tab, so the order must follow TabPromotion, TabBonus, TabApplyRecord.
    // _mTableTitles follows the same order.
    headers = {_mPromotionHeaders, _mBonusHeaders, _mApplyRecordHeaders};
    _mTotalPeopleTitle = LangSupport::GetText("Total people");
    _mContributionTitle = LangSupport::GetText("Contribution");
    _mLoadingTitle = LangSupport::GetText("loading");
}

// The dropdown and the table are set up before TabValueChanged is called near the end, since that
// call already reads the chosen level and sends the first requests.
void BonusScene::Start() {
    widgets::StartRecordScreen(*this, *bgmAudio);
    ui::SettingsStore& settings = engine().settings();

    backButton->onClick.AddListener([this] { BackAction(); });
    applyToBalanceButton->onClick.AddListener([this] { ApplyToBalanceButtonClick(); });
    copyInviteCodeButton->onClick.AddListener([this] { CopyInviteCodeButtonClick(); });
    applyBackButton->onClick.AddListener([this] { ApplyBackButtonClick(); });
    applyAllButton->onClick.AddListener([this] { ApplyAllButtonClick(); });
    applySubmitButton->onClick.AddListener([this] { ApplySubmitButtonClick(); });
    closeBonusDetailButton->onClick.AddListener([this] { CloseBonusDetailButtonClick(); });
    nextButton->onClick.AddListener([this] { NextButtonClick(); });
    prevButton->onClick.AddListener([this] { PrevButtonClick(); });
    bonusValueText->text = "";

    myInviteCodeText->text = LangSupport::GetText("My Invite Code") + "\n<color=#F9A825><size=30>" +
                             settings.GetString(Keys::UserInviteCode) + "</size></color>";
    // Shown until LoadBonusInfo gets a good reply; a failed request leaves it in place.
    std::string waiting = _mTotalPeopleTitle + ": " + _mLoadingTitle + "\n" + _mContributionTitle + ": " +
                          Net::Currency + _mLoadingTitle;
    oneLevelInfoText->text = waiting;
    twoLevelInfoText->text = waiting;

    levelDropdown->ClearOptions();
    levelDropdown->AddOptions({LangSupport::GetText("One level"), LangSupport::GetText("Two level")});
    // Entry 0 is "One level". The request builders add 1 to turn the entry into the server's level
    // number.
    levelDropdown->SetValueWithoutNotify(0);
    levelDropdown->onValueChanged.AddListener([this](int value) { LevelDropdownValueChanged(value); });

    _mTable.Attach(*this, *canvas, loadingPrefab, *tableContent, contentCellPrefab, *pageInfoText,
                   *prevButton, *nextButton);
    // The index is captured by value, so each button keeps its own tab number after the loop ends.
    for (size_t i = 0; i < recordCategoryButtons.size(); ++i)
        recordCategoryButtons[i]->onClick.AddListener([this, i] { TabValueChanged(static_cast<int>(i)); });
    // Sends the requests for the first tab's list and for the bonus summary.
    TabValueChanged(TabPromotion);
    bonusDetailPanel->SetActive(false);
    dialogBg->SetActive(false);
    dialog->SetActive(false);
}

// ---- lists ----

void BonusScene::TabValueChanged(int newValue) {
    // Also covers a layout with more tab buttons than header sets: the extra ones do nothing.
    if (newValue < 0 || newValue >= static_cast<int>(headers.size())) return;
    _mCurrentTabIndex = newValue;
    widgets::HighlightTab(recordCategoryButtons, newValue, tabNormalImage, tabSelectedImage);
    // Transfers to the balance have no level, so that tab hides the filter and uses the space for
    // the list.
    bool levelled = newValue != TabApplyRecord;
    levelText->element().SetActive(levelled);
    levelDropdown->element().SetActive(levelled);
    SetTopEdgeOffset(*outerContent, levelled ? kListTopWithLevel : kListTopWithoutLevel);
    // Every tab change starts at the first level. The silent setter matters: a change event would
    // call LoadListData a second time, next to the call at the end of this method.
    if (levelled) levelDropdown->SetValueWithoutNotify(0);

    const auto& tabHeaders = headers[static_cast<size_t>(newValue)];
    // Each header set holds three captions. A label past the third keeps its own text and is shown
    // only on the commission tab, where rows have a detail button.
    for (size_t i = 0; i < tableHeaderTexts.size(); ++i) {
        if (i < tabHeaders.size())
            tableHeaderTexts[i]->text = tabHeaders[i];
        else
            tableHeaderTexts[i]->element().SetActive(newValue == TabBonus);
    }
    tableTitleText->text = _mTableTitles[static_cast<size_t>(newValue)];
    LoadListData(newValue, 1);
}

// Sets the page before requesting it, because NextButtonClick and PrevButtonClick count from the
// table's current page. An unknown tab returns early and so skips the summary refresh too.
void BonusScene::LoadListData(int tabValue, int pageNo) {
    _mTable.SetCurrentPage(pageNo);
    switch (tabValue) {
        case TabPromotion:
            LoadPromotionMemebers(pageNo);
            break;
        case TabBonus:
            LoadBonusRecord(pageNo);
            break;
        case TabApplyRecord:
            LoadApplyToBalanceRecord(pageNo);
            break;
        default:
            return;
    }
    LoadBonusInfo();
}

void BonusScene::LoadPromotionMemebers(int pageNo) {
    // The dropdown counts from 0 and the server from 1: the second entry has value 1 and asks for
    // level=2.
    std::string level = std::to_string(levelDropdown->value() + 1);
    _mTable.Request(
        "/user/promotion_users?level=" + level + "&" + PageQuery(pageNo), pageNo,
        [](ui::Element& row, const MessageDict& member, size_t) {
            auto* cell = row.Get<BonusContentCell>();
            // Adds both levels of invitees, a missing count being 0: 3 and 5 show as 8, 3 alone as
            // 3.
            int64_t promoted =
                md::IntOr(member, "one_level_user_count", 0) + md::IntOr(member, "two_level_user_count", 0);
            // Members have no detail to open, so the row's button group is hidden.
            cell->SetButtonGroupHidden(true);
            cell->SetTexts({LangSupport::GetText("ID") + ": " + widgets::RecordText(member, "id") + "\n" +
                                LangSupport::GetText("Mobile") + ": " + widgets::RecordText(member, "mobile"),
                            LangSupport::GetText("First recharge") + ": " +
                                widgets::RecordText(member, "first_recharge_price") + "\n" +
                                LangSupport::GetText("Numbers of promote") + ": " + std::to_string(promoted),
                            widgets::RecordDate(member)});
        });
}

// Besides filling the rows, this keeps the page's records in _mBonusRecords, from which
// BonusViewDetailButtonClick reads the detail without another request.
void BonusScene::LoadBonusRecord(int pageNo) {
    std::string level = std::to_string(levelDropdown->value() + 1);
    _mTable.Request(
        "/user/profit_transactions?level=" + level + "&" + PageQuery(pageNo), pageNo,
        [this](ui::Element& row, const MessageDict& record, size_t index) {
            auto* cell = row.Get<BonusContentCell>();
            cell->SetButtonGroupHidden(false);
            cell->SetViewDetailDelegate(this);
            // The row's position on this page, not in the whole list; it matches the record's
            // position in _mBonusRecords.
            cell->SetViewDetailIndex(static_cast<int>(index));
            cell->SetTexts({widgets::RecordText(record, "serial_number"),
                            "+" + LangSupport::formatDecimal(widgets::RecordText(record, "change")),
                            widgets::RecordDate(record)});
        },
        [this](const MessageDict& queryset) { _mBonusRecords = queryset; });
}

// Sends no level, in keeping with the hidden filter on this tab.
void BonusScene::LoadApplyToBalanceRecord(int pageNo) {
    _mTable.Request("/user/profit_transfers?" + PageQuery(pageNo), pageNo,
                    [](ui::Element& row, const MessageDict& transfer, size_t) {
                        auto* cell = row.Get<BonusContentCell>();
                        cell->SetButtonGroupHidden(true);
                        // Only "Wait" counts as pending; any other status is shown as completed.
                        bool waiting = widgets::RecordText(transfer, "status") == "Wait";
                        cell->SetTexts({LangSupport::formatDecimal(widgets::RecordText(transfer, "price")),
                                        LangSupport::GetText(waiting ? "Waiting for review" : "Completed"),
                                        widgets::RecordDate(transfer)});
                    });
}

// Refreshes the bonus amount and both level summaries. It runs after each list load and after a
// successful transfer request.
void BonusScene::LoadBonusInfo() {
    Net::Get("/user/my_promotion_info", true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  // Any code but 200 leaves the amounts already on screen, and _mBonusValue, as
                  // they were.
                  if (md::Int(reply, "code") != 200) return;
                  // Kept as formatted text because ApplyAllButtonClick puts it into the input
                  // field later.
                  _mBonusValue = LangSupport::formatDecimal(md::Text(reply, "profit"));
                  bonusValueText->text = LangSupport::GetText("Bonus") + ": <color=#F9A825><size=26>" +
                                         _mBonusValue + "</size></color>";
                  const MessageDict& info = md::Object(reply, "info");
                  ShowLevelInfo(*oneLevelInfoText, md::Text(info, "one_level_user_count"),
                                md::Text(info, "one_level_contribution"));
                  ShowLevelInfo(*twoLevelInfoText, md::Text(info, "two_level_user_count"),
                                md::Text(info, "two_level_contribution"));
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

void BonusScene::HandlePageInfo(int currentPage, int totalPage) {
    _mTable.HandlePageInfo(currentPage, totalPage);
}

// ---- handlers ----

void BonusScene::BonusViewDetailButtonClick(int index) {
    // The index comes from a cell and the records from the last loaded page, so both are checked
    // before they are combined. Until a page arrives the array is empty and every index is
    // refused.
    if (index < 0 || !_mBonusRecords.is_array() || static_cast<size_t>(index) >= _mBonusRecords.size())
        return;
    const MessageDict& record = _mBonusRecords[static_cast<size_t>(index)];
    // Rows of the record viewed before are removed first. The panel opens before the check for
    // bonus_infos, so a record without that array shows an empty panel.
    widgets::PagedTable::ClearRows(*bonusDetailContent);
    bonusDetailPanel->SetActive(true);
    if (!md::Has(record, "bonus_infos") || !record["bonus_infos"].is_array()) return;
    for (const MessageDict& info : record["bonus_infos"]) {
        ui::Element* row = widgets::PagedTable::AddRow(*bonusDetailContent, bonusDetailCellPrefab);
        row->Get<BonusDetailContentCell>()->SetTexts(
            {widgets::RecordText(info, "nick_name"), CategoryLabel(widgets::RecordText(info, "category")),
             LangSupport::formatDecimal(widgets::RecordText(info, "money"))});
    }
    widgets::PagedTable::ScrollToTop(*bonusDetailContent);
}

// Goes through LoadListData, so turning a page refreshes the bonus summary as well.
void BonusScene::NextButtonClick() {
    LoadListData(_mCurrentTabIndex, _mTable.CurrentPage() + 1);
}

void BonusScene::PrevButtonClick() {
    LoadListData(_mCurrentTabIndex, _mTable.CurrentPage() - 1);
}

// Starts again at page 1, since the other level may have fewer pages. The argument is unused
// because the loaders read the dropdown themselves.
void BonusScene::LevelDropdownValueChanged(int) {
    LoadListData(_mCurrentTabIndex, 1);
}

void BonusScene::ApplyToBalanceButtonClick() {
    dialogBg->SetActive(true);
    dialog->SetActive(true);
    // Each opening starts with an empty field, so an amount typed before a cancel does not come
    // back.
    applyAmountInput->SetText("");
}

void BonusScene::ApplyBackButtonClick() {
    dialogBg->SetActive(false);
    dialog->SetActive(false);
}

// Before the first good summary reply the stored amount is empty, and submitting then asks the
// player for an amount.
void BonusScene::ApplyAllButtonClick() {
    applyAmountInput->SetText(_mBonusValue);
}

void BonusScene::ApplySubmitButtonClick() {
    const std::string& typed = applyAmountInput->text();
    if (typed.empty()) return ShowToast(LangSupport::GetText("Please enter amount"));
    MessageDict body = MessageDict::object();
    // The field may hold display formatting, for instance after ApplyAllButtonClick, so the text
    // is converted before it is sent.
    body["apply_bonus"] = LangSupport::formatToStandardDecimal(typed);
    Net::Post("/user/add_profit_transfer", body, true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  // A refusal shows the server's message and leaves the dialog open with the typed
                  // amount.
                  if (md::Int(reply, "code") != 200) return ShowToast(md::TextOr(reply, "msg", ""));
                  ShowToast(LangSupport::GetText("Your commission apply has been successfully submitted"));
                  ApplyBackButtonClick();
                  LoadBonusInfo();
                  // The transfer list is reloaded only while it is on screen, from page 1. On the
                  // other tabs nothing is needed, since opening the transfer tab loads it anyway.
                  if (_mCurrentTabIndex == TabApplyRecord) {
                      _mTable.SetCurrentPage(1);
                      LoadApplyToBalanceRecord(1);
                  }
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

void BonusScene::CloseBonusDetailButtonClick() {
    bonusDetailPanel->SetActive(false);
}

// The copied link is the base URL, then "/#/register?r_code=", then the stored invite code, which
// goes in as it is.
void BonusScene::CopyInviteCodeButtonClick() {
    engine().platform().SetClipboard(
        Utils::GetAppBaseUrl() + "/#/register?r_code=" + engine().settings().GetString(Keys::UserInviteCode));
    ShowToast(LangSupport::GetText("The invite link has been copied"));
}

void BonusScene::BackAction() {
    widgets::GoHomeAfterTap(*this, tapClip, [this] { LoadHome(); });
}

// ---- helpers ----

std::string BonusScene::CategoryLabel(const std::string& category) {
    static const std::map<std::string, std::string> kLabels{
        {"P", "Rez Ez"},
        {"S", "Rez Ez"},
        {"B", "Rez Ez"},
        {"E", "Rez Ez"},
        {"zoroz", "ZO Roz"},
        {"zaruzudo", "Zaruz Udo"},
        {"dodivuzez", "Dodivu Zez"},
        {"rozadove", "Didodo Za"},
        {"aviator", "Aviator"},
    };
    // Looked up on each call because its text depends on the language; the map is static and holds
    // fixed names. A category found in neither place is returned unchanged, so a new one still
    // shows something.
    if (category == "BFFR") return LangSupport::GetText("Bonus from first recharge");
    auto it = kLabels.find(category);
    return it == kLabels.end() ? category : it->second;
}

// Builds the same two lines as the loading placeholder in Start, so keep the two layouts alike.
void BonusScene::ShowLevelInfo(ui::Text& label, const std::string& count, const std::string& contribution) {
    label.text = _mTotalPeopleTitle + ": " + count + "\n" + _mContributionTitle + ": " + Net::Currency +
                 LangSupport::formatDecimal(contribution);
}

// Moves the top edge only; the bottom edge stays where the layout put it.
void BonusScene::SetTopEdgeOffset(ui::Element& target, float offset) {
    // The position is the element's centre and y grows upwards. With y -200 and height 300 the
    // bottom is -350; an offset of -120 gives y -235 and height 230, whose bottom is again -350.
    // The bottom must be read before either value changes.
    float bottom = target.localPosition.y - target.size.y / 2;
    target.localPosition.y = (bottom + offset) / 2;
    target.size.y = offset - bottom;
}

}  // namespace promotion

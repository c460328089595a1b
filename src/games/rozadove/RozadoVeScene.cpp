/*
 * Runs a betting screen that loads date and league filters, lists the matches they select, lays
 * out a grid of score options for the chosen match and passes a tapped option to the bet dialog.
 * The date reply triggers the first match request, and later filter changes repeat it. The match
 * records are the shared state: the match drop-down's index and the "index" inside each option
 * record both point into them, so entries and records must be replaced together. The balance is
 * read again when the screen is enabled, after an accepted bet and when the orders open.
 */
#include "games/rozadove/RozadoVeScene.h"

#include <functional>

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "games/rozadove/RozadoVeMatches.h"
#include "games/rozadove/RozadoVeMyOrdersDialog.h"
#include "games/rozadove/RozadoVeScoreOptionCell.h"
#include "games/rozadove/RozadoVeSelectDialog.h"
#include "ui/Engine.h"
#include "wallet/WalletDialogs.h"
#include "widgets/PagedTable.h"
#include "widgets/RecordScreen.h"
#include "widgets/Reply.h"

namespace rozadove {

namespace {

// Space between the option cells of a panel.
constexpr float kCellGap = 8;

// The "queryset" of a reply, or null when it has none.
MessageDict QuerySet(const MessageDict& reply) {
    // The null stands for a missing list, which lets the filter loaders handle it with the same
    // is_array test as a value of the wrong type.
    return md::Has(reply, "queryset") ? reply["queryset"] : MessageDict();
}

// The failure step of the screen's requests: a reply that could not be read, or a request that
// failed, leaves one line in the log and changes nothing on screen.
std::function<void(const Net::RestError&)> Dropped(ui::Behaviour& screen, const char* what) {
    // The handler keeps a reference to the screen and the bare pointer `what`, so the screen must
    // still exist when it runs and `what` must be a string literal or otherwise outlast the
    // request.
    return [&screen, what](const Net::RestError& error) {
        screen.engine().Log(std::string("RozadoVe ") + what + " dropped: " + error.message());
        Net::commonCach(error);
    };
}

}  // namespace

// The strings are the layout's keys, so renaming one here means renaming it in the layout as well.
void RozadoVeScene::Bind(ui::Binder& b) {
    b.Field("backButton", backButton);
    b.Value("tapClip", tapClip);
    b.Field("balanceText", balanceText);
    b.Field("rechargeButton", rechargeButton);
    b.Template("rechargeDialogPrefab", rechargeDialogPrefab);
    b.Field("canvas", canvas);
    b.Field("myOrdersButton", myOrdersButton);
    b.Field("myOrdersDialog", myOrdersDialog);
    b.Field("ruleButton", ruleButton);
    b.Field("ruleDialog", ruleDialog);
    b.Field("ruleDialogCloseButton", ruleDialogCloseButton);
    b.Field("dialogBg", dialogBg);
    b.Field("selectDialog", selectDialog);
    b.Field("dateDropdown", dateDropdown);
    b.Field("leagueDropdown", leagueDropdown);
    b.Field("matchDropdown", matchDropdown);
    b.Field("fullScoreContent", fullScoreContent);
    b.Field("halfScoreContent", halfScoreContent);
    b.Template("scoreOptionCellPrefab", scoreOptionCellPrefab);
    b.Template("loadingPrefab", loadingPrefab);
    b.Template("toastPrefab", toastPrefab);
    b.Field("bgmAudio", bgmAudio);
}

void RozadoVeScene::OnEnable() {
    ReloadUserBalance();
}

void RozadoVeScene::Start() {
    widgets::StartRecordScreen(*this, *bgmAudio);
    backButton->onClick.AddListener([this] { BackButtonClick(); });
    rechargeButton->onClick.AddListener([this] { RechargeButtonClick(); });
    myOrdersButton->onClick.AddListener([this] { MyOrdersButtonClick(); });
    ruleButton->onClick.AddListener([this] { RuleButtonClick(); });
    ruleDialogCloseButton->onClick.AddListener([this] { RuleDialogCloseButtonClick(); });
    dateDropdown->onValueChanged.AddListener([this](int index) { DateDropdownValueChanged(index); });
    leagueDropdown->onValueChanged.AddListener([this](int index) { LeagueDropdownValueChanged(index); });
    matchDropdown->onValueChanged.AddListener([this](int index) { MatchDropdownValueChanged(index); });
    myOrdersDialog->rozadoVeScene = this;
    DeactiveAllDialog();
    // The two filter requests are independent and may finish in either order. Only the date reply
    // goes on to load matches; until the leagues arrive, their list is empty and any league
    // selection reads as "All".
    LoadMatchDates();
    LoadStages();
}

// ---- filters and matches ----

void RozadoVeScene::DateDropdownValueChanged(int) {
    // The new index is ignored because the query combines both filters, and LoadMatches reads both
    // drop-downs itself.
    LoadMatches();
}

void RozadoVeScene::LeagueDropdownValueChanged(int) {
    LoadMatches();
}

void RozadoVeScene::MatchDropdownValueChanged(int index) {
    ShowMatchOptions(index);
}

void RozadoVeScene::LoadMatchDates() {
    Net::Get("/rozadove/available_match_dates", true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  auto reply = widgets::AcceptedReply(response);
                  if (!reply) return;
                  MessageDict dates = QuerySet(*reply);
                  // Anything but an array becomes an empty one, leaving "All" as the sole entry.
                  // Entry 0 is "All", so entry n stands for element n - 1 of this array: selection
                  // 2 is the second date.
                  _mDates = dates.is_array() ? dates : MessageDict::array();
                  dateDropdown->ClearOptions();
                  dateDropdown->AddOptions(DateOptions(_mDates));
                  // Setting the value silently keeps the change listener from sending a match
                  // request of its own in addition to the one below.
                  dateDropdown->SetValueWithoutNotify(0);
                  LoadMatches();
              })
        .Catch(this, Dropped(*this, "date list"));
}

void RozadoVeScene::LoadStages() {
    Net::Get("/rozadove/available_stages", true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  auto reply = widgets::AcceptedReply(response);
                  if (!reply) return;
                  MessageDict stages = QuerySet(*reply);
                  _mStages = stages.is_array() ? stages : MessageDict::array();
                  leagueDropdown->ClearOptions();
                  leagueDropdown->AddOptions(StageOptions(_mStages));
                  leagueDropdown->SetValueWithoutNotify(0);
              })
        .Catch(this, Dropped(*this, "league list"));
}

void RozadoVeScene::LoadMatches() {
    // Each request takes away its own overlay, whichever ends first.
    ui::Ref<ui::Element> overlay = engine().Instantiate(loadingPrefab, canvas.get());
    engine().localization().Apply(*overlay, Net::_currentLanguage);
    // This member holds just the newest overlay; the callbacks work from their own captured
    // reference instead, so overlapping requests do not remove each other's.
    _mLoadingDialog = overlay;
    auto dropOverlay = [this, overlay] {
        if (overlay) engine().Destroy(overlay.get());
    };
    engine().Log("DateDropdownValueChanged: " + std::to_string(dateDropdown->value()));
    Net::Get(MatchesPath(dateDropdown->value(), _mDates, leagueDropdown->value(), _mStages), true)
        .Then(this,
              [this, dropOverlay](const Net::HttpResponse& response) {
                  // The overlay goes before the reply is examined, so a refused reply, which
                  // returns early below, does not leave it covering the screen.
                  dropOverlay();
                  auto reply = widgets::AcceptedReply(response);
                  if (!reply) return;
                  ShowMatches(QuerySet(*reply));
              })
        .Catch(this, [dropOverlay, report = Dropped(*this, "match list")](const Net::RestError& error) {
            dropOverlay();
            report(error);
        });
}

void RozadoVeScene::ShowMatches(const MessageDict& queryset) {
    MatchList list = ReadMatches(queryset);
    _mMatchInfos = std::move(list.records);
    matchDropdown->ClearOptions();
    matchDropdown->AddOptions(list.entries);
    matchDropdown->SetValueWithoutNotify(0);
    // The selection above was set without notifying, so the first match's options have to be shown
    // by hand.
    if (!_mMatchInfos.empty()) ShowMatchOptions(0);
}

void RozadoVeScene::ShowMatchOptions(int index) {
    // FillPanel indexes the records unchecked and relies on this test.
    if (index < 0 || static_cast<size_t>(index) >= _mMatchInfos.size()) return;
    FillPanel(*fullScoreContent, index, "FT");
    FillPanel(*halfScoreContent, index, "HT");
}

void RozadoVeScene::FillPanel(ui::Element& panel, int index, const std::string& timeType) {
    widgets::PagedTable::ClearRows(panel);
    auto options = OptionRecords(_mMatchInfos[static_cast<size_t>(index)], index, timeType);
    // One line per home score, one column per away score.
    int columns = (timeType == "FT" ? kFullTimeGoals : kHalfTimeGoals) + 1;
    for (size_t i = 0; i < options.size(); ++i) {
        ui::Element* cell = engine().Instantiate(scoreOptionCellPrefab, &panel);
        int column = static_cast<int>(i) % columns, line = static_cast<int>(i) / columns;
        float width = cell->size.x, height = cell->size.y;
        float rowWidth = static_cast<float>(columns) * width + static_cast<float>(columns - 1) * kCellGap;
        cell->anchorMin = cell->anchorMax = {0.5f, 1};
        // The row is centred on x = 0. With four cells 100 wide, rowWidth is 4 * 100 + 3 * 8 =
        // 424, so the first cell's centre is at -212 + 50 = -162 and the last at -162 + 3 * 108 =
        // 162. Lines go downwards: at height 40 their centres are at -20, -68 and so on.
        cell->localPosition = {-rowWidth / 2 + width / 2 + static_cast<float>(column) * (width + kCellGap),
                               -height / 2 - static_cast<float>(line) * (height + kCellGap), 0};
        if (auto* option = cell->Get<RozadoVeScoreOptionCell>()) {
            option->SetDelegate(this);
            option->Show(options[i]);
        }
    }
}

// ---- the bet ----

void RozadoVeScene::ScoreOptionCellSelected(MessageDict dict) {
    int64_t index = -1;
    try {
        index = md::Int(dict, "index");
    } catch (const md::FieldError&) {
        return;
    }
    // The match list may have been replaced since the cell was built, so its index is checked
    // again against the current records.
    if (index < 0 || static_cast<size_t>(index) >= _mMatchInfos.size() || !selectDialog) return;
    dialogBg->SetActive(true);
    selectDialog->element().SetActive(true);
    // `dict` is this method's own copy, so adding the match record leaves the caller's record as
    // it was. A record that already carries a match keeps it.
    if (!dict.contains("matchInfo")) dict["matchInfo"] = _mMatchInfos[static_cast<size_t>(index)];
    selectDialog->SetDelegate(this);
    selectDialog->Show(dict);
}

void RozadoVeScene::SelectSubmitCompleted(const std::string& code) {
    if (code == "200") {
        DeactiveAllDialog();
        ShowToast(LangSupport::GetText("Your contract is successful completed"));
        ReloadUserBalance();
    } else {
        // Any other code is itself the message shown, and the dialogs stay open with the balance
        // untouched.
        ShowToast(code);
    }
}

// All the dialogs share one background, so it is switched off together with them.
void RozadoVeScene::DeactiveAllDialog() {
    dialogBg->SetActive(false);
    if (selectDialog) selectDialog->element().SetActive(false);
    ruleDialog->SetActive(false);
    if (myOrdersDialog) myOrdersDialog->element().SetActive(false);
}

void RozadoVeScene::ReloadUserBalance() {
    Net::Get("/user/get_balance", true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  auto reply = widgets::AcceptedReply(response);
                  if (!reply) return;
                  std::string balance = md::Text(*reply, "balance");
                  // The balance is stored as the same text that is displayed, so settings and
                  // screen agree. A refused or failed request leaves both at their previous value.
                  engine().settings().SetString(Keys::UserBalance, balance);
                  balanceText->text = balance;
              })
        .Catch(this, Dropped(*this, "balance"));
}

// ---- buttons ----

void RozadoVeScene::MyOrdersButtonClick() {
    dialogBg->SetActive(true);
    myOrdersDialog->element().SetActive(true);
    // The orders may show settlements the balance on screen does not have yet.
    ReloadUserBalance();
}

void RozadoVeScene::RuleButtonClick() {
    dialogBg->SetActive(true);
    ruleDialog->SetActive(true);
}

void RozadoVeScene::RuleDialogCloseButtonClick() {
    dialogBg->SetActive(false);
    ruleDialog->SetActive(false);
}

void RozadoVeScene::RechargeButtonClick() {
    wallet::OpenRechargeDialog(*canvas, _mRechargeDialog, rechargeDialogPrefab);
}

void RozadoVeScene::BackButtonClick() {
    // LoadHome is handed over rather than called here, leaving its timing to GoHomeAfterTap.
    widgets::GoHomeAfterTap(*this, tapClip, [this] { LoadHome(); });
}

}  // namespace rozadove

/*
 * Runs the betting screen from two sources of events: the button listeners wired in Start, and
 * Update, which turns the device clock into a countdown and starts reloads at fixed points of it.
 * Replies come later than the requests, so each is taken apart by ReadAcceptedReply before it
 * changes the screen. The selected category and the open period are the shared state:
 * ChangePeriodCategory and LoadPeriodAndBalance set them, history requests copy them, and
 * JoinSubmitClick bets with them. Start has to attach the record table before it selects a tab,
 * because selecting one already loads the history.
 */
#include "games/zaziz/ZazIzScene.h"

#include <algorithm>

#include "core/LangSupport.h"
#include "core/LoadingDialog.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "games/zaziz/ParityRecordCell.h"
#include "games/zaziz/ZazIzBet.h"
#include "games/zaziz/ZazIzGameRuleDialog.h"
#include "games/zaziz/ZazIzJoinDialog.h"
#include "games/zaziz/ZazIzMyOrdersDialog.h"
#include "games/zaziz/ZazIzOpenEffect.h"
#include "games/zaziz/ZazIzOrderTexts.h"
#include "games/zaziz/ZazIzReplies.h"
#include "games/zaziz/ZazIzRound.h"
#include "ui/Engine.h"
#include "wallet/WalletDialogs.h"
#include "widgets/DialogHelpers.h"
#include "widgets/PagedTable.h"
#include "widgets/RecordScreen.h"
#include "widgets/WebLink.h"

namespace zaziz {

namespace {
constexpr double kOpenEffectSeconds = 3.0;
}  // namespace

void ZazIzScene::Bind(ui::Binder& b) {
    b.Field("canvas", canvas);
    b.Value("tapClip", tapClip);
    b.Field("bgmAudio", bgmAudio);
    b.Field("countDownEndAudio", countDownEndAudio);
    b.Field("countDownSecAudio", countDownSecAudio);
    b.Template("loadingDialogPrefab", loadingDialogPrefab);
    b.Template("toastPrefab", toastPrefab);
    b.Template("parityRecordCellPrefab", parityRecordCellPrefab);
    b.Template("openEffectPrefab", openEffectPrefab);
    b.Template("rechargeDialogPrefab", rechargeDialogPrefab);
    // Indexed by the drawn digit in PlayOpenEffect, so the pictures must be listed from 0 to 9 in
    // that order.
    b.Values("ballSprites", ballSprites);
    b.Field("backButton", backButton);
    b.Field("rechargeButton", rechargeButton);
    b.Field("myOrdersButton", myOrdersButton);
    b.Field("gameRuleButton", gameRuleButton);
    b.Field("trendButton", trendButton);
    b.Field("balanceText", balanceText);
    b.Field("periodText", periodText);
    b.Field("countDownText", countDownText);
    // The order of the tabs matters: a tab's position is what is stored in the settings and used
    // to reopen it.
    b.Fields("periodCategoryButtons", periodCategoryButtons);
    b.Value("tabNormalImage", tabNormalImage);
    b.Value("tabSelectedImage", tabSelectedImage);
    b.Field("periodRecordTitleText", periodRecordTitleText);
    b.Field("myPeriodRecordTitleText", myPeriodRecordTitleText);
    b.Field("periodRecordContent", periodRecordContent);
    b.Field("pageInfoText", pageInfoText);
    b.Field("prevButton", prevButton);
    b.Field("nextButton", nextButton);
    b.Field("joinGreenButton", joinGreenButton);
    b.Field("joinVioletButton", joinVioletButton);
    b.Field("joinRedButton", joinRedButton);
    b.Fields("joinNumberButtons", joinNumberButtons);
    b.Field("dialogBg", dialogBg);
    b.Field("joinDialog", joinDialog);
    b.Field("gameRuleDialog", gameRuleDialog);
    b.Field("myOrdersDialog", myOrdersDialog);
    b.Field("contractMoneyDropdown", contractMoneyDropdown);
    b.Field("contractCountInput", contractCountInput);
    b.Field("joinSubmitButton", joinSubmitButton);
}

// ---- start-up ----

void ZazIzScene::Start() {
    widgets::StartRecordScreen(*this, *bgmAudio);
    // Other languages keep the default stakes 10, 100, 1000 and 10000.
    if (Net::_currentLanguage == "Portuguese") _mContractMoneyOptions = StakeOptions("Portuguese");
    DeactiveAllDialog();

    backButton->onClick.AddListener([this] { BackAction(); });
    myOrdersButton->onClick.AddListener([this] { MyOrdersAction(); });
    gameRuleButton->onClick.AddListener([this] { GameRuleAction(); });
    rechargeButton->onClick.AddListener([this] { RechargeButtonClick(); });
    joinGreenButton->onClick.AddListener([this] { ShowJoinDialog("Green"); });
    joinVioletButton->onClick.AddListener([this] { ShowJoinDialog("Violet"); });
    joinRedButton->onClick.AddListener([this] { ShowJoinDialog("Red"); });
    for (auto& button : joinNumberButtons)
        button->onClick.AddListener([this, button] {
            if (button) JoinNumberAction(*button);
        });
    for (size_t i = 0; i < periodCategoryButtons.size(); ++i)
        periodCategoryButtons[i]->onClick.AddListener([this, i] {
            if (periodCategoryButtons[i])
                ChangePeriodCategory(*periodCategoryButtons[i], static_cast<int>(i));
        });
    joinSubmitButton->onClick.AddListener([this] { JoinSubmitClick(); });
    trendButton->onClick.AddListener([this] { TrendButtonClick(); });

    _mRecordPages.Attach(*this, *canvas, loadingDialogPrefab, *periodRecordContent, parityRecordCellPrefab,
                         *pageInfoText, *prevButton, *nextButton);
    ui::SettingsStore& settings = engine().settings();
    // The balance stored by the last reply fills the text until LoadPeriodAndBalance brings a new
    // one.
    balanceText->text = LangSupport::formatDecimal(settings.GetString(Keys::UserBalance));
    // A stored position from a layout with more tabs than this one opens the first tab.
    int64_t tab = settings.GetInt(Keys::ZazIzTabIndex);
    if (tab < 0 || tab >= static_cast<int64_t>(periodCategoryButtons.size())) tab = 0;
    // Starts the first requests for the period, the balance and the history. It also writes the
    // position back, so a stored value that was out of range is replaced by 0.
    ChangePeriodCategory(*periodCategoryButtons[static_cast<size_t>(tab)], static_cast<int>(tab));

    prevButton->onClick.AddListener([this] { PrevButtonClick(); });
    nextButton->onClick.AddListener([this] { NextButtonClick(); });

    float sfx = static_cast<float>(settings.GetFloat(Keys::SfxVolume));
    countDownEndAudio->volume = sfx;
    countDownSecAudio->volume = sfx;
}

void ZazIzScene::DeactiveAllDialog() {
    dialogBg->SetActive(false);
    joinDialog->element().SetActive(false);
    myOrdersDialog->element().SetActive(false);
    gameRuleDialog->element().SetActive(false);
}

// ---- the category tabs ----

void ZazIzScene::ChangePeriodCategory(ui::Button& tab, int index) {
    // All tabs are reset first and the chosen one is marked after that; the other way round the
    // loop would wipe the mark, since the chosen tab is in the list too.
    for (auto& other : periodCategoryButtons)
        if (ui::Image* look = other->Graphic()) look->sprite = tabNormalImage;
    if (ui::Image* look = tab.Graphic()) look->sprite = tabSelectedImage;
    ui::Text* label = tab.Label();
    _mCurrentCategoryTitle = label ? label->text : "";
    // The label doubles as data: its first byte is the category sent to the server, so "Parity"
    // gives "P". An empty label gives an empty category, as substr(0, 1) does not throw on an
    // empty string.
    _mCurrentCategory = _mCurrentCategoryTitle.substr(0, 1);
    periodRecordTitleText->text = CategoryTitle("{0} Record", _mCurrentCategoryTitle);
    myPeriodRecordTitleText->text = CategoryTitle("My {0} Record", _mCurrentCategoryTitle);
    LoadPeriodAndBalance();
    _mRecordPages.SetCurrentPage(1);
    LoadParityRecordList(1, false);
    // A negative index selects the tab without remembering it.
    if (index >= 0) engine().settings().SetInt(Keys::ZazIzTabIndex, index);
}

// ---- the open period and the balance ----

void ZazIzScene::LoadPeriodAndBalance() {
    Net::Get("/win/next_period_info", true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  struct Info {
                      std::string balance, period;
                  };
                  // Both fields are read before either is used. If one is missing the whole reply
                  // is dropped, so the balance and the period on screen always come from the same
                  // reply.
                  auto info = ReadAcceptedReply(engine(), "Period", response, [](const MessageDict& reply) {
                      return Info{ScalarField(reply, "balance"), ScalarField(reply, "next_period")};
                  });
                  if (!info) return;
                  balanceText->text = LangSupport::formatDecimal(info->balance);
                  _mCurrentPeriod = info->period;
                  periodText->text = LangSupport::GetText("Period") + ": " + info->period;
                  // Stored as received, not as formatted for display, because Start formats the
                  // stored value itself.
                  engine().settings().SetString(Keys::UserBalance, info->balance);
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

// The flag is ignored, so losing the focus reloads as well as gaining it.
void ZazIzScene::OnApplicationFocus(bool) {
    LoadPeriodAndBalance();
}

// ---- the history ----

void ZazIzScene::LoadAll(bool isCountDownEnd) {
    _mRecordPages.SetCurrentPage(1);
    // Comes before LoadPeriodAndBalance so that the history request copies the period that has
    // just ended, before a reply can replace it with the next one.
    LoadParityRecordList(1, isCountDownEnd);
    LoadPeriodAndBalance();
}

void ZazIzScene::LoadParityRecordList(int pageNo, bool isCountDownEnd) {
    // Both are copied when the request is sent, because the members may change before the reply
    // arrives. The category tells whether the reply still belongs to the selected tab, and the
    // period tells which result is being waited for.
    std::string category = _mCurrentCategory;
    std::string awaitedPeriod = _mCurrentPeriod;
    Net::Get("/win/guesses?category=" + category + "&p=" + std::to_string(pageNo) + "&p_size=10", true)
        .Then(this,
              [this, pageNo, isCountDownEnd, category, awaitedPeriod](const Net::HttpResponse& response) {
                  auto reply = ReadAcceptedReply(engine(), "History", response, [](const MessageDict& r) {
                      // The value is not used here: the read throws when the page count is missing
                      // or mistyped, which drops the reply before ShowHistory touches the rows.
                      md::Int(md::Object(r, "page"), "num_pages");
                      return r;
                  });
                  if (!reply) return;
                  // Requests are not sequenced: the list of a tab left meanwhile must not replace the
                  // list of the tab selected now.
                  if (category != _mCurrentCategory) {
                      engine().Log("History reply dropped: category " + category + " is no longer selected");
                      return;
                  }
                  ShowHistory(pageNo, isCountDownEnd, awaitedPeriod, *reply);
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

void ZazIzScene::ShowHistory(int pageNo, bool isCountDownEnd, const std::string& awaitedPeriod,
                             const MessageDict& reply) {
    // The pager is updated even when the reply has no usable list; in that case the rows shown
    // before stay. An empty list is usable and clears them.
    HandlePageInfo(pageNo, static_cast<int>(md::Int(reply["page"], "num_pages")));
    if (!md::Has(reply, "queryset") || !reply["queryset"].is_array()) return;
    const MessageDict& queryset = reply["queryset"];
    widgets::PagedTable::ClearRows(*periodRecordContent);
    for (const MessageDict& record : queryset) {
        ui::Element* row = widgets::PagedTable::AddRow(*periodRecordContent, parityRecordCellPrefab);
        if (auto* cell = row->Get<ParityRecordCell>()) cell->LoadData(record);
    }
    // The effect plays only on a reload made for a result, and only if the first row is the
    // awaited period. While waiting for "1207", a first row of "1206" means the result is not in
    // yet, and nothing plays. Before the first period reply the awaited period is empty and
    // matches nothing.
    if (isCountDownEnd && !queryset.empty() && !awaitedPeriod.empty() &&
        FieldText(queryset[0], "period") == awaitedPeriod)
        PlayOpenEffect(queryset[0]);
    widgets::PagedTable::ScrollToTop(*periodRecordContent);
}

void ZazIzScene::PlayOpenEffect(const MessageDict& record) {
    std::string number = FieldText(record, "last_num");
    // Only a single digit has a picture; an empty text, "10" or "-1" is logged and skipped, and
    // the rows stay as loaded.
    if (number.size() != 1 || number[0] < '0' || number[0] > '9') {
        engine().Log("No ball picture for the drawn number \"" + number + "\"");
        return;
    }
    // The character's distance from '0' is the index: '7' picks ballSprites[7]. A list too short
    // for the digit makes at() throw.
    const std::string& picture = ballSprites.at(static_cast<size_t>(number[0] - '0'));
    countDownEndAudio->Play();
    // A second result in a row replaces the first, and gets its own three seconds.
    DestroyOpenEffectObject();
    // Without this the first effect's timer would remove the second one early: with results at 0
    // and 2 seconds, the timer due at 3 would leave the second only one second.
    CancelInvoke("DestroyOpenEffectObject");
    _mOpenEffectObject = engine().Instantiate(openEffectPrefab, canvas.get());
    if (auto* effect = _mOpenEffectObject->Get<ZazIzOpenEffect>()) {
        effect->SetBallImage(picture);
        effect->Play();
    }
    Invoke("DestroyOpenEffectObject", kOpenEffectSeconds, [this] { DestroyOpenEffectObject(); });
}

// Called by the timer and before a new effect. Clearing the reference makes a repeated call do
// nothing.
void ZazIzScene::DestroyOpenEffectObject() {
    if (_mOpenEffectObject) engine().Destroy(_mOpenEffectObject.get());
    _mOpenEffectObject.reset();
}

void ZazIzScene::HandlePageInfo(int currentPage, int totalPage) {
    _mRecordPages.HandlePageInfo(currentPage, totalPage);
}

// Both stay within the pages of the last reply.
void ZazIzScene::PrevButtonClick() {
    // The request uses the page SetCurrentPage returns, not the one asked for, so pressing at the
    // first page asks for page 1 again and not for page 0.
    LoadParityRecordList(_mRecordPages.SetCurrentPage(_mRecordPages.CurrentPage() - 1), false);
}

void ZazIzScene::NextButtonClick() {
    LoadParityRecordList(_mRecordPages.SetCurrentPage(_mRecordPages.CurrentPage() + 1), false);
}

// ---- the period clock ----

void ZazIzScene::Update() {
    // Unix second 1700000100 is divisible by 180 and starts a period at 180; 1700000102 gives 178,
    // the first reload for the result.
    int countdown = CountDown(Utils::CurrentTimestampSeconds());
    // Lets the work below run once per second and not on every call, which would repeat the
    // requests and the tick sound. The stored value starts at 0, which CountDown does not return,
    // so the first call always passes.
    if (countdown == _mCountDownSec) return;
    _mCountDownSec = countdown;
    countDownText->text = CountDownText(countdown);
    // At 31 the buttons still work; at 30 they are switched off until the next period starts.
    SetBetButtonEnable(BetsOpen(countdown));
    switch (EventAt(countdown)) {
        case ClockEvent::ReloadForResult:
            LoadAll(true);
            break;
        case ClockEvent::Reload:
            LoadAll(false);
            break;
        case ClockEvent::Tick:
            countDownSecAudio->Play();
            break;
        case ClockEvent::None:
            break;
    }
}

// Update calls this on every new second, so a state set on these buttons elsewhere lasts only
// until then.
void ZazIzScene::SetBetButtonEnable(bool enable) {
    joinGreenButton->interactable = enable;
    joinVioletButton->interactable = enable;
    joinRedButton->interactable = enable;
    for (auto& button : joinNumberButtons) button->interactable = enable;
}

// ---- betting ----

void ZazIzScene::JoinNumberAction(ui::Button& button) {
    // The button's label is the join type itself, so it has to be the plain number.
    ui::Text* label = button.Label();
    std::string text = label ? label->text : "";
    engine().Log("Join number action execute, button text: " + text);
    ShowJoinDialog(text);
}

void ZazIzScene::ShowJoinDialog(const std::string& joinType) {
    engine().Log("Show join dialog, joinType: " + joinType);
    dialogBg->SetActive(true);
    joinDialog->element().SetActive(true);
    joinDialog->Show(joinType);
    // Set after Show, so during that call CurrentJoinType() still returns the previous choice.
    // JoinSubmitClick reads it later.
    _mCurrentJoinType = joinType;
}

// Sends the bet with the category and period held at the moment of the press, not those from when
// the dialog was opened. Input that is not a whole number ends in a toast, before any request.
void ZazIzScene::JoinSubmitClick() {
    std::optional<int> count = ReadWholeNumber(contractCountInput->text());
    if (!count) {
        ShowToast(LangSupport::GetText("Please enter a whole number"));
        return;
    }
    // Keeps the index within the four stakes: -1 becomes 0 and 7 becomes 3. The dropdown's entries
    // must stand in the same order as the stakes.
    size_t index = static_cast<size_t>(std::clamp(contractMoneyDropdown->value(), 0, 3));
    auto body =
        BetBody(_mCurrentCategory, _mContractMoneyOptions[index], *count, _mCurrentPeriod, _mCurrentJoinType);
    if (!body) {
        engine().Log("No bet for the join type \"" + _mCurrentJoinType + "\"");
        return;
    }
    // Shown before the request goes out; both the reply and the error handler must remove it, or
    // it would stay over the screen.
    widgets::ReplaceLoadingDialog(engine(), _mLoadingDialog, loadingDialogPrefab, *canvas);
    Net::Post("/win/add_user_guess", *body, true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  widgets::DropLoadingDialog(engine(), _mLoadingDialog);
                  // A refusal shows the server's reason and leaves the dialog open.
                  auto accepted = ReadAcceptedReply(
                      engine(), "Bet", response, [](const MessageDict&) { return true; }, canvas.get(),
                      toastPrefab);
                  if (!accepted) return;
                  DeactiveAllDialog();
                  ShowToast(LangSupport::GetText("Your contract is successful completed"));
                  // The new balance is fetched from the server and not worked out here from the
                  // stake.
                  LoadPeriodAndBalance();
              })
        .Catch(this, [this](const Net::RestError& error) {
            widgets::DropLoadingDialog(engine(), _mLoadingDialog);
            // The join dialog is left open with its input, so the player can submit again.
            ShowToast(error.message());
            Net::commonCach(error);
        });
}

// ---- other controls ----

void ZazIzScene::TrendButtonClick() {
    // The parameters stand after the '#', in the fragment, which a browser does not send to the
    // server; the page's own script has to read them. For id 42 and category P they are r=42 and
    // t=P.
    std::string url = Utils::GetAppBaseUrl() +
                      "/ZazIzTrend/#/?r=" + engine().settings().GetString(Keys::UserSaasId) +
                      "&t=" + _mCurrentCategory;
    widgets::OpenWebAddress(engine(), url, *canvas, toastPrefab);
}

void ZazIzScene::BackAction() {
    widgets::GoHomeAfterTap(*this, tapClip, [this] { LoadHome(); });
}

// Uses neither dialogBg nor DeactiveAllDialog, unlike the dialogs that belong to this screen.
void ZazIzScene::RechargeButtonClick() {
    wallet::OpenRechargeDialog(*canvas, _mRechargeDialog, rechargeDialogPrefab);
}

void ZazIzScene::MyOrdersAction() {
    dialogBg->SetActive(true);
    myOrdersDialog->element().SetActive(true);
    // Takes the tab's full label, not the one-letter category.
    myOrdersDialog->Show(_mCurrentCategoryTitle);
}

void ZazIzScene::GameRuleAction() {
    dialogBg->SetActive(true);
    gameRuleDialog->element().SetActive(true);
    gameRuleDialog->Show();
}

}  // namespace zaziz

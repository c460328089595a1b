/*
 * Holds what tables with seats and three bet areas (andar, bahar and tie) have in common, with the
 * area keys and commands passed in. Seat messages update the seats, while a profit and loss
 * message is checked against the current period, stored, and settled once the cards have had time
 * to open. The settlement steps share _mLotteryResultData and _mCurrentResult. _mJoinSeatAvailable
 * spans the round: CloseBetting clears it and AvatarWinOrLoseAnimation sets it again, so nobody
 * can ask for a seat in between.
 */
#include "games/tables/SeatedTableScene.h"

#include "core/LangSupport.h"
#include "core/NetWebSocket.h"
#include "core/SettingsKeys.h"
#include "core/Utils.h"
#include "games/tables/TableLayout.h"
#include "ui/Engine.h"

namespace tables {

namespace {
constexpr ui::Vec2 kResultStripCell{30, 30};
// The seconds the settlement waits after the cards opened, so that it never starts before the
// last card has begun to open.
constexpr double kSettlementDelaySeconds = 2.5;
// Equals the four seconds before betting opens, so a panel shown at second 0 is due to go just as
// the window starts.
constexpr double kStartPanelSeconds = 4.0;
constexpr double kLightSeconds = 4.0;
}  // namespace

// Bets are open from second 4 to 18: the countdown runs from 18 + 1 - 4 = 15 down to 1, and
// betting closes at second 19.
SeatedTableScene::SeatedTableScene(std::string sceneKey, SeatedCommands commands)
    : TableScreen(std::move(sceneKey), commands.table, RoundClock(4, 18)), _mSeatedCommands(commands) {}

void SeatedTableScene::Bind(ui::Binder& b) {
    TableScreen::Bind(b);
    b.Field("dialogBg", dialogBg);
    b.Field("ruleDialog", ruleDialog);
    b.Field("trendButton", trendButton);
    b.Field("countdownText", countdownText);
    b.Field("panelAVsBAndStartBetting", panelAVsBAndStartBetting);
    b.Field("panelStopBetting", panelStopBetting);
    b.Template("cardPrefab", cardPrefab);
    seats.Bind(b);
    b.Field("lotteryResultContainer", lotteryResultContainer);
    b.Template("lotteryResultPrefab", lotteryResultPrefab);
    b.Value("smallA", smallA);
    b.Value("smallB", smallB);

    b.Field("chipContainer", chipContainer);
    // Only some tables have texts for how much can still be bet; for the others a null name is
    // passed in that place.
    bool canBet = _mSeatedCommands.capacityTexts;
    andar.Bind(b, {"andarArea", "andarAreaButton", "andarChipContainer", "userAndarBetTotalText",
                   "andarBetTotalText", canBet ? "andarCanBetText" : nullptr, "aWinAreaLight"});
    bahar.Bind(b, {"baharArea", "baharAreaButton", "baharChipContainer", "userBaharBetTotalText",
                   "baharBetTotalText", canBet ? "baharCanBetText" : nullptr, "bWinAreaLight"});
    tie.Bind(b, {"tieArea", "tieAreaButton", "tieChipContainer", "userTieBetTotalText", "tieBetTotalText",
                 canBet ? "tieCanBetText" : nullptr, "tWinAreaLight"});
}

// ---- start-up ----

void SeatedTableScene::StartSeatedTable(const std::array<const char*, 3>& areaKeys) {
    // areaKeys must be in the order andar, bahar, tie; the listeners below rely on the same order.
    StartBets({{andar.ForBets(areaKeys[0]), false},
               {bahar.ForBets(areaKeys[1]), false},
               {tie.ForBets(areaKeys[2]), true}},
              *chipContainer);
    andar.button->onClick.AddListener([this, key = std::string(areaKeys[0])] { PlaceBet(key); });
    bahar.button->onClick.AddListener([this, key = std::string(areaKeys[1])] { PlaceBet(key); });
    tie.button->onClick.AddListener([this, key = std::string(areaKeys[2])] { PlaceBet(key); });
    ruleButton->onClick.AddListener([this] { RuleButtonClick(); });
    ruleDialogCloseButton->onClick.AddListener([this] { RuleDialogCloseButtonClick(); });
    dialogBg->SetActive(false);
    ruleDialog->SetActive(false);
    ReloadUserInfo();
}

void SeatedTableScene::StartSeats() {
    struct Seat {
        size_t index;
        const char* key;
    };
    // Only these four places can be asked for; seats 0 and 3 get no listener here.
    for (Seat seat : {Seat{1, "l2"}, Seat{2, "l3"}, Seat{4, "r2"}, Seat{5, "r3"}})
        seats.emptySeatButtons[seat.index]->onClick.AddListener(
            [this, key = std::string(seat.key)] { JoinSite(key); });
}

// ---- server messages ----

void SeatedTableScene::HandleSeatChanged(const MessageDict& data) {
    auto desk = ReadOrDrop(CommandName("SeatChanged").c_str(), [&] { return ReadDesk(data); });
    if (!desk) return;
    for (auto& [index, seat] : *desk) seats.HandleSeat(index, seat);
}

void SeatedTableScene::HandleSitDownResult(const MessageDict& data) {
    auto result = ReadOrDrop(CommandName("SitDownResult").c_str(), [&] { return ReadSitDownResult(data); });
    // Only a refusal is shown, with the server's own text; a success changes nothing in this
    // handler.
    if (result && !result->success) ShowToast(result->msg);
}

void SeatedTableScene::HandleProfitLossMessage(const MessageDict& data) {
    std::string name = CommandName("ProfitLossResult");
    auto result = ReadOrDrop(name.c_str(), [&] {
        ProfitLoss read = ReadProfitLoss(data, true);
        // The extras are read inside the same guarded read, so a message with bad extras is
        // dropped whole. They are kept only further down, after the period checks have passed.
        ReadProfitLossExtras(data);
        return read;
    });
    if (!result || !_mCurrentPeriod || result->period != *_mCurrentPeriod) return;
    // A round is settled once: a repeated message would hand out the chips again (and on ZO Roz
    // have the banker pay the tie area again, eight chips for every chip there).
    if (_mSettledPeriod == result->period) {
        engine().Log(name + " dropped: period " + result->period + " is settled already");
        return;
    }
    // Marked before the settlement is scheduled, so a repeat that arrives during the delay is
    // dropped as well.
    _mSettledPeriod = result->period;
    _mLotteryResultData = *result;
    KeepProfitLossExtras();
    // The wait is 2.5 seconds less the whole seconds since the cards opened: 0 gives 2.5, 1 gives
    // 1.5 and 2 gives 0.5, while 3 or more settles at once. If the clock was set back, the
    // negative difference counts as 0, so the wait never exceeds 2.5.
    int64_t elapsed = Utils::CurrentTimestampSeconds() - _mCardOpenTimestampSecond;
    if (elapsed >= 3)
        HandleZoRozProfitLossResult();
    else
        Invoke("HandleZoRozProfitLossResult",
               kSettlementDelaySeconds - static_cast<double>(std::max<int64_t>(0, elapsed)),
               [this] { HandleZoRozProfitLossResult(); });
}

// Takes results with the newest first and draws up to length of them with the newest last. With 3
// results, place 0 gets results[2] and place 2 gets results[0]. If spriteOf returns an empty name,
// the icon keeps the template's own image.
void SeatedTableScene::DrawResultStrip(const std::vector<std::string>& results, size_t length,
                                       const std::function<std::string(const std::string&)>& spriteOf) {
    for (auto& child : lotteryResultContainer->children()) engine().Destroy(child.get());
    size_t n = std::min(length, results.size());
    for (size_t k = 0; k < n; ++k) {
        ui::Element* icon = engine().Instantiate(lotteryResultPrefab, lotteryResultContainer.get());
        std::string sprite = spriteOf(results[n - 1 - k]);
        if (auto* image = icon->Get<ui::Image>(); image && !sprite.empty()) image->sprite = sprite;
        GridLayout{kResultStripCell, length, false}.Place(*icon, k, *lotteryResultContainer);
    }
}

void SeatedTableScene::ShowTableTotals(const std::array<std::string, 3>& totals) {
    andar.totalText->text = totals[0];
    bahar.totalText->text = totals[1];
    tie.totalText->text = totals[2];
}

// A name that is not a seat gives an index of kCount or more, and the players button then stands
// in for everyone outside.
ui::Element* SeatedTableScene::PlaceOfSeatOrOutside(const std::string& from) const {
    size_t seat = TableSeats::IndexOf(from);
    if (seat < TableSeats::kCount) return seats.AvatarPlace(seat);
    return &playersButton->element();
}

// ---- controls ----

void SeatedTableScene::SetBetControlsEnabled(bool enabled) {
    TableScreen::SetBetControlsEnabled(enabled);
    for (TableArea* area : {&andar, &bahar, &tie})
        if (area->button) area->button->interactable = enabled;
    // Seat buttons are switched along with the bet areas; missing ones are skipped.
    for (auto& seat : seats.emptySeatButtons)
        if (seat) seat->interactable = enabled;
}

// Only sends the request; a refusal comes back through HandleSitDownResult. During a reconnect the
// click is ignored without a word, while a click between the close of betting and the end of the
// settlement gets a toast.
void SeatedTableScene::JoinSite(const std::string& site) {
    if (Reconnecting()) return;
    if (!_mJoinSeatAvailable) {
        ShowToast(LangSupport::GetText("Can't sit down now, please wait a moment"));
        return;
    }
    ui::SettingsStore& settings = engine().settings();
    MessageDict payload = MessageDict::object();
    payload["site"] = site;
    payload["nickName"] = settings.GetString(Keys::UserNickName);
    payload["avatarIndex"] = settings.GetString(Keys::UserImgUrl);
    Net::WebSocketSend(TableSocket(), _mSeatedCommands.sitDown, payload);
}

void SeatedTableScene::RuleButtonClick() {
    dialogBg->SetActive(true);
    ruleDialog->SetActive(true);
}

void SeatedTableScene::RuleDialogCloseButtonClick() {
    dialogBg->SetActive(false);
    ruleDialog->SetActive(false);
}

// ---- the round ----

void SeatedTableScene::ShowRoundStartPanels() {
    gameStartAudio->Play();
    ShowPanel(*panelStopBetting, false);
    ShowPanel(*panelAVsBAndStartBetting, true);
    Invoke("HideStartBettingPanel", kStartPanelSeconds, [this] { HideStartBettingPanel(); });
}

void SeatedTableScene::HideStartBettingPanel() {
    ShowPanel(*panelAVsBAndStartBetting, false);
}

// No timer hides this panel: it stays up until ShowRoundStartPanels takes it down.
void SeatedTableScene::CloseBetting() {
    ShowPanel(*panelStopBetting, true);
    _mJoinSeatAvailable = false;
}

// ---- the settlement ----

void SeatedTableScene::BuildWinnersList() {
    // Cleared first, so that a round with no result cannot hand chips to the winners of the one
    // before.
    _mCurrentResult.Clear();
    // With no profit and loss of this round there is nobody to hand chips to: they all go outside.
    if (_mLotteryResultData)
        _mCurrentResult =
            WinnersList(_mChips.random(), *_mLotteryResultData, &header.avatarImage->element(), &seats);
}

// Lights one area, but the timed reset puts out all three, so it needs no reference to the light
// that was passed in.
void SeatedTableScene::LightArea(ui::Element& light) {
    light.SetActive(true);
    SetAnimator(light, true);
    Invoke("ResetAreaLightAnimation", kLightSeconds, [this] { ResetAreaLightAnimation(); });
}

// Only the popup depends on a result. The totals are cleared and seats opened again in any case,
// or a round without a profit and loss would leave joining blocked.
void SeatedTableScene::AvatarWinOrLoseAnimation() {
    if (_mLotteryResultData)
        ShowWinOrLose(*this, *_mLotteryResultData, header, &seats, zoRozWinOrLosePrefab,
                      [this] { ShowUserInfoFromCache(); });
    ShowTableTotals({"0", "0", "0"});
    _mJoinSeatAvailable = true;
}

void SeatedTableScene::ResetAreaLightAnimation() {
    for (auto* light : {andar.winLight.get(), bahar.winLight.get(), tie.winLight.get()}) {
        SetAnimator(*light, false);
        light->SetActive(false);
    }
}

}  // namespace tables

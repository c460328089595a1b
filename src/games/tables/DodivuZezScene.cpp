/*
 * Plays a betting round along two routes: the round clock opens and closes betting in
 * OnRoundSecond, while server messages bring the stakes, the drawn brand and the profit and loss.
 * A drawn brand starts the highlight's run, and the end of that run schedules first the reveal and
 * then the settlement. The settlement works from whatever profit and loss _mLotteryResultData
 * holds by then, and finishes in SetGameIdle. A lottery result or a profit and loss counts only
 * when its period equals _mCurrentPeriod, so both are ignored until a period is known.
 */
#include "games/tables/DodivuZezScene.h"

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/NetWebSocket.h"
#include "core/Utils.h"
#include "games/tables/DodivuZezBrand.h"
#include "games/tables/TableLayout.h"
#include "ui/Engine.h"

namespace tables {

namespace {

constexpr double kBannerSeconds = 2.0;
// This delay and kFinalChipsAfterRunSeconds both count from the end of the run, not from each
// other.
constexpr double kRevealAfterRunSeconds = 0.5;
constexpr double kRevealSeconds = 3.0;
constexpr double kFinalChipsAfterRunSeconds = 2.5;
// This and the next two count from the start of HandleFinalChipsResult: chips leave at 1.0, the
// popup comes at 1.7 and the table is cleared at 2.3.
constexpr double kHandOutAtSeconds = 1.0;
constexpr double kPopupAtSeconds = 1.7;
constexpr double kIdleAtSeconds = 2.3;
constexpr size_t kBadgeCount = 7;
constexpr ui::Vec2 kBadgeCell{50, 40};

}  // namespace

// Bets are open from round second 2 to 13, so the countdown starts at 13 + 1 - 2 = 12, reaches 1
// at second 13, and betting closes at second 14.
DodivuZezScene::DodivuZezScene()
    : LiveScreenOf(TableCommands{WsClientMessageCmd::DodivuZezBet, "DodivuZez"}, RoundClock(2, 13)) {}

void DodivuZezScene::Bind(ui::Binder& b) {
    TableScreen::Bind(b);
    // The brand table sets the loop count, but brands and the totals arrays have a fixed size of
    // eight: a ninth brand needs those and the lists of "0" widened too.
    for (size_t i = 0; i < kDodivuZezBrands.size(); ++i) {
        std::string key = kDodivuZezBrands[i].key;
        // Element names are built from the brand key. They are kept in named strings because the
        // bind call below takes raw pointers into them.
        std::string area = key + "Area", button = key + "BetButton", total = key + "BetTotalText",
                    sum = key + "BetTableSumText";
        // All brands share allChipContainer, so chips can be gathered and destroyed in one go. The
        // two nulls stand for the can-bet text and the win light, which this table does not have.
        brands[i].area.Bind(b, {area.c_str(), button.c_str(), "allChipContainer", total.c_str(), sum.c_str(),
                                nullptr, nullptr});
        b.Value(key + "CarSprite", brands[i].carSprite);
    }
    b.Field("userChipButtonContainer", userChipButtonContainer);
    b.Field("allChipContainer", allChipContainer);
    b.Field("endChipArea", endChipArea);
    b.Field("countDownBgImage", countDownBgImage);
    b.Value("waitCountDownSprite", waitCountDownSprite);
    b.Value("betCountDownSprite", betCountDownSprite);
    b.Field("countDownStatusText", countDownStatusText);
    b.Field("countDownLeftNumberText", countDownLeftNumberText);
    b.Field("countDownRightNumberText", countDownRightNumberText);
    b.Field("totalBetText", totalBetText);
    b.Field("carIconHighlightSequence", carIconHighlightSequence);
    b.Field("carIconHightLightRunnerImage", carIconHightLightRunnerImage);
    b.Field("resultCarImage", resultCarImage);
    b.Field("carOpenResultAnimationGroup", carOpenResultAnimationGroup);
    b.Field("historyOpenCarGroup", historyOpenCarGroup);
    b.Template("carBrandPrefab", carBrandPrefab);
    b.Field("latestCarBrandHightlightGroup", latestCarBrandHightlightGroup);
    b.Field("startBetAnimationGroup", startBetAnimationGroup);
    b.Field("stopBetAnimationGroup", stopBetAnimationGroup);
    b.Field("rulePanel", rulePanel);
    b.Field("carRunningAudio", carRunningAudio);
    b.Field("carStopAudio", carStopAudio);
}

// ---- start-up ----

void DodivuZezScene::Start() {
    std::vector<std::pair<BetArea, bool>> areas;
    for (size_t i = 0; i < kDodivuZezBrands.size(); ++i)
        areas.push_back({brands[i].area.ForBets(kDodivuZezBrands[i].key), false});
    StartBets(std::move(areas), *userChipButtonContainer);
    ruleButton->onClick.AddListener([this] { RuleButtonClick(); });
    ruleDialogCloseButton->onClick.AddListener([this] { RuleDialogCloseButtonClick(); });
    // The key is copied into each listener, so a click bets on its own brand whatever the loop
    // variable held last.
    for (size_t i = 0; i < kDodivuZezBrands.size(); ++i)
        brands[i].area.button->onClick.AddListener(
            [this, key = std::string(kDodivuZezBrands[i].key)] { PlaceBet(key); });

    carIconHighlightSequence->SetActive(false);
    rulePanel->SetActive(false);
    carIconHightLightRunnerImage->element().SetActive(false);
    latestCarBrandHightlightGroup->SetActive(false);
    totalBetText->text = "0";
    // The waiting look is set by hand because the clock reports waiting only when a countdown
    // ends: a screen opened at second 20 would get no such tick.
    countDownStatusText->text = LangSupport::GetText("WAIT");
    countDownLeftNumberText->text = "0";
    countDownRightNumberText->text = "0";
    startBetAnimationGroup->SetActive(false);
    stopBetAnimationGroup->SetActive(false);
    carOpenResultAnimationGroup->SetActive(false);

    // The ring stays hidden; only where its icons sit is used.
    for (auto& icon : carIconHighlightSequence->children())
        if (icon->Get<ui::Image>()) _mCarIconPositions.push_back(icon->Position());

    _mBets.ResetUserTotals();
    ShowTableTotals({"0", "0", "0", "0", "0", "0", "0", "0"});
    ReloadUserInfo();
    // Handlers are bound before the socket is opened, so that the first message already finds its
    // handler.
    BindMessages();
    OpenWebSocket();
    StartAudio({carRunningAudio.get(), carStopAudio.get()});

    _mStarted = true;
    CatchUpSecond();
}

void DodivuZezScene::BindMessages() {
    using Cmd = WsServerMessageCmd;
    On<&DodivuZezScene::HandleTableInfo>(Cmd::DodivuZezTableInfo);
    On<&DodivuZezScene::HandleBetResult>(Cmd::DodivuZezBetResult);
    On<&DodivuZezScene::HandlePlayersBetInfo>(Cmd::DodivuZezPlayersBetInfo);
    On<&DodivuZezScene::HandleLotteryResult>(Cmd::DodivuZezLotteryResult);
    On<&DodivuZezScene::HandleProfitLossResult>(Cmd::DodivuZezProfitLossResult);
    On<&DodivuZezScene::HandleLotteryResultList>(Cmd::DodivuZezLotteryResultList);
}

// Extends the base switch to the eight brand buttons; a button that is not bound is skipped.
void DodivuZezScene::SetBetControlsEnabled(bool enabled) {
    TableScreen::SetBetControlsEnabled(enabled);
    for (BrandControls& brand : brands)
        if (brand.area.button) brand.area.button->interactable = enabled;
}

// ---- server messages ----

void DodivuZezScene::HandleTableInfo(const MessageDict& data) {
    struct TableInfo {
        std::string period;
        std::optional<std::vector<int64_t>> mine;
    };
    auto info = ReadOrDrop("DodivuZezTableInfo", [&] {
        return TableInfo{ScalarText(data, "period"), ReadOwnStakes(data)};
    });
    if (!info) return;
    // _mCurrentPeriod still holds the earlier period, or none, while ResyncRound runs; keep this
    // order, since the assignment below replaces it.
    ResyncRound(info->period, info->mine);
    _mCurrentPeriod = info->period;
}

// Reads the whole message into a local struct before anything is shown, so a message that fails to
// read leaves the totals and chips as they were.
void DodivuZezScene::HandlePlayersBetInfo(const MessageDict& data) {
    struct PlayersBets {
        std::vector<PlayerBet> bets;
        int64_t sum = 0;
        std::array<std::string, 8> totals;
    };
    auto info = ReadOrDrop("DodivuZezPlayersBetInfo", [&] {
        PlayersBets p;
        const MessageDict& betTotal = ObjectField(data, "betTotal");
        Within("betTotal", [&] {
            for (size_t i = 0; i < kDodivuZezBrands.size(); ++i)
                p.totals[i] = ScalarText(betTotal, kDodivuZezBrands[i].key);
            // The sum takes in every entry of betTotal, not just the eight brand keys: entries of
            // 100, 50 and 20 show 170.
            for (auto it = betTotal.begin(); it != betTotal.end(); ++it)
                p.sum += md::AsInt(it.value(), it.key());
        });
        p.bets = ReadPlayerBets(data);
        return p;
    });
    if (!info) return;
    totalBetText->text = std::to_string(info->sum);
    ShowTableTotals(info->totals);
    // There are no seats to start from, so the place of any bettor is the players button, whatever
    // name is asked for.
    _mBets.HandlePlayerBets(
        info->bets, _mCurrentUserId, [this](const std::string&) { return &playersButton->element(); }, false);
}

void DodivuZezScene::HandleLotteryResult(const MessageDict& data) {
    struct LotteryResult {
        std::string period, result;
    };
    auto lottery = ReadOrDrop("DodivuZezLotteryResult", [&] {
        return LotteryResult{ReadResultPeriod(data), ScalarText(data, "result")};
    });
    if (!lottery) return;
    // A result for another period, or one that comes before any period is known, must not start
    // the ring.
    if (!_mCurrentPeriod || lottery->period != *_mCurrentPeriod) {
        engine().Log("ignore DodivuZezLotteryResult");
        return;
    }
    int brand = DodivuZezBrandIndex(lottery->result);
    // The ring can only stop on one of the eight brands: any other result hides the car and
    // runs nothing; the chips stay until the next round clears them.
    if (brand < 0) {
        resultCarImage->element().SetActive(false);
        engine().Log("DodivuZezLotteryResult: no brand \"" + lottery->result + "\", the ring stays");
        return;
    }
    // The sprite is set before the run because the timed reveal is not told the brand; it only
    // shows what is already here.
    resultCarImage->sprite = brands[brand].carSprite;
    StartRun(brand);
}

// Only stores the result; HandleFinalChipsResult uses it later. It may therefore come before or
// during the run, but one that comes after that step has begun is not settled.
void DodivuZezScene::HandleProfitLossResult(const MessageDict& data) {
    auto result = ReadOrDrop("DodivuZezProfitLossResult", [&] { return ReadProfitLoss(data, false); });
    if (result && _mCurrentPeriod && result->period == *_mCurrentPeriod) _mLotteryResultData = *result;
}

// Rebuilds the history from a list that has the newest result first. With 3 results, k = 0 takes
// results[2] into place 7 - 3 + 0 = 4, and k = 2 takes results[0] into place 6, the last. An empty
// list just clears the row.
void DodivuZezScene::HandleLotteryResultList(const MessageDict& data) {
    auto results = ReadOrDrop("DodivuZezLotteryResultList", [&] { return ReadResultList(data); });
    if (!results) return;
    for (auto& child : historyOpenCarGroup->children()) engine().Destroy(child.get());
    size_t n = std::min(kBadgeCount, results->size());
    for (size_t k = 0; k < n; ++k) {
        ui::Element* badge = engine().Instantiate(carBrandPrefab, historyOpenCarGroup.get());
        if (auto* brand = badge->Get<DodivuZezBrand>()) brand->SetCarBrand((*results)[n - 1 - k]);
        // Right-aligned, so that the newest badge is always in the last place, under its mark.
        GridLayout{kBadgeCell, kBadgeCount, false}.Place(*badge, kBadgeCount - n + k, *historyOpenCarGroup);
    }
    // The mark lights only while this round's profit and loss is held, so a list that arrives
    // before it leaves the mark as it was.
    if (_mLotteryResultData) latestCarBrandHightlightGroup->SetActive(true);
}

// ---- controls ----

void DodivuZezScene::RuleButtonClick() {
    rulePanel->SetActive(true);
}

void DodivuZezScene::RuleDialogCloseButtonClick() {
    rulePanel->SetActive(false);
}

// ---- the round clock ----

void DodivuZezScene::OnRoundSecond(const RoundClock::Tick& tick) {
    // Dropping the old profit and loss here keeps a new round from being settled with the last
    // round's winners, and the mark on the newest badge goes with it.
    if (tick.roundStart) {
        _mLotteryResultData.reset();
        gameStartAudio->Play();
        ShowPanel(*stopBetAnimationGroup, false);
        ShowBanner(*startBetAnimationGroup);
        latestCarBrandHightlightGroup->SetActive(false);
    }
    if (tick.countdown) {
        countDownBgImage->sprite = betCountDownSprite;
        countDownStatusText->text = LangSupport::GetText("BET");
        auto [left, right] = CountdownDigits(tick.countdown);
        countDownLeftNumberText->text = left;
        countDownRightNumberText->text = right;
    }
    // Comes once, on the first second seen after the window, and not on every second of the wait.
    if (tick.waiting) {
        countDownBgImage->sprite = waitCountDownSprite;
        countDownStatusText->text = LangSupport::GetText("WAIT");
        countDownLeftNumberText->text = "0";
        countDownRightNumberText->text = "0";
    }
    // The running sound starts when betting closes, ahead of the highlight, which waits for the
    // lottery result.
    if (tick.bettingClosed) {
        ShowBanner(*stopBetAnimationGroup);
        carRunningAudio->Play();
    }
}

// Shows a banner for two seconds; the start banner shown at second 0 is thus due to go as betting
// opens at second 2. The callback holds a Ref and tests it, so a banner that is gone by then is
// skipped.
void DodivuZezScene::ShowBanner(ui::Element& banner) {
    ShowPanel(banner, true);
    Invoke("HideBanner", kBannerSeconds, [ref = ui::Ref<ui::Element>(&banner)] {
        if (ref) ShowPanel(*ref, false);
    });
}

// ---- the run ----

void DodivuZezScene::StartRun(int brand) {
    const auto& steps = kDodivuZezBrands[brand].steps;
    // A brand can have several step entries, and one is drawn at random. Each brand needs at least
    // one entry, or there would be no valid index to draw.
    _mRun.Begin(steps[static_cast<size_t>(_mChips.random().Range(0, static_cast<int>(steps.size()) - 1))]);
    carIconHightLightRunnerImage->element().SetActive(true);
    // The number is raised before the first step, so a step still pending from an earlier run
    // finds a different number and stops.
    TakeRunStep(++_mRunNumber);
}

// Makes one step and schedules itself again after the delay that step asks for, until the run is
// done; the last call then sets up the reveal and the settlement.
void DodivuZezScene::TakeRunStep(unsigned run) {
    if (run != _mRunNumber) return;
    if (!_mRun.Done()) {
        CarRun::Step step = _mRun.TakeStep(_mCarIconPositions.size());
        // An icon index beyond the recorded positions leaves the highlight where it is, but the
        // run keeps its timing.
        if (step.icon < _mCarIconPositions.size())
            carIconHightLightRunnerImage->element().SetPosition(_mCarIconPositions[step.icon]);
        Invoke("CarRunStep", step.nextSeconds, [this, run] { TakeRunStep(run); });
        return;
    }
    // Counted from here, the reveal shows at 0.5 and hides at 3.5. The chips start to gather at
    // 2.5, while it is still up, and are handed out at 2.5 + 1.0 = 3.5, just as it goes.
    Invoke("RevealResult", kRevealAfterRunSeconds, [this] {
        carStopAudio->Play();
        carOpenResultAnimationGroup->SetActive(true);
        SetAnimator(*carOpenResultAnimationGroup, true);
        Invoke("HideResult", kRevealSeconds, [this] {
            SetAnimator(*carOpenResultAnimationGroup, false);
            carOpenResultAnimationGroup->SetActive(false);
            carIconHightLightRunnerImage->element().SetActive(false);
        });
    });
    Invoke("HandleFinalChipsResult", kFinalChipsAfterRunSeconds, [this] { HandleFinalChipsResult(); });
}

// ---- the settlement ----

void DodivuZezScene::HandleFinalChipsResult() {
    // The user's own totals are cleared even when no profit and loss came; in that case nothing
    // below runs, and the chips and table totals stay.
    _mBets.ResetUserTotals();
    if (!_mLotteryResultData) return;
    // The list is kept in a member because the hand-out a second later still needs it. There are
    // no seats, hence the null.
    _mCurrentResult =
        WinnersList(_mChips.random(), *_mLotteryResultData, &header.avatarImage->element(), nullptr);
    _mChips.MoveAllChips(*allChipContainer, *endChipArea, true);
    Invoke("MoveAllChipsResult", kHandOutAtSeconds, [this] {
        _mChips.HandOut(TableChips::ChipsIn(*allChipContainer), _mCurrentResult, playersButton->element());
    });
    // Waits out the full hand-out time, so that chips are not destroyed while still on their way.
    Invoke("DestroyAllChipsResult", kHandOutAtSeconds + TableChips::kHandOutSeconds,
           [this] { TableChips::DestroyChipsIn(*allChipContainer); });
    // The result is captured by value, since a round start may reset _mLotteryResultData before
    // the popup is due.
    Invoke("AvatarWinOrLoseAnimation", kPopupAtSeconds, [this, result = *_mLotteryResultData] {
        ShowWinOrLose(*this, result, header, nullptr, zoRozWinOrLosePrefab,
                      [this] { ShowUserInfoFromCache(); });
    });
    Invoke("SetGameIdle", kIdleAtSeconds, [this] { SetGameIdle(); });
}

void DodivuZezScene::SetGameIdle() {
    TableScreen::SetGameIdle();
    totalBetText->text = "0";
    ShowTableTotals({"0", "0", "0", "0", "0", "0", "0", "0"});
}

// The totals must be in the order of kDodivuZezBrands, which is also the order of brands.
void DodivuZezScene::ShowTableTotals(const std::array<std::string, 8>& totals) {
    for (size_t i = 0; i < brands.size(); ++i) brands[i].area.totalText->text = totals[i];
}

}  // namespace tables

/*
 * Runs the steps that the live tables share, from binding the controls to the start of each round.
 * A tap on an area becomes a bet command only while betting is open and the connection stands, and
 * its answer comes back through HandleBetResultMessage, which shows a toast or counts the stake in
 * the header. OnNewSecond drives the rounds: it settles the header, asks for the balance and
 * clears the bets before the derived table draws its own part. _mCurrentPeriod ties these paths
 * together, as bets, answers and the resync are all matched against it.
 */
#include "games/tables/TableScreen.h"

#include <limits>

#include "core/NetConfig.h"
#include "core/NetWebSocket.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "ui/Engine.h"
#include "widgets/Navigation.h"

namespace tables {

TableScreen::TableScreen(std::string sceneKey, TableCommands commands, RoundClock clock)
    : Screen(std::move(sceneKey)), _mRoundClock(clock), _mCommands(commands) {}

void TableScreen::Bind(ui::Binder& b) {
    b.Field("canvas", canvas);
    b.Template("toastPrefab", toastPrefab);
    header.Bind(b);
    b.Field("backButton", backButton);
    b.Field("ruleButton", ruleButton);
    b.Field("ruleDialogCloseButton", ruleDialogCloseButton);
    b.Field("playersButton", playersButton);
    b.Template("chipPrefab", chipPrefab);
    b.Template("zoRozWinOrLosePrefab", zoRozWinOrLosePrefab);
    b.Field("bgmAudio", bgmAudio);
    b.Field("gameStartAudio", gameStartAudio);
    b.Field("gameOverAudio", gameOverAudio);
    b.Field("playersBetAudio", playersBetAudio);
    b.Field("myselfBetAudio", myselfBetAudio);
    b.Value("tapClip", tapClip);
}

void TableScreen::StartBets(std::vector<std::pair<BetArea, bool>> areas, ui::Element& chipButtons) {
    ApplyTexts();
    // The chips are set up ahead of the bets, which are handed _mChips and work through it.
    _mChips.Setup(*this, chipPrefab, nullptr, myselfBetAudio);
    _mBets.Setup(*this, _mChips, ChipSet::ForLanguage(Net::_currentLanguage), myselfBetAudio,
                 playersBetAudio);
    for (auto& [area, fallback] : areas) _mBets.AddArea(std::move(area), fallback);
    _mBets.CreateChipButtons(chipButtons, chipPrefab);
    backButton->onClick.AddListener([this] { BackButtonClick(); });
}

void TableScreen::StartAudio(std::vector<ui::AudioSource*> moreEffects) {
    PlayMusic(*bgmAudio);
    // The shared effects go in front of the table's own, so that one call gives all of them the
    // same volume.
    moreEffects.insert(moreEffects.begin(), {playersBetAudio.get(), myselfBetAudio.get(),
                                             gameStartAudio.get(), gameOverAudio.get()});
    SetEffectsVolume(moreEffects);
}

void TableScreen::ShowUserInfoFromCache() {
    _mCurrentUserId = header.ShowUserInfoFromCache(engine());
}

void TableScreen::ReloadUserInfo() {
    ShowUserInfoFromCache();
    header.ReloadUserInfo(*this, [this] { ShowUserInfoFromCache(); });
}

void TableScreen::ReloadUserBalance() {
    header.ReloadUserBalance(*this);
}

void TableScreen::SetAnimator(ui::Element& element, bool on) {
    if (auto* animator = element.Get<ui::Animator>()) animator->SetEnabled(on);
}

void TableScreen::ShowPanel(ui::Element& panel, bool show) {
    if (show) {
        panel.SetActive(true);
        SetAnimator(panel, true);
    } else {
        // Hiding runs in the reverse order of showing, so the animator is switched off while the
        // panel is still active.
        SetAnimator(panel, false);
        panel.SetActive(false);
    }
}

void TableScreen::BackButtonClick() {
    // The table's socket is closed at the tap, while the home screen loads only after the
    // navigation delay.
    CloseScreenSocket();
    Utils::PlayEffectSound(tapClip, {});
    Invoke("LoadHome", widgets::kNavigationDelaySeconds, [this] { LoadHome(); });
}

void TableScreen::PlaceBet(const std::string& areaKey) {
    // Both conditions are tested before _mBets.PlaceBet, so a refused tap neither builds a payload
    // nor sends a command.
    if (_mRoundClock.GameStateValue() != kBettingOpen || Reconnecting()) return;
    MessageDict payload = _mBets.PlaceBet(areaKey, _mCurrentPeriod);
    Net::WebSocketSend(TableSocket(), _mCommands.bet, payload);
}

void TableScreen::HandleBetResultMessage(const MessageDict& data) {
    std::string name = CommandName("BetResult");
    auto result = ReadOrDrop(name.c_str(), [&] { return ReadBetResult(data); });
    if (!result) return;
    // A toast ends the handling. Without one, the stake reaches the header only if it was accepted
    // and belongs to the round on screen, so a late answer does not count in the next round. The
    // header takes hundredths: a betPrice of 50 is passed as 5000. The upper limit keeps that
    // multiplication within int64_t.
    if (auto toast = _mBets.HandleBetResult(*result, _mCurrentPeriod))
        ShowToast(*toast);
    else if (result->status && _mCurrentPeriod == result->period &&
             result->betPrice <= std::numeric_limits<int64_t>::max() / 100)
        header.StakeAccepted(engine(), result->betPrice * 100);
}

void TableScreen::SetBetControlsEnabled(bool enabled) {
    for (const auto& chip : _mBets.ChipButtons())
        if (chip && chip->button) chip->button->interactable = enabled;
}

std::vector<std::string> TableScreen::OwnStakeKeys() {
    std::vector<std::string> keys;
    // ResyncRound's stakes are matched to areas by position, so this order has to stay that of
    // _mBets.areas().
    for (const BetArea& area : _mBets.areas()) keys.push_back(area.key);
    return keys;
}

void TableScreen::ResyncRound(const std::string& period, const std::optional<std::vector<int64_t>>& mine) {
    // TakeResync stands first so that it is called for every table info, even before a period is
    // known. The comparison needs the old period, so callers store the new one only after this
    // method returns. The first table info finds no old period and clears nothing.
    if (TakeResync() && _mCurrentPeriod && *_mCurrentPeriod != period) {
        header.RoundSettled(engine());
        _mBets.ClearRound();
        _mBets.ResetUserTotals();
        OnMissedRound();
    }
    // This comes after the clearing, so the server's stakes are not wiped with the missed round.
    // Stakes of 5, 0 and 20 give 25 units, passed to the header as 2500. Without a list, the
    // stakes shown stay as they are.
    if (mine) {
        _mBets.ReplaceOwnStakes(*mine);
        int64_t units = 0;
        for (int64_t stake : *mine) units += stake;
        header.SetOpenStakes(engine(), units * 100);
    }
}

void TableScreen::SetGameIdle() {
    gameOverAudio->Play();
    _mRoundClock.SetIdle();
}

void TableScreen::OnNewSecond(int64_t unixSeconds) {
    // Seconds that arrive before the derived table has finished its start-up are dropped, and the
    // clock does not advance on them.
    if (!_mStarted) return;
    RoundClock::Tick tick = _mRoundClock.Advance(unixSeconds);
    if (!tick.newSecond) return;
    if (tick.roundStart) {
        header.RoundSettled(engine());
        ReloadUserBalance();
        _mBets.ClearRound();
    }
    OnRoundSecond(tick);
}

}  // namespace tables

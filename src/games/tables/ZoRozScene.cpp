#include "games/tables/ZoRozScene.h"

#include "core/LangSupport.h"
#include "core/NetConfig.h"
#include "core/NetWebSocket.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "games/tables/TableLayout.h"
#include "games/tables/TableSettlement.h"
#include "games/tables/ZoRozRefunds.h"
#include "games/tables/ZoRozWinOrLose.h"
#include "ui/Engine.h"
#include "widgets/Navigation.h"

namespace tables {

namespace {

constexpr size_t kResultStripLength = 18;
constexpr ui::Vec2 kResultStripCell{30, 30};
// The seconds the settlement waits after the cards opened, so that it never starts before the
// right card has begun to open.
constexpr double kSettlementDelaySeconds = 2.5;
constexpr int kTiePayoutChips = 7;
constexpr double kLightSeconds = 4.0;
constexpr double kPopupDelaySeconds = 0.8;
constexpr double kIdleDelaySeconds = 1.8;

void SetAnimator(ui::Element& element, bool on) {
    if (auto* animator = element.Get<ui::Animator>()) animator->SetEnabled(on);
}

}  // namespace

void ZoRozScene::Bind(ui::Binder& b) {
    b.Field("canvas", canvas);
    b.Template("toastPrefab", toastPrefab);
    header.Bind(b);
    b.Field("backButton", backButton);
    b.Field("ruleButton", ruleButton);
    b.Field("ruleDialogCloseButton", ruleDialogCloseButton);
    b.Field("dialogBg", dialogBg);
    b.Field("ruleDialog", ruleDialog);
    b.Field("trendButton", trendButton);
    b.Field("trendPanel", trendPanel);
    b.Field("roundText", roundText);
    b.Field("countdownText", countdownText);
    b.Field("panelAVsBAndStartBetting", panelAVsBAndStartBetting);
    b.Field("countdownBar", countdownBar);
    b.Field("panelStopBetting", panelStopBetting);
    b.Field("leftCardContainer", leftCardContainer);
    b.Field("rightCardContainer", rightCardContainer);
    b.Template("cardPrefab", cardPrefab);
    b.Value("letterA", letterA);
    b.Value("letterB", letterB);
    b.Field("bankerBg", bankerBg);
    b.Field("bankerNickNameText", bankerNickNameText);
    b.Field("bankerBalanceText", bankerBalanceText);
    b.Field("joinBankerButton", joinBankerButton);
    seats.Bind(b);
    b.Field("playersButton", playersButton);
    b.Field("lotteryResultContainer", lotteryResultContainer);
    b.Template("lotteryResultPrefab", lotteryResultPrefab);
    b.Value("smallA", smallA);
    b.Value("smallB", smallB);
    b.Value("smallT", smallT);
    b.Field("bgmAudio", bgmAudio);
    b.Field("gameStartAudio", gameStartAudio);
    b.Field("gameOverAudio", gameOverAudio);
    b.Field("playersBetAudio", playersBetAudio);
    b.Field("myselfBetAudio", myselfBetAudio);
    b.Value("tapClip", tapClip);

    b.Field("chipContainer", chipContainer);
    b.Template("chipPrefab", chipPrefab);
    andar.Bind(b, {"andarArea", "andarAreaButton", "andarChipContainer", "userAndarBetTotalText",
                   "andarBetTotalText", "andarCanBetText", "aWinAreaLight"});
    bahar.Bind(b, {"baharArea", "baharAreaButton", "baharChipContainer", "userBaharBetTotalText",
                   "baharBetTotalText", "baharCanBetText", "bWinAreaLight"});
    tie.Bind(b, {"tieArea", "tieAreaButton", "tieChipContainer", "userTieBetTotalText", "tieBetTotalText",
                 "tieCanBetText", "tWinAreaLight"});
    b.Template("zoRozWinOrLosePrefab", zoRozWinOrLosePrefab);
}

// ---- start-up ----

void ZoRozScene::Start() {
    engine().localization().Apply(element(), Net::_currentLanguage);

    _mChips.Setup(*this, chipPrefab, nullptr, myselfBetAudio);
    _mBets.Setup(*this, _mChips, ChipSet::ForLanguage(Net::_currentLanguage), myselfBetAudio,
                 playersBetAudio);
    _mBets.AddArea(andar.ForBets("A"));
    _mBets.AddArea(bahar.ForBets("B"));
    _mBets.AddArea(tie.ForBets("T"), true);
    _mBets.CreateChipButtons(*chipContainer, chipPrefab);

    WireControls();
    dialogBg->SetActive(false);
    ruleDialog->SetActive(false);
    trendPanel->element().SetActive(false);
    ReloadUserInfo();
    ReloadTwoCards();
    BindMessages();
    OpenWebSocket(Net::MWebSocketPath);

    struct Seat {
        size_t index;
        const char* key;
    };
    for (Seat seat : {Seat{1, "l2"}, Seat{2, "l3"}, Seat{4, "r2"}, Seat{5, "r3"}})
        seats.emptySeatButtons[seat.index]->onClick.AddListener(
            [this, key = std::string(seat.key)] { JoinSite(key); });
    joinBankerButton->onClick.AddListener([] {});

    ui::SettingsStore& settings = engine().settings();
    bgmAudio->volume = static_cast<float>(settings.GetFloat(Keys::BgmVolume));
    bgmAudio->Play();
    float sfx = static_cast<float>(settings.GetFloat(Keys::SfxVolume));
    for (auto* audio :
         {playersBetAudio.get(), myselfBetAudio.get(), gameStartAudio.get(), gameOverAudio.get()})
        audio->volume = sfx;

    _mStarted = true;
    // The clock's first second is this frame's: a screen opened mid-window opens betting now.
    TickRoundClock();
}

void ZoRozScene::WireControls() {
    andar.button->onClick.AddListener([this] { AreaButtonClick("A"); });
    bahar.button->onClick.AddListener([this] { AreaButtonClick("B"); });
    tie.button->onClick.AddListener([this] { AreaButtonClick("T"); });
    backButton->onClick.AddListener([this] { BackButtonClick(); });
    ruleButton->onClick.AddListener([this] { RuleButtonClick(); });
    ruleDialogCloseButton->onClick.AddListener([this] { RuleDialogCloseButtonClick(); });
    trendButton->onClick.AddListener([this] { TrendButtonClick(); });
}

void ZoRozScene::BindMessages() {
    using Cmd = WsServerMessageCmd;
    On<&ZoRozScene::HandleTableInfo>(Cmd::ZoRozTableInfo);
    On<&ZoRozScene::HandleSeatChanged>(Cmd::ZoRozSeatChanged);
    On<&ZoRozScene::HandleSitDownResult>(Cmd::ZoRozSitDownResult);
    On<&ZoRozScene::HandleBetResult>(Cmd::ZoRozBetResult);
    On<&ZoRozScene::HandlePlayersBetInfo>(Cmd::ZoRozPlayersBetInfo);
    On<&ZoRozScene::HandleLotteryResult>(Cmd::ZoRozLotteryResult);
    On<&ZoRozScene::HandleProfitLossResult>(Cmd::ZoRozProfitLossResult);
    On<&ZoRozScene::HandleLotteryResultList>(Cmd::ZoRozLotteryResultList);
}

void ZoRozScene::ShowUserInfoFromCache() {
    _mCurrentUserId = header.ShowUserInfoFromCache(engine());
}

void ZoRozScene::ReloadUserInfo() {
    ShowUserInfoFromCache();
    header.ReloadUserInfo(*this, [this] { ShowUserInfoFromCache(); });
}

void ZoRozScene::ReloadUserBalance() {
    header.ReloadUserBalance(*this);
}

void ZoRozScene::ReloadTwoCards() {
    if (_mLeftCard) engine().Destroy(&_mLeftCard->element());
    if (_mRightCard) engine().Destroy(&_mRightCard->element());
    _mLeftCard = engine().Instantiate(cardPrefab, leftCardContainer.get())->Get<PokerCard>();
    if (_mLeftCard) _mLeftCard->SetBackAttachImage(letterA);
    _mRightCard = engine().Instantiate(cardPrefab, rightCardContainer.get())->Get<PokerCard>();
    if (_mRightCard) _mRightCard->SetBackAttachImage(letterB);
}

// ---- server messages ----

void ZoRozScene::HandleTableInfo(const MessageDict& data) {
    struct TableInfo {
        std::string period, bankerNickName, bankerBalance;
        std::array<std::string, 3> canBet;
        std::vector<std::pair<size_t, SeatInfo>> desk;
    };
    auto info = ReadOrDrop(engine(), "ZoRozTableInfo", [&] {
        TableInfo t;
        t.period = ScalarText(data, "period");
        const MessageDict& banker = ObjectField(data, "banker");
        Within("banker", [&] {
            t.bankerNickName = ScalarText(banker, "nickName");
            t.bankerBalance = ScalarText(banker, "balance");
        });
        t.canBet = ReadKeyedTexts(data, "canBet", std::array<const char*, 3>{"t", "a", "b"});
        t.desk = ReadDesk(data);
        return t;
    });
    if (!info) return;
    engine().Log("Start handle WsServerMessageType.ZoRozTableInfo");
    _mCurrentPeriod = info->period;
    roundText->text = "Round: <color=#64B5F6>" + info->period + "</color>";
    bankerNickNameText->text = info->bankerNickName;
    bankerBalanceText->text = LangSupport::formatDecimal(info->bankerBalance);
    tie.canBetText->text = "Can bet: " + info->canBet[0];
    andar.canBetText->text = "Can bet: " + info->canBet[1];
    bahar.canBetText->text = "Can bet: " + info->canBet[2];
    for (auto& [index, seat] : info->desk) seats.HandleSeat(index, seat);
}

void ZoRozScene::HandleSeatChanged(const MessageDict& data) {
    auto desk = ReadOrDrop(engine(), "ZoRozSeatChanged", [&] { return ReadDesk(data); });
    if (!desk) return;
    for (auto& [index, seat] : *desk) seats.HandleSeat(index, seat);
}

void ZoRozScene::HandleSitDownResult(const MessageDict& data) {
    auto result = ReadOrDrop(engine(), "ZoRozSitDownResult", [&] { return ReadSitDownResult(data); });
    if (result && !result->success) ShowToast(result->msg);
}

void ZoRozScene::HandleBetResult(const MessageDict& data) {
    auto result = ReadOrDrop(engine(), "ZoRozBetResult", [&] { return ReadBetResult(data); });
    if (!result) return;
    if (auto toast = _mBets.HandleBetResult(*result, _mCurrentPeriod)) ShowToast(*toast);
}

void ZoRozScene::HandlePlayersBetInfo(const MessageDict& data) {
    struct PlayersBets {
        std::vector<PlayerBet> bets;
        std::array<std::string, 3> canBet, betTotal;
    };
    auto info = ReadOrDrop(engine(), "ZoRozPlayersBetInfo", [&] {
        constexpr std::array<const char*, 3> keys{"a", "b", "t"};
        return PlayersBets{ReadPlayerBets(data), ReadKeyedTexts(data, "canBet", keys),
                           ReadKeyedTexts(data, "betTotal", keys)};
    });
    if (!info) return;
    _mBets.HandlePlayerBets(info->bets, _mCurrentUserId,
                            [this](const std::string& from) { return PlaceOfSeatOrOutside(from); });
    andar.canBetText->text = "Can bet: " + info->canBet[0];
    bahar.canBetText->text = "Can bet: " + info->canBet[1];
    tie.canBetText->text = "Can bet: " + info->canBet[2];
    andar.totalText->text = info->betTotal[0];
    bahar.totalText->text = info->betTotal[1];
    tie.totalText->text = info->betTotal[2];
}

ui::Element* ZoRozScene::PlaceOfSeatOrOutside(const std::string& from) const {
    size_t seat = TableSeats::IndexOf(from);
    if (seat < TableSeats::kCount) return seats.AvatarPlace(seat);
    return &playersButton->element();
}

void ZoRozScene::HandleLotteryResult(const MessageDict& data) {
    struct LotteryResult {
        std::string period, result;
        CardData left, right;
    };
    auto lottery = ReadOrDrop(engine(), "ZoRozLotteryResult", [&] {
        return LotteryResult{ReadResultPeriod(data), ScalarText(data, "result"), ReadCard(data, "c1"),
                             ReadCard(data, "c2")};
    });
    if (!lottery || !_mCurrentPeriod || lottery->period != *_mCurrentPeriod) return;
    _mCardOpenTimestampSecond = Utils::CurrentTimestampSeconds();
    engine().Log("Start handle WsServerMessageType.ZoRozLotteryResult");
    _mLotteryResult = lottery->result;
    if (_mLeftCard) {
        _mLeftCard->SetFrontImage(PokerCard::SpriteName(lottery->left.suit, lottery->left.rank));
        _mLeftCard->StartAnimation();
    }
    if (_mRightCard)
        _mRightCard->SetFrontImage(PokerCard::SpriteName(lottery->right.suit, lottery->right.rank));
    Invoke("PlayRightCardOpen", 1.0, [this] { PlayRightCardOpen(); });
}

void ZoRozScene::PlayRightCardOpen() {
    if (_mRightCard) _mRightCard->StartAnimation();
}

void ZoRozScene::HandleProfitLossResult(const MessageDict& data) {
    auto read = ReadOrDrop(engine(), "ZoRozProfitLossResult", [&] {
        return std::make_pair(ReadProfitLoss(data, true), ReadZoRozRefunds(data));
    });
    if (!read) return;
    const ProfitLoss* result = &read->first;
    if (!_mCurrentPeriod || result->period != *_mCurrentPeriod) return;
    // A round is settled once: a repeated message would have the banker pay the tie area again
    // and again, each time eight chips for every chip there.
    if (_mSettledPeriod == result->period) {
        engine().Log("ZoRozProfitLossResult dropped: period " + result->period + " is settled already");
        return;
    }
    _mSettledPeriod = result->period;
    _mLotteryResultData = *result;
    _mLotteryRefunds = read->second;
    int64_t elapsed = Utils::CurrentTimestampSeconds() - _mCardOpenTimestampSecond;
    if (elapsed >= 3)
        HandleZoRozProfitLossResult();
    else
        Invoke("HandleZoRozProfitLossResult",
               kSettlementDelaySeconds - static_cast<double>(std::max<int64_t>(0, elapsed)),
               [this] { HandleZoRozProfitLossResult(); });
}

void ZoRozScene::HandleLotteryResultList(const MessageDict& data) {
    auto results = ReadOrDrop(engine(), "ZoRozLotteryResultList", [&] { return ReadResultList(data); });
    if (!results) return;
    DrawResultStrip(*results);
    _mHistoryLotty = std::move(*results);
    if (trendPanel->element().ActiveInHierarchy()) trendPanel->Load(_mHistoryLotty);
}

void ZoRozScene::DrawResultStrip(const std::vector<std::string>& results) {
    for (auto& child : lotteryResultContainer->children()) engine().Destroy(child.get());
    size_t n = std::min(kResultStripLength, results.size());
    for (size_t k = 0; k < n; ++k) {
        const std::string& entry = results[n - 1 - k];
        ui::Element* icon = engine().Instantiate(lotteryResultPrefab, lotteryResultContainer.get());
        if (auto* image = icon->Get<ui::Image>())
            image->sprite = entry == "A" ? smallA : entry == "B" ? smallB : smallT;
        GridLayout{kResultStripCell, kResultStripLength, false}.Place(*icon, k, *lotteryResultContainer);
    }
}

// ---- controls ----

void ZoRozScene::AreaButtonClick(const std::string& areaKey) {
    if (_mRoundClock.GameStateValue() != kBettingOpen) return;
    MessageDict payload = _mBets.PlaceBet(areaKey, _mCurrentPeriod);
    Net::WebSocketSend(_mWebSocket, WsClientMessageCmd::ZoRozBet, payload);
}

void ZoRozScene::JoinSite(const std::string& site) {
    if (!_mJoinSeatAvailable) {
        ShowToast("Can't sit down now, please wait a moment");
        return;
    }
    ui::SettingsStore& settings = engine().settings();
    MessageDict payload = MessageDict::object();
    payload["site"] = site;
    payload["nickName"] = settings.GetString(Keys::UserNickName);
    payload["avatarIndex"] = settings.GetString(Keys::UserImgUrl);
    Net::WebSocketSend(_mWebSocket, WsClientMessageCmd::ZoRozSitDown, payload);
}

void ZoRozScene::BackButtonClick() {
    Net::CloseWebSocket(_mWebSocket);
    Utils::PlayEffectSound(tapClip, {});
    Invoke("LoadHome", widgets::kNavigationDelaySeconds, [this] { LoadHome(); });
}

void ZoRozScene::LoadHome() {
    engine().LoadScene("Scenes/Home");
}

void ZoRozScene::RuleButtonClick() {
    dialogBg->SetActive(true);
    ruleDialog->SetActive(true);
}

void ZoRozScene::RuleDialogCloseButtonClick() {
    dialogBg->SetActive(false);
    ruleDialog->SetActive(false);
}

void ZoRozScene::TrendButtonClick() {
    trendPanel->element().SetActive(true);
    trendPanel->Load(_mHistoryLotty);
}

void ZoRozScene::ShowToast(const std::string& text) {
    core::Toast::ShowIn(*canvas, toastPrefab, text);
}

// ---- the round clock ----

void ZoRozScene::TickRoundClock() {
    if (!_mStarted || !IsActiveAndEnabled()) return;
    RoundClock::Tick tick = _mRoundClock.Advance(Utils::CurrentTimestampSeconds());
    if (!tick.newSecond) return;
    if (tick.roundStart) StartRound();
    if (tick.countdown)
        countdownText->text =
            "Bet Time: <b><color=lime><size=14>" + std::to_string(tick.countdown) + "</size></color></b>";
    if (tick.waiting) countdownText->text = "Waiting";
    if (tick.bettingClosed) {
        ShowPanel(panelStopBetting, true);
        _mJoinSeatAvailable = false;
    }
}

void ZoRozScene::StartRound() {
    ReloadUserBalance();
    ReloadTwoCards();
    _mBets.ClearRound();
    gameStartAudio->Play();
    ShowPanel(panelStopBetting, false);
    ShowPanel(panelAVsBAndStartBetting, true);
    Invoke("HideStartBettingPanel", 4.0, [this] { HideStartBettingPanel(); });
}

void ZoRozScene::ShowPanel(const ui::Ref<ui::Element>& panel, bool show) {
    if (show) {
        panel->SetActive(true);
        SetAnimator(*panel, true);
    } else {
        SetAnimator(*panel, false);
        panel->SetActive(false);
    }
}

void ZoRozScene::HideStartBettingPanel() {
    ShowPanel(panelAVsBAndStartBetting, false);
    ShowPanel(countdownBar, true);
    Invoke("HideCountdownBar", 15.0, [this] { HideCountdownBar(); });
}

void ZoRozScene::HideCountdownBar() {
    ShowPanel(countdownBar, false);
}

// ---- the settlement ----

void ZoRozScene::HandleZoRozProfitLossResult() {
    _mBets.ResetUserTotals();
    HandleGameResult();
    ui::Element* light = _mLotteryResult == "A"   ? andar.winLight.get()
                         : _mLotteryResult == "B" ? bahar.winLight.get()
                         : _mLotteryResult == "T" ? tie.winLight.get()
                                                  : nullptr;
    if (light) {
        light->SetActive(true);
        SetAnimator(*light, true);
        Invoke("ResetAreaLightAnimation", kLightSeconds, [this] { ResetAreaLightAnimation(); });
    }
}

void ZoRozScene::HandleGameResult() {
    double handOutAt = 3.0;
    bool tied = _mLotteryResult != "A" && _mLotteryResult != "B";
    if (!tied) {
        bool andarWins = _mLotteryResult == "A";
        auto& winner = andarWins ? andar.chipContainer : bahar.chipContainer;
        auto& loser = andarWins ? bahar.chipContainer : andar.chipContainer;
        auto& winnerArea = andarWins ? andar.area : bahar.area;
        _mChips.MoveAllChips(*loser, *bankerBg, false);
        _mChips.MoveAllChips(*tie.chipContainer, *bankerBg, false);
        std::string destroyLoser = andarWins ? "DestroyBaharChips" : "DestroyAndarChips";
        Invoke(destroyLoser, TableChips::kHandOutSeconds, [loser] {
            if (loser) TableChips::DestroyChipsIn(*loser);
        });
        Invoke("DestroyTieChips", TableChips::kHandOutSeconds,
               [this] { TableChips::DestroyChipsIn(*tie.chipContainer); });
        std::string pay = andarWins ? "CreateChipsFromBankerToAndar" : "CreateChipsFromBankerToBahar";
        Invoke(pay, 1.5, [this, winner, winnerArea] {
            if (winner && winnerArea) _mChips.CreateChipsFromBanker(*bankerBg, *winnerArea, *winner, 1);
        });
        _mCurrentResultContainer = winner;
    } else {
        _mChips.CreateChipsFromBanker(*bankerBg, *tie.area, *tie.chipContainer, kTiePayoutChips);
        _mCurrentResultContainer = tie.chipContainer;
        handOutAt = 1.5;
    }
    BuildHandOutLists(tied);

    Invoke("MoveAllChipsResult", handOutAt, [this] {
        if (_mCurrentResultContainer)
            _mChips.HandOut(TableChips::ChipsIn(*_mCurrentResultContainer), _mCurrentResult,
                            playersButton->element());
    });
    Invoke("DestroyAllChipsResult", handOutAt + TableChips::kHandOutSeconds, [this] {
        if (_mCurrentResultContainer) TableChips::DestroyChipsIn(*_mCurrentResultContainer);
    });
    if (tied) {
        Invoke("MoveAllChipsRefundA", handOutAt, [this] {
            _mChips.HandOut(TableChips::ChipsIn(*andar.chipContainer), _mCurrentRefundA,
                            playersButton->element());
        });
        Invoke("MoveAllChipsRefundB", handOutAt, [this] {
            _mChips.HandOut(TableChips::ChipsIn(*bahar.chipContainer), _mCurrentRefundB,
                            playersButton->element());
        });
        Invoke("DestroyAllChipsRefund", handOutAt + TableChips::kHandOutSeconds, [this] {
            TableChips::DestroyChipsIn(*andar.chipContainer);
            TableChips::DestroyChipsIn(*bahar.chipContainer);
        });
    }
    Invoke("AvatarWinOrLoseAnimation", handOutAt + kPopupDelaySeconds,
           [this] { AvatarWinOrLoseAnimation(); });
    Invoke("SetGameIdle", handOutAt + kIdleDelaySeconds, [this] { SetGameIdle(); });
}

void ZoRozScene::BuildHandOutLists(bool tied) {
    _mCurrentResult.Clear();
    _mCurrentRefundA.Clear();
    _mCurrentRefundB.Clear();
    // With no profit and loss of this round there is nobody to hand chips to: they all go outside.
    if (!_mLotteryResultData) return;
    ui::Element* player = &header.avatarImage->element();
    _mCurrentResult = WinnersList(_mChips.random(), *_mLotteryResultData, player, &seats);
    if (tied)
        ZoRozRefundLists(_mChips.random(), _mLotteryRefunds, player, &seats, _mCurrentRefundA,
                         _mCurrentRefundB);
}

void ZoRozScene::AvatarWinOrLoseAnimation() {
    if (_mLotteryResultData)
        ShowWinOrLose(*this, *_mLotteryResultData, header.avatarImage->element(), &seats,
                      zoRozWinOrLosePrefab, [this] { ShowUserInfoFromCache(); });
    andar.totalText->text = "0";
    bahar.totalText->text = "0";
    tie.totalText->text = "0";
    _mJoinSeatAvailable = true;
}

void ZoRozScene::SetGameIdle() {
    gameOverAudio->Play();
    _mRoundClock.SetIdle();
}

void ZoRozScene::ResetAreaLightAnimation() {
    for (auto* light : {andar.winLight.get(), bahar.winLight.get(), tie.winLight.get()}) {
        SetAnimator(*light, false);
        light->SetActive(false);
    }
}

}  // namespace tables

/*
 * Runs the table's screen from two sources: server messages, which are read into local structs
 * before they touch the screen, and the round clock, which deals fresh cards and closes betting. A
 * lottery result opens the cards and is kept in _mLotteryResult, which the profit and loss
 * handling then uses to pick the settlement. The settlement is a chain of named timed calls. They
 * share the winning container and the hand-out lists through fields, so these must be filled
 * before the first of those calls comes due.
 */
#include "games/tables/ZoRozScene.h"

#include "core/LangSupport.h"
#include "core/NetConfig.h"
#include "core/NetWebSocket.h"
#include "core/Utils.h"
#include "ui/Engine.h"

namespace tables {

namespace {

constexpr size_t kZoRozStripLength = 18;
constexpr int kTiePayoutChips = 7;
constexpr double kCountdownBarSeconds = 15.0;
// This delay and the next are counted from the start of the hand-out, not from the start of the
// settlement.
constexpr double kPopupDelaySeconds = 0.8;
constexpr double kIdleDelaySeconds = 1.8;

std::string CanBetText(const std::string& amount) {
    return LangSupport::GetText("Can bet: ") + LangSupport::formatDecimal(amount);
}

}  // namespace

ZoRozScene::ZoRozScene()
    : LiveScreenOf(
          SeatedCommands{{WsClientMessageCmd::ZoRozBet, "ZoRoz"}, WsClientMessageCmd::ZoRozSitDown, true}) {}

void ZoRozScene::Bind(ui::Binder& b) {
    SeatedTableScene::Bind(b);
    b.Field("trendPanel", trendPanel);
    b.Field("roundText", roundText);
    b.Field("countdownBar", countdownBar);
    b.Field("leftCardContainer", leftCardContainer);
    b.Field("rightCardContainer", rightCardContainer);
    b.Value("letterA", letterA);
    b.Value("letterB", letterB);
    b.Field("bankerBg", bankerBg);
    b.Field("bankerNickNameText", bankerNickNameText);
    b.Field("bankerBalanceText", bankerBalanceText);
    b.Field("joinBankerButton", joinBankerButton);
    b.Value("smallT", smallT);
}

// ---- start-up ----

void ZoRozScene::Start() {
    StartSeatedTable({"A", "B", "T"});
    trendButton->onClick.AddListener([this] { TrendButtonClick(); });
    trendPanel->element().SetActive(false);
    // The first pair of cards exists before any message handler is bound, so an early result has
    // cards to open.
    ReloadTwoCards();
    // Handlers are bound before the socket opens, so that the first message already finds its
    // handler.
    BindMessages();
    OpenWebSocket();
    StartSeats();
    joinBankerButton->onClick.AddListener([] {});
    StartAudio();

    // Set only after the cards, handlers, socket and seats are in place, and before the first
    // clock second is run.
    _mStarted = true;
    // The clock's first second is this frame's: a screen opened mid-window opens betting now.
    CatchUpSecond();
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

// Replaces both cards with new ones from the prefab, which is how an opened pair gives way to a
// closed one at a round start or after a missed round. On the first call there is nothing to
// destroy, hence the null checks.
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
        std::optional<std::vector<int64_t>> mine;
    };
    // Everything is read inside this call, so a field that fails to read drops the message before
    // any of it reaches the screen.
    auto info = ReadOrDrop("ZoRozTableInfo", [&] {
        TableInfo t;
        t.period = ScalarText(data, "period");
        const MessageDict& banker = ObjectField(data, "banker");
        Within("banker", [&] {
            t.bankerNickName = ScalarText(banker, "nickName");
            t.bankerBalance = ScalarText(banker, "balance");
        });
        // The keys are asked for in the order t, a, b, so canBet[0] belongs to the tie.
        // HandlePlayersBetInfo asks for a, b, t, so there index 0 is Andar's; keep each order in
        // step with the lines that use the indexes.
        t.canBet = ReadKeyedTexts(data, "canBet", std::array<const char*, 3>{"t", "a", "b"});
        t.desk = ReadDesk(data);
        t.mine = ReadOwnStakes(data);
        return t;
    });
    if (!info) return;
    engine().Log("Start handle WsServerMessageType.ZoRozTableInfo");
    // Runs while _mCurrentPeriod still holds the previous period; the next line overwrites it.
    ResyncRound(info->period, info->mine);
    _mCurrentPeriod = info->period;
    roundText->text = LangSupport::GetText("Round: ") + "<color=#64B5F6>" + info->period + "</color>";
    // The house is the one seat the server names itself; players' names stay as they are.
    bankerNickNameText->text = LangSupport::GetText(info->bankerNickName);
    bankerBalanceText->text = LangSupport::formatDecimal(info->bankerBalance);
    tie.canBetText->text = CanBetText(info->canBet[0]);
    andar.canBetText->text = CanBetText(info->canBet[1]);
    bahar.canBetText->text = CanBetText(info->canBet[2]);
    for (auto& [index, seat] : info->desk) seats.HandleSeat(index, seat);
}

void ZoRozScene::HandlePlayersBetInfo(const MessageDict& data) {
    struct PlayersBets {
        std::vector<PlayerBet> bets;
        std::array<std::string, 3> canBet, betTotal;
    };
    auto info = ReadOrDrop("ZoRozPlayersBetInfo", [&] {
        // One key order serves both arrays: index 0 is Andar, 1 is Bahar and 2 is the tie.
        constexpr std::array<const char*, 3> keys{"a", "b", "t"};
        return PlayersBets{ReadPlayerBets(data), ReadKeyedTexts(data, "canBet", keys),
                           ReadKeyedTexts(data, "betTotal", keys)};
    });
    if (!info) return;
    _mBets.HandlePlayerBets(info->bets, _mCurrentUserId,
                            [this](const std::string& from) { return PlaceOfSeatOrOutside(from); });
    andar.canBetText->text = CanBetText(info->canBet[0]);
    bahar.canBetText->text = CanBetText(info->canBet[1]);
    tie.canBetText->text = CanBetText(info->canBet[2]);
    ShowTableTotals(info->betTotal);
}

void ZoRozScene::HandleLotteryResult(const MessageDict& data) {
    struct LotteryResult {
        std::string period, result;
        CardData left, right;
    };
    auto lottery = ReadOrDrop("ZoRozLotteryResult", [&] {
        return LotteryResult{ReadResultPeriod(data), ScalarText(data, "result"), ReadCard(data, "c1"),
                             ReadCard(data, "c2")};
    });
    // A result for another period is ignored, and so is one that comes while no period is known.
    // Otherwise it would open the cards of the wrong round.
    if (!lottery || !_mCurrentPeriod || lottery->period != *_mCurrentPeriod) return;
    _mCardOpenTimestampSecond = Utils::CurrentTimestampSeconds();
    engine().Log("Start handle WsServerMessageType.ZoRozLotteryResult");
    // Kept because the settlement is started by a different message, which relies on this value to
    // know the winner.
    _mLotteryResult = lottery->result;
    if (_mLeftCard) {
        _mLeftCard->SetFrontImage(PokerCard::SpriteName(lottery->left.suit, lottery->left.rank));
        _mLeftCard->StartAnimation();
    }
    // The right card gets its face now but is turned a second later, so the two cards open one
    // after the other.
    if (_mRightCard)
        _mRightCard->SetFrontImage(PokerCard::SpriteName(lottery->right.suit, lottery->right.rank));
    Invoke("PlayRightCardOpen", 1.0, [this] { PlayRightCardOpen(); });
}

void ZoRozScene::PlayRightCardOpen() {
    // The card is looked up when the call comes due, not when it was scheduled.
    if (_mRightCard) _mRightCard->StartAnimation();
}

void ZoRozScene::HandleLotteryResultList(const MessageDict& data) {
    auto results = ReadOrDrop("ZoRozLotteryResultList", [&] { return ReadResultList(data); });
    if (!results) return;
    // An entry other than "A" or "B" gets the tie's icon.
    DrawResultStrip(*results, kZoRozStripLength, [this](const std::string& entry) {
        return entry == "A" ? smallA : entry == "B" ? smallB : smallT;
    });
    // The list is moved from here, so the strip has to be drawn before this line.
    _mHistoryLotty = std::move(*results);
    // A closed panel is not redrawn; TrendButtonClick loads the kept list when the panel is
    // opened.
    if (trendPanel->element().ActiveInHierarchy()) trendPanel->Load(_mHistoryLotty);
}

// ---- controls ----

void ZoRozScene::TrendButtonClick() {
    trendPanel->element().SetActive(true);
    trendPanel->Load(_mHistoryLotty);
}

// ---- the round clock ----

void ZoRozScene::OnRoundSecond(const RoundClock::Tick& tick) {
    // The parts of a tick are tested one by one, not as alternatives, so one second can both start
    // a round and show a countdown.
    if (tick.roundStart) {
        ReloadTwoCards();
        ShowRoundStartPanels();
    }
    // A countdown of 0 leaves the text as it is.
    if (tick.countdown)
        countdownText->text = LangSupport::GetText("Bet Time: ") + "<b><color=lime><size=14>" +
                              std::to_string(tick.countdown) + "</size></color></b>";
    // Comes after the countdown, so "Waiting" wins if a tick carries both.
    if (tick.waiting) countdownText->text = LangSupport::GetText("Waiting");
    if (tick.bettingClosed) CloseBetting();
}

void ZoRozScene::HideStartBettingPanel() {
    SeatedTableScene::HideStartBettingPanel();
    // The bar takes over once the base class has hidden the start panel, and goes away after 15
    // seconds.
    ShowPanel(*countdownBar, true);
    Invoke("HideCountdownBar", kCountdownBarSeconds, [this] { HideCountdownBar(); });
}

void ZoRozScene::HideCountdownBar() {
    ShowPanel(*countdownBar, false);
}

// ---- the settlement ----

void ZoRozScene::HandleZoRozProfitLossResult() {
    _mBets.ResetUserTotals();
    HandleGameResult();
    // Picks the area to light by the exact letter; a result that is none of the three lights
    // nothing.
    ui::Element* light = _mLotteryResult == "A"   ? andar.winLight.get()
                         : _mLotteryResult == "B" ? bahar.winLight.get()
                         : _mLotteryResult == "T" ? tie.winLight.get()
                                                  : nullptr;
    if (light) LightArea(*light);
}

// Plays the settlement as timed steps counted from now. For "A", the Bahar and tie chips go to the
// banker at once, the banker pays Andar at 1.5 seconds, the winners are paid out at 3.0, the
// avatars animate at 3.8 and the game goes idle at 4.8. For a tie, the banker pays at once,
// winnings and refunds go out at 1.5, the avatars follow at 2.3 and idle at 3.3.
void ZoRozScene::HandleGameResult() {
    // A win pays at 1.5 and a tie at 0, so 3.0 here and 1.5 for a tie both leave 1.5 seconds
    // between the banker's payment and the hand-out.
    double handOutAt = 3.0;
    bool tied = _mLotteryResult != "A" && _mLotteryResult != "B";
    if (!tied) {
        bool andarWins = _mLotteryResult == "A";
        auto& winner = andarWins ? andar.chipContainer : bahar.chipContainer;
        auto& loser = andarWins ? bahar.chipContainer : andar.chipContainer;
        auto& winnerArea = andarWins ? andar.area : bahar.area;
        // The chips only travel here. They are destroyed by the calls below after kHandOutSeconds,
        // so that they stay visible on their way.
        _mChips.MoveAllChips(*loser, *bankerBg, false);
        _mChips.MoveAllChips(*tie.chipContainer, *bankerBg, false);
        std::string destroyLoser = andarWins ? "DestroyBaharChips" : "DestroyAndarChips";
        // The capture copies the ref, because the local name is gone when the call runs; the ref
        // is tested again at that time.
        Invoke(destroyLoser, TableChips::kHandOutSeconds, [loser] {
            if (loser) TableChips::DestroyChipsIn(*loser);
        });
        Invoke("DestroyTieChips", TableChips::kHandOutSeconds,
               [this] { TableChips::DestroyChipsIn(*tie.chipContainer); });
        std::string pay = andarWins ? "CreateChipsFromBankerToAndar" : "CreateChipsFromBankerToBahar";
        Invoke(pay, 1.5, [this, winner, winnerArea] {
            if (winner && winnerArea) _mChips.CreateChipsFromBanker(*bankerBg, *winnerArea, *winner, 1);
        });
        // Stored in a field because the hand-out and the clean-up below read it when they come
        // due, for a win and a tie alike.
        _mCurrentResultContainer = winner;
    } else {
        // No losing chips have to be collected in a tie, so the payment starts at once, with 7
        // chips where a win uses 1.
        _mChips.CreateChipsFromBanker(*bankerBg, *tie.area, *tie.chipContainer, kTiePayoutChips);
        _mCurrentResultContainer = tie.chipContainer;
        handOutAt = 1.5;
    }
    BuildWinnersList();
    // Cleared for every outcome, so that a win does not keep the refunds of an earlier tie.
    _mCurrentRefundA.Clear();
    _mCurrentRefundB.Clear();
    // Refunds need a tie and kept profit and loss data; failing either, both lists stay empty.
    if (tied && _mLotteryResultData)
        ZoRozRefundLists(_mChips.random(), _mLotteryRefunds, &header.avatarImage->element(), &seats,
                         _mCurrentRefundA, _mCurrentRefundB);

    Invoke("MoveAllChipsResult", handOutAt, [this] {
        if (_mCurrentResultContainer)
            _mChips.HandOut(TableChips::ChipsIn(*_mCurrentResultContainer), _mCurrentResult,
                            playersButton->element());
    });
    // Waits for the hand-out to run its full time before it removes what is left in the container.
    Invoke("DestroyAllChipsResult", handOutAt + TableChips::kHandOutSeconds, [this] {
        if (_mCurrentResultContainer) TableChips::DestroyChipsIn(*_mCurrentResultContainer);
    });
    // In a tie the Andar and Bahar chips were not sent to the banker, so they are still in their
    // containers and go back at the same moment as the tie's winnings.
    if (tied) {
        Invoke("MoveAllChipsRefundA", handOutAt, [this] {
            _mChips.HandOut(TableChips::ChipsIn(*andar.chipContainer), _mCurrentRefundA,
                            playersButton->element());
        });
        Invoke("MoveAllChipsRefundB", handOutAt, [this] {
            _mChips.HandOut(TableChips::ChipsIn(*bahar.chipContainer), _mCurrentRefundB,
                            playersButton->element());
        });
        // One call clears both containers, since both refunds start together and last equally
        // long.
        Invoke("DestroyAllChipsRefund", handOutAt + TableChips::kHandOutSeconds, [this] {
            TableChips::DestroyChipsIn(*andar.chipContainer);
            TableChips::DestroyChipsIn(*bahar.chipContainer);
        });
    }
    Invoke("AvatarWinOrLoseAnimation", handOutAt + kPopupDelaySeconds,
           [this] { AvatarWinOrLoseAnimation(); });
    Invoke("SetGameIdle", handOutAt + kIdleDelaySeconds, [this] { SetGameIdle(); });
}

}  // namespace tables

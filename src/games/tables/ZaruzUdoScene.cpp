/*
 * Plays a table where two hands of three cards are compared, from the server's messages and the
 * round clock. Each message handler reads everything it needs through ReadOrDrop first and touches
 * the screen only if that succeeds. The lottery result sets the card fronts, opens the cards and
 * keeps two flags, which the settlement uses later to light the winning areas. The clock switches
 * between the versus picture and the countdown, and each round start lays out six new cards. The
 * settlement then runs on timers: chips gathered, handed out and destroyed, popups, and at last
 * the idle phase.
 */
#include "games/tables/ZaruzUdoScene.h"

#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/NetWebSocket.h"
#include "core/Utils.h"
#include "ui/Engine.h"

namespace tables {

namespace {

constexpr size_t kZaruzUdoStripLength = 16;
// The first card opens at once and each next one a step later, so the sixth opens 1.5 seconds
// after the result.
constexpr double kCardOpenStepSeconds = 0.3;
// This time and the two below count from the start of HandleGameResult, not from one another.
constexpr double kHandOutAtSeconds = 1.2;
constexpr double kPopupsAtSeconds = 2.0;
constexpr double kIdleAtSeconds = 3.0;

// A hand's three cards, when the message has the hand at all.
std::optional<std::array<CardData, 3>> ReadHand(const MessageDict& openResult, const char* key) {
    // A missing hand is accepted and leaves the card fronts unset, but a hand that is present must
    // be complete.
    if (!md::Has(openResult, key) || !openResult[key].is_array()) return std::nullopt;
    const MessageDict& cards = openResult[key];
    std::array<CardData, 3> hand;
    for (size_t i = 0; i < 3; ++i) {
        std::string path = std::string(key) + "[" + std::to_string(i) + "]";
        // An array of two cards fails here with "cards1[2]" in the text, and the whole result is
        // dropped. Cards beyond the third are not read. The path is written out because this check
        // stands outside Within.
        if (i >= cards.size()) throw md::FieldError("field \"" + path + "\" is missing");
        hand[i] = Within(path, [&] {
            const MessageDict& card = cards[i];
            if (!card.is_object()) throw md::FieldError("a card is not an object");
            return CardData{ScalarText(card, "t"), md::Int(card, "n")};
        });
    }
    return hand;
}

}  // namespace

ZaruzUdoScene::ZaruzUdoScene()
    : LiveScreenOf(SeatedCommands{
          {WsClientMessageCmd::ZaruzUdoBet, "ZaruzUdo"}, WsClientMessageCmd::ZaruzUdoSitDown, false}) {}

void ZaruzUdoScene::Bind(ui::Binder& b) {
    SeatedTableScene::Bind(b);
    b.Field("trendPanel", trendPanel);
    b.Field("vsImage", vsImage);
    b.Field("betTimeGroup", betTimeGroup);
    for (size_t i = 0; i < 3; ++i) {
        b.Field("leftCardContainer" + std::to_string(i + 1), leftCardContainers[i]);
        b.Field("rightCardContainer" + std::to_string(i + 1), rightCardContainers[i]);
    }
    b.Field("endChipArea", endChipArea);
}

// ---- start-up ----

void ZaruzUdoScene::Start() {
    // The handlers are registered before the socket opens, so that no early message finds them
    // missing.
    StartSeatedTable({"B", "R", "L"});
    trendButton->element().SetActive(false);
    trendPanel->SetActive(false);
    ReloadSixCards();
    BindMessages();
    OpenWebSocket();
    StartSeats();
    vsImage->SetActive(true);
    betTimeGroup->SetActive(false);
    StartAudio();

    // OnNewSecond ignores every second until this flag is set, so it comes after all panels and
    // cards are ready. CatchUpSecond follows it for the same reason: called earlier, its second
    // would be dropped.
    _mStarted = true;
    CatchUpSecond();
}

void ZaruzUdoScene::BindMessages() {
    using Cmd = WsServerMessageCmd;
    On<&ZaruzUdoScene::HandleTableInfo>(Cmd::ZaruzUdoTableInfo);
    On<&ZaruzUdoScene::HandleSeatChanged>(Cmd::ZaruzUdoSeatChanged);
    On<&ZaruzUdoScene::HandleSitDownResult>(Cmd::ZaruzUdoSitDownResult);
    On<&ZaruzUdoScene::HandleBetResult>(Cmd::ZaruzUdoBetResult);
    On<&ZaruzUdoScene::HandlePlayersBetInfo>(Cmd::ZaruzUdoPlayersBetInfo);
    On<&ZaruzUdoScene::HandleLotteryResult>(Cmd::ZaruzUdoLotteryResult);
    On<&ZaruzUdoScene::HandleProfitLossResult>(Cmd::ZaruzUdoProfitLossResult);
    On<&ZaruzUdoScene::HandleLotteryResultList>(Cmd::ZaruzUdoLotteryResultList);
}

void ZaruzUdoScene::ReloadSixCards() {
    // At the first call the slots are empty and nothing is destroyed. Later calls remove the last
    // round's cards before new ones take their slots.
    for (auto& card : _mCards)
        if (card) engine().Destroy(&card->element());
    for (size_t i = 0; i < 6; ++i) {
        // Slots 0 to 2 are the left hand and 3 to 5 the right, so slot 4 goes into
        // rightCardContainers[1]. HandleLotteryResult relies on the same split.
        ui::Element* container = (i < 3 ? leftCardContainers[i] : rightCardContainers[i - 3]).get();
        _mCards[i] = engine().Instantiate(cardPrefab, container)->Get<PokerCard>();
        if (_mCards[i]) _mCards[i]->HideBackAttachImage();
    }
}

// ---- server messages ----

void ZaruzUdoScene::HandleTableInfo(const MessageDict& data) {
    struct TableInfo {
        std::string period;
        std::vector<std::pair<size_t, SeatInfo>> desk;
        std::optional<std::vector<int64_t>> mine;
    };
    auto info = ReadOrDrop("ZaruzUdoTableInfo", [&] {
        // The player's stakes are read along with the period and the desk, so an unreadable stake
        // also keeps the seats and the period from changing.
        return TableInfo{ScalarText(data, "period"), ReadDesk(data), ReadOwnStakes(data)};
    });
    if (!info) return;
    // ResyncRound compares the message's period with the one still stored, so it has to run before
    // the assignment below. Swapped, a missed round would never be noticed.
    ResyncRound(info->period, info->mine);
    _mCurrentPeriod = info->period;
    // Only the seats that the message names are redrawn.
    for (auto& [index, seat] : info->desk) seats.HandleSeat(index, seat);
}

void ZaruzUdoScene::HandlePlayersBetInfo(const MessageDict& data) {
    struct PlayersBets {
        std::vector<PlayerBet> bets;
        std::array<std::string, 3> betTotal;
    };
    auto info = ReadOrDrop("ZaruzUdoPlayersBetInfo", [&] {
        // Bets and totals are read together, so a fault in the totals also keeps the chips from
        // being drawn.
        return PlayersBets{ReadPlayerBets(data),
                           ReadKeyedTexts(data, "betTotal", std::array<const char*, 3>{"a", "b", "t"})};
    });
    if (!info) return;
    _mBets.HandlePlayerBets(info->bets, _mCurrentUserId,
                            [this](const std::string& from) { return PlaceOfSeatOrOutside(from); });
    ShowTableTotals(info->betTotal);
}

void ZaruzUdoScene::HandleLotteryResult(const MessageDict& data) {
    struct LotteryResult {
        std::string period;
        bool blackWin = false, lucky = false;
        std::optional<std::array<CardData, 3>> left, right;
    };
    auto lottery = ReadOrDrop("ZaruzUdoLotteryResult", [&] {
        LotteryResult r;
        r.period = ReadResultPeriod(data);
        const MessageDict& open = ObjectField(data, "openResult");
        Within("openResult", [&] {
            r.blackWin = md::Bool(open, "blackWin");
            r.lucky = md::Bool(open, "triggerZaruzUdo");
            r.left = ReadHand(open, "cards1");
            r.right = ReadHand(open, "cards2");
        });
        return r;
    });
    if (!lottery) return;
    // A result is used only for the round on screen. One that comes before any table info has set
    // a period is ignored too, and leaves cards and flags untouched.
    if (!_mCurrentPeriod || lottery->period != *_mCurrentPeriod) {
        engine().Log("ignore ZaruzUdoLotteryResult");
        return;
    }
    _mCardOpenTimestampSecond = Utils::CurrentTimestampSeconds();
    // Both flags stay until the next accepted result, because the settlement runs in a later call
    // and lights its areas from them.
    _mLotteryResultIsBlackWin = lottery->blackWin;
    _mLotteryResultIsTriggerZaruzUdo = lottery->lucky;
    // All fronts are set before the first card starts to open. Slot 4 takes the right hand's card
    // 1, as 4 % 3 is 1. A hand that the message left out changes no front.
    for (size_t i = 0; i < 6; ++i) {
        const auto& hand = i < 3 ? lottery->left : lottery->right;
        if (hand && _mCards[i])
            _mCards[i]->SetFrontImage(PokerCard::SpriteName((*hand)[i % 3].suit, (*hand)[i % 3].rank));
    }
    for (size_t i = 0; i < 6; ++i) {
        // The card itself is captured, not its slot, so a delayed opening does not turn a new card
        // that ReloadSixCards has put there meanwhile.
        auto open = [card = _mCards[i]] {
            if (card) card->StartAnimation();
        };
        if (i == 0)
            open();
        else
            Invoke("OpenCard", kCardOpenStepSeconds * static_cast<double>(i), open);
    }
}

void ZaruzUdoScene::HandleLotteryResultList(const MessageDict& data) {
    auto results = ReadOrDrop("ZaruzUdoLotteryResultList", [&] { return ReadResultList(data); });
    // An unreadable list leaves both the strip and the stored history as they were.
    if (!results) return;
    // The strip is drawn before the list is moved into _mHistoryLotty, since the move empties
    // `results`.
    DrawResultStrip(*results, kZaruzUdoStripLength, [this](const std::string& entry) {
        return entry == "B" ? smallA : entry == "R" ? smallB : std::string();
    });
    // The trend panel is never shown on this table (its button stays hidden), so the list is only kept.
    _mHistoryLotty = std::move(*results);
}

// ---- the round clock ----

void ZaruzUdoScene::OnRoundSecond(const RoundClock::Tick& tick) {
    // New cards come first, so whatever else this second does applies to the new round's table.
    if (tick.roundStart) {
        ReloadSixCards();
        ShowRoundStartPanels();
    }
    // A countdown of 0 does not enter here, so the number 0 is not shown. In a second that is
    // neither counting nor waiting, the panels keep their last state.
    if (tick.countdown) {
        vsImage->SetActive(false);
        betTimeGroup->SetActive(true);
        countdownText->text = std::to_string(tick.countdown);
    }
    if (tick.waiting) {
        vsImage->SetActive(true);
        betTimeGroup->SetActive(false);
    }
    if (tick.bettingClosed) CloseBetting();
}

// ---- the settlement ----

void ZaruzUdoScene::HandleZoRozProfitLossResult() {
    // The lights depend on the flags of the last accepted lottery result, not on the profit and
    // loss message. The tie area is lit in addition to the winning side, so two areas can shine at
    // once.
    _mBets.ResetUserTotals();
    HandleGameResult();
    LightArea(_mLotteryResultIsBlackWin ? *andar.winLight : *bahar.winLight);
    if (_mLotteryResultIsTriggerZaruzUdo) LightArea(*tie.winLight);
}

std::vector<AbChip*> ZaruzUdoScene::AllChips() const {
    std::vector<AbChip*> chips;
    // The chips are looked up at each call, so every timed step works on what the three containers
    // hold at that moment. The result is a separate list, so its chips can be destroyed while it
    // is walked.
    for (auto* container : {andar.chipContainer.get(), bahar.chipContainer.get(), tie.chipContainer.get()}) {
        auto some = TableChips::ChipsIn(*container);
        chips.insert(chips.end(), some.begin(), some.end());
    }
    return chips;
}

void ZaruzUdoScene::HandleGameResult() {
    // The winners are listed before the timers start, because the hand-out reads _mCurrentResult
    // only when it runs, 1.2 seconds later.
    BuildWinnersList();
    for (auto* container : {andar.chipContainer.get(), bahar.chipContainer.get(), tie.chipContainer.get()})
        _mChips.MoveAllChips(*container, *endChipArea, true);
    Invoke("MoveAllChipsResult", kHandOutAtSeconds,
           [this] { _mChips.HandOut(AllChips(), _mCurrentResult, playersButton->element()); });
    // The chips are destroyed only once the hand-out's own time has passed, so that their flight
    // to the winners can be seen.
    Invoke("DestroyAllChipsResult", kHandOutAtSeconds + TableChips::kHandOutSeconds, [this] {
        for (AbChip* chip : AllChips()) chip->DestroySelf();
    });
    Invoke("AvatarWinOrLoseAnimation", kPopupsAtSeconds, [this] { AvatarWinOrLoseAnimation(); });
    // The idle phase comes a second after the popups begin, so they have already removed
    // themselves when the closing sound plays.
    Invoke("SetGameIdle", kIdleAtSeconds, [this] { SetGameIdle(); });
}

}  // namespace tables

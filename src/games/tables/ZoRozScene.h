#pragma once
// The ZO Roz table: one socket to the table while the screen is open, the 30-second round kept
// from the device clock, the banker, six seats, the two cards and the recent results, the
// player's chips and bets, and the settlement picture of what the server reports.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LiveScreen.h"
#include "games/tables/PokerCard.h"
#include "games/tables/RoundClock.h"
#include "games/tables/TableArea.h"
#include "games/tables/TableBets.h"
#include "games/tables/TableChips.h"
#include "games/tables/TableHeader.h"
#include "games/tables/TableMessages.h"
#include "games/tables/TableSeats.h"
#include "games/tables/ZoRozRefunds.h"
#include "games/tables/ZoRozTrendPanel.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace tables {

class ZoRozScene : public core::LiveScreenOf<ZoRozScene> {
  public:
    static constexpr char kSceneKey[] = "zoroz";

    void Bind(ui::Binder& b) override;
    void Start() override;

    // Server messages.
    void HandleTableInfo(const MessageDict& data);
    void HandleSeatChanged(const MessageDict& data);
    void HandleSitDownResult(const MessageDict& data);
    void HandleBetResult(const MessageDict& data);
    void HandlePlayersBetInfo(const MessageDict& data);
    void HandleLotteryResult(const MessageDict& data);
    void HandleProfitLossResult(const MessageDict& data);
    void HandleLotteryResultList(const MessageDict& data);

    // Controls.
    void AreaButtonClick(const std::string& areaKey);
    void JoinSite(const std::string& site);
    void BackButtonClick();
    void RuleButtonClick();
    void RuleDialogCloseButtonClick();
    void TrendButtonClick();

    // Per frame, ahead of the action queue (and once at start-up).
    void TickRoundClock();

    // Timed calls.
    void HideStartBettingPanel();
    void HideCountdownBar();
    void PlayRightCardOpen();
    void HandleZoRozProfitLossResult();
    void ShowUserInfoFromCache();
    void LoadHome();

    // The draws of chip landing points and winners' shares (tests script them).
    void SetRandom(std::shared_ptr<TableRandom> random) { _mChips.SetRandom(std::move(random)); }
    int GameState() const { return _mRoundClock.GameStateValue(); }
    const std::optional<std::string>& CurrentPeriod() const { return _mCurrentPeriod; }
    bool JoinSeatAvailable() const { return _mJoinSeatAvailable; }
    const HandOutList& CurrentResultList() const { return _mCurrentResult; }
    TableBets& bets() { return _mBets; }

    ui::Ref<ui::Element> canvas;
    std::string toastPrefab;
    TableHeader header;
    ui::Ref<ui::Button> backButton;
    ui::Ref<ui::Button> ruleButton;
    ui::Ref<ui::Button> ruleDialogCloseButton;
    ui::Ref<ui::Element> dialogBg;
    ui::Ref<ui::Element> ruleDialog;
    ui::Ref<ui::Button> trendButton;
    ui::Ref<ZoRozTrendPanel> trendPanel;
    ui::Ref<ui::Text> roundText;
    ui::Ref<ui::Text> countdownText;
    ui::Ref<ui::Element> panelAVsBAndStartBetting;
    ui::Ref<ui::Element> countdownBar;
    ui::Ref<ui::Element> panelStopBetting;
    ui::Ref<ui::Element> leftCardContainer;
    ui::Ref<ui::Element> rightCardContainer;
    std::string cardPrefab;
    std::string letterA, letterB;
    ui::Ref<ui::Element> bankerBg;
    ui::Ref<ui::Text> bankerNickNameText;
    ui::Ref<ui::Text> bankerBalanceText;
    ui::Ref<ui::Button> joinBankerButton;
    TableSeats seats;
    ui::Ref<ui::Button> playersButton;
    ui::Ref<ui::Element> lotteryResultContainer;
    std::string lotteryResultPrefab;
    std::string smallA, smallB, smallT;
    ui::Ref<ui::AudioSource> bgmAudio, gameStartAudio, gameOverAudio, playersBetAudio, myselfBetAudio;
    std::string tapClip;

    ui::Ref<ui::Element> chipContainer;
    std::string chipPrefab;
    TableArea andar, bahar, tie;
    std::string zoRozWinOrLosePrefab;

  protected:
    void BeforeActions() override { TickRoundClock(); }

  private:
    void WireControls();
    void ReloadUserInfo();
    void ReloadUserBalance();
    void ReloadTwoCards();
    void BindMessages();
    void StartRound();
    void ShowToast(const std::string& text);
    void ShowPanel(const ui::Ref<ui::Element>& panel, bool show);
    void DrawResultStrip(const std::vector<std::string>& results);
    ui::Element* PlaceOfSeatOrOutside(const std::string& from) const;

    // The settlement's steps.
    void HandleGameResult();
    void BuildHandOutLists(bool tied);
    void AvatarWinOrLoseAnimation();
    void SetGameIdle();
    void ResetAreaLightAnimation();

    RoundClock _mRoundClock{4, 18};
    TableChips _mChips;
    TableBets _mBets;
    bool _mStarted = false;
    std::optional<std::string> _mCurrentPeriod;
    bool _mJoinSeatAvailable = true;
    std::string _mCurrentUserId;
    ui::Ref<PokerCard> _mLeftCard, _mRightCard;
    int64_t _mCardOpenTimestampSecond = 0;
    std::string _mLotteryResult;
    std::optional<ProfitLoss> _mLotteryResultData;
    ZoRozRefunds _mLotteryRefunds;
    std::string _mSettledPeriod;
    std::vector<std::string> _mHistoryLotty;
    ui::Ref<ui::Element> _mCurrentResultContainer;
    HandOutList _mCurrentResult;
    HandOutList _mCurrentRefundA;
    HandOutList _mCurrentRefundB;
};

}  // namespace tables

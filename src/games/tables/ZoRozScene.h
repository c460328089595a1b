#pragma once
// The ZO Roz table: one socket to the table while the screen is open, the 30-second round kept
// from the device clock, the banker, six seats, the two cards and the recent results, the
// player's chips and bets, and the settlement picture of what the server reports.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/tables/PokerCard.h"
#include "games/tables/SeatedTableScene.h"
#include "games/tables/ZoRozRefunds.h"
#include "games/tables/ZoRozTrendPanel.h"

namespace tables {

class ZoRozScene : public core::LiveScreenOf<ZoRozScene, SeatedTableScene> {
  public:
    static constexpr char kSceneKey[] = "zoroz";

    ZoRozScene();
    void Bind(ui::Binder& b) override;
    void Start() override;

    // Server messages.
    void HandleTableInfo(const MessageDict& data);
    void HandlePlayersBetInfo(const MessageDict& data);
    void HandleLotteryResult(const MessageDict& data);
    void HandleProfitLossResult(const MessageDict& data) { HandleProfitLossMessage(data); }
    void HandleLotteryResultList(const MessageDict& data);

    // Controls.
    void AreaButtonClick(const std::string& areaKey) { PlaceBet(areaKey); }
    void TrendButtonClick();

    // Timed calls.
    void HideStartBettingPanel() override;
    void HideCountdownBar();
    void PlayRightCardOpen();
    void HandleZoRozProfitLossResult() override;

    ui::Ref<ZoRozTrendPanel> trendPanel;
    ui::Ref<ui::Text> roundText;
    ui::Ref<ui::Element> countdownBar;
    ui::Ref<ui::Element> leftCardContainer;
    ui::Ref<ui::Element> rightCardContainer;
    std::string letterA, letterB;
    ui::Ref<ui::Element> bankerBg;
    ui::Ref<ui::Text> bankerNickNameText;
    ui::Ref<ui::Text> bankerBalanceText;
    ui::Ref<ui::Button> joinBankerButton;
    std::string smallT;

  protected:
    std::shared_ptr<core::WebSocketClient>& TableSocket() override { return _mWebSocket; }
    void OnRoundSecond(const RoundClock::Tick& tick) override;
    void OnMissedRound() override { ReloadTwoCards(); }
    void ReadProfitLossExtras(const MessageDict& data) override { _mReadRefunds = ReadZoRozRefunds(data); }
    void KeepProfitLossExtras() override { _mLotteryRefunds = _mReadRefunds; }

  private:
    void ReloadTwoCards();
    void BindMessages();

    // The settlement's steps.
    void HandleGameResult();

    ui::Ref<PokerCard> _mLeftCard, _mRightCard;
    std::string _mLotteryResult;
    ui::Ref<ui::Element> _mCurrentResultContainer;
    // Who gets the Andar and Bahar chips back in a tie: as last read, and as kept for the round.
    ZoRozRefunds _mReadRefunds, _mLotteryRefunds;
    HandOutList _mCurrentRefundA;
    HandOutList _mCurrentRefundB;
};

}  // namespace tables

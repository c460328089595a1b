#pragma once
// The Aviator screen: one socket to the game while the screen is open, the round phase from the
// server's status, the local betting countdown, the coefficient and the plane, the strip of the
// latest results and the round detail; the player's bet with a client seed, the cash-out, the
// round's players and the player's own bets, page by page.
#include <memory>
#include <string>

#include "core/LiveScreen.h"
#include "core/MessageDict.h"
#include "games/aviator/AviatorMessages.h"
#include "games/aviator/AviatorPhase.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "ui/Vec.h"
#include "widgets/PagedTable.h"
#include "widgets/PlayerHeader.h"
#include "widgets/Screen.h"

namespace aviator {

class AviatorScene : public core::LiveScreenOf<AviatorScene, widgets::Screen<core::LiveScreen>> {
  public:
    static constexpr char kSceneKey[] = "aviator";

    void Bind(ui::Binder& b) override;
    void Start() override;
    // Money may have moved while the app was in the background (a round settled, a deposit).
    // Server messages.
    void HandleGroupInfo(const GroupInfo& info);
    void HandleCoefficientChanged(const Coefficient& c);
    void HandleLatestResults(const std::optional<std::vector<double>>& results);
    void HandlePlayerStatusChanged(const std::optional<std::vector<PlayerStatus>>& players);
    void HandleBetResult(const BetResult& result);
    void HandleCashOutResult(const CashOutResult& result);

    // Controls.
    void StartBetButtonClick();
    void GetCashNowButtonClick();
    void RandomSeedEveryButtonClick();
    void FixedSeedButtonClick();
    void ChangeFixedSeedButtonClick();
    void TabBetsButtonClick();
    void TabMyBetsButtonClick();
    void PrevButtonClick();
    void NextButtonClick();
    void AuthInfoButtonClick(const MessageDict& model);
    void BackButtonClick();

    // Per frame, ahead of the action queue: the betting countdown.

    // Timed calls and operations other parts name.
    void ReloadUserBalance() override;
    void DisablePlaneTakeOffAnimator();
    void DisablePlaneFlewAwayAnimator();
    void CloseCashOutSuccessDialog();
    void LoadMyBetsUserRecordList(int pageNo);

    int GameState() const { return _mGameState; }
    int BetCountdown() const { return _mBetCountdown.Value(); }
    bool HasBet() const { return _mHasBet; }
    const std::string& CurrentPeriod() const { return _mCurrentPeriod; }
    const std::optional<std::string>& CoefficientTag() const { return _mCoefficientTag; }

    std::string loadingPrefab;
    widgets::PlayerHeader header;
    ui::Ref<ui::Button> backButton, ruleButton, ruleDialogCloseButton;
    ui::Ref<ui::Element> rulePanel;
    ui::Ref<ui::Text> multiXText, multiXFinalText, flewAwayText;
    ui::Ref<ui::Element> waitingForNextImage;
    ui::Ref<ui::Text> waitingForNextFlyText, waitingCountDownText;
    ui::Ref<ui::Element> planeTakeOffAnimator, planeFlyingAnimator, planeFlewAwayAnimator,
        planeBackgroundAnimator;
    ui::Ref<ui::Element> coefficientContainer;
    std::string imgCoeffPrefab;
    ui::Ref<ui::Input> serverSeedInput;
    std::string xbg1, xbg2, xbg3;
    ui::Ref<ui::Element> roundDetailPanel;
    ui::Ref<ui::Text> roundDetailTitleText, rightMultiTitleText, roundServerSeedText;
    ui::Ref<ui::Image> rightMultiTitleImage;
    ui::Ref<ui::Image> n1AvatarImage, n2AvatarImage, n3AvatarImage;
    ui::Ref<ui::Text> n1NickNameText, n2NickNameText, n3NickNameText;
    ui::Ref<ui::Text> n1SeedText, n2SeedText, n3SeedText;
    ui::Ref<ui::Text> sha512HashText, hexText, decimalText, roundResultText;
    ui::Ref<ui::Button> roundDetailPanelCloseButton;
    ui::Ref<ui::AudioSource> bgmAudio, planeTakeOffAudio, planeFlewAwayAudio;
    std::string tapClip;

    ui::Ref<ui::Input> betAmountInput;
    ui::Ref<ui::Button> startBetButton, getCashNowButton;
    ui::Ref<ui::Button> randomSeedEveryButton, fixedSeedButton, changeFixedSeedButton;
    ui::Ref<ui::Image> randomSeedEveryCheckboxImage, fixedSeedCheckboxImage;
    ui::Ref<ui::Input> fixedSeedInput;
    std::string uncheckSprite, checkedSprite;
    ui::Ref<ui::Element> cashOutSuccessDialog;
    ui::Ref<ui::Button> cashOutSuccessDialogCloseButton;
    ui::Ref<ui::Text> cashOutSuccessCoefficientText, cashOutSuccessAmountText;
    ui::Ref<ui::Button> tabBetsButton, tabMyBetsButton;
    std::string tabNormalImage, tabSelectedImage;
    ui::Ref<ui::Element> playerStatusTableContainer;
    std::string playerStatusCellPrefab;
    ui::Ref<ui::Text> totalBetsText;
    ui::Ref<ui::Element> myBetsBoard, myBetsTableContainer;
    std::string myBetsCellPrefab;
    ui::Ref<ui::Text> pageInfoText;
    ui::Ref<ui::Button> prevButton, nextButton;
    ui::Ref<ui::AudioSource> myselfBetAudio, cashOutAudio;

  protected:
    void OnNewSecond(int64_t unixSeconds) override;
    // The screen keeps its connection: while it reconnects neither a bet nor a cash-out goes out,
    // and the group info sent on connect says what the player holds.
    bool ReconnectsWhenLost() const override { return true; }
    void OnConnectionLost() override;
    // The balance is read as soon as the socket is back (a refused session goes to the login screen).
    void OnReconnected() override { ReloadUserBalance(); }

  private:
    void WireControls();
    void BindMessages();
    void ShowUserInfoFromCache();
    void ShowSeedType();
    void ResetRound(int status);
    void OpenBetting(int status);
    void ShowFlight(int status);
    // The player's bet as the group info sent on connect lists it (none: no bet this round).
    void ResyncBet(const std::optional<MyBet>& bet, bool resync);

    std::string _mCurrentPeriod;
    std::string _mServerSeed;
    int _mGameState = 0;
    aviator::BetCountdown _mBetCountdown;
    int _mCountDownSec = 0;
    bool _mHasBet = false;
    bool _mCashedOut = false;
    // The stake of the bet awaiting its answer, in hundredths (none when it could not be read).
    std::optional<int64_t> _mSentStake;
    std::optional<std::string> _mCoefficientTag;
    std::string _mCurrentNickName;
    ui::Vec3 _mPlaneTakeOffLocalPosition;
    int _mClientSeedType = 0;
    int _mMyBetsUserRecordPageNo = 1;
    int _mMyBetsUserRecordTotalPage = 1;
    widgets::PagedTable _mMyBets;
    bool _mStarted = false;
};

}  // namespace aviator

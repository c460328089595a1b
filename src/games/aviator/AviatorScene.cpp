/*
 * Runs the Aviator screen: socket messages drive the round, taps send bets and cash-outs, and REST
 * calls fill the player's past bets and the round detail. Group infos set the phase and restart
 * the local countdown, coefficient messages move the multiplier and the planes, and the two result
 * messages settle what the player sent. The handlers share _mHasBet, _mCashedOut, _mSentStake and
 * _mCoefficientTag, which a reset clears in part and a resync corrects after a lost connection.
 * Start must finish before the one-second tick may touch the controls.
 */
#include "games/aviator/AviatorScene.h"

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/NetWebSocket.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "games/aviator/AviatorItems.h"
#include "ui/Engine.h"
#include "widgets/Navigation.h"

namespace aviator {

namespace {

// Serves both plane animations: the delay from take-off to flying and the delay before the plane
// that flew away is hidden.
constexpr double kPlaneAnimationSeconds = 1.0;
constexpr double kCashOutDialogSeconds = 5.0;
constexpr int kClientSeedLength = 20;
// The same 70 by which StripCapacity divides the strip's width; the two must change together, or
// the items overflow the strip or leave a gap.
constexpr float kStripItemWidth = 70;

void SetAnimator(ui::Element* element, bool on) {
    if (!element) return;
    if (auto* animator = element->Get<ui::Animator>()) animator->SetEnabled(on);
}

// Reads the animator's own flag, not whether the element is shown. A missing element or animator
// counts as not running.
bool AnimatorRunning(ui::Element* element) {
    auto* animator = element ? element->Get<ui::Animator>() : nullptr;
    return animator && animator->enabled;
}

void ShowAndStart(ui::Element* element) {
    if (!element) return;
    element->SetActive(true);
    SetAnimator(element, true);
}

// The animator is switched off as well as hidden, because AnimatorRunning looks at its flag alone:
// a plane that was merely hidden would still count as running and keep HandleCoefficientChanged
// from starting the flying one.
void StopAndHide(ui::Element* element) {
    if (!element) return;
    SetAnimator(element, false);
    element->SetActive(false);
}

void Show(const ui::Ref<ui::Text>& text, bool on) {
    text->element().SetActive(on);
}

}  // namespace

// Has to run before Start, which uses controls such as rulePanel, canvas and betAmountInput
// without a null check. The strings are the names looked up, so a member can be renamed without
// touching its string, but not the other way round.
void AviatorScene::Bind(ui::Binder& b) {
    b.Field("canvas", canvas);
    b.Template("toastPrefab", toastPrefab);
    b.Template("loadingPrefab", loadingPrefab);
    header.Bind(b);
    b.Field("backButton", backButton);
    b.Field("ruleButton", ruleButton);
    b.Field("rulePanel", rulePanel);
    b.Field("ruleDialogCloseButton", ruleDialogCloseButton);
    b.Field("multiXText", multiXText);
    b.Field("multiXFinalText", multiXFinalText);
    b.Field("flewAwayText", flewAwayText);
    b.Field("waitingForNextImage", waitingForNextImage);
    b.Field("waitingForNextFlyText", waitingForNextFlyText);
    b.Field("waitingCountDownText", waitingCountDownText);
    b.Field("planeTakeOffAnimator", planeTakeOffAnimator);
    b.Field("planeFlyingAnimator", planeFlyingAnimator);
    b.Field("planeFlewAwayAnimator", planeFlewAwayAnimator);
    b.Field("planeBackgroundAnimator", planeBackgroundAnimator);
    b.Field("coefficientContainer", coefficientContainer);
    b.Template("imgCoeffPrefab", imgCoeffPrefab);
    b.Field("serverSeedInput", serverSeedInput);
    b.Value("xbg1", xbg1);
    b.Value("xbg2", xbg2);
    b.Value("xbg3", xbg3);
    b.Field("roundDetailPanel", roundDetailPanel);
    b.Field("roundDetailTitleText", roundDetailTitleText);
    b.Field("rightMultiTitleText", rightMultiTitleText);
    b.Field("rightMultiTitleImage", rightMultiTitleImage);
    b.Field("roundServerSeedText", roundServerSeedText);
    b.Field("n1AvatarImage", n1AvatarImage);
    b.Field("n2AvatarImage", n2AvatarImage);
    b.Field("n3AvatarImage", n3AvatarImage);
    b.Field("n1NickNameText", n1NickNameText);
    b.Field("n2NickNameText", n2NickNameText);
    b.Field("n3NickNameText", n3NickNameText);
    b.Field("n1SeedText", n1SeedText);
    b.Field("n2SeedText", n2SeedText);
    b.Field("n3SeedText", n3SeedText);
    b.Field("sha512HashText", sha512HashText);
    b.Field("hexText", hexText);
    b.Field("decimalText", decimalText);
    b.Field("roundResultText", roundResultText);
    b.Field("roundDetailPanelCloseButton", roundDetailPanelCloseButton);
    b.Field("bgmAudio", bgmAudio);
    b.Field("planeTakeOffAudio", planeTakeOffAudio);
    b.Field("planeFlewAwayAudio", planeFlewAwayAudio);
    b.Value("tapClip", tapClip);

    b.Field("betAmountInput", betAmountInput);
    b.Field("startBetButton", startBetButton);
    b.Field("getCashNowButton", getCashNowButton);
    b.Field("randomSeedEveryButton", randomSeedEveryButton);
    b.Field("randomSeedEveryCheckboxImage", randomSeedEveryCheckboxImage);
    b.Field("fixedSeedButton", fixedSeedButton);
    b.Field("fixedSeedCheckboxImage", fixedSeedCheckboxImage);
    b.Field("fixedSeedInput", fixedSeedInput);
    b.Field("changeFixedSeedButton", changeFixedSeedButton);
    b.Value("uncheckSprite", uncheckSprite);
    b.Value("checkedSprite", checkedSprite);
    b.Field("cashOutSuccessDialog", cashOutSuccessDialog);
    b.Field("cashOutSuccessDialogCloseButton", cashOutSuccessDialogCloseButton);
    b.Field("cashOutSuccessCoefficientText", cashOutSuccessCoefficientText);
    b.Field("cashOutSuccessAmountText", cashOutSuccessAmountText);
    b.Field("tabBetsButton", tabBetsButton);
    b.Field("tabMyBetsButton", tabMyBetsButton);
    b.Value("tabNormalImage", tabNormalImage);
    b.Value("tabSelectedImage", tabSelectedImage);
    b.Field("playerStatusTableContainer", playerStatusTableContainer);
    b.Template("playerStatusCellPrefab", playerStatusCellPrefab);
    b.Field("totalBetsText", totalBetsText);
    b.Field("myBetsBoard", myBetsBoard);
    b.Field("myBetsTableContainer", myBetsTableContainer);
    b.Template("myBetsCellPrefab", myBetsCellPrefab);
    b.Field("pageInfoText", pageInfoText);
    b.Field("prevButton", prevButton);
    b.Field("nextButton", nextButton);
    b.Field("myselfBetAudio", myselfBetAudio);
    b.Field("cashOutAudio", cashOutAudio);
}

// ---- start-up ----

void AviatorScene::Start() {
    // The order below matters: controls get their resting state first, then listeners and message
    // handlers are attached, and the socket opens after that.
    ApplyTexts();
    betAmountInput->SetTextWithoutNotify(Net::_currentLanguage == "Portuguese" ? "5" : "50");

    rulePanel->SetActive(false);
    getCashNowButton->element().SetActive(false);
    roundDetailPanel->SetActive(false);
    cashOutSuccessDialog->SetActive(false);
    startBetButton->element().SetActive(true);
    // The button is visible but locked until a countdown tick unlocks it, since no betting window
    // is known yet.
    startBetButton->interactable = false;
    _mMyBets.Attach(*this, *canvas, loadingPrefab, *myBetsTableContainer, myBetsCellPrefab, *pageInfoText,
                    *prevButton, *nextButton);
    // Selects the list of the round's players and hides the player's own bets, so no record page
    // is requested until that tab is tapped.
    TabBetsButtonClick();

    ui::SettingsStore& settings = engine().settings();
    // Any stored value other than 1 counts as 0, a fresh random seed for each bet.
    _mClientSeedType = settings.GetInt(Keys::AviatorClientSeedType) == 1 ? 1 : 0;
    ShowSeedType();
    std::string fixedSeed = settings.GetString(Keys::AviatorFixedSeed);
    // The first visit makes a seed and stores it at once, so later visits show the same one until
    // the player changes it.
    if (fixedSeed.empty()) {
        fixedSeed = Utils::RandomClientSeed(kClientSeedLength);
        settings.SetString(Keys::AviatorFixedSeed, fixedSeed);
    }
    fixedSeedInput->SetTextWithoutNotify(fixedSeed);

    serverSeedInput->SetTextWithoutNotify("");
    totalBetsText->text = "";
    for (auto* text :
         {flewAwayText.get(), multiXText.get(), waitingForNextFlyText.get(), waitingCountDownText.get()})
        text->element().SetActive(false);
    waitingForNextImage->SetActive(false);
    for (auto* plane : {planeTakeOffAnimator.get(), planeFlyingAnimator.get(), planeFlewAwayAnimator.get()})
        StopAndHide(plane);

    WireControls();
    // Taken before any message can start the take-off animation; OpenBetting puts the plane back
    // here for the next round.
    _mPlaneTakeOffLocalPosition = planeTakeOffAnimator->localPosition;

    // The cached name and balance show at once; the reload calls the same method again when it is
    // done, which also refreshes the nickname sent with a bet.
    ShowUserInfoFromCache();
    header.ReloadUserInfo(*this, [this] { ShowUserInfoFromCache(); });
    // Handlers are bound before the socket opens, so that the group info sent on connect already
    // finds its handler.
    BindMessages();
    OpenWebSocket();

    PlayMusic(*bgmAudio);
    SetEffectsVolume(
        {myselfBetAudio.get(), cashOutAudio.get(), planeTakeOffAudio.get(), planeFlewAwayAudio.get()});
    // Set last: until then OnNewSecond ignores its ticks and leaves the countdown alone.
    _mStarted = true;
}

void AviatorScene::WireControls() {
    backButton->onClick.AddListener([this] { BackButtonClick(); });
    ruleButton->onClick.AddListener([this] { rulePanel->SetActive(true); });
    ruleDialogCloseButton->onClick.AddListener([this] { rulePanel->SetActive(false); });
    roundDetailPanelCloseButton->onClick.AddListener([this] { roundDetailPanel->SetActive(false); });
    startBetButton->onClick.AddListener([this] { StartBetButtonClick(); });
    getCashNowButton->onClick.AddListener([this] { GetCashNowButtonClick(); });
    randomSeedEveryButton->onClick.AddListener([this] { RandomSeedEveryButtonClick(); });
    fixedSeedButton->onClick.AddListener([this] { FixedSeedButtonClick(); });
    changeFixedSeedButton->onClick.AddListener([this] { ChangeFixedSeedButtonClick(); });
    cashOutSuccessDialogCloseButton->onClick.AddListener([this] { CloseCashOutSuccessDialog(); });
    tabBetsButton->onClick.AddListener([this] { TabBetsButtonClick(); });
    tabMyBetsButton->onClick.AddListener([this] { TabMyBetsButtonClick(); });
    prevButton->onClick.AddListener([this] { PrevButtonClick(); });
    nextButton->onClick.AddListener([this] { NextButtonClick(); });
}

// Pairs each command code with a reader and a handler. The reader takes the message apart first,
// so a handler gets a complete value or is not called, and need not check for half-read fields.
void AviatorScene::BindMessages() {
    using Cmd = WsServerMessageCmd;
    On<&AviatorScene::HandleGroupInfo, ReadGroupInfo>(Cmd::AviatorGroupInfo, "AviatorGroupInfo");
    On<&AviatorScene::HandleCoefficientChanged, ReadCoefficient>(Cmd::AviatorCoefficientChanged,
                                                                 "AviatorCoefficientChanged");
    On<&AviatorScene::HandleLatestResults, ReadResults>(Cmd::AviatorLatest60ResultList,
                                                        "AviatorLatest60ResultList");
    On<&AviatorScene::HandlePlayerStatusChanged, ReadPlayers>(Cmd::AviatorPlayerStatusChanged,
                                                              "AviatorPlayerStatusChanged");
    On<&AviatorScene::HandleBetResult, ReadBetResult>(Cmd::AviatorBetResult, "AviatorBetResult");
    On<&AviatorScene::HandleCashOutResult, ReadCashOutResult>(Cmd::AviatorCashOutResult,
                                                              "AviatorCashOutResult");
}

void AviatorScene::ShowUserInfoFromCache() {
    header.ShowUserInfoFromCache(engine());
    // Kept because StartBetButtonClick puts it into the bet's payload.
    _mCurrentNickName = engine().settings().GetString(Keys::UserNickName);
}

void AviatorScene::ReloadUserBalance() {
    header.ReloadUserBalance(*this);
}

// Brings the controls in line with _mClientSeedType: 0 ticks the random box and locks the fixed
// seed's input and change button, 1 does the opposite. It stores nothing; the click handlers do
// that.
void AviatorScene::ShowSeedType() {
    bool random = _mClientSeedType == 0;
    randomSeedEveryCheckboxImage->sprite = random ? checkedSprite : uncheckSprite;
    fixedSeedCheckboxImage->sprite = random ? uncheckSprite : checkedSprite;
    fixedSeedInput->interactable = !random;
    changeFixedSeedButton->interactable = !random;
}

// ---- the round ----

void AviatorScene::HandleGroupInfo(const GroupInfo& info) {
    // Without a period the game is under maintenance: only the toast appears, and phase, bet and
    // countdown stay as they were.
    if (!info.period) {
        ShowToast(LangSupport::GetText("Aviator is maintenance, please try again later"));
        return;
    }
    _mCurrentPeriod = *info.period;
    // A message without a seed leaves the one shown before.
    if (info.serverSeed) {
        _mServerSeed = *info.serverSeed;
        serverSeedInput->SetTextWithoutNotify(_mServerSeed);
    }
    _mGameState = info.status;
    // Must come before the switch: OpenBetting and ShowFlight choose their buttons from _mHasBet
    // and _mCashedOut, which this may correct. A reset then clears them anyway.
    ResyncBet(info.myBet, TakeResync());
    switch (PhaseOf(info.status)) {
        case RoundPhase::Reset:
            ResetRound(info.status);
            break;
        case RoundPhase::Betting:
            OpenBetting(info.status);
            break;
        case RoundPhase::TakeOff:
        case RoundPhase::Flight:
            ShowFlight(info.status);
            break;
        // Statuses 22 to 29 change nothing: the waiting picture stays, and the local countdown has
        // run out or does so by itself.
        case RoundPhase::BeforeTakeOff:
        case RoundPhase::Other:
            break;
    }
}

// Clears the round's bet state and returns the buttons to their resting place. It runs for each
// group info of the phase, not just the first, so everything in it must bear repeating.
void AviatorScene::ResetRound(int status) {
    engine().Log("_mGameState == 600 || _mGameState < 10: " + std::to_string(status));
    getCashNowButton->element().SetActive(false);
    startBetButton->element().SetActive(true);
    startBetButton->interactable = false;
    StopAndHide(planeFlyingAnimator.get());
    StopAndHide(planeFlewAwayAnimator.get());
    _mHasBet = false;
    _mCashedOut = false;
    // A tag belongs to the round that sent it; without this, an early cash-out in the next round
    // would carry the old one.
    _mCoefficientTag.reset();
    // The open stake is settled before the new balance is fetched.
    header.RoundSettled(engine());
    ReloadUserBalance();
    // Records are fetched again only while their tab is showing, from page 1; a hidden list is
    // loaded when its tab is tapped.
    if (myBetsBoard->activeSelf()) {
        _mMyBetsUserRecordPageNo = 1;
        LoadMyBetsUserRecordList(_mMyBetsUserRecordPageNo);
    }
}

void AviatorScene::OpenBetting(int status) {
    // The server's status overrides the local count: status 15 leaves 21 - 15 = 6, whatever the
    // ticks had reached. Whether the start button takes taps is left to OnNewSecond.
    _mBetCountdown.SetFromStatus(status);
    // Every second of the window brings a group info; an accepted bet keeps the button away for
    // the rest of the round all the same.
    startBetButton->element().SetActive(!_mHasBet);
    getCashNowButton->element().SetActive(false);
    // Shown without starting its animator, so the plane stands still until status 30.
    planeTakeOffAnimator->SetActive(true);
    waitingForNextImage->SetActive(true);
    Show(waitingForNextFlyText, true);
    Show(flewAwayText, false);
    Show(multiXText, false);
    Show(multiXFinalText, false);
    // Undoes whatever shift the take-off animation left on the plane.
    planeTakeOffAnimator->localPosition = _mPlaneTakeOffLocalPosition;
}

void AviatorScene::ShowFlight(int status) {
    // Players without a bet see the button too, but locked; after a cash-out it is hidden for the
    // rest of the flight.
    getCashNowButton->element().SetActive(!_mCashedOut);
    getCashNowButton->interactable = _mHasBet && !_mCashedOut;
    startBetButton->element().SetActive(false);
    waitingForNextImage->SetActive(false);
    Show(waitingForNextFlyText, false);
    // Only status 30 starts the take-off below. Statuses 31 to 599 just refresh the buttons and
    // texts, so a running animation is not restarted by later group infos.
    if (status != 30) {
        // A flight joined after its take-off (a screen back from a lost connection) keeps no
        // waiting plane on the runway.
        if (!AnimatorRunning(planeTakeOffAnimator.get())) StopAndHide(planeTakeOffAnimator.get());
        return;
    }
    ShowAndStart(planeTakeOffAnimator.get());
    // Hands over from the take-off plane to the flying one after one second.
    Invoke("DisablePlaneTakeOffAnimator", kPlaneAnimationSeconds, [this] { DisablePlaneTakeOffAnimator(); });
    SetAnimator(planeBackgroundAnimator.get(), true);
    planeTakeOffAudio->Play();
}

// Locks the buttons but keeps the bet state, since the bet may still stand on the server; the
// group info sent on reconnecting decides that through ResyncBet.
void AviatorScene::OnConnectionLost() {
    startBetButton->interactable = false;
    getCashNowButton->interactable = false;
}

void AviatorScene::ResyncBet(const std::optional<MyBet>& bet, bool resync) {
    // A bet in the message always wins over local state. With a stake of 5000 hundredths the open
    // stake becomes 5000, or 0 if the bet was already cashed out.
    if (bet) {
        // A bet sent before the drop whose answer never came is settled here, as the server took it.
        _mHasBet = true;
        _mCashedOut = bet->cashedOut;
        _mSentStake.reset();
        header.SetOpenStakes(engine(), bet->cashedOut ? 0 : bet->stake);
        startBetButton->element().SetActive(false);
    } else if (resync) {
        _mHasBet = false;
        _mCashedOut = false;
        _mSentStake.reset();
        header.SetOpenStakes(engine(), 0);
    }
}

// Steps the countdown once a second in every phase. From status 15, with no newer group info, it
// shows 6, 5, 4 and 3 with the button open, 2 and 1 with it locked, and then hides the number.
void AviatorScene::OnNewSecond(int64_t now) {
    if (!_mStarted) return;
    _mCountDownSec = static_cast<int>(now);
    BetCountdown::Tick tick = _mBetCountdown.Second();
    Show(waitingCountDownText, tick.show);
    // Once the number is hidden, the button keeps the state other code gives it; the ticks for 2
    // and 1 have already locked it.
    if (!tick.show) return;
    waitingCountDownText->text = std::to_string(tick.shown);
    startBetButton->interactable = tick.betInteractable;
}

void AviatorScene::HandleCoefficientChanged(const Coefficient& c) {
    // A message without a tag keeps the last one, which the cash-out sends back.
    if (c.tag) _mCoefficientTag = c.tag;
    if (c.flyEnd) {
        getCashNowButton->interactable = false;
        // The flight may end within the take-off second, so this plane is cleared as well as the
        // flying one.
        StopAndHide(planeTakeOffAnimator.get());
        multiXFinalText->text = MultiplierText(c.text);
        Show(multiXFinalText, true);
        Show(multiXText, false);
        // More than a label: DisablePlaneTakeOffAnimator reads it to learn that the flight is
        // already over, and OpenBetting hides it again.
        Show(flewAwayText, true);
        StopAndHide(planeFlyingAnimator.get());
        ShowAndStart(planeFlewAwayAnimator.get());
        Invoke("DisablePlaneFlewAwayAnimator", kPlaneAnimationSeconds,
               [this] { DisablePlaneFlewAwayAnimator(); });
        SetAnimator(planeBackgroundAnimator.get(), false);
        planeFlewAwayAudio->Play();
        return;
    }
    multiXText->text = MultiplierText(c.text);
    Show(multiXText, true);
    Show(multiXFinalText, false);
    // Switched on only if it is off, as coefficients keep coming throughout the flight.
    if (!AnimatorRunning(planeBackgroundAnimator.get())) SetAnimator(planeBackgroundAnimator.get(), true);
    // While the take-off plane is still moving, its delayed call starts the flying one. A screen
    // that joined after take-off has neither running, so the first coefficient starts it here.
    if (!AnimatorRunning(planeTakeOffAnimator.get()) && !AnimatorRunning(planeFlyingAnimator.get()))
        ShowAndStart(planeFlyingAnimator.get());
}

void AviatorScene::DisablePlaneTakeOffAnimator() {
    StopAndHide(planeTakeOffAnimator.get());
    // If the flight ended during the take-off second, a flying plane must not appear after "flew
    // away".
    if (!flewAwayText->element().activeSelf()) ShowAndStart(planeFlyingAnimator.get());
}

void AviatorScene::DisablePlaneFlewAwayAnimator() {
    StopAndHide(planeFlewAwayAnimator.get());
}

// Rebuilds the strip from the first results in the message, as many as fit: a width of 245 holds
// 4, and a shorter list fills only its own length.
void AviatorScene::HandleLatestResults(const std::optional<std::vector<double>>& results) {
    float width = coefficientContainer->LocalSize().x;
    engine().Log("coefficientContainer width: " + Utils::NumberText(width));
    std::size_t n = StripCapacity(width);
    // Cleared before the check below, so a message without results empties the strip.
    widgets::PagedTable::ClearRows(*coefficientContainer);
    if (!results) return;
    const std::vector<double>& values = *results;
    for (std::size_t i = 0; i < n && i < values.size(); ++i) {
        ui::Element* item = engine().Instantiate(imgCoeffPrefab, coefficientContainer.get());
        item->anchorMin = item->anchorMax = {0, 0.5f};
        // Centres the items side by side from the left edge: x = 35, 105, 175 and so on.
        item->localPosition = {kStripItemWidth * (static_cast<float>(i) + 0.5f), 0, 0};
        if (auto* coefficient = item->Get<AviatorCoefficientItem>())
            coefficient->SetCoefficient(static_cast<float>(values[i]));
    }
}

// ---- the round detail ----

void AviatorScene::AuthInfoButtonClick(const MessageDict& model) {
    std::int64_t period = 0;
    try {
        // The record comes from a row's button; one without a readable period is logged and
        // nothing is requested.
        period = md::Int(model, "period");
    } catch (const md::FieldError& error) {
        engine().Log(std::string("Round detail without a period: ") + error.what());
        return;
    }
    // The period counts tenths of a second, which RoundLocalTime turns into local time. The title
    // is set now, but the panel opens only after the reply has been read.
    roundDetailTitleText->text = LangSupport::GetText("Round: ") + RoundLocalTime(period, "%H:%M:%S");
    Net::Get("/aviator/round_detail?period=" + std::to_string(period), true)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  // Any other code ends here, before a control of the panel is changed.
                  if (md::Int(reply, "code") != 200) return;
                  // The whole entity is read before the first assignment, so an unreadable reply
                  // cannot leave the panel with values of two rounds mixed.
                  RoundDetail d = ReadRoundDetail(md::Object(reply, "entity"));
                  rightMultiTitleText->text = CoefficientLabel(d.result);
                  const std::string* backgrounds[] = {&xbg1, &xbg2, &xbg3};
                  // 1.5 takes xbg1, 2 takes xbg2 and 10 takes xbg3; the array's order must match
                  // ResultBackgroundIndex.
                  rightMultiTitleImage->sprite = *backgrounds[ResultBackgroundIndex(d.result)];
                  roundServerSeedText->text = d.serverSeed;
                  ui::Image* avatars[] = {n1AvatarImage.get(), n2AvatarImage.get(), n3AvatarImage.get()};
                  ui::Text* nickNames[] = {n1NickNameText.get(), n2NickNameText.get(), n3NickNameText.get()};
                  ui::Text* seeds[] = {n1SeedText.get(), n2SeedText.get(), n3SeedText.get()};
                  for (int i = 0; i < 3; ++i) {
                      avatars[i]->sprite = "avatar" + d.avatars[i];
                      nickNames[i]->text = d.nickNames[i];
                      seeds[i]->text = d.seeds[i];
                  }
                  sha512HashText->text = d.sha512hash;
                  hexText->text = d.hex;
                  decimalText->text = d.decimal;
                  roundResultText->text = d.resultText;
                  roundDetailPanel->SetActive(true);
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

// ---- bets and cash-out ----

void AviatorScene::StartBetButtonClick() {
    // The tick has already lowered the value: when 3 is shown, 2 is left and a tap still counts;
    // when 2 is shown, the button locks and 1 is left. Ticks go on during a lost connection and
    // can unlock the button, hence the second check.
    if (!_mBetCountdown.BetAllowed() || Reconnecting()) return;
    startBetButton->interactable = false;
    myselfBetAudio->Play();
    // The fixed seed is taken from the input as it stands, not from the settings; the random one
    // is new for each bet.
    std::string seed =
        _mClientSeedType == 1 ? fixedSeedInput->text() : Utils::RandomClientSeed(kClientSeedLength);
    MessageDict payload = MessageDict::object();
    payload["nickName"] = _mCurrentNickName;
    payload["period"] = _mCurrentPeriod;
    payload["betPrice"] = betAmountInput->text();
    payload["seed"] = seed;
    payload["oddNo"] = Utils::GenerateSn();
    // The server gets the amount as typed, while the local copy is converted from the display
    // language to hundredths, so 50 is kept as 5000. It is set before sending, for HandleBetResult
    // to book once the bet is accepted.
    _mSentStake = widgets::HundredthsOf(LangSupport::formatToStandardDecimal(betAmountInput->text()));
    Net::WebSocketSend(_mWebSocket, WsClientMessageCmd::AviatorBet, payload);
}

void AviatorScene::HandleBetResult(const BetResult& result) {
    if (result.status) {
        _mHasBet = true;
        startBetButton->element().SetActive(false);
        // A resync may have settled this bet already and cleared the sent stake; booking it again
        // on a late answer would count it twice.
        if (_mSentStake) header.StakeAccepted(engine(), *_mSentStake);
        _mSentStake.reset();
        return;
    }
    ShowToast(LangSupport::GetText("Your bet failed, ") + result.msg.value_or(""));
    // A refused bet may be tried again; the next shown tick locks the button if the window is
    // closing.
    startBetButton->interactable = true;
}

void AviatorScene::GetCashNowButtonClick() {
    if (Reconnecting()) return;
    // Locked at once so that a second tap does not send a second request; a refusal unlocks it
    // again.
    getCashNowButton->interactable = false;
    MessageDict payload = MessageDict::object();
    // Sends JSON null when no coefficient message of the round has carried a tag.
    payload["tag"] = _mCoefficientTag ? MessageDict(*_mCoefficientTag) : MessageDict(nullptr);
    payload["oddNo"] = Utils::GenerateSn();
    Net::WebSocketSend(_mWebSocket, WsClientMessageCmd::AviatorCashOut, payload);
}

void AviatorScene::HandleCashOutResult(const CashOutResult& result) {
    // Only an accepted bet can be cashed out: a stray result must not pop the success dialog.
    if (!_mHasBet) {
        engine().Log("AviatorCashOutResult dropped: no accepted bet in this round");
        return;
    }
    if (!result.status) {
        ShowToast(LangSupport::GetText("Your cash out failed, ") + result.msg.value_or(""));
        getCashNowButton->interactable = true;
        return;
    }
    // An accepted request that did not cash out changes nothing: no dialog, no settling, and the
    // bet remains open.
    if (!result.cashSuccess) return;
    // The cash-out settles the stake on the server at once.
    header.RoundSettled(engine());
    ReloadUserBalance();
    // Makes ShowFlight keep the button hidden when further group infos of this flight arrive.
    _mCashedOut = true;
    getCashNowButton->element().SetActive(false);
    cashOutSuccessCoefficientText->text = MultiplierText(result.cashCoefficient);
    cashOutSuccessAmountText->text = LangSupport::formatDecimal(result.cashAmount);
    ShowAndStart(cashOutSuccessDialog.get());
    // Closes the dialog by itself after five seconds. If the player closed it earlier, hiding it
    // again does no harm.
    Invoke("CloseCashOutSuccessDialog", kCashOutDialogSeconds, [this] { CloseCashOutSuccessDialog(); });
    cashOutAudio->Play();
}

void AviatorScene::CloseCashOutSuccessDialog() {
    StopAndHide(cashOutSuccessDialog.get());
}

// Only the choice is stored; the fixed seed stays in its input and in the settings for when the
// player switches back.
void AviatorScene::RandomSeedEveryButtonClick() {
    _mClientSeedType = 0;
    ShowSeedType();
    engine().settings().SetInt(Keys::AviatorClientSeedType, 0);
}

void AviatorScene::FixedSeedButtonClick() {
    _mClientSeedType = 1;
    ShowSeedType();
    engine().settings().SetInt(Keys::AviatorClientSeedType, 1);
}

// Changes the input and the stored seed together, so the next bet and the next visit use the same
// value.
void AviatorScene::ChangeFixedSeedButtonClick() {
    std::string seed = Utils::RandomClientSeed(kClientSeedLength);
    fixedSeedInput->SetTextWithoutNotify(seed);
    engine().settings().SetString(Keys::AviatorFixedSeed, seed);
}

// ---- the lists ----

void AviatorScene::HandlePlayerStatusChanged(const std::optional<std::vector<PlayerStatus>>& players) {
    // Each message carries the full list, so the rows are built anew rather than updated.
    widgets::PagedTable::ClearRows(*playerStatusTableContainer);
    if (!players) {
        // Blank means that the message had no list; an empty list shows "0" instead.
        totalBetsText->text = "";
        return;
    }
    const std::vector<PlayerStatus>& list = *players;
    totalBetsText->text = std::to_string(list.size());
    // Rows are added from the last entry to the first, so the table runs opposite to the message.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        ui::Element* row = widgets::PagedTable::AddRow(*playerStatusTableContainer, playerStatusCellPrefab);
        if (auto* item = row->Get<AviatorPlayerStatusItem>()) item->Show(*it);
    }
}

void AviatorScene::TabBetsButtonClick() {
    tabBetsButton->Graphic()->sprite = tabSelectedImage;
    tabMyBetsButton->Graphic()->sprite = tabNormalImage;
    // Only the board of the player's own bets is switched; the players' rows keep being filled
    // whichever tab is selected.
    myBetsBoard->SetActive(false);
}

void AviatorScene::TabMyBetsButtonClick() {
    tabBetsButton->Graphic()->sprite = tabNormalImage;
    tabMyBetsButton->Graphic()->sprite = tabSelectedImage;
    myBetsBoard->SetActive(true);
    // Opening the tab starts again at page 1, wherever the player had paged to before.
    _mMyBetsUserRecordPageNo = 1;
    LoadMyBetsUserRecordList(_mMyBetsUserRecordPageNo);
}

// Asks for one page of ten records; the callback fills one row per record.
void AviatorScene::LoadMyBetsUserRecordList(int pageNo) {
    _mMyBets.Request("/aviator/user_records?p=" + std::to_string(pageNo) + "&p_size=10", pageNo,
                     [this](ui::Element& row, const MessageDict& record, size_t) {
                         if (auto* item = row.Get<AviatorMyBetsItem>()) {
                             // Loading comes first because it throws for a record that cannot be
                             // shown; such a row never gets a button handler.
                             item->LoadData(record);
                             item->BindButtonClick(this);
                         }
                     });
}

void AviatorScene::PrevButtonClick() {
    // Stops at page 1, where a further tap simply loads page 1 again.
    _mMyBetsUserRecordPageNo = std::max(_mMyBetsUserRecordPageNo - 1, 1);
    LoadMyBetsUserRecordList(_mMyBetsUserRecordPageNo);
}

void AviatorScene::NextButtonClick() {
    // The total is read at each tap, as a newer reply may have changed it. On page 3 of 3 the
    // number stays 3 and the page is reloaded.
    _mMyBetsUserRecordTotalPage = _mMyBets.PageTotal();
    _mMyBetsUserRecordPageNo = std::min(_mMyBetsUserRecordPageNo + 1, _mMyBetsUserRecordTotalPage);
    LoadMyBetsUserRecordList(_mMyBetsUserRecordPageNo);
}

// ---- leaving ----

void AviatorScene::BackButtonClick() {
    // The socket closes before the delay starts, not when the home screen loads; the delay leaves
    // time for the tap sound.
    CloseWebSocket();
    Utils::PlayEffectSound(tapClip, {});
    Invoke("LoadHome", widgets::kNavigationDelaySeconds, [this] { LoadHome(); });
}

}  // namespace aviator

/*
 * Shows one seat and passes its clicks to the delegate. The dice and countdown controls come in
 * pairs, and rollSide and countDownPosition choose the one of each pair that is used. A roll runs
 * over time: ShowDiceBaseButton offers the dice, StartRequestRoll starts the animation and a timed
 * check, ShowDice only stores the value, and CheckRollAnimation later puts the face up.
 * _mIsRequestRoll and _mNeedsShowDice carry that state between the calls.
 */
#include "games/viduvo/ViduVoSeat.h"

#include "core/LangSupport.h"
#include "core/Utils.h"
#include "games/viduvo/ViduVoGameScene.h"
#include "ui/Engine.h"

namespace viduvo {

namespace {

// The check runs at this interval, so a value that comes at once still waits out one period of
// animation. One that comes 1.4 seconds into a roll lands at the second check, at about 2 seconds.
constexpr double kRollCheckSeconds = 1.0;

void Show(ui::Component& component, bool show) {
    component.element().SetActive(show);
}

}  // namespace

// Only the exact words "Right" and "Bottom" select those sides; any other text, an empty one
// included, gives left and top.
void ViduVoSeat::Bind(ui::Binder& b) {
    std::string side, position;
    b.Value("rollSide", side);
    b.Value("countDownPosition", position);
    rollSide = side == "Right" ? RollSide::Right : RollSide::Left;
    countDownPosition = position == "Bottom" ? CountDownPosition::Bottom : CountDownPosition::Top;
    b.Value("readySprite", readySprite);
    b.Value("noReadySprite", noReadySprite);
    b.Values("diceSprites", diceSprites);
    b.Field("avatarBackground", avatarBackground);
    b.Field("avatarNoneImage", avatarNoneImage);
    b.Field("avatarImage", avatarImage);
    b.Field("nickNameText", nickNameText);
    b.Field("leftRollBgButton", leftRollBgButton);
    b.Field("rightRollBgButton", rightRollBgButton);
    b.Field("leftRollImage", leftRollImage);
    b.Field("rightRollImage", rightRollImage);
    b.Field("leftRollAnimator", leftRollAnimator);
    b.Field("rightRollAnimator", rightRollAnimator);
    b.Field("leftRequestRollAnimator", leftRequestRollAnimator);
    b.Field("rightRequestRollAnimator", rightRequestRollAnimator);
    b.Field("topCountDownText", topCountDownText);
    b.Field("bottomCountDownText", bottomCountDownText);
    b.Field("readyButton", readyButton);
}

void ViduVoSeat::SetDelegate(ViduVoGameScene* dele) {
    _mDelegate = dele;
}

// ---- start-up ----

void ViduVoSeat::Start() {
    // The scene's colour must be read before LoadMainColor runs, since that writes mainColor back
    // to the background and both countdown texts. The other way round, all three would turn the
    // header's default grey.
    mainColor = avatarBackground->color;
    LoadMainColor();
    for (auto* button : {leftRollBgButton.get(), rightRollBgButton.get()}) Show(*button, false);
    for (auto* image : {leftRollImage.get(), rightRollImage.get()}) Show(*image, false);
    for (auto* animator : {leftRollAnimator.get(), rightRollAnimator.get()}) {
        animator->SetEnabled(false);
        Show(*animator, false);
    }
    HideTurnUI();
    HideReadyButton();
    Show(*avatarBackground, false);
    nickNameText->text.clear();
    readyButton->onClick.AddListener([this] { ReadyButtonClick(); });
    // Both sides share one handler, which works on the button of the seat's own side.
    leftRollBgButton->onClick.AddListener([this] { RollBgButtonClick(); });
    rightRollBgButton->onClick.AddListener([this] { RollBgButtonClick(); });
}

void ViduVoSeat::LoadMainColor() {
    topCountDownText->color = mainColor;
    bottomCountDownText->color = mainColor;
    avatarBackground->color = mainColor;
}

// Clears both sides whatever rollSide and countDownPosition say. It touches the controls only: the
// countdown clock keeps its value.
void ViduVoSeat::HideTurnUI() {
    for (auto* text : {topCountDownText.get(), bottomCountDownText.get()}) Show(*text, false);
    for (auto* hint : {leftRequestRollAnimator.get(), rightRequestRollAnimator.get()}) {
        hint->SetEnabled(false);
        Show(*hint, false);
    }
}

// ---- seat display ----

void ViduVoSeat::SetSelfPlayer(bool selfPlayer) {
    _mIsSelfPlayer = selfPlayer;
    readyButton->interactable = selfPlayer;
}

void ViduVoSeat::SetAvatarIndex(int64_t index) {
    Show(*avatarNoneImage, false);
    // The index becomes part of the sprite's name: 3 gives "avatar3".
    avatarImage->sprite = "avatar" + std::to_string(index);
    Show(*avatarImage, true);
}

void ViduVoSeat::SetAvatarNone() {
    Show(*avatarNoneImage, true);
    Show(*avatarImage, false);
}

void ViduVoSeat::SetNickName(const std::string& nickName) {
    nickNameText->text = nickName;
}

void ViduVoSeat::ShowAvatarBackgroundColor() {
    Show(*avatarBackground, true);
}

// The label of a seat that is not ready depends on whose seat it is, so SetSelfPlayer has to be
// called first. A button without a graphic or a label is still shown.
void ViduVoSeat::SetReadyState(bool isReady) {
    _mIsReady = isReady;
    if (auto* graphic = readyButton->Graphic()) graphic->sprite = isReady ? readySprite : noReadySprite;
    if (auto* text = readyButton->Label())
        text->text = LangSupport::GetText(isReady ? "Ready" : _mIsSelfPlayer ? "Click to Ready" : "No Ready");
    Show(*readyButton, true);
}

void ViduVoSeat::HideReadyButton() {
    Show(*readyButton, false);
}

// Hands over the present state and leaves the flag alone; it changes only when SetReadyState is
// called.
void ViduVoSeat::ReadyButtonClick() {
    if (_mDelegate) _mDelegate->SeatReadyButtonClick(_mIsReady);
}

// ---- countdown ----

void ViduVoSeat::StartCountDown(int countDown) {
    _mCountDownClock.Start(countDown);
    ShowCountDownText();
}

void ViduVoSeat::HideCountDown() {
    _mCountDownClock.Hide();
    ShowCountDownText();
}

void ViduVoSeat::Update() {
    // Remembered before the tick so that the texts are redrawn only when the shown number changes,
    // not on each frame.
    auto before = _mCountDownClock.Shown();
    _mCountDownClock.Tick(Utils::CurrentTimestampSeconds());
    if (_mCountDownClock.Shown() != before) ShowCountDownText();
}

// Hides both texts first, so a clock with nothing to show leaves the seat without a number.
void ViduVoSeat::ShowCountDownText() {
    ui::Text& chosen = countDownPosition == CountDownPosition::Top ? *topCountDownText : *bottomCountDownText;
    auto shown = _mCountDownClock.Shown();
    Show(*topCountDownText, false);
    Show(*bottomCountDownText, false);
    if (!shown) return;
    chosen.text = std::to_string(*shown);
    Show(chosen, true);
}

// ---- dice ----

ui::Button& ViduVoSeat::SideRollButton() const {
    return rollSide == RollSide::Left ? *leftRollBgButton : *rightRollBgButton;
}
ui::Image& ViduVoSeat::SideRollImage() const {
    return rollSide == RollSide::Left ? *leftRollImage : *rightRollImage;
}
ui::Animator& ViduVoSeat::SideRollAnimator() const {
    return rollSide == RollSide::Left ? *leftRollAnimator : *rightRollAnimator;
}
ui::Animator& ViduVoSeat::SideRequestRollAnimator() const {
    return rollSide == RollSide::Left ? *leftRequestRollAnimator : *rightRequestRollAnimator;
}

// Opens a turn: the hint plays on whichever seat has it, but the button takes clicks only on the
// player's own seat. The face left from the last roll is hidden.
void ViduVoSeat::ShowDiceBaseButton() {
    Show(SideRequestRollAnimator(), true);
    SideRequestRollAnimator().SetEnabled(true);
    Show(SideRollButton(), true);
    SideRollButton().interactable = _mIsSelfPlayer;
    Show(SideRollImage(), false);
}

void ViduVoSeat::RollBgButtonClick() {
    if (_mDelegate && _mDelegate->IsOffline()) return;
    // Disabled before the request goes out, so a second click cannot ask for another roll in the
    // same turn.
    SideRollButton().interactable = false;
    StartRequestRoll(true);
}

// Starts the animation with no value known yet. The request is sent for the player's own click,
// and not when ShowDice starts the roll for a value that is already here.
void ViduVoSeat::StartRequestRoll(bool needsSendMessage) {
    _mIsRequestRoll = true;
    _mNeedsShowDice = 0;
    SideRequestRollAnimator().SetEnabled(false);
    Show(SideRequestRollAnimator(), false);
    Show(SideRollAnimator(), true);
    SideRollAnimator().SetEnabled(true);
    // A check still pending from an earlier roll is dropped, so only one chain of checks runs.
    CancelInvoke("CheckRollAnimation");
    Invoke("CheckRollAnimation", kRollCheckSeconds, [this] { CheckRollAnimation(); });
    if (needsSendMessage && _mDelegate) _mDelegate->RequestRoll();
}

void ViduVoSeat::ShowDice(int64_t diceValue) {
    // StartRequestRoll resets the value to 0, so the new one must be stored after it. ShowDice(4)
    // with no roll under way starts one, stores 4, and the check a second later shows
    // diceSprites[3].
    if (!_mIsRequestRoll) StartRequestRoll(false);
    _mNeedsShowDice = diceValue;
}

void ViduVoSeat::CheckRollAnimation() {
    // Zero or less means that no value has come, so the check books itself again and the dice keep
    // rolling until a value arrives or SetOnline(false) ends the roll.
    if (_mNeedsShowDice <= 0) {
        Invoke("CheckRollAnimation", kRollCheckSeconds, [this] { CheckRollAnimation(); });
        return;
    }
    // Faces count from 1 and sprites from 0: a 6 takes index 5. A value beyond the list is logged
    // and the image keeps its earlier sprite, but the roll still ends.
    auto face = static_cast<size_t>(_mNeedsShowDice - 1);
    if (face < diceSprites.size())
        SideRollImage().sprite = diceSprites[face];
    else
        engine().Log("ViduVo dice value without a face: " + std::to_string(_mNeedsShowDice));
    DiceAnimationCompleted();
}

void ViduVoSeat::DiceAnimationCompleted() {
    Show(SideRollImage(), true);
    SideRollAnimator().SetEnabled(false);
    Show(SideRollAnimator(), false);
    // With both fields reset, the next ShowDice starts a fresh roll instead of joining this one.
    _mIsRequestRoll = false;
    _mNeedsShowDice = 0;
}

void ViduVoSeat::HideDice() {
    Show(*leftRollBgButton, false);
    Show(*rightRollBgButton, false);
}

void ViduVoSeat::SetOnline(bool online) {
    readyButton->interactable = online && _mIsSelfPlayer;
    if (online) return;
    for (auto* button : {leftRollBgButton.get(), rightRollBgButton.get()}) button->interactable = false;
    // The clock is cleared as well as the texts, because Update would otherwise show the countdown
    // again at its next change of number.
    _mCountDownClock.Hide();
    HideTurnUI();
    // A roll whose value will not come (its answer went with the connection) stops rolling; a
    // value already here still lands.
    if (_mIsRequestRoll && _mNeedsShowDice <= 0) {
        // Without the cancel the check would go on booking itself every second. Clearing the flag
        // lets a later ShowDice start its own roll.
        CancelInvoke("CheckRollAnimation");
        SideRollAnimator().SetEnabled(false);
        Show(SideRollAnimator(), false);
        _mIsRequestRoll = false;
    }
}

}  // namespace viduvo

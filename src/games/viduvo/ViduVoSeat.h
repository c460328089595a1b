#pragma once
// One player's seat at the ViduVo table: avatar, nickname, the turn countdown, the dice with its
// roll animation on the seat's side, and the ready toggle.
#include <string>
#include <vector>

#include "games/viduvo/ViduVoCountDown.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace viduvo {

// Named here without its header, which the .cpp includes for the calls to it.
class ViduVoGameScene;

enum class RollSide { Left = 0, Right = 1 };
enum class CountDownPosition { Top = 0, Bottom = 1 };

class ViduVoSeat : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Start() override;
    void Update() override;

    void SetDelegate(ViduVoGameScene* dele);
    void SetSelfPlayer(bool selfPlayer);
    void SetAvatarIndex(int64_t index);
    void SetAvatarNone();
    void SetNickName(const std::string& nickName);
    void ShowAvatarBackgroundColor();
    void SetReadyState(bool isReady);
    void HideReadyButton();
    void StartCountDown(int countDown);
    void HideCountDown();
    void ShowDiceBaseButton();
    void ShowDice(int64_t diceValue);
    void HideDice();
    // Offline, nothing on the seat sends (the dice, the ready toggle) and its turn stops: the server
    // asks again for what it waits for once the screen is back. Online, the ready toggle is the
    // own seat's again; the dice waits for the server's next turn.
    void SetOnline(bool online);

    bool IsSelfPlayer() const { return _mIsSelfPlayer; }
    bool IsRequestRoll() const { return _mIsRequestRoll; }

    // Both are overwritten by Bind with what the layout says.
    RollSide rollSide = RollSide::Left;
    CountDownPosition countDownPosition = CountDownPosition::Top;
    // The tint of the seat: the colour its avatar background is drawn with in the scene.
    ui::Color mainColor{0.5f, 0.5f, 0.5f, 1};
    std::string readySprite, noReadySprite;
    // Face n is at index n - 1, so the order of the list matters.
    std::vector<std::string> diceSprites;
    ui::Ref<ui::Image> avatarBackground, avatarNoneImage, avatarImage;
    ui::Ref<ui::Text> nickNameText;
    ui::Ref<ui::Button> leftRollBgButton, rightRollBgButton;
    ui::Ref<ui::Image> leftRollImage, rightRollImage;
    ui::Ref<ui::Animator> leftRollAnimator, rightRollAnimator;
    ui::Ref<ui::Animator> leftRequestRollAnimator, rightRequestRollAnimator;
    ui::Ref<ui::Text> topCountDownText, bottomCountDownText;
    ui::Ref<ui::Button> readyButton;

  private:
    void LoadMainColor();
    void HideTurnUI();
    void StartRequestRoll(bool needsSendMessage);
    void CheckRollAnimation();
    void DiceAnimationCompleted();
    void ReadyButtonClick();
    void RollBgButtonClick();
    void ShowCountDownText();
    ui::Button& SideRollButton() const;
    ui::Image& SideRollImage() const;
    ui::Animator& SideRollAnimator() const;
    ui::Animator& SideRequestRollAnimator() const;

    // While this is empty, taps still change the seat's own display but are reported to nobody.
    ui::Ref<ViduVoGameScene> _mDelegate;
    ViduVoCountDown _mCountDownClock;
    bool _mIsSelfPlayer = false;
    bool _mIsReady = false;
    // True from the start of a roll until its animation is ended by DiceAnimationCompleted;
    // ShowDice uses it to tell whether it must start one itself.
    bool _mIsRequestRoll = false;
    // The value waiting for the next check; zero or less means none.
    int64_t _mNeedsShowDice = 0;
};

}  // namespace viduvo

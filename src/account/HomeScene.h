/*
 * Declares the lobby as one flat object: control references and asset names first, then the
 * private state that has to outlive a single click. Buttons for catalogue games sit in one array
 * indexed by GameId, and the named game buttons are references into that array, so both routes
 * reach the same control. User actions come in as argument-free click methods or as value-changed
 * methods, and anything they need to know about an earlier step is therefore kept in members.
 * Games and the main destinations pair a method for the tap with a Load method for the scene
 * change.
 */
#pragma once
// The lobby: the player's profile and balance, the entries of the games the server has switched
// on, and its dialogs (announcement, gift event, profile editor, settings, confirmation).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/protocol/GameCatalog.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "widgets/Screen.h"

namespace account {

// Keep an instance where it was built. The named game buttons are reference members, so assignment
// is not available, and a memberwise copy would still refer to the source object's gameButtons.
class HomeScene : public widgets::Screen<> {
  public:
    void Bind(ui::Binder& b) override;
    void Start() override;
    // Money may have moved while the app was in the background (a round settled, a deposit).
    void Update() override;
    void OnDestroy() override;

    // Profile and balance.
    void ShowUserInfoFromCache();
    void ReloadUserInfo();
    void ReloadUserBalance() override;
    // Called by the withdrawal dialog, which receives the lobby as its delegate.
    void WithdrawSubmitted();

    // Navigation: the tap sound first, the scene a moment later. A game's entry opens its
    // catalogue row's scene under the row's loader name; the named ones below forward to it.
    void OpenGame(protocol::GameId game);
    void LoadGame(protocol::GameId game);
    void ZazIzAction();
    void ZoRozAction();
    void RozadoVeAction();
    void ViduVoButtonAction();
    void ZaruzUdoAction();
    void DodivuZezButtonAction();
    void AviatorButtonAction();
    void BonusButtonClick();
    void WalletButtonClick();
    void LoadZazIz();
    void LoadZoRoz();
    void LoadRozadoVe();
    void LoadViduVo();
    void LoadZaruzUdo();
    void LoadDodivuZez();
    void LoadAviator();
    void LoadBonus();
    void LoadWallet();
    void LoadLogin();

    // The five game actions that follow have no Load counterpart, and their buttons are separate
    // members outside gameButtons. Code that loops over the array does not reach them.
    void ShowComingSoon();
    void CricketGoButtonAction();
    void LuckyFruitAction();
    void RummyAction();
    void AbPairingAction();
    void TeenPattiButtonAction();
    void RechargeButtonClick();
    void WithdrawalButtonClick();
    void ContactUsButtonClick();
    void CopyInviteCodeButtonClick();

    // Dialogs.
    void HideAllDialogs();
    void LoadAppNotice();
    void NoticeButtonClick();
    void NoticeDialogSubmitButtonClick();
    void EventGiftButtonClick();
    void JoinEventGiftButtonClick();
    void CloseEventGiftButtonClick();
    void ProfileAction();
    void NickNameInputValueChanged(const std::string& value);
    void UserInfoDialogSubmitClick();
    void UserInfoDialogBackClick();
    void SettingButtonClick();
    void BgmSliderValueChanged(float newValue);
    void SfxSliderValueChanged(float newValue);
    void SettingDialogCloseClick();
    void SettingLogoutClick();
    void CloseAppButtonClick();
    void ConfirmDialogSubmitButtonClick();
    void ConfirmDialogCloseButtonClick();

    std::string tapClip;
    ui::Ref<ui::AudioSource> bgmAudio;
    // These three are strings, not live elements. The matching element handles at the end of the
    // class have room for one instance of each dialog.
    std::string loadingPrefab;
    std::string rechargeDialogPrefab;
    std::string withdrawDialogPrefab;
    ui::Ref<ui::Button> profileButton;
    ui::Ref<ui::Text> nicknameText;
    ui::Ref<ui::Text> userIdText;
    ui::Ref<ui::Text> balanceText;
    ui::Ref<ui::Button> rechargeButton;
    ui::Ref<ui::Button> rechargePigButton;
    ui::Ref<ui::Button> withdrawalButton;
    // The catalogue's lobby buttons, in its order, and their historical names.
    std::array<ui::Ref<ui::Button>, protocol::kGameCount> gameButtons;
    // The id is used directly as the index, without a range check, so it must be below kGameCount.
    // The result is a reference, which lets a caller fill the slot as well as read it.
    ui::Ref<ui::Button>& GameButton(protocol::GameId game) { return gameButtons[static_cast<size_t>(game)]; }
    // These aliases must stay below gameButtons: members are initialised in declaration order, and
    // each alias binds to a slot of the finished array. Filling a slot later is visible through
    // its alias, because no second Ref exists.
    ui::Ref<ui::Button>& zazIzButton = GameButton(protocol::GameId::ZazIz);
    ui::Ref<ui::Button>& zoRozButton = GameButton(protocol::GameId::ZoRoz);
    ui::Ref<ui::Button>& rozadoVeButton = GameButton(protocol::GameId::RozadoVe);
    ui::Ref<ui::Button>& viduVoButton = GameButton(protocol::GameId::ViduVo);
    ui::Ref<ui::Button>& zaruzUdoButton = GameButton(protocol::GameId::ZaruzUdo);
    ui::Ref<ui::Button>& dodivuZezButton = GameButton(protocol::GameId::DodivuZez);
    ui::Ref<ui::Button>& aviatorButton = GameButton(protocol::GameId::Aviator);
    ui::Ref<ui::Button> cricketGoButton;
    ui::Ref<ui::Button> luckyFruitButton;
    ui::Ref<ui::Button> rummyButton;
    ui::Ref<ui::Button> abPairingButton;
    ui::Ref<ui::Button> teenPattiButton;
    ui::Ref<ui::Button> bonusButton;
    ui::Ref<ui::Button> walletButton;
    ui::Ref<ui::Button> contactUsButton;
    ui::Ref<ui::Text> versionText;
    ui::Ref<ui::Text> myInviteCodeText;
    ui::Ref<ui::Button> copyInviteCodeButton;

    ui::Ref<ui::Element> dialogBg;
    ui::Ref<ui::Button> noticeButton;
    ui::Ref<ui::Element> noticeDialogPanel;
    ui::Ref<ui::Text> noticeDialogContentText;
    ui::Ref<ui::Button> noticeDialogSubmitButton;
    ui::Ref<ui::Button> eventGiftButton;
    ui::Ref<ui::Element> eventGiftDialog;
    ui::Ref<ui::Text> eventExplainText;
    ui::Ref<ui::Text> activityTimeText;
    ui::Ref<ui::Button> joinEventGiftButton;
    ui::Ref<ui::Button> closeEventGiftButton;
    ui::Ref<ui::Element> userInfoDialog;
    ui::Ref<ui::Dropdown> avatarDropdown;
    ui::Ref<ui::Input> nickNameInput;
    ui::Ref<ui::Button> userInfoDialogBackButton;
    ui::Ref<ui::Button> userInfoDialogSubmitButton;
    ui::Ref<ui::Button> settingButton;
    ui::Ref<ui::Element> settingDialog;
    ui::Ref<ui::Slider> bgmSlider;
    ui::Ref<ui::Slider> sfxSlider;
    ui::Ref<ui::Button> settingCloseButton;
    ui::Ref<ui::Button> logoutButton;
    ui::Ref<ui::Button> closeAppButton;
    ui::Ref<ui::Element> confirmDialogPanel;
    ui::Ref<ui::Text> confirmDialogTitleText;
    ui::Ref<ui::Text> confirmDialogContentText;
    ui::Ref<ui::Button> confirmDialogSubmitButton;
    ui::Ref<ui::Button> confirmDialogCloseButton;

  private:
    // Attaching a listener needs the control itself, so the references above have to be filled
    // before this runs.
    void WireControls();
    void Tap();
    // Both parameters are strings, so swapped arguments would still compile: the loader name comes
    // first, the scene second.
    void Navigate(const std::string& loaderName, const std::string& scene);
    void DestroyLoadingDialog();
    void ShowGameEntriesFromStore();
    // There is one confirmation panel with one submit button, so the caller passes closeApp to
    // tell the two uses apart along with the texts to show.
    void ShowConfirmDialog(bool closeApp, const std::string& title, const std::string& content);
    void SetJoinEventGiftButton(bool usable, const std::string& caption, const ui::Color& color);
    void PlayMusic(float volume);

    // A handle can be empty, so test it before use and reset it once its element is destroyed.
    ui::Ref<ui::Element> _mLoadingDialog;
    ui::Ref<ui::Element> _mRechargeDialog;
    ui::Ref<ui::Element> _mWithdrawDialog;
    // JoinEventGiftButtonClick takes no argument, so the event it refers to has to be remembered
    // between calls.
    int64_t _mAvailableEventId = 0;
    // The confirmation's submit handler takes no argument either. The choice made when the dialog
    // is shown must survive until the click.
    bool _mIsCloseAppDialog = false;
};

}  // namespace account

#pragma once
// The first screen and the one every logout returns to: asks the server for the current version
// and the deployment's links and switches, then lets the player log in, register or reset the
// password. A stored session goes straight on to the lobby.
#include <cstdint>
#include <string>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "widgets/Screen.h"

namespace account {

class LoginScene : public widgets::Screen<> {
  public:
    void Bind(ui::Binder& b) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Start-up and version check.
    void GetVersion();
    void ShowGetVersionErrorAndTryAgain(const std::string& errorMessage);
    void DestroyLoadingDialog();
    void UpdateSubmitButtonClick();
    void UpdateCloseButtonClick();
    void ContactUsButtonClick();

    // Panels.
    void MobileLoginAction();
    void LoginBackAction();
    void RegisterAction();
    void ForgotPasswordAction();
    void RegisterBackAction();

    // Verification code, login, registration and reset.
    void RegisterOtpClick();
    void LoginOtpClick();
    void OtpClick(const std::string& phone);
    void LoginAction();
    void SubmitAction();

    ui::Ref<ui::AudioSource> bgmAudio;
    std::string tapClip;
    ui::Ref<ui::Button> playAsMobileButton;
    ui::Ref<ui::Button> contactUsButton;
    std::string loadingDialogPrefab;
    ui::Ref<ui::Element> updatePanel;
    ui::Ref<ui::Text> updateTitleText;
    ui::Ref<ui::Text> updateRemarkText;
    ui::Ref<ui::Button> updateSubmitButton;
    ui::Ref<ui::Button> updateCloseButton;

    ui::Ref<ui::Element> panelBg;
    ui::Ref<ui::Element> panelLogin;
    ui::Ref<ui::Input> loginMobileInput;
    ui::Ref<ui::Input> loginPasswordInput;
    ui::Ref<ui::Element> loginOtpGroup;
    ui::Ref<ui::Input> loginOtpInput;
    ui::Ref<ui::Button> loginOtpButton;
    ui::Ref<ui::Button> loginButton;
    ui::Ref<ui::Button> registerButton;
    ui::Ref<ui::Button> forgotPasswordButton;
    ui::Ref<ui::Button> loginBackButton;
    ui::Ref<ui::Element> panelRegister;
    ui::Ref<ui::Text> registerTitleText;
    ui::Ref<ui::Input> registerMobileInput;
    ui::Ref<ui::Input> registerOtpInput;
    ui::Ref<ui::Input> registerPasswordInput;
    ui::Ref<ui::Button> registerOtpButton;
    ui::Ref<ui::Element> inviteCodeObject;
    ui::Ref<ui::Input> inviteCodeInput;
    ui::Ref<ui::Button> submitButton;
    ui::Ref<ui::Button> registerBackButton;

    bool otpWaitStarted = false;

  private:
    void WireButtons();
    void Tap();
    void ShowLoadingDialog();
    void SetOtpButtons(bool usable, const std::string& caption);
    void ShowPanel(ui::Element& panel, const ui::Vec3& home);

    ui::Ref<ui::Element> _mLoadingDialog;
    bool _mIsRegisterSubmit = false;
    int64_t _mResetOTPSec = 0;
    int64_t _mCurrentOTPCountDown = 0;
    int64_t _mCurrentSec = 0;
    ui::Vec3 _mPanelLoginHome;
    ui::Vec3 _mPanelRegisterHome;
};

}  // namespace account

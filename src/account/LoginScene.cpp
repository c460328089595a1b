/*
 * Takes the user from application start to the lobby. Start prepares the panels, the default
 * volumes and the music, then asks the server for the current version; that reply stores the
 * service links and either offers an update or opens the lobby for a stored user token. Without a
 * token the user goes through the login panel or the shared register and reset panel, whose
 * replies are cached as user info before the lobby is loaded. A mode flag tells registration from
 * password reset, both code buttons share one countdown that Update advances, and one loading
 * overlay serves the version, login and submit requests.
 */
#include "account/LoginScene.h"

#include "account/InputText.h"
#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "ui/Engine.h"

namespace account {

namespace {

constexpr int kOtpWaitSeconds = 60;
// Pause between a failed version check and the next attempt.
constexpr double kVersionRetrySeconds = 2.5;
// Leaves the success toast on view for a moment before the scene changes.
constexpr double kRegisteredToLobbySeconds = 1.0;
const ui::Vec2 kLoginPanelSize{400, 380};
// Same width and 60 units taller, which makes room for the code row that appears when the server
// asks for it.
const ui::Vec2 kLoginPanelWithOtpSize{400, 440};

}  // namespace

// Start and the click handlers dereference these controls without a null check, so the binding has
// to be complete before Start runs.
void LoginScene::Bind(ui::Binder& b) {
    b.Field("canvas", canvas);
    b.Field("bgmAudio", bgmAudio);
    b.Value("tapClip", tapClip);
    b.Field("playAsMobileButton", playAsMobileButton);
    b.Field("contactUsButton", contactUsButton);
    // Only the template's name is kept here; ShowLoadingDialog creates a fresh element from it
    // each time.
    b.Template("loadingDialogPrefab", loadingDialogPrefab);
    b.Template("toastPrefab", toastPrefab);
    b.Field("updatePanel", updatePanel);
    b.Field("updateTitleText", updateTitleText);
    b.Field("updateRemarkText", updateRemarkText);
    b.Field("updateSubmitButton", updateSubmitButton);
    b.Field("updateCloseButton", updateCloseButton);

    b.Field("panelBg", panelBg);
    b.Field("panelLogin", panelLogin);
    b.Field("loginMobileInput", loginMobileInput);
    b.Field("loginPasswordInput", loginPasswordInput);
    b.Field("loginOtpGroup", loginOtpGroup);
    b.Field("loginOtpInput", loginOtpInput);
    b.Field("loginOtpButton", loginOtpButton);
    b.Field("loginButton", loginButton);
    b.Field("registerButton", registerButton);
    b.Field("forgotPasswordButton", forgotPasswordButton);
    b.Field("loginBackButton", loginBackButton);
    b.Field("panelRegister", panelRegister);
    b.Field("registerTitleText", registerTitleText);
    b.Field("registerMobileInput", registerMobileInput);
    b.Field("registerOtpInput", registerOtpInput);
    b.Field("registerPasswordInput", registerPasswordInput);
    b.Field("registerOtpButton", registerOtpButton);
    b.Field("inviteCodeObject", inviteCodeObject);
    b.Field("inviteCodeInput", inviteCodeInput);
    b.Field("submitButton", submitButton);
    b.Field("registerBackButton", registerBackButton);
}

void LoginScene::Awake() {
    engine().platform().SetTargetFrameRate(60);
}

void LoginScene::Start() {
    ApplyTexts();

    // The home positions are read before any panel is shown, because ShowPanel puts a panel back
    // to them on each opening.
    _mPanelLoginHome = panelLogin->localPosition;
    _mPanelRegisterHome = panelRegister->localPosition;
    panelBg->SetActive(false);
    // The code row starts hidden and the panel starts at its small size. LoginAction changes both
    // together when a reply carries code 403.
    loginOtpGroup->SetActive(false);
    panelLogin->size = kLoginPanelSize;
    updatePanel->SetActive(false);
    playAsMobileButton->element().SetActive(true);

    WireButtons();

    ui::SettingsStore& settings = engine().settings();
    // The marker makes this a first-run step: volumes the user changes later are not overwritten
    // at the next start. The defaults are written before the music starts, so a first run already
    // has stored volumes.
    if (settings.GetString(Keys::Setup) != "completed") {
        settings.SetFloat(Keys::BgmVolume, 0.7);
        settings.SetFloat(Keys::SfxVolume, 0.5);
        settings.SetString(Keys::Setup, "completed");
    }
    PlayMusic(*bgmAudio);

    // Comes last because the reply may show the update panel or leave for the lobby, and both need
    // the set-up above to be finished.
    GetVersion();
}

// Called once, from Start. The handlers capture this scene by pointer, so they are only valid
// while it exists.
void LoginScene::WireButtons() {
    playAsMobileButton->onClick.AddListener([this] { MobileLoginAction(); });
    contactUsButton->onClick.AddListener([this] { ContactUsButtonClick(); });
    updateSubmitButton->onClick.AddListener([this] { UpdateSubmitButtonClick(); });
    updateCloseButton->onClick.AddListener([this] { UpdateCloseButtonClick(); });
    loginBackButton->onClick.AddListener([this] { LoginBackAction(); });
    registerButton->onClick.AddListener([this] { RegisterAction(); });
    forgotPasswordButton->onClick.AddListener([this] { ForgotPasswordAction(); });
    registerBackButton->onClick.AddListener([this] { RegisterBackAction(); });
    registerOtpButton->onClick.AddListener([this] { RegisterOtpClick(); });
    loginOtpButton->onClick.AddListener([this] { LoginOtpClick(); });
    loginButton->onClick.AddListener([this] { LoginAction(); });
    submitButton->onClick.AddListener([this] { SubmitAction(); });
}

// ---- start-up and version check ----

void LoginScene::GetVersion() {
    // Entered from Start and again from the retry timer. The overlay covers the request, and both
    // the reply and the failure handler remove it before showing anything else.
    ShowLoadingDialog();
    Net::Get("/user/get_app_version?saas_id=" + Net::saasId, false)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  DestroyLoadingDialog();
                  // The version reply is never enciphered, whatever the cipher switch says.
                  MessageDict reply = MessageDict::parse(response.body);
                  // The outcome is the code inside the body, so a request that succeeded in
                  // transport can still be a refusal and goes down the retry path.
                  if (md::Int(reply, "code") != 200) {
                      ShowGetVersionErrorAndTryAgain(md::Text(reply, "msg"));
                      return;
                  }
                  if (!md::Has(reply, "app_version")) {
                      ShowGetVersionErrorAndTryAgain(
                          LangSupport::GetText("Unable to get app version information"));
                      return;
                  }
                  // Everything is read before anything is stored, so that a reply missing a field
                  // leaves the stored links as they were.
                  std::string appVersion = md::Text(reply, "app_version");
                  std::string domain = md::Text(reply, "domain");
                  std::string contactUrl = md::Text(reply, "contact_url");
                  std::string liveChatUrl = md::Text(reply, "livechat_url");
                  std::string landingPage = md::Text(reply, "landing_page");
                  // This flag is optional: the presence test comes first, so a reply without it
                  // counts as gifts switched off. The HTTPS flag below has no such test and is
                  // expected in the reply.
                  bool giftEnabled =
                      md::Has(reply, "event_gift_enable") && md::Bool(reply, "event_gift_enable");
                  bool alwaysHttps = md::Bool(reply, "always_use_https");
                  // The remark is optional too and falls back to an empty text, so an update can
                  // be announced without a description.
                  std::string updateContent = md::TextOr(reply, "version_update_content", "");

                  ui::SettingsStore& settings = engine().settings();
                  settings.SetString(Keys::AppDomain, domain);
                  settings.SetString(Keys::ContactWhatsappUrl, contactUrl);
                  settings.SetString(Keys::ContactLiveChatUrl, liveChatUrl);
                  settings.SetString(Keys::AppDownloadUrl, landingPage);
                  settings.SetString(Keys::AppEventGiftEnable, Keys::YesNo(giftEnabled));
                  settings.SetString(Keys::AppAlwaysUseHttps, Keys::YesNo(alwaysHttps));
                  // This is shared by the whole program, not by the scene, so it is set before the
                  // lobby can be loaded from here.
                  Net::_websocketProtocal = alwaysHttps ? "wss" : "ws";

                  // Compared as text, character by character, the way the deployed clients do.
                  if (engine().platform().AppVersion() < appVersion) {
                      updateTitleText->text = LangSupport::GetText("New Version ") + appVersion;
                      updateRemarkText->text = updateContent;
                      updatePanel->SetActive(true);
                      // Leaving here holds back the lobby even when a token is stored.
                      // UpdateCloseButtonClick makes that jump once the user dismisses the panel.
                      return;
                  }
                  // Lifts the block set by an earlier failed attempt. With a stored token the
                  // login form is skipped altogether.
                  playAsMobileButton->interactable = true;
                  if (!settings.GetString(Keys::UserToken).empty()) LoadHome();
              })
        .Catch(this, [this](const Net::RestError& error) {
            DestroyLoadingDialog();
            ShowGetVersionErrorAndTryAgain(error.message());
        });
}

// Refusals, replies without a version and transport errors all end here. The play button is
// blocked and the check repeats after 2.5 seconds, with no limit on attempts, until a usable reply
// arrives. The next attempt is scheduled only after the previous one has failed, so attempts
// follow one another instead of piling up.
void LoginScene::ShowGetVersionErrorAndTryAgain(const std::string& errorMessage) {
    playAsMobileButton->interactable = false;
    ShowToast(errorMessage);
    Invoke("GetVersion", kVersionRetrySeconds, [this] { GetVersion(); });
}

// May be called when no overlay exists. The handle is reset after the destruction, so a second
// call does not destroy the same element again.
void LoginScene::DestroyLoadingDialog() {
    if (_mLoadingDialog) engine().Destroy(_mLoadingDialog.get());
    _mLoadingDialog.reset();
}

void LoginScene::UpdateSubmitButtonClick() {
    // The link was stored by the same version reply that opened the panel. The panel stays open,
    // so the user can come back and press again.
    engine().platform().OpenUrl(engine().settings().GetString(Keys::AppDownloadUrl));
}

void LoginScene::UpdateCloseButtonClick() {
    updatePanel->SetActive(false);
    // Continues where GetVersion stopped: a user with a stored token goes to the lobby, and anyone
    // else stays on the login scene.
    if (!engine().settings().GetString(Keys::UserToken).empty()) LoadHome();
}

void LoginScene::ContactUsButtonClick() {
    ui::SettingsStore& settings = engine().settings();
    std::string url = settings.GetString(Keys::ContactLiveChatUrl);
    // Live chat is preferred and the WhatsApp link is used only when the former is empty. Both
    // come from settings, so links saved by an earlier run work even before the version reply is
    // in.
    if (url.empty()) url = settings.GetString(Keys::ContactWhatsappUrl);
    engine().platform().OpenUrl(url);
}

// ---- panels ----

void LoginScene::MobileLoginAction() {
    Tap();
    // The register panel may still be active from an earlier visit, since closing the form hides
    // only the backdrop. The panels are arranged first and the backdrop is shown last.
    panelRegister->SetActive(false);
    ShowPanel(*panelLogin, _mPanelLoginHome);
    panelBg->SetActive(true);
    // The number starts with the area code, so the user types only the rest. Each opening discards
    // what was typed before.
    loginMobileInput->SetText(Net::MobileAreaCode);
    loginPasswordInput->SetText("");
}

void LoginScene::LoginBackAction() {
    Tap();
    panelBg->SetActive(false);
}

void LoginScene::RegisterAction() {
    // This flag selects the purpose of the verification code, the request SubmitAction sends and
    // its success text. It must agree with the title and the invite code row set below.
    _mIsRegisterSubmit = true;
    registerTitleText->text = LangSupport::GetText("Register");
    inviteCodeObject->SetActive(true);
    ShowPanel(*panelRegister, _mPanelRegisterHome);
    panelLogin->SetActive(false);
    registerMobileInput->SetText(Net::MobileAreaCode);
    registerOtpInput->SetText("");
    registerPasswordInput->SetText("");
    inviteCodeInput->SetText("");
}

void LoginScene::ForgotPasswordAction() {
    // Borrows the whole registration set-up and then overrides what differs. The order matters:
    // RegisterAction sets the flag to true and puts the bare area code in the number field, so
    // calling it later would undo the lines below.
    RegisterAction();
    _mIsRegisterSubmit = false;
    registerTitleText->text = LangSupport::GetText("Reset Password");
    inviteCodeObject->SetActive(false);
    // Carries over the number already typed on the login panel, so a forgotten password does not
    // mean typing it again.
    registerMobileInput->SetText(loginMobileInput->text());
    registerOtpInput->SetText("");
    registerPasswordInput->SetText("");
}

// Serves the back button and also the end of a successful password reset. The login number is left
// in place and only the password is cleared, so the user can enter the new one straight away.
void LoginScene::RegisterBackAction() {
    Tap();
    panelRegister->SetActive(false);
    panelLogin->SetActive(true);
    loginPasswordInput->SetText("");
}

// ---- verification code, login, registration and reset ----

void LoginScene::RegisterOtpClick() {
    OtpClick(TrimmedText(*registerMobileInput));
}

void LoginScene::LoginOtpClick() {
    OtpClick(TrimmedText(*loginMobileInput));
}

void LoginScene::OtpClick(const std::string& phone) {
    // Checked before the countdown starts, so pressing the button with an empty field does not
    // lock it for a minute.
    if (phone.empty()) {
        ShowToast(LangSupport::GetText("Please enter your mobile first"));
        return;
    }
    // The end is stored as an absolute time, not as a counter to decrement, so the wait does not
    // depend on the frame rate. A click at second 1000 gives 1060, and at second 1015 the label
    // reads "45s".
    _mResetOTPSec = static_cast<int64_t>(Utils::CurrentTimestampSeconds()) + kOtpWaitSeconds;
    _mCurrentOTPCountDown = kOtpWaitSeconds;
    // Shows "60s" and disables the buttons at once instead of waiting for the next Update, which
    // also blocks a second send while the request is under way.
    SetOtpButtons(false, std::to_string(kOtpWaitSeconds) + "s");
    otpWaitStarted = true;
    Tap();

    MessageDict body = MessageDict::object();
    body["mobile_number"] = phone;
    body["verify_type"] = _mIsRegisterSubmit ? "register" : "reset_password";
    // A send that fails in transport shows nothing: the countdown frees the buttons anyway.
    Net::Post("/user/send_verify_code", body, false).Then(this, [this](const Net::HttpResponse& response) {
        MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
        // The reply decides only the message. A refused send leaves the countdown running, so
        // another try has to wait until it ends.
        if (md::Int(reply, "code") == 200)
            ShowToast(LangSupport::GetText("Validation code is send"));
        else
            ShowToast(md::Text(reply, "msg"));
    });
}

void LoginScene::LoginAction() {
    Tap();
    ShowLoadingDialog();
    MessageDict body = MessageDict::object();
    body["mobile_number"] = TrimmedText(*loginMobileInput);
    // Passwords are trimmed here and in SubmitAction alike. The two must stay the same: a password
    // typed as "abc " at registration is sent as "abc" both times.
    body["password"] = TrimmedText(*loginPasswordInput);
    body["is_app_login"] = "yes";
    // Sent on each attempt, even while the code row is hidden. The first attempt normally carries
    // an empty code, and the one after a 403 carries what the user typed.
    body["verify_code"] = TrimmedText(*loginOtpInput);
    // The identifier is issued by the server: it is stored from the 200 and 403 replies below and
    // returned with the next login.
    body["device_id"] = engine().settings().GetString(Keys::DeviceId);
    Net::Post("/user/login", body, false)
        .Then(this,
              [this](const Net::HttpResponse& response) {
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  int64_t code = md::Int(reply, "code");
                  DestroyLoadingDialog();
                  if (code == 200) {
                      // The device identifier is read first: a reply without it stores no session.
                      std::string deviceId = md::Text(reply, "device_id");
                      // The session is cached before LoadHome, because the lobby shows its profile
                      // from that cache.
                      Utils::CacheUserInfo(Net::DictionaryFromJObject(md::Field(reply, "user_info")));
                      engine().settings().SetString(Keys::DeviceId, deviceId);
                      LoadHome();
                  } else if (code == 403) {
                      // The login is not refused for good here, it needs a verification code.
                      // Keeping the identifier lets the repeated login present the same device,
                      // and the number and password stay in their fields.
                      std::string deviceId = md::Text(reply, "device_id");
                      // The server's prompt for the code belongs to this step; it has a row.
                      std::string message = LangSupport::GetText(md::Text(reply, "msg"));
                      loginOtpGroup->SetActive(true);
                      panelLogin->size = kLoginPanelWithOtpSize;
                      engine().settings().SetString(Keys::DeviceId, deviceId);
                      ShowToast(message);
                  } else {
                      ShowToast(md::Text(reply, "msg"));
                  }
              })
        .Catch(this, [this](const Net::RestError& error) {
            DestroyLoadingDialog();
            ShowToast(error.message());
        });
}

void LoginScene::SubmitAction() {
    Tap();
    ShowLoadingDialog();
    MessageDict body = MessageDict::object();
    body["mobile_number"] = TrimmedText(*registerMobileInput);
    body["password"] = TrimmedText(*registerPasswordInput);
    body["verify_code"] = TrimmedText(*registerOtpInput);

    // Copied at the time of the click. The reply arrives later, and the flag could have changed by
    // then if the user moved to the other mode.
    bool registering = _mIsRegisterSubmit;
    std::string successText =
        LangSupport::GetText(registering ? "Register successful" : "Reset password successful");
    // The branches differ only in address, method and invite code, so each fills this one handle
    // and a single pair of handlers serves both.
    Net::PendingResponse pending;
    if (registering) {
        body["r_code"] = TrimmedText(*inviteCodeInput);
        pending = Net::Post("/user/register", body, false);
    } else {
        pending = Net::Put("/user/reset_password", body, false);
    }
    pending
        .Then(this,
              [this, registering, successText](const Net::HttpResponse& response) {
                  DestroyLoadingDialog();
                  MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                  // A refusal leaves the panel and its fields as they are, so the user can correct
                  // one entry and submit again.
                  if (md::Int(reply, "code") != 200) {
                      ShowToast(md::Text(reply, "msg"));
                      return;
                  }
                  if (registering) {
                      // Stored before the success toast, so that a reply without a session shows
                      // only its error.
                      Utils::CacheUserInfo(Net::DictionaryFromJObject(md::Field(reply, "user_info")));
                      ShowToast(successText);
                      // The session is already stored, so only the scene change is delayed.
                      Invoke("LoadHome", kRegisteredToLobbySeconds, [this] { LoadHome(); });
                  } else {
                      ShowToast(successText);
                      // A reset does not sign the user in. The number moves to the login panel,
                      // and RegisterBackAction then shows that panel with an empty password field.
                      loginMobileInput->SetText(registerMobileInput->text());
                      RegisterBackAction();
                  }
              })
        .Catch(this, [this](const Net::RestError& error) {
            DestroyLoadingDialog();
            ShowToast(error.message());
        });
}

// ---- per frame ----

void LoginScene::Update() {
    // Runs each frame, so it leaves early when no countdown is active or the second has not
    // changed. Labels are therefore touched at most once a second.
    if (!otpWaitStarted) return;
    int64_t now = Utils::CurrentTimestampSeconds();
    if (now == _mCurrentSec) return;
    _mCurrentSec = now;
    // At or past the end both buttons are freed. Using "at or past" matters when the app was
    // suspended over the exact second. The flag is cleared so that later frames stop at the first
    // test.
    if (now >= _mResetOTPSec) {
        otpWaitStarted = false;
        SetOtpButtons(true, "OTP");
        return;
    }
    int64_t remaining = _mResetOTPSec - now;
    // OtpClick has already shown 60, so a tick in the same second changes nothing, and the next
    // one gives 59 and relabels. After a pause the label jumps to the true remainder.
    if (remaining != _mCurrentOTPCountDown) {
        _mCurrentOTPCountDown = remaining;
        SetOtpButtons(false, std::to_string(remaining) + "s");
    }
}

// The audio service knows sources only by address: the music must stop before its source goes
// with the scene.
void LoginScene::OnDestroy() {
    if (bgmAudio) bgmAudio->Stop();
}

// ---- helpers ----

void LoginScene::Tap() {
    Utils::PlayEffectSound(tapClip, {0, 0, 0});
}

void LoginScene::ShowLoadingDialog() {
    // Removing the old overlay first keeps at most one on screen, and the handle never loses track
    // of an element that still needs destroying.
    DestroyLoadingDialog();
    _mLoadingDialog = engine().Instantiate(loadingDialogPrefab, canvas.get());
    // The overlay arrives after the scene's texts were switched.
    engine().localization().Apply(*_mLoadingDialog, Net::_currentLanguage);
}

void LoginScene::SetOtpButtons(bool usable, const std::string& caption) {
    // The countdown is common to both forms, so both buttons change together. Switching panels
    // during the wait shows the same remaining time and gives no way round it.
    for (ui::Button* button : {registerOtpButton.get(), loginOtpButton.get()}) {
        button->interactable = usable;
        // A button may have no label; it is still enabled or disabled.
        if (ui::Text* label = button->Label()) label->text = caption;
    }
}

void LoginScene::ShowPanel(ui::Element& panel, const ui::Vec3& home) {
    // The position is restored before the panel becomes active, so it does not appear first at the
    // place where it was left.
    panel.localPosition = home;
    panel.SetActive(true);
}

}  // namespace account

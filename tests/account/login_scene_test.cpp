// The login screen: start-up, the version check, login, registration, reset and the code timer.
#include "AccountTest.h"
#include "core/SettingsKeys.h"

namespace accounttest {
namespace {

// The accepted version reply. The version is a parameter because its comparison with the app's own
// decides whether the update panel opens; tests override or erase the other fields.
MessageDict VersionReply(const std::string& version) {
    return {{"code", 200},
            {"app_version", version},
            {"domain", "play.example.org"},
            {"contact_url", "https://chat.example.org/wa"},
            {"livechat_url", "https://chat.example.org/live"},
            {"landing_page", "https://play.example.org/download"},
            {"event_gift_enable", true},
            {"always_use_https", true},
            {"version_update_content", "Faster tables"}};
}

// The session object inside login and registration replies. Numbers such as the id 42 are stored
// as text, so the checks compare with "42".
MessageDict UserInfo(const std::string& token) {
    return {{"token", token},         {"nick_name", "Ravi"},
            {"avatar_index", 3},      {"balance", 125.5},
            {"is_simulation", false}, {"mobile", "+919876543210"},
            {"r_code", "QWERTY"},     {"father_id", 0},
            {"saas_id", 1},           {"id", 42}};
}

// Starts with no stored session, unlike the lobby's fixture; tests that need one set the token
// themselves before loading.
class LoginSceneTest : public AccountTest {
  protected:
    // Loads the login screen and answers its version request with the app's own version.
    void StartCurrent() {
        // Answering with the app's own version keeps the update panel shut and frees the login
        // entry, which OpenLoginForm depends on.
        screen.Load("Scenes/Login");
        screen.Frame();
        Reply("/user/get_app_version", VersionReply(screen.platform.AppVersion()));
    }
    // Needs an answered version check first, because the button is blocked until then.
    void OpenLoginForm() {
        screen.Tap("playAsMobileButton");
        screen.Frame();
    }
    std::string Caption(const std::string& button) const { return screen.TextOf(button + "/Text"); }
    bool Usable(const std::string& button) const {
        return screen.Must(button).Get<ui::Button>()->interactable;
    }
};

// The first start writes the default volumes and marks this with the Setup key; later starts must
// leave the stored volumes alone.
TEST_F(LoginSceneTest, StartSetsFrameRateAndWritesFirstStartVolumesOnce) {
    screen.Load("Scenes/Login");
    screen.Frame();
    EXPECT_EQ(screen.platform.targetFrameRate, 60);
    EXPECT_DOUBLE_EQ(screen.settings.GetFloat(Keys::BgmVolume), 0.7);
    EXPECT_DOUBLE_EQ(screen.settings.GetFloat(Keys::SfxVolume), 0.5);
    EXPECT_EQ(screen.settings.GetString(Keys::Setup), "completed");

    // The player's own volumes survive the next start, and the music plays at them.
    screen.settings.SetFloat(Keys::BgmVolume, 0.2);
    screen.settings.SetFloat(Keys::SfxVolume, 0.9);
    // Cleared so that plays[0] below belongs to the second start and not to the first.
    screen.audio.plays.clear();
    screen.Load("Scenes/Login");
    screen.Frame();
    EXPECT_DOUBLE_EQ(screen.settings.GetFloat(Keys::BgmVolume), 0.2);
    EXPECT_DOUBLE_EQ(screen.settings.GetFloat(Keys::SfxVolume), 0.9);
    ASSERT_FALSE(screen.audio.plays.empty());
    EXPECT_EQ(screen.audio.plays[0].clip, "bgm_login");
    EXPECT_FLOAT_EQ(screen.audio.plays[0].volume, 0.2f);
    EXPECT_TRUE(screen.audio.plays[0].loop);
}

// The rows alternate the https switch, so the protocol has to go from "wss" to "ws" and back
// again.
TEST_F(LoginSceneTest, VersionReplyStoresLinksAndSwitches) {
    struct Case {
        std::optional<bool> gift;
        bool https;
        std::string storedGift, protocol;
    };
    for (const Case& c : std::vector<Case>{
             {true, true, "YES", "wss"}, {false, false, "NO", "ws"}, {std::nullopt, true, "NO", "wss"}}) {
        SCOPED_TRACE("gift " + std::string(c.gift ? (*c.gift ? "true" : "false") : "absent"));
        screen.Load("Scenes/Login");
        screen.Frame();
        ASSERT_EQ(http->Request(http->Count() - 1).url, Net::MBasePath + "/user/get_app_version?saas_id=1");
        // The version is asked for before anyone has logged in, so the request carries no token.
        EXPECT_FALSE(http->Header(http->Count() - 1, "Authorization").has_value());
        MessageDict reply = VersionReply("1.0.0");
        if (c.gift)
            reply["event_gift_enable"] = *c.gift;
        else
            reply.erase("event_gift_enable");
        reply["always_use_https"] = c.https;
        Reply("/user/get_app_version", reply);

        // A missing gift field is stored as "NO", just like false.
        EXPECT_EQ(screen.settings.GetString(Keys::AppEventGiftEnable), c.storedGift);
        EXPECT_EQ(screen.settings.GetString(Keys::AppAlwaysUseHttps), c.https ? "YES" : "NO");
        EXPECT_EQ(Net::_websocketProtocal, c.protocol);
        EXPECT_EQ(screen.settings.GetString(Keys::AppDomain), "play.example.org");
        EXPECT_EQ(screen.settings.GetString(Keys::ContactWhatsappUrl), "https://chat.example.org/wa");
        EXPECT_EQ(screen.settings.GetString(Keys::ContactLiveChatUrl), "https://chat.example.org/live");
        EXPECT_EQ(screen.settings.GetString(Keys::AppDownloadUrl), "https://play.example.org/download");
        EXPECT_TRUE(Usable("playAsMobileButton"));
        EXPECT_FALSE(LoadingShown());
    }
}

// The comparison goes character by character, not number by number, and these rows hold it to
// that.
TEST_F(LoginSceneTest, VersionsAreComparedAsText) {
    struct Case {
        std::string app, server;
        bool prompt;
    };
    // "1.0.10" sorts before "1.0.9" because '1' is less than '9' at the fifth character. So a
    // server on 1.0.10 does not prompt an app on 1.0.9, while an app on 1.0.10 is prompted by a
    // server on 1.0.9.
    for (const Case& c : std::vector<Case>{{"1.0.9", "1.0.10", false},
                                           {"1.0.9", "1.1.0", true},
                                           {"1.0.9", "1.0.9", false},
                                           {"1.0.10", "1.0.9", true}}) {
        SCOPED_TRACE(c.app + " against " + c.server);
        // The platform is replaced before the load so that the start-up check sees the version
        // under test.
        screen.platform = platform::RecordingPlatform(c.app);
        screen.Load("Scenes/Login");
        screen.Frame();
        Reply("/user/get_app_version", VersionReply(c.server));
        EXPECT_EQ(screen.IsActive("updatePanel"), c.prompt);
        // While the prompt applies, the login entry stays blocked.
        EXPECT_EQ(Usable("playAsMobileButton"), !c.prompt);
        if (c.prompt) {
            EXPECT_EQ(screen.TextOf("updateTitleText"), "New Version " + c.server);
            EXPECT_EQ(screen.TextOf("updateRemarkText"), "Faster tables");
        }
    }
}

// Has two halves: without a session, closing the panel leaves the player on a blocked login
// screen; with one, it leads on to the lobby.
TEST_F(LoginSceneTest, UpdatePromptOpensThePageAndClosesToTheLobbyOnlyWithASession) {
    screen.platform = platform::RecordingPlatform("1.0.0");
    screen.Load("Scenes/Login");
    screen.Frame();
    Reply("/user/get_app_version", VersionReply("2.0.0"));
    screen.Tap("updateSubmitButton");
    EXPECT_EQ(screen.platform.opened, std::vector<std::string>{"https://play.example.org/download"});
    // Opening the download page does not dismiss the panel.
    EXPECT_TRUE(screen.IsActive("updatePanel"));
    screen.Tap("updateCloseButton");
    screen.Frame();
    EXPECT_FALSE(screen.IsActive("updatePanel"));
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Login");
    EXPECT_FALSE(Usable("playAsMobileButton"));

    screen.settings.SetString(Keys::UserToken, "t1");
    screen.Load("Scenes/Login");
    screen.Frame();
    Reply("/user/get_app_version", VersionReply("2.0.0"));
    // A stored token would normally skip the login screen, but the update panel holds it back
    // until closed.
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Login");
    screen.Tap("updateCloseButton");
    screen.Frame();
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

TEST_F(LoginSceneTest, StoredSessionGoesStraightToTheLobby) {
    screen.settings.SetString(Keys::UserToken, "t1");
    screen.Load("Scenes/Login");
    screen.Frame();
    // The address only identifies the audio source in the recording. It is used again after the
    // scene has gone, so it must not be dereferenced there.
    const void* loginMusic = screen.Must("bgmAudio").Get<ui::AudioSource>();
    EXPECT_TRUE(screen.audio.IsPlaying(loginMusic));
    Reply("/user/get_app_version", VersionReply("1.0.0"));
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
    // The login screen's music goes with it; the lobby plays its own.
    EXPECT_FALSE(screen.audio.IsPlaying(loginMusic));
}

TEST_F(LoginSceneTest, FailedVersionCheckShowsWhyAndRetriesEvery2point5Seconds) {
    struct Case {
        std::string name;
        std::function<void()> fail;
        std::string toast;
    };
    // Four ways to fail: a refusal with the server's message, an accepted reply without a version,
    // a broken connection, and an HTTP error.
    std::vector<Case> cases{
        {"refused",
         [&] {
             Reply("/user/get_app_version", {{"code", 500}, {"msg", "Maintenance"}});
         },
         "Maintenance"},
        {"no version",
         [&] {
             MessageDict reply = VersionReply("1.0.0");
             reply.erase("app_version");
             Reply("/user/get_app_version", reply);
         },
         "Unable to get app version information"},
        {"transport", [&] { FailRequest("/user/get_app_version", "connection refused"); },
         "connection refused"},
        {"status",
         [&] {
             // The body says code 200 while the HTTP status is 502; the status wins and its status
             // line becomes the toast.
             Reply("/user/get_app_version", {{"code", 200}}, 502);
         },
         "HTTP/1.1 502 Bad Gateway"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.Load("Scenes/Login");
        screen.Frame();
        EXPECT_TRUE(LoadingShown());
        // Counted before the failure so that only the retry can raise the number.
        size_t before = CountOf("/user/get_app_version");
        c.fail();
        EXPECT_FALSE(LoadingShown());
        EXPECT_TRUE(Toasted(c.toast)) << "toasts: " << testing::PrintToString(Toasts());
        EXPECT_FALSE(Usable("playAsMobileButton"));
        // Checks either side of the 2.5 second wait: no request after 2.4 seconds, one more after
        // 2.6.
        screen.Advance(2.4);
        EXPECT_EQ(CountOf("/user/get_app_version"), before);
        screen.Advance(0.2);
        EXPECT_EQ(CountOf("/user/get_app_version"), before + 1);
        // The retry that succeeds frees the login entry.
        Reply("/user/get_app_version", VersionReply("1.0.0"));
        EXPECT_TRUE(Usable("playAsMobileButton"));
    }
}

// One remembered type serves both send buttons. Opening the registration or the reset form changes
// it; going back to the login form does not.
TEST_F(LoginSceneTest, CodeRequestTypeFollowsTheLastFormOpened) {
    struct Case {
        std::string name;
        std::vector<std::string> taps;  // ending with the send button
        std::string verifyType;
    };
    // The login form therefore sends "reset_password" if registration was never opened, but
    // "register" after a visit there. The registration and reset forms share registerOtpButton, so
    // only the way in tells them apart.
    std::vector<Case> cases{
        {"login form, registration never opened", {"loginOtpButton"}, "reset_password"},
        {"registration form", {"registerButton", "registerOtpButton"}, "register"},
        {"reset form after registration",
         {"registerButton", "registerBackButton", "forgotPasswordButton", "registerOtpButton"},
         "reset_password"},
        {"login form after registration",
         {"registerButton", "registerBackButton", "loginOtpButton"},
         "register"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCurrent();
        OpenLoginForm();
        // The login form's code row appears with a new device's first login.
        screen.Tap("loginButton");
        screen.Frame();
        // Code 403 reveals the login form's code row; without it loginOtpButton could not be
        // tapped.
        Reply("/user/login", {{"code", 403}, {"msg", "New device"}, {"device_id", "dev-1"}});
        for (const std::string& tap : c.taps) screen.Tap(tap);
        screen.Frame();
        MessageDict body = LastBody("/user/send_verify_code");
        // The number was left untouched, so the prefilled area code "+91" is what gets sent.
        EXPECT_EQ(body.dump(), MessageDict({{"mobile_number", "+91"}, {"verify_type", c.verifyType}}).dump());
        EXPECT_FALSE(http->Header(http->Count() - 1, "Authorization").has_value());
    }
}

// One countdown drives both buttons, although only the registration form's was pressed.
TEST_F(LoginSceneTest, BothSendButtonsWaitSixtySecondsCountingDown) {
    StartCurrent();
    OpenLoginForm();
    screen.Tap("registerButton");
    screen.Type("registerMobileInput", "+919876543210");
    screen.Tap("registerOtpButton");
    EXPECT_FALSE(Usable("registerOtpButton"));
    EXPECT_FALSE(Usable("loginOtpButton"));

    std::vector<std::string> register_, login;
    // The loop has to outlast the countdown, so that the final "OTP" caption is recorded too.
    for (int frame = 0; frame < 61 * 60; ++frame) {
        for (auto [name, seen] :
             {std::pair{"registerOtpButton", &register_}, std::pair{"loginOtpButton", &login}}) {
            std::string caption = Caption(name);
            // A caption is recorded only when it changes, which turns thousands of frames into the
            // ordered list of captions shown.
            if (seen->empty() || seen->back() != caption) seen->push_back(caption);
            if (caption != "OTP") {
                // A button must never be usable while it still shows seconds.
                EXPECT_FALSE(Usable(name)) << caption;
            }
        }
        screen.Frame();
    }
    std::vector<std::string> expected;
    // Sixty captions from "60s" down to "1s" and then "OTP": 61 entries, with no "0s" and nothing
    // skipped.
    for (int s = 60; s >= 1; --s) expected.push_back(std::to_string(s) + "s");
    expected.push_back("OTP");
    EXPECT_EQ(register_, expected);
    EXPECT_EQ(login, expected);
    EXPECT_TRUE(Usable("registerOtpButton"));
    EXPECT_TRUE(Usable("loginOtpButton"));

    // The request has stayed open throughout, which shows that the countdown starts with the press
    // and not with the reply.
    Reply("/user/send_verify_code", {{"code", 200}});
    EXPECT_TRUE(Toasted("Validation code is send"));
}

TEST_F(LoginSceneTest, CodeRequestNeedsAMobileNumber) {
    StartCurrent();
    OpenLoginForm();
    screen.Tap("registerButton");
    // Blanks count as no number. Nothing is sent, and the button stays usable because no countdown
    // has begun.
    screen.Type("registerMobileInput", "   ");
    screen.Tap("registerOtpButton");
    screen.Frame();
    EXPECT_TRUE(Toasted("Please enter your mobile first"));
    EXPECT_EQ(CountOf("/user/send_verify_code"), 0u);
    EXPECT_TRUE(Usable("registerOtpButton"));
}

// A device unknown to the server needs two logins: the first is answered with a device id, the
// second returns it together with the code.
TEST_F(LoginSceneTest, NewDeviceLoginStoresTheDeviceAndSendsItWithTheCode) {
    StartCurrent();
    OpenLoginForm();
    EXPECT_EQ(screen.TextOf("loginMobileInput"), "+91");
    EXPECT_FALSE(screen.IsActive("loginOtpGroup"));
    screen.Type("loginMobileInput", " +919876543210 ");
    screen.Type("loginPasswordInput", "secret1");
    screen.Tap("loginButton");
    screen.Frame();
    EXPECT_TRUE(LoadingShown());
    // Compared as raw text, so the order of the fields matters as well. The number is sent
    // trimmed, and the code and device id are sent even while empty.
    EXPECT_EQ(
        http->Request(http->Count() - 1).body,
        R"({"mobile_number":"+919876543210","password":"secret1","is_app_login":"yes","verify_code":"",)"
        R"("device_id":""})");

    Reply("/user/login", {{"code", 403}, {"msg", "New device"}, {"device_id", "dev-7"}});
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(screen.IsActive("loginOtpGroup"));
    // The panel grows from a height of 380 to 440 to make room for the code row.
    EXPECT_EQ(screen.Must("panelLogin").size, (ui::Vec2{400, 440}));
    EXPECT_EQ(screen.settings.GetString(Keys::DeviceId), "dev-7");
    EXPECT_TRUE(Toasted("New device"));
    // The device id is stored by this reply, but there is no session until the code has been
    // accepted.
    EXPECT_EQ(screen.settings.GetString(Keys::UserToken), "");

    screen.Type("loginOtpInput", "123456");
    screen.Tap("loginButton");
    screen.Frame();
    MessageDict body = LastBody("/user/login");
    EXPECT_EQ(body["verify_code"], "123456");
    EXPECT_EQ(body["device_id"], "dev-7");

    Reply("/user/login", {{"code", 200}, {"user_info", UserInfo("tok-1")}, {"device_id", "dev-7"}});
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
    EXPECT_EQ(screen.settings.GetString(Keys::UserToken), "tok-1");
    EXPECT_EQ(screen.settings.GetString(Keys::UserId), "42");
    EXPECT_EQ(screen.settings.GetString(Keys::DeviceId), "dev-7");
}

// However a login fails, it yields one toast, stores nothing and leaves the form as it was.
TEST_F(LoginSceneTest, FailedLoginShowsWhyAndStoresNoSession) {
    MessageDict noToken = UserInfo("x");
    noToken.erase("token");
    struct Case {
        std::string name;
        std::function<void()> answer;
        std::string toastPart;
    };
    std::vector<Case> cases{
        {"refused",
         [&] {
             Reply("/user/login", {{"code", 400}, {"msg", "Wrong password"}});
         },
         "Wrong password"},
        {"transport", [&] { FailRequest("/user/login", "timed out"); }, "timed out"},
        {"status", [&] { Reply("/user/login", MessageDict::object(), 500); },
         "HTTP/1.1 500 Internal Server Error"},
        {"session without token",
         [&] {
             Reply("/user/login", {{"code", 200}, {"user_info", noToken}, {"device_id", "d"}});
         },
         "token"},
        {"no device",
         [&] {
             // The token is present here and only the device id is missing; the checks below
             // demand that the token is not stored either, so both must be read before anything is
             // written.
             Reply("/user/login", {{"code", 200}, {"user_info", UserInfo("t")}});
         },
         "device_id"},
        {"not JSON",
         [&] {
             // An ASSERT inside a lambda leaves only the lambda, not the test. The toast's wording
             // is left open in this case: an empty part is found in any text.
             ASSERT_TRUE(http->Answer("/user/login", 200, "<html>"));
             screen.Frame();
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCurrent();
        OpenLoginForm();
        screen.Type("loginPasswordInput", "secret1");
        screen.Tap("loginButton");
        screen.Frame();
        size_t toastsBefore = Toasts().size();
        c.answer();
        EXPECT_FALSE(LoadingShown());
        auto toasts = Toasts();
        // Exactly one new toast is allowed, so a failure must not be reported twice.
        ASSERT_EQ(toasts.size(), toastsBefore + 1);
        EXPECT_NE(toasts.back().find(c.toastPart), std::string::npos) << toasts.back();
        EXPECT_EQ(screen.settings.GetString(Keys::UserToken), "");
        EXPECT_EQ(screen.settings.GetString(Keys::DeviceId), "");
        // Leaves time for a delayed scene change to show itself before the scene is checked.
        screen.Advance(0.5);
        EXPECT_EQ(screen.engine.SceneName(), "Scenes/Login");
        EXPECT_EQ(screen.TextOf("loginPasswordInput"), "secret1");
    }
}

// The session is stored as soon as the reply arrives, while the move to the lobby waits about a
// second so that the toast can be read.
TEST_F(LoginSceneTest, RegistrationStoresTheSessionAndOpensTheLobbyASecondLater) {
    StartCurrent();
    OpenLoginForm();
    screen.Tap("registerButton");
    EXPECT_EQ(screen.TextOf("registerTitleText"), "Register");
    EXPECT_TRUE(screen.IsActive("inviteCodeObject"));
    EXPECT_FALSE(screen.IsActive("panelLogin"));
    screen.Type("registerMobileInput", "+919876543210");
    // The code and the invitation code are typed with stray blanks, and the body below has them
    // trimmed.
    screen.Type("registerOtpInput", "123456 ");
    screen.Type("registerPasswordInput", "secret1");
    screen.Type("inviteCodeInput", " ABCDEF");
    screen.Tap("submitButton");
    screen.Frame();
    EXPECT_EQ(http->Request(http->Count() - 1).method, "POST");
    EXPECT_EQ(
        http->Request(http->Count() - 1).body,
        R"({"mobile_number":"+919876543210","password":"secret1","verify_code":"123456","r_code":"ABCDEF"})");

    // Unlike a login reply, this one needs no device id.
    Reply("/user/register", {{"code", 200}, {"user_info", UserInfo("tok-9")}});
    EXPECT_TRUE(Toasted("Register successful"));
    EXPECT_EQ(screen.settings.GetString(Keys::UserToken), "tok-9");
    // The login screen must still be showing after 0.9 seconds and the lobby after 1.1.
    screen.Advance(0.9);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Login");
    screen.Advance(0.2);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

// The number travels both ways: from the login form into the reset form, and back again after
// success.
TEST_F(LoginSceneTest, SuccessfulResetReturnsToLoginWithTheMobileFilled) {
    StartCurrent();
    OpenLoginForm();
    screen.Type("loginMobileInput", "+919876543210");
    screen.Type("loginPasswordInput", "forgotten");
    screen.Tap("forgotPasswordButton");
    EXPECT_EQ(screen.TextOf("registerTitleText"), "Reset Password");
    EXPECT_FALSE(screen.IsActive("inviteCodeObject"));
    EXPECT_EQ(screen.TextOf("registerMobileInput"), "+919876543210");
    // The last digit is changed so that the number found on the login form afterwards can only
    // have come from the reset form.
    screen.Type("registerMobileInput", "+919876543211");
    screen.Type("registerOtpInput", "123456");
    screen.Type("registerPasswordInput", "newpass1");
    screen.Tap("submitButton");
    screen.Frame();
    // The reset shares the submit button with registration but sends PUT, and its body has no
    // r_code because the invitation field is hidden.
    EXPECT_EQ(http->Request(http->Count() - 1).method, "PUT");
    EXPECT_EQ(http->Request(http->Count() - 1).body,
              R"({"mobile_number":"+919876543211","password":"newpass1","verify_code":"123456"})");

    Reply("/user/reset_password", {{"code", 200}, {"msg", "ok"}});
    EXPECT_TRUE(Toasted("Reset password successful"));
    EXPECT_TRUE(screen.IsActive("panelLogin"));
    EXPECT_FALSE(screen.IsActive("panelRegister"));
    EXPECT_EQ(screen.TextOf("loginMobileInput"), "+919876543211");
    // The old password is cleared, since it no longer applies. A reset does not log in, so no
    // token is stored.
    EXPECT_EQ(screen.TextOf("loginPasswordInput"), "");
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Login");
    EXPECT_EQ(screen.settings.GetString(Keys::UserToken), "");
}

TEST_F(LoginSceneTest, RefusedRegistrationKeepsTheForm) {
    StartCurrent();
    OpenLoginForm();
    screen.Tap("registerButton");
    screen.Type("registerPasswordInput", "secret1");
    screen.Tap("submitButton");
    screen.Frame();
    Reply("/user/register", {{"code", 400}, {"msg", "Invalid verification code"}});
    EXPECT_TRUE(Toasted("Invalid verification code"));
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(screen.IsActive("panelRegister"));
    EXPECT_EQ(screen.TextOf("registerPasswordInput"), "secret1");
    // Longer than the one-second delay after a successful registration, so a wrongly scheduled
    // move to the lobby would show.
    screen.Advance(1.5);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Login");
}

TEST_F(LoginSceneTest, PanelsOpenAndClose) {
    StartCurrent();
    EXPECT_FALSE(screen.IsActive("panelBg"));
    OpenLoginForm();
    EXPECT_TRUE(screen.IsActive("panelLogin"));
    // The height without the code row, which appears only after a new device's first login.
    EXPECT_EQ(screen.Must("panelLogin").size, (ui::Vec2{400, 380}));
    screen.Tap("registerButton");
    screen.Tap("registerBackButton");
    EXPECT_TRUE(screen.IsActive("panelLogin"));
    EXPECT_FALSE(screen.IsActive("panelRegister"));
    screen.Tap("loginBackButton");
    EXPECT_FALSE(screen.IsActive("panelBg"));
    // Tapped controls play the tap sound at full volume.
    int taps = 0;
    for (auto& play : screen.audio.plays) taps += play.atPoint && play.clip == "tap" && play.volume == 1.0f;
    // Four buttons are tapped in this test and three sounds are expected, so one of them does not
    // play the clip.
    EXPECT_EQ(taps, 3);
}

TEST_F(LoginSceneTest, PortugueseMarketPrefillsItsAreaCodeAndTranslatesTheForm) {
    // Set before the load, because the area code and the captions below depend on the language.
    Net::SetLanguage("Portuguese");
    StartCurrent();
    OpenLoginForm();
    EXPECT_EQ(screen.TextOf("loginMobileInput"), "+55");
    EXPECT_EQ(screen.TextOf("loginButton/Text"), "Entrar");
    screen.Tap("loginButton");
    EXPECT_EQ(screen.TextOf("loadingText"), "Carregando");
    // The reply takes the loading overlay away, so that the next tap reaches the form.
    Reply("/user/login", {{"code", 400}, {"msg", "Senha incorreta"}});
    screen.Tap("forgotPasswordButton");
    EXPECT_EQ(screen.TextOf("registerTitleText"), "Redefinir senha");
}

// Follows the same preference as the lobby's contact button, with the links taken from the version
// reply. The setting is read at the press, so blanking it in between changes the second link.
TEST_F(LoginSceneTest, ContactOpensTheLiveChatOrElseTheMessagingLink) {
    StartCurrent();
    screen.Tap("contactUsButton");
    screen.settings.SetString(Keys::ContactLiveChatUrl, "");
    screen.Tap("contactUsButton");
    EXPECT_EQ(screen.platform.opened,
              (std::vector<std::string>{"https://chat.example.org/live", "https://chat.example.org/wa"}));
}

TEST_F(LoginSceneTest, AnyTextInAnyInputIsSentAsTyped) {
    StartCurrent();
    OpenLoginForm();
    // Mixes several scripts with raw UTF-8 bytes. It neither starts nor ends with a blank, so
    // trimming leaves it unchanged and the sent text can be compared with the typed one.
    std::string mixed = "+91 ☎ 電話 مرحبا 😀 \xF0\x9F\x91\x8D";
    std::string huge;
    for (int i = 0; i < 200; ++i) huge += mixed;
    // These fields have no length limit, unlike the lobby's nickname with its twenty characters.
    for (const char* input : {"loginMobileInput", "loginPasswordInput"}) screen.Type(input, huge);
    screen.Tap("loginButton");
    screen.Frame();
    MessageDict body = LastBody("/user/login");
    EXPECT_EQ(body["mobile_number"], huge);
    EXPECT_EQ(body["password"], huge);
    Reply("/user/login", {{"code", 400}, {"msg", "Wrong password"}});  // the overlay goes with the reply
    screen.Tap("registerButton");
    for (const char* input :
         {"registerMobileInput", "registerOtpInput", "registerPasswordInput", "inviteCodeInput"})
        screen.Type(input, huge);
    screen.Tap("submitButton");
    screen.Frame();
    EXPECT_EQ(LastBody("/user/register")["r_code"], huge);
    EXPECT_EQ(screen.engine.ErrorCount(), 0);
}

}  // namespace
}  // namespace accounttest

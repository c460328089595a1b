// A player's first visit against the development server: register with a code, reach the lobby,
// log out, then log in again from a new device through the verification-code flow.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "DevServerTest.h"
#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "kit/ScreenTest.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkThread.h"

namespace {

// Passed to the server as its verification code, so the test can type it without receiving a
// message.
constexpr const char* kCode = "246810";
constexpr const char* kMobile = "+919812345678";
constexpr const char* kPassword = "secret12";

ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    return registry;
}

class AccountEndToEnd : public e2e::DevServerTest {
  protected:
    AccountEndToEnd() : DevServerTest(Registry(), kCode) {}

    // Waits instead of checking once, because the scene changes only after the server has
    // answered.
    bool SceneIs(const std::string& name) {
        return RunUntil([&] { return screen.engine.SceneName() == name && screen.engine.FrameCount() > 0; });
    }
    // Finding the button is not enough: it can be present but not yet interactable, so both are
    // awaited before a tap.
    bool LoginEntryUsable() {
        return RunUntil([&] {
            ui::Element* button = screen.Find("playAsMobileButton");
            return button && button->Get<ui::Button>()->interactable;
        });
    }
};

// Both visits share one test because the second login needs the account registered in the first,
// and the server's database lasts only as long as the fixture.
TEST_F(AccountEndToEnd, RegisterReachTheLobbyLogOutAndLogInFromANewDevice) {
    screen.Load("Scenes/Login");
    ASSERT_TRUE(LoginEntryUsable()) << Failure();

    screen.Tap("playAsMobileButton");
    screen.Tap("registerButton");
    screen.Type("registerMobileInput", kMobile);
    screen.Tap("registerOtpButton");
    // The toast marks the server's answer to the code request, so the form is filled in only after
    // the code has been issued.
    ASSERT_TRUE(Toasted("Validation code is send")) << Failure();
    screen.Type("registerOtpInput", kCode);
    screen.Type("registerPasswordInput", kPassword);
    screen.Tap("submitButton");
    ASSERT_TRUE(Toasted("Register successful")) << Failure();
    ASSERT_TRUE(SceneIs("Scenes/Home")) << Failure();
    // Kept to show later that the second login opens a session of its own.
    std::string firstToken = screen.settings.GetString(Keys::UserToken);
    EXPECT_FALSE(firstToken.empty());
    EXPECT_EQ(screen.settings.GetString(Keys::UserPhone), kMobile);
    // The lobby's profile request is accepted with the new session: it stores the game switches.
    ASSERT_TRUE(RunUntil([&] { return screen.settings.HasKey(Keys::AppAviatorFeature); })) << Failure();
    EXPECT_EQ(screen.TextOf("userIdText"), "ID: " + screen.settings.GetString(Keys::UserId));
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
    // The notice lies over the lobby and has to be closed before the settings button under it can
    // be tapped.
    ASSERT_TRUE(NoticeClosed()) << Failure();

    screen.Tap("settingButton");
    screen.Tap("logoutButton");
    screen.Tap("confirmDialogSubmitButton");
    ASSERT_TRUE(SceneIs("Scenes/Login")) << Failure();
    // Logging out must clear the stored token, not just change the scene.
    EXPECT_EQ(screen.settings.GetString(Keys::UserToken), "");

    // A new device: the server does not know this one yet and asks for a code.
    screen.settings.DeleteKey(Keys::DeviceId);
    ASSERT_TRUE(LoginEntryUsable()) << Failure();
    screen.Tap("playAsMobileButton");
    screen.Type("loginMobileInput", kMobile);
    screen.Type("loginPasswordInput", kPassword);
    screen.Tap("loginButton");
    // The right password alone is not enough on an unknown device: the code field appears and a
    // device id is stored, but there is no token yet.
    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("loginOtpGroup"); })) << Failure();
    std::string deviceId = screen.settings.GetString(Keys::DeviceId);
    EXPECT_FALSE(deviceId.empty());
    EXPECT_EQ(screen.settings.GetString(Keys::UserToken), "");

    // Left over from the first visit, this key would satisfy the wait below at once. With it
    // removed, its return shows that the profile request succeeded under the new session.
    screen.settings.DeleteKey(Keys::AppAviatorFeature);
    screen.Type("loginOtpInput", kCode);
    screen.Tap("loginButton");
    ASSERT_TRUE(SceneIs("Scenes/Home")) << Failure();
    std::string secondToken = screen.settings.GetString(Keys::UserToken);
    EXPECT_FALSE(secondToken.empty());
    EXPECT_NE(secondToken, firstToken);
    // The login with the code must keep the device id received at the password step, not replace
    // it with another.
    EXPECT_EQ(screen.settings.GetString(Keys::DeviceId), deviceId);
    ASSERT_TRUE(RunUntil([&] { return screen.settings.HasKey(Keys::AppAviatorFeature); })) << Failure();
    // Checked again after the profile reply, to show that the player is still in the lobby once
    // the new session has been used.
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

}  // namespace

#pragma once
// The Aviator screen on the headless engine: the fake socket and HTTP transport, the manual
// clock placed a tenth into a whole second, and helpers that play the server's messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/MessageDict.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/protocol/WsCommands.h"
#include "games/aviator/AviatorBehaviours.h"
#include "games/aviator/AviatorScene.h"
#include "kit/FakeHttp.h"
#include "kit/FakeWebSocket.h"
#include "kit/LiveScreenFixture.h"
#include "kit/LiveSocket.h"
#include "kit/ScreenTest.h"
#include "ui/Registry.h"

namespace aviatortest {

inline constexpr int64_t kStartSecond = 1'800'000'000;
// A round's period: tenths of a second since the epoch.
inline const std::string kPeriod = "18000000000";

inline ui::BehaviourRegistry AviatorRegistry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterAviatorBehaviours(registry);
    return registry;
}

class AviatorTest : public testkit::LiveScreenFixture {
  protected:
    AviatorTest() : LiveScreenFixture(AviatorRegistry()) {
        auto& s = screen.settings;
        s.SetString(Keys::UserToken, "tok");
        s.SetString(Keys::UserNickName, "Asha");
        s.SetString(Keys::UserImgUrl, "3");
        s.SetString(Keys::UserBalance, "1000.5");
        s.SetFloat(Keys::BgmVolume, 0.7);
        s.SetFloat(Keys::SfxVolume, 0.5);
    }

    void Open() {
        screen.clock.SetUnixMillis(kStartSecond * 1000 + 100);
        screen.Load("Scenes/Aviator");
        screen.Frame();
        socket = live.Open(protocol::GameId::Aviator);
        ASSERT_TRUE(socket);
    }
    aviator::AviatorScene* scene() const { return aviator::AviatorScene::Instance(); }

    // Pushes one server message and lets the screen drain it.
    void GroupInfo(int status, const std::string& period = kPeriod) {
        Push(WsServerMessageCmd::AviatorGroupInfo, {{"period", period}, {"status", status}});
    }
    void Coefficient(const MessageDict& data) { Push(WsServerMessageCmd::AviatorCoefficientChanged, data); }
    // Runs frames until the device clock has passed `seconds` more whole seconds.
    void Seconds(int seconds) {
        int64_t target = screen.clock.UnixMillis() / 1000 + seconds;
        while (screen.clock.UnixMillis() / 1000 < target) screen.Frame();
    }
    // The betting window with `left` seconds on the countdown, the last tick already shown.
    void BettingWith(int left) {
        GroupInfo(21 - left - 1);
        Seconds(1);
    }
    // An accepted bet, then the take-off.
    void AcceptedBetThenTakeOff() {
        BettingWith(5);
        screen.Tap("startBetButton");
        Push(WsServerMessageCmd::AviatorBetResult, {{"status", true}});
        GroupInfo(30);
    }

    std::vector<MessageDict> SentOf(int cmd) const { return live.SentOf(cmd); }
    bool Interactable(const std::string& name) const {
        auto info = screen.driver.Get(name);
        return info && info->interactable.value_or(false);
    }
    bool AnimatorOn(const std::string& name) const {
        auto* animator = screen.Must(name).Get<ui::Animator>();
        return animator && animator->enabled;
    }
    std::string SpriteOf(const std::string& name) const {
        auto info = screen.driver.Get(name);
        return info ? info->sprite.value_or("") : "";
    }
    size_t Played(const std::string& clip) const {
        size_t n = 0;
        for (auto& play : screen.audio.plays) n += play.clip == clip;
        return n;
    }
    size_t LogCount(const std::string& part) const {
        size_t n = 0;
        for (auto& line : screen.log.Lines()) n += line.find(part) != std::string::npos;
        return n;
    }
    // The live children of a container, in order.
    std::vector<ui::Element*> Rows(const std::string& container) const {
        std::vector<ui::Element*> rows;
        for (auto& child : screen.Must(container).children())
            if (!child->IsDestroying()) rows.push_back(child.get());
        return rows;
    }
};

}  // namespace aviatortest

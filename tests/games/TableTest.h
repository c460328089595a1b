#pragma once
// The live tables on the headless engine: the fake socket and HTTP transport, the manual clock
// placed at a chosen round second, and scripted random draws.
#include <gtest/gtest.h>

#include <deque>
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
#include "games/tables/AbChip.h"
#include "games/tables/DodivuZezScene.h"
#include "games/tables/TableBehaviours.h"
#include "games/tables/TableChips.h"
#include "games/tables/ZaruzUdoScene.h"
#include "games/tables/ZoRozScene.h"
#include "kit/FakeHttp.h"
#include "kit/FakeWebSocket.h"
#include "kit/LiveScreenFixture.h"
#include "kit/LiveSocket.h"
#include "kit/ScreenTest.h"

namespace tabletest {

// A Unix second at which a round starts.
inline constexpr int64_t kRoundStart = 1'800'000'000;  // divisible by 30

// Draws that a test decides: whole numbers from a list (the lowest allowed once it is used up),
// landing points at the listed fractions of their range (the middle once they are used up).
class ScriptedRandom : public tables::TableRandom {
  public:
    std::deque<int> ints;
    std::deque<float> fractions;
    std::vector<std::pair<int, int>> asked;
    int Range(int lo, int hi) override {
        asked.emplace_back(lo, hi);
        if (ints.empty()) return lo;
        int v = ints.front();
        ints.pop_front();
        return v;
    }
    float Uniform(float lo, float hi) override {
        if (fractions.empty()) return (lo + hi) / 2;
        float f = fractions.front();
        fractions.pop_front();
        return lo + f * (hi - lo);
    }
};

inline ui::BehaviourRegistry TableRegistry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterTableBehaviours(registry);
    return registry;
}

class TableTest : public testkit::LiveScreenFixture {
  protected:
    TableTest() : LiveScreenFixture(TableRegistry()) {
        auto& s = screen.settings;
        s.SetString(Keys::UserToken, "tok");
        s.SetString(Keys::UserId, "7");
        s.SetString(Keys::UserNickName, "Asha");
        s.SetString(Keys::UserImgUrl, "3");
        s.SetString(Keys::UserBalance, "1000.5");
        s.SetFloat(Keys::BgmVolume, 0.7);
        s.SetFloat(Keys::SfxVolume, 0.5);
    }

    // Opens a table's scene at a round second (a tenth into it) and runs its first frame.
    void OpenTableAt(protocol::GameId game, int roundSecond, double into) {
        const protocol::GameEntry& row = protocol::GameRow(game);
        screen.clock.SetUnixMillis((kRoundStart + roundSecond) * 1000 + static_cast<int64_t>(into * 1000));
        screen.Load(std::string(row.scene));
        screen.Frame();
        auto* table =
            dynamic_cast<tables::TableScreen*>(core::LiveScreen::LiveInstance(std::string(row.key)));
        ASSERT_TRUE(table);
        table->SetRandom(random);
        socket = live.Open(game);
        ASSERT_TRUE(socket);
    }
    int64_t Now() { return screen.clock.UnixMillis() / 1000; }
    int RoundSecond() { return static_cast<int>(Now() % 30); }
    // Runs frames until the round second is `s` (of this round or the next).
    void AdvanceTo(int s) {
        for (int i = 0; i < 60 * 31 && RoundSecond() != s; ++i) screen.Frame();
    }

    // Pushes one server message and lets the screen drain it.
    std::string Period() { return "20261223" + std::to_string(Now() / 30); }
    // Sent frames of a command, parsed.
    std::vector<MessageDict> SentOf(int cmd) const { return live.SentOf(cmd); }
    std::vector<tables::AbChip*> ChipsIn(const std::string& container) const {
        return tables::TableChips::ChipsIn(screen.Must(container));
    }
    std::vector<std::string> LogLinesWith(const std::string& part) const {
        std::vector<std::string> out;
        for (auto& line : screen.log.Lines())
            if (line.find(part) != std::string::npos) out.push_back(line);
        return out;
    }
    ui::Vec3 PositionOf(const std::string& name) const { return screen.Must(name).Position(); }
    // Where each chip is going, by the name of the place at its target ("?" for none of them).
    std::vector<std::string> TargetsOf(const std::vector<tables::AbChip*>& chips,
                                       const std::vector<std::string>& places) const {
        std::vector<std::string> out;
        for (auto* chip : chips) {
            std::string found = "?";
            for (const auto& place : places)
                if (chip->Target() == PositionOf(place)) found = place;
            out.push_back(found);
        }
        return out;
    }

    std::shared_ptr<ScriptedRandom> random = std::make_shared<ScriptedRandom>();
};

class ZoRozTest : public TableTest {
  protected:
    void OpenAt(int roundSecond, double into = 0.1) {
        OpenTableAt(protocol::GameId::ZoRoz, roundSecond, into);
    }
    tables::ZoRozScene* scene() const { return tables::ZoRozScene::Instance(); }
    void PushTableInfo(const std::string& period, const MessageDict& desk = MessageDict::object()) {
        Push(WsServerMessageCmd::ZoRozTableInfo, {{"period", period},
                                                  {"banker", {{"nickName", "House"}, {"balance", "50000.5"}}},
                                                  {"canBet", {{"t", 1000}, {"a", 8000}, {"b", "7000"}}},
                                                  {"desk", desk}});
    }
};

}  // namespace tabletest

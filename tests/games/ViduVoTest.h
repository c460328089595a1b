#pragma once
// The ViduVo screens on the headless engine: the fake socket and HTTP transport, a stored session
// and level, and the server's messages as the tests push them.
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
#include "core/protocol/GameCatalog.h"
#include "core/protocol/WsCommands.h"
#include "games/tables/TableBehaviours.h"
#include "games/viduvo/ViduVoBehaviours.h"
#include "games/viduvo/ViduVoGameScene.h"
#include "kit/FakeHttp.h"
#include "kit/FakeWebSocket.h"
#include "kit/LiveScreenFixture.h"
#include "kit/LiveSocket.h"
#include "kit/ScreenTest.h"
#include "wallet/WalletBehaviours.h"
#include "widgets/WidgetBehaviours.h"

namespace viduvotest {

inline ui::BehaviourRegistry ViduVoRegistry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterWidgetBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWalletBehaviours(registry);
    RegisterTableBehaviours(registry);  // the other game a player comes from
    RegisterViduVoBehaviours(registry);
    return registry;
}

// A table object with the given seats taken ("red", "yellow", ...), every piece in its base.
inline MessageDict Table(const std::string& status, const std::vector<std::string>& taken) {
    MessageDict table = {{"status", status}, {"peoples", taken.size()}, {"people_limit", 2}};
    int id = 7;
    for (const std::string& colour : taken) {
        table[colour + "_user_id"] = std::to_string(id);
        table[colour + "_nick_name"] = colour == "red" ? "Asha" : "Bruno";
        table[colour + "_avatar_index"] = id;
        table[colour + "_is_ready"] = 1;
        table[colour + "_is_online"] = 1;
        for (int piece = 1; piece <= 4; ++piece)
            table[colour + "_piece" + std::to_string(piece)] = 200 + piece;
        id += 1;
    }
    return table;
}

class ViduVoTest : public testkit::LiveScreenFixture {
  protected:
    ViduVoTest() : LiveScreenFixture(ViduVoRegistry()) {
        auto& s = screen.settings;
        s.SetString(Keys::UserToken, "tok");
        s.SetString(Keys::UserId, "7");  // red in Table()
        s.SetString(Keys::UserBalance, "1000");
        s.SetString(Keys::ViduVoJoinLevelConfigId, "1");
        s.SetString(Keys::ViduVoJoinLevelJoinAmount, "10");
        s.SetString(Keys::ViduVoJoinLevelPlayersType, "TWP");
        s.SetFloat(Keys::BgmVolume, 0.7);
        s.SetFloat(Keys::SfxVolume, 0.5);
        // Mid-second, so that a whole second of frames always crosses one boundary.
        screen.clock.SetUnixMillis(1'800'000'001'500);
    }
    ~ViduVoTest() override {
        screen.engine.LoadScene("Scenes/Placeholder");
        screen.Frame();
    }

    // The match screen with its socket open and the connection confirmed.
    void OpenMatch(const std::string& playersType = "TWP") {
        screen.settings.SetString(Keys::ViduVoJoinLevelPlayersType, playersType);
        screen.Load("Scenes/ViduVoGame");
        screen.Frame();
        socket = live.Open(protocol::GameId::ViduVo);
        ASSERT_TRUE(socket);
        Push(WsServerMessageCmd::ViduVoWebSocketConnected, MessageDict::object());
    }
    // A started two-player match: red (the player) against yellow.
    void StartedMatch() {
        OpenMatch();
        Push(WsServerMessageCmd::ViduVoGameWillStart, {{"table", Table("playing", {"red", "yellow"})}});
    }
    viduvo::ViduVoGameScene* scene() const { return viduvo::ViduVoGameScene::Instance(); }

    MessageDict Action(const std::string& colour, int roll, const MessageDict& table,
                       const MessageDict& actions, bool needsChoose = false) {
        MessageDict action = {{"rollColor", colour},
                              {"rollNumber", roll},
                              {"table", table},
                              {"needsChoose", needsChoose},
                              {"actions", actions}};
        return action;
    }
    std::vector<MessageDict> SentOf(int cmd) const {
        std::vector<MessageDict> out;
        for (auto& text : socket->Sent()) {
            MessageDict envelope = MessageDict::parse(text);
            if (envelope["cmd"] == cmd)
                out.push_back(MessageDict::parse(envelope["data"].get<std::string>()));
        }
        return out;
    }
    size_t Plays(const std::string& clip) const {
        size_t n = 0;
        for (auto& play : screen.audio.plays) n += play.clip == clip;
        return n;
    }
    size_t LogLinesWith(const std::string& part) const {
        size_t n = 0;
        for (auto& line : screen.log.Lines()) n += line.find(part) != std::string::npos;
        return n;
    }
    // Smoothing closes in on its target without reaching it: within half a pixel is there.
    static bool Near(const ui::Vec3& a, const ui::Vec3& b) { return (a - b).Length() < 0.5f; }
    ui::Vec3 CellPosition(const std::string& path) const { return screen.Must(path).Position(); }
    ui::Vec3 PiecePosition(const std::string& colour, int piece) const {
        return scene()->Piece(colour, piece)->element().Position();
    }
    ui::Vec3 PieceTarget(const std::string& colour, int piece) const {
        return scene()->Piece(colour, piece)->Target();
    }
};

}  // namespace viduvotest

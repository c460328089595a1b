// A live game the server does not run: the server's report of its ports has none for it. Its
// screen opens no socket (which would only fail and put the screen on "reconnecting" for good)
// and tells the player so, in either market; the games the report names connect as before.
#include <gtest/gtest.h>

#include <string>

#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/NetConfig.h"
#include "core/SettingsKeys.h"
#include "core/protocol/GameCatalog.h"
#include "games/aviator/AviatorBehaviours.h"
#include "games/tables/TableBehaviours.h"
#include "games/viduvo/ViduVoBehaviours.h"
#include "kit/LiveScreenFixture.h"
#include "wallet/WalletBehaviours.h"
#include "widgets/WidgetBehaviours.h"

namespace {

ui::BehaviourRegistry EveryLiveGame() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterWidgetBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWalletBehaviours(registry);
    RegisterTableBehaviours(registry);
    RegisterAviatorBehaviours(registry);
    RegisterViduVoBehaviours(registry);
    return registry;
}

class LiveEndpointTest : public testkit::LiveScreenFixture {
  protected:
    LiveEndpointTest() : LiveScreenFixture(EveryLiveGame()) {
        auto& s = screen.settings;
        s.SetString(Keys::UserToken, "tok");
        s.SetString(Keys::UserId, "7");
        s.SetString(Keys::UserBalance, "1000");
        s.SetString(Keys::ViduVoJoinLevelConfigId, "1");
        s.SetString(Keys::ViduVoJoinLevelJoinAmount, "10");
        s.SetString(Keys::ViduVoJoinLevelPlayersType, "TWP");
        s.SetFloat(Keys::BgmVolume, 0.7);
        s.SetFloat(Keys::SfxVolume, 0.5);
        Net::UseServer("http://127.0.0.1:18000");
    }
    ~LiveEndpointTest() override {
        screen.engine.LoadScene("Scenes/Placeholder");
        screen.Frame();
        Net::UseServer("");
        Net::SetDevMode(false);
    }

    // The server's report with a port for every live game but `missing`.
    static MessageDict ReportWithout(protocol::GameId missing) {
        MessageDict games = MessageDict::object();
        int port = 41000;
        for (const auto& game : protocol::kGames)
            if (game.HasSocket() && game.id != missing) games[std::string(game.key)] = ++port;
        return {{"games", games}};
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : screen.log.Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LiveEndpointTest, AGameTheServerReportsNoPortForOpensNoSocketAndSaysSoInEitherMarket) {
    struct Market {
        const char* language;
        const char* toast;
    };
    const Market markets[] = {{"English", "This game is not available on this server"},
                              {"Portuguese", "Este jogo não está disponível neste servidor"}};
    struct Game {
        protocol::GameId id;
        const char* scene;  // the screen that owns the socket (ViduVo's level list leads to its match)
    };
    const Game games[] = {{protocol::GameId::ZoRoz, "Scenes/ZORoz"},
                          {protocol::GameId::ZaruzUdo, "Scenes/ZaruzUdo"},
                          {protocol::GameId::DodivuZez, "Scenes/DodivuZez"},
                          {protocol::GameId::Aviator, "Scenes/Aviator"},
                          {protocol::GameId::ViduVo, "Scenes/ViduVoGame"}};
    const MessageDict full = ReportWithout(protocol::GameId::ZazIz);  // a game without a socket
    for (const Market& market : markets) {
        Net::SetLanguage(market.language);
        for (const Game& game : games) {
            const std::string key(protocol::GameRow(game.id).key);
            SCOPED_TRACE(key + " in " + market.language);
            ASSERT_TRUE(Net::UseReportedPorts(ReportWithout(game.id)));
            const size_t made = sockets.Made().size();
            screen.Load(game.scene);
            screen.Advance(0.5);
            EXPECT_EQ(sockets.Made().size(), made) << "a socket to nowhere";
            EXPECT_TRUE(Toasted(market.toast)) << testing::PrintToString(Toasts());
            EXPECT_TRUE(Logged("the server reports no port for " + key));
            EXPECT_FALSE(screen.Find("reconnectingBanner") && screen.IsActive("reconnectingBanner"));
            screen.Load("Scenes/Placeholder");
            screen.Frame();

            // The same screen on a server that runs the game connects to the port reported for it.
            ASSERT_TRUE(Net::UseReportedPorts(full));
            screen.Load(game.scene);
            screen.Frame();
            ASSERT_EQ(sockets.Made().size(), made + 1);
            const std::string endpoint = "ws://127.0.0.1:" + std::to_string(full["games"][key].get<int>());
            EXPECT_EQ(sockets.Last()->Url().rfind(endpoint, 0), 0u) << sockets.Last()->Url();
            EXPECT_TRUE(Toasts().empty()) << testing::PrintToString(Toasts());
            screen.Load("Scenes/Placeholder");
            screen.Frame();
        }
    }
}

}  // namespace

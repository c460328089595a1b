// A ViduVo match against the development server's binary: the player picks the cheapest two-player
// level, is matched with a simulated player, rolls and chooses on the own seat until the server
// names a winner (the server's time-outs are shortened), and the stake and the win are in the
// wallet's transactions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DevServerTest.h"
#include "OperatorSession.h"
#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/SettingsKeys.h"
#include "core/Utils.h"
#include "games/viduvo/ViduVoBehaviours.h"
#include "games/viduvo/ViduVoGameScene.h"
#include "wallet/WalletBehaviours.h"
#include "widgets/PlayerHeader.h"
#include "widgets/WidgetBehaviours.h"

namespace {

constexpr const char* kCode = "135790";
constexpr const char* kWonPrefix = "Congratulations on your victory, you won ";
constexpr const char* kLostPrefix = "Sorry you lost this game, winner is ";
constexpr const char* kViduVoOperatorKey = "viduvo-operator-key";

ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWalletBehaviours(registry);
    RegisterViduVoBehaviours(registry);
    RegisterWidgetBehaviours(registry);
    return registry;
}

class ViduVoEndToEnd : public e2e::DevServerTest {
  protected:
    // Every wait of a match 25 times shorter by default: a roll times out after 0.2 s, a choice
    // after 0.4 s. The seed fixes the dice.
    explicit ViduVoEndToEnd(const std::vector<std::string>& extra = {"--viduvo-speed", "25"})
        : DevServerTest(Registry(), kCode, ViduVoArgs(extra)) {
        Net::SetLanguage("English");
        UseGameSockets();
    }
    static std::vector<std::string> ViduVoArgs(std::vector<std::string> args) {
        args.insert(args.end(), {"--seed", "3", "--operator-key", kViduVoOperatorKey});
        return args;
    }

    std::vector<std::pair<std::string, std::string>> Transactions() {
        std::vector<std::pair<std::string, std::string>> rows;
        MessageDict reply = Rest("GET", "/user/transactions?p=1&p_size=10");
        for (const MessageDict& row : reply.value("queryset", MessageDict::array()))
            rows.emplace_back(md::Text(row, "type"), md::AsText(row["change_balance"]));
        return rows;
    }
    bool Usable(const std::string& name) {
        auto info = screen.driver.Get(name);
        return info && info->active && info->interactable.value_or(true);
    }
    viduvo::ViduVoGameScene* scene() { return viduvo::ViduVoGameScene::Instance(); }
    bool BannerShown() { return screen.Find("reconnectingBanner") != nullptr; }
    // The cheapest two-player level joined and its match started.
    void JoinAMatch() {
        screen.Load("Scenes/ViduVo");
        ASSERT_TRUE(RunUntil([&] { return screen.Find("levelContent/#0") && Usable("levelContent/#0"); }))
            << Failure();
        screen.Tap("levelContent/#0");  // two players, 10 to join
        ASSERT_TRUE(RunUntil([&] { return scene() && scene()->GameTableStatus() == "playing"; }))
            << Failure();
    }
    // The match's sockets cut for three seconds: the banner, then the screen rebuilt from the table
    // the server sends back.
    void CutAndResync() {
        ASSERT_NO_FATAL_FAILURE(operatorSession.CutSockets("viduvo", 3));
        ASSERT_TRUE(RunUntil([&] { return BannerShown(); })) << "no banner" << Failure();
        ASSERT_TRUE(RunForServerSeconds([&] { return !BannerShown() && !scene()->AwaitingResync(); }, 40))
            << "not resynced" << Failure();
        EXPECT_EQ(screen.engine.SceneName(), "Scenes/ViduVoGame");
    }
    size_t RowsOf(const std::string& type) {
        size_t n = 0;
        for (const auto& row : Transactions()) n += row.first == type;
        return n;
    }
    // The toast that names the winner; the player rolls and chooses whenever the own seat may. The
    // match moves on the server's time-outs, so four minutes of its clock are the bound.
    std::string PlayToTheEnd() {
        std::string result;
        RunForServerSeconds(
            [&] {
                for (const std::string& toast : screen.driver.Toasts())
                    if (toast.rfind(kWonPrefix, 0) == 0 || toast.rfind(kLostPrefix, 0) == 0) result = toast;
                if (!result.empty()) return true;
                if (Usable("redSeat/rightRollBgButton")) screen.Tap("redSeat/rightRollBgButton");
                if (Usable("choosePieceButtonContainer/#0")) screen.Tap("choosePieceButtonContainer/#0");
                return false;
            },
            240);
        return result;
    }

    e2e::OperatorSession operatorSession{server.RestPort(), kViduVoOperatorKey};
};

TEST_F(ViduVoEndToEnd, AMatchAgainstASimulatedPlayerFromTheStakeToTheWin) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // With seed 3 the dice make the player's first match a win when every roll and choice beats its
    // time-out; a busy machine may let one time out and change the match, so the player plays again
    // (a lost match costs the stake) until one is won.
    int played = 0;
    std::string result;
    while (played < 3 && result.rfind(kWonPrefix, 0) != 0) {
        screen.Load("Scenes/ViduVo");
        ASSERT_TRUE(RunUntil([&] { return screen.Find("levelContent/#0") && Usable("levelContent/#0"); }))
            << Failure();
        ASSERT_EQ(screen.TextOf("levelContent/#0/joinText"), "Join: 10");
        screen.Tap("levelContent/#0");
        ASSERT_TRUE(RunUntil([&] { return screen.engine.SceneName() == "Scenes/ViduVoGame"; })) << Failure();
        ASSERT_TRUE(Toasted("The game starts now")) << Failure();
        EXPECT_EQ(screen.TextOf("redSeat/nickNameText"), "Demo Player");
        EXPECT_FALSE(screen.TextOf("yellowSeat/nickNameText").empty()) << "a simulated opponent";
        result = PlayToTheEnd();
        ASSERT_FALSE(result.empty()) << "no winner" << Failure();
        ++played;

        auto rows = Transactions();
        ASSERT_FALSE(rows.empty());
        bool won = result.rfind(kWonPrefix, 0) == 0;
        if (won) {
            EXPECT_EQ(result, std::string(kWonPrefix) + "18");
            EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"LDGW", "18"}));
            EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{"LDGJ", "10"}));
        } else {
            EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"LDGJ", "10"}));
        }
        // After the winner the back button leaves without asking.
        screen.Tap("backButton");
        ASSERT_TRUE(RunUntil([&] { return screen.engine.SceneName() == "Scenes/Home"; })) << Failure();
    }
    ASSERT_EQ(result.rfind(kWonPrefix, 0), 0u) << "no match won in " << played << Failure();
    MessageDict balance = Rest("GET", "/user/get_balance");
    EXPECT_EQ(md::AsText(balance["balance"]), std::to_string(1000 - 10 * played + 18)) << played << " played";
}

// Three seconds without a connection mid-match, well inside the seat's grace: the screen resumes the
// same match, which is played to its end, and the stake is taken once.
TEST_F(ViduVoEndToEnd, ACutMidMatchResumesTheKeptSeatAndTakesTheStakeOnce) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const int64_t before = ServerBalance();
    ASSERT_NO_FATAL_FAILURE(JoinAMatch());
    ASSERT_NO_FATAL_FAILURE(CutAndResync());
    EXPECT_EQ(scene()->GameTableStatus(), "playing") << "the same match";

    std::string result = PlayToTheEnd();
    ASSERT_FALSE(result.empty()) << "no winner" << Failure();
    const bool won = result.rfind(kWonPrefix, 0) == 0;
    EXPECT_EQ(ServerBalance(), before - 10 * 100 + (won ? 18 * 100 : 0)) << result;
    EXPECT_EQ(RowsOf("LDGJ"), 1u) << "the stake taken once";
    // The match screen shows no balance: the lobby it goes back to shows the server's.
    screen.Tap("backButton");
    ASSERT_TRUE(Shows("Scenes/Home")) << Failure();
    ASSERT_TRUE(RunUntil([&] {
        return widgets::HundredthsOf(screen.TextOf("balanceText")) == ServerBalance();
    })) << screen.TextOf("balanceText")
        << Failure();
}

// A grace of one second, so that the server has taken the seat over by the time the player is back:
// the player's roll is refused, the screen says why and stays to watch the match.
class ViduVoAfterTheGraceEndToEnd : public ViduVoEndToEnd {
  protected:
    ViduVoAfterTheGraceEndToEnd() : ViduVoEndToEnd({"--viduvo-grace", "1"}) {}
};

TEST_F(ViduVoAfterTheGraceEndToEnd, ARollOnASeatTheServerPlaysIsToldAndTheMatchWatched) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const int64_t before = ServerBalance();
    ASSERT_NO_FATAL_FAILURE(JoinAMatch());
    ASSERT_NO_FATAL_FAILURE(CutAndResync());

    // The seat's next turn to roll, which the server plays after its thinking time.
    ASSERT_TRUE(RunForServerSeconds([&] { return Usable("redSeat/rightRollBgButton"); }, 60)) << Failure();
    screen.Tap("redSeat/rightRollBgButton");
    ASSERT_TRUE(Toasted("The server played your seat while you were away")) << Failure();
    ASSERT_TRUE(RunForServerSeconds([&] { return screen.IsActive("redSeat/rightRollImage"); }, 30))
        << "the server's roll for the seat" << Failure();
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ViduVoGame");
    EXPECT_FALSE(BannerShown());
    EXPECT_EQ(ServerBalance(), before - 10 * 100);
    EXPECT_EQ(RowsOf("LDGJ"), 1u) << "the stake taken once";
}

}  // namespace

// A table that loses its connection: the banner, the controls that would send into the dead
// socket, the frozen round clock, the waits between attempts, the way back to the lobby, a
// refused session, the app sent to the background, and the round rebuilt from the server.
#include <atomic>
#include <functional>

#include "TableTest.h"

namespace tabletest {
namespace {

constexpr char kReconnecting[] = "Connection lost, reconnecting…";

class TableReconnectTest : public ZoRozTest {
  protected:
    // In the betting window with the table info of round p1.
    void OpenInWindow() {
        OpenAt(6);
        PushTableInfo("p1");
    }
    bool BannerShown() const {
        return screen.Find("reconnectingBanner") && screen.IsActive("reconnectingBanner");
    }
    bool Interactable(const std::string& name) const {
        auto info = screen.driver.Get(name);
        return info && info->interactable.value_or(false);
    }
    size_t SocketsMade() const { return sockets.Made().size(); }
    // The server's side of the attempt made last: it opens (the table info follows).
    void AcceptAttempt() {
        socket = live.Open(protocol::GameId::ZoRoz);
        ASSERT_TRUE(socket);
        screen.Frame();
    }
};

TEST_F(TableReconnectTest, ALostConnectionShowsTheBannerAndSendsNothingWhileTheClockStands) {
    OpenInWindow();
    auto dead = socket;
    std::string countdown = screen.TextOf("countdownText");
    live.Close("1006 lost");

    ASSERT_TRUE(BannerShown());
    EXPECT_EQ(screen.TextOf("reconnectingBanner/reconnectingText"), kReconnecting);
    EXPECT_FALSE(screen.IsActive("backToLobbyButton"));
    for (const char* control : {"andarAreaButton", "baharAreaButton", "tieAreaButton"})
        EXPECT_FALSE(Interactable(control)) << control;
    for (auto* chip : ChipsIn("chipContainer")) EXPECT_FALSE(chip->button->interactable);

    size_t sent = dead->Sent().size();
    scene()->andar.button->onClick.Invoke();
    screen.Frame();
    EXPECT_EQ(dead->Sent().size(), sent) << "a bet went into the dead socket";
    EXPECT_TRUE(ChipsIn("andarChipContainer").empty());

    screen.Advance(0.4);  // before the first attempt, a second has gone by
    EXPECT_EQ(screen.TextOf("countdownText"), countdown);
}

TEST_F(TableReconnectTest, AttemptsWaitAboutHalfASecondThenOneTwoFiveAndTenSecondsAgain) {
    OpenInWindow();
    live.Close("1006 lost");
    // Each wait may be up to a tenth shorter or longer.
    for (double step : {0.5, 1.0, 2.0, 5.0, 10.0, 10.0, 10.0}) {
        SCOPED_TRACE(step);
        size_t made = SocketsMade();
        screen.Advance(step * 0.9 - 0.02);
        EXPECT_EQ(SocketsMade(), made) << "too early";
        screen.Advance(step * 0.2 + 0.04);
        ASSERT_EQ(SocketsMade(), made + 1) << "not yet";
        auto attempt = sockets.Last();
        EXPECT_TRUE(attempt->ConnectCalled());
        EXPECT_NE(attempt->Url().find("token=tok"), std::string::npos) << "the stored token";
        attempt->ServerClose("503");  // refused: the cut goes on
        screen.Frame();
        EXPECT_TRUE(BannerShown());
    }
}

TEST_F(TableReconnectTest, AfterAMinuteWithoutAConnectionTheBannerOffersTheLobby) {
    OpenInWindow();
    live.Close("1006 lost");
    for (int second = 0; second < 59; ++second) {
        screen.Advance(1);
        auto last = sockets.Last();
        if (last->ConnectCalled() && last->CloseReason().empty()) last->ServerClose("503");
    }
    EXPECT_FALSE(screen.IsActive("backToLobbyButton"));
    screen.Advance(1.1);
    ASSERT_TRUE(screen.IsActive("backToLobbyButton"));
    EXPECT_EQ(screen.TextOf("backToLobbyButton"), "Back to the lobby");
    screen.Tap("backToLobbyButton");
    screen.Frame();
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

TEST_F(TableReconnectTest, TheBannerIsTranslated) {
    Net::SetLanguage("Portuguese");
    OpenInWindow();
    live.Close("1006 lost");
    EXPECT_EQ(screen.TextOf("reconnectingBanner/reconnectingText"), "Conexão perdida, reconectando…");
    EXPECT_EQ(screen.TextOf("backToLobbyButton"), "Voltar ao lobby");
}

// The server lists the player's stakes of the open round in the table info it sends on connect;
// they replace whatever the screen showed, answered or not.
TEST_F(TableReconnectTest, TheRoundIsRebuiltFromTheTableInfoSentOnConnect) {
    struct Case {
        const char* what;
        const char* period;
        MessageDict mine;
        int64_t andarTotal;  // shown, 0: hidden
        size_t andarChips;
        const char* balance;  // the header after the balance is read again (1000 on the server)
    };
    const Case cases[] = {
        {"the unanswered bet was taken", "p1", {{"a", 20}}, 20, 2, "980"},
        {"the unanswered bet never arrived", "p1", {{"a", 10}}, 10, 1, "990"},
        {"nothing was taken", "p1", MessageDict::object(), 0, 0, "1000"},
        {"the round moved on", "p2", MessageDict::object(), 0, 0, "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenInWindow();
        screen.Tap("andarAreaButton");  // 10, accepted
        Push(WsServerMessageCmd::ZoRozBetResult, {{"period", "p1"},
                                                  {"betResult", "A"},
                                                  {"oddNo", SentOf(WsClientMessageCmd::ZoRozBet)[0]["oddNo"]},
                                                  {"betPrice", 10},
                                                  {"status", true}});
        screen.Tap("andarAreaButton");  // 10, its answer lost with the connection
        live.Close("1006 lost");
        screen.Advance(0.6);
        size_t reads = CountOf("/user/get_balance");
        AcceptAttempt();
        EXPECT_FALSE(BannerShown());
        EXPECT_TRUE(Interactable("andarAreaButton"));
        Push(WsServerMessageCmd::ZoRozTableInfo, {{"period", c.period},
                                                  {"banker", {{"nickName", "House"}, {"balance", "50000"}}},
                                                  {"canBet", {{"t", 1000}, {"a", 8000}, {"b", 7000}}},
                                                  {"desk", MessageDict::object()},
                                                  {"mine", c.mine}});
        EXPECT_EQ(scene()->CurrentPeriod(), c.period);
        EXPECT_EQ(screen.IsActive("userAndarBetTotalFrame"), c.andarTotal > 0);
        if (c.andarTotal > 0) {
            EXPECT_EQ(screen.TextOf("userAndarBetTotalText"), Net::Currency + std::to_string(c.andarTotal));
        }
        screen.Advance(1);  // the chips land
        EXPECT_EQ(ChipsIn("andarChipContainer").size(), c.andarChips);
        ASSERT_EQ(CountOf("/user/get_balance"), reads + 1) << "the balance is read again";
        Reply("/user/get_balance", {{"code", 200}, {"balance", "1000"}});
        EXPECT_EQ(screen.TextOf("balanceText"), c.balance);
        EXPECT_TRUE(SentOf(WsClientMessageCmd::ZoRozBet).empty()) << "nothing is resent";
    }
}

// The game's socket closes a session it refuses right after the upgrade, without a word: the
// balance read as the socket opens hears the 401.
TEST_F(TableReconnectTest, ASessionRefusedOnReconnectGoesToTheLoginScreen) {
    OpenInWindow();
    live.Close("1006 lost");
    screen.Advance(0.6);
    AcceptAttempt();
    live.Close("1008 Invalid token, please log in again");
    Reply("/user/get_balance", {{"code", 401}, {"msg", "Unauthorized"}}, 401);
    screen.Frame();
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Login");
}

// Out of sight for a minute, the socket is closed and the screen stands in the reconnecting state
// without trying: a round it no longer hears is never shown as live, even to a glance at a
// half-hidden window. Back in sight it reconnects as after a lost connection.
TEST_F(TableReconnectTest, AMinuteOutOfSightClosesTheSocketIntoTheReconnectingStateAndTheReturnReconnects) {
    struct Case {
        double away;
        bool closed;
    };
    for (Case c : {Case{30, false}, Case{61, true}}) {
        SCOPED_TRACE(c.away);
        OpenInWindow();
        auto first = socket;
        screen.engine.PostApplicationVisible(false);
        screen.Advance(c.away);
        EXPECT_EQ(first->CloseCalled(), c.closed);
        EXPECT_EQ(BannerShown(), c.closed);
        for (auto* chip : ChipsIn("chipContainer")) EXPECT_EQ(chip->button->interactable, !c.closed);
        size_t made = SocketsMade();
        std::string countdown = screen.TextOf("countdownText");
        screen.Advance(20);  // still out of sight
        EXPECT_EQ(SocketsMade(), made) << "no attempt while nobody looks";
        if (c.closed) {
            EXPECT_EQ(screen.TextOf("countdownText"), countdown) << "the round clock stands";
        }

        screen.engine.PostApplicationVisible(true);
        screen.Frame();
        EXPECT_EQ(BannerShown(), c.closed);
        screen.Advance(0.6);
        EXPECT_EQ(SocketsMade(), made + (c.closed ? 1 : 0));
        if (!c.closed) continue;
        AcceptAttempt();
        EXPECT_FALSE(BannerShown());
        for (auto* chip : ChipsIn("chipContainer")) EXPECT_TRUE(chip->button->interactable);
    }
}

// A window beside the one that has the focus is still on screen: it keeps its socket and its
// round, however long the player looks elsewhere.
TEST_F(TableReconnectTest, AWindowThatOnlyLostTheFocusKeepsItsSocketAndItsLiveRound) {
    OpenInWindow();  // second 6: "13" to bet
    std::string countdown = screen.TextOf("countdownText");
    screen.engine.PostApplicationFocus(false);
    screen.Advance(95);  // second 11 of a later round
    EXPECT_FALSE(socket->CloseCalled());
    EXPECT_FALSE(BannerShown());
    EXPECT_FALSE(scene()->Reconnecting());
    EXPECT_NE(screen.TextOf("countdownText"), countdown) << "the round clock runs on";
    screen.engine.PostApplicationFocus(true);
    screen.Advance(1);
    EXPECT_EQ(SocketsMade(), 1u);
    EXPECT_FALSE(BannerShown());
}

// A loop with nothing to draw sleeps until its next deadline, a second away on a table: the
// socket's close and open must wake it, or the first attempt comes up to a second late.
TEST_F(TableReconnectTest, TheSocketsCloseAndOpenWakeTheSleepingLoop) {
    OpenInWindow();
    std::atomic<int> wakes{0};
    screen.engine.dispatcher().SetWake([&wakes] { ++wakes; });
    struct Step {
        const char* what;
        std::function<void()> event;
    };
    const Step steps[] = {
        {"the close", [&] { socket->ServerClose("1006 lost"); }},
        {"the open of the attempt", [&] { sockets.Last()->Open(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        wakes = 0;
        step.event();
        EXPECT_GE(wakes.load(), 1);
        screen.Advance(0.6);  // the attempt, for the next step
    }
    EXPECT_FALSE(BannerShown());
    screen.engine.dispatcher().SetWake(nullptr);
}

}  // namespace
}  // namespace tabletest

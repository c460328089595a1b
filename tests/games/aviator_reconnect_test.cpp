// Aviator after a lost connection: nothing goes into the dead socket, and the group info sent on
// connect says which bet the player holds.
#include "AviatorTest.h"

namespace aviatortest {
namespace {

class AviatorReconnectTest : public AviatorTest {
  protected:
    // Leaves socket pointing at the new connection, so later pushes and checks use that one. The
    // 0.6 s gives the client time to reconnect. A failed ASSERT here returns from this helper
    // only, not from the calling test.
    void LoseAndReconnect() {
        live.Close("1006 lost");
        screen.Advance(0.6);
        socket = live.Open(protocol::GameId::Aviator);
        ASSERT_TRUE(socket);
        screen.Frame();
    }
    // Find comes first, so a scene that has no banner object counts as not showing one.
    bool BannerShown() const {
        return screen.Find("reconnectingBanner") && screen.IsActive("reconnectingBanner");
    }
};

TEST_F(AviatorReconnectTest, NeitherABetNorACashOutGoesIntoTheDeadSocket) {
    Open();
    BettingWith(6);
    live.Close("1006 lost");
    EXPECT_TRUE(BannerShown());
    EXPECT_FALSE(Interactable("startBetButton"));
    int countdown = scene()->BetCountdown();
    // Stays below the 0.6 s that LoseAndReconnect allows, so the connection is still down when the
    // countdown is compared.
    screen.Advance(0.45);
    EXPECT_EQ(scene()->BetCountdown(), countdown) << "the countdown stands";
    EXPECT_FALSE(Interactable("startBetButton"));
    // Calls the handler directly, past the disabled button: the handler itself must refuse to send
    // while the socket is down. The cash-out half below does the same.
    scene()->StartBetButtonClick();
    EXPECT_TRUE(SentOf(WsClientMessageCmd::AviatorBet).empty());

    Open();
    AcceptedBetThenTakeOff();
    ASSERT_TRUE(Interactable("getCashNowButton"));
    live.Close("1006 lost");
    EXPECT_FALSE(Interactable("getCashNowButton"));
    scene()->GetCashNowButtonClick();
    EXPECT_TRUE(SentOf(WsClientMessageCmd::AviatorCashOut).empty());
}

TEST_F(AviatorReconnectTest, TheGroupInfoSentOnConnectSettlesTheBetThePlayerHolds) {
    struct Case {
        const char* what;
        bool acceptedBeforeTheDrop;
        // When null, the group info is pushed without a myBet key, which is how the server says
        // that the player holds no bet.
        MessageDict myBet;  // null: none
        bool hasBet;
        bool cashOutShown;
        const char* balance;  // with 1000 on the server
    };
    // The balance shown is the server's 1000 less a stake still in flight: 1000 - 50 = 950. With
    // no bet, or one already cashed out, it stays 1000. The stake comes once as the string "50",
    // which must read like the number.
    const Case cases[] = {
        {"an accepted bet in flight",
         true,
         {{"betAmount", 50}, {"oddNo", "s1"}, {"cashOut", 0}, {"coefficient", 0}, {"cashAmount", 0}},
         true,
         true,
         "950"},
        {"a bet whose answer was lost",
         false,
         {{"betAmount", "50"}, {"oddNo", "s1"}, {"cashOut", 0}, {"coefficient", 0}, {"cashAmount", 0}},
         true,
         true,
         "950"},
        {"a bet that never arrived", false, nullptr, false, true, "1000"},
        {"a cash-out whose answer was lost",
         true,
         {{"betAmount", 50}, {"oddNo", "s1"}, {"cashOut", 1}, {"coefficient", 2}, {"cashAmount", 100}},
         true,
         false,
         "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        BettingWith(6);
        screen.Type("betAmountInput", "50");
        screen.Tap("startBetButton");
        // Without this push the bet has been tapped but not confirmed when the line drops, so only
        // the group info can settle it.
        if (c.acceptedBeforeTheDrop) Push(WsServerMessageCmd::AviatorBetResult, {{"status", true}});
        // Counted before the drop, so that exactly one further read can be put down to the
        // reconnect.
        size_t reads = CountOf("/user/get_balance");
        LoseAndReconnect();
        EXPECT_FALSE(BannerShown());
        // Status 31 is already past the take-off at 30, so the scene joins mid-flight and must not
        // play the take-off.
        MessageDict info = {{"period", kPeriod}, {"status", 31}};
        if (!c.myBet.is_null()) info["myBet"] = c.myBet;
        Push(WsServerMessageCmd::AviatorGroupInfo, info);
        EXPECT_EQ(scene()->HasBet(), c.hasBet);
        EXPECT_FALSE(screen.IsActive("planeTakeOffAnimator")) << "the take-off was missed";
        EXPECT_EQ(screen.IsActive("getCashNowButton"), c.cashOutShown);
        // The button takes taps only with a bet that is held and not yet cashed out; without a bet
        // it is visible but disabled.
        EXPECT_EQ(Interactable("getCashNowButton"), c.hasBet && c.cashOutShown);
        ASSERT_EQ(CountOf("/user/get_balance"), reads + 1) << "the balance is read again";
        ASSERT_TRUE(
            http->Answer("/user/get_balance", 200, MessageDict{{"code", 200}, {"balance", "1000"}}.dump()));
        screen.Frame();
        EXPECT_EQ(screen.TextOf("balanceText"), c.balance);
        // Later group infos of the round carry no bet and change nothing of it.
        GroupInfo(32);
        EXPECT_EQ(scene()->HasBet(), c.hasBet);
        EXPECT_EQ(SentOf(WsClientMessageCmd::AviatorBet).size(), 0u) << "nothing is resent";
    }
}

}  // namespace
}  // namespace aviatortest

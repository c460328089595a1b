// Each live table and Aviator against the development server's binary, through the operator's cut
// on a server clock the test sets: the player's stake survives three seconds without a connection,
// the screen shows the banner and then the round as the server has it, and when the round settles
// the stake has been counted once and the balance shown is the server's.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "LiveGameTest.h"
#include "OperatorSession.h"
#include "core/LiveScreen.h"
#include "core/NetConfig.h"
#include "core/SettingsKeys.h"
#include "games/aviator/AviatorScene.h"
#include "games/tables/RoundClock.h"
#include "games/tables/TableScreen.h"
#include "widgets/PlayerHeader.h"

namespace {

constexpr const char* kCutCode = "357913";
constexpr const char* kCutOperatorKey = "reconnect-operator-key";
// Round second 1 of a table round (rounds start at Unix seconds divisible by 30).
constexpr int64_t kCutClockStart = 1'800'000'001;

class ReconnectEndToEnd : public e2e::LiveGameTest {
  protected:
    // --qa lets the operator choose how the round the player is in ends, so that it ends soon and
    // with a known amount.
    ReconnectEndToEnd()
        : LiveGameTest(e2e::LiveGameBehaviours(), kCutCode,
                       {"--seed", "7", "--qa", "--operator-key", kCutOperatorKey, "--clock",
                        std::to_string(kCutClockStart)}) {
        Net::SetLanguage("English");
        FollowServerClock(kCutClockStart);
        UseGameSockets();
    }

    bool BannerShown() { return screen.Find("reconnectingBanner") != nullptr; }
    // The balance shown in the header, in minor units.
    int64_t ShownBalance() { return widgets::HundredthsOf(screen.TextOf("balanceText")).value_or(-1); }
    // Cuts the game's sockets for three seconds and waits for the banner and then for the screen
    // rebuilt from what the server sent on the new connection.
    void CutAndResync(const std::string& game, core::LiveScreen& live) {
        ASSERT_NO_FATAL_FAILURE(operatorSession.CutSockets(game, 3));
        ASSERT_TRUE(RunUntil([&] { return BannerShown(); })) << "no banner" << Failure();
        // The cut ends three seconds of the server's clock on; the screen's tries come 0.5, 1, 2
        // and 5 seconds apart and then every 10.
        ASSERT_TRUE(RunForServerSeconds([&] { return !BannerShown() && !live.AwaitingResync(); }, 40))
            << "not resynced" << Failure();
    }

    e2e::OperatorSession operatorSession{server.RestPort(), kCutOperatorKey};
};

struct CutTable {
    const char* key;  // the catalogue key the cut names
    const char* button;
    const char* scene;
    const char* bet;  // one tap: the first chip, 10
    const char* total;
    // Round seconds early enough in the betting window that the bet lands in it and the screen is
    // back, after the back-off's third try, while the window is still open.
    int firstSecond, lastSecond;
    const char* win;  // the operator's outcome that makes the bet win
    const char* winType;
    int64_t won;  // minor units
};

void PrintTo(const CutTable& table, std::ostream* out) {
    *out << table.key;
}

class TableCutEndToEnd : public ReconnectEndToEnd, public ::testing::WithParamInterface<CutTable> {};

TEST_P(TableCutEndToEnd, AfterACutTheTableResyncsItsRoundAndCountsTheStakeOnce) {
    const CutTable& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const int64_t before = ServerBalance();
    ASSERT_TRUE(OpenFromHome(c.button, c.scene)) << Failure();
    auto table = [&] { return dynamic_cast<tables::TableScreen*>(core::LiveScreen::LiveInstance(c.key)); };
    auto roundSecond = [&] { return tables::RoundClock::RoundSecond(screen.clock.UnixMillis() / 1000); };
    // This round's seconds, or the next round's when the player sat down too late for them.
    ASSERT_TRUE(RunUntilServer(
        [&] {
            return table() && table()->CurrentPeriod() && table()->GameState() == tables::kBettingOpen &&
                   roundSecond() >= c.firstSecond && roundSecond() <= c.lastSecond;
        },
        AtRoundSecond(1, c.lastSecond + 1)))
        << "no betting window" << Failure();
    const std::string period = *table()->CurrentPeriod();
    screen.Tap(c.bet);
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf(c.total) == Net::Currency + "10"; }, 15)) << Failure();
    // Queued now, the outcome is this round's: it is dealt when betting closes.
    devserver::test::Reply queued =
        operatorSession.Post("/dev/qa/next", std::string("game=") + c.key + "&" + c.win);
    ASSERT_EQ(queued.Code(), 0) << queued.body;

    ASSERT_NO_FATAL_FAILURE(CutAndResync(c.key, *table()));
    EXPECT_EQ(table()->CurrentPeriod(), period);
    EXPECT_EQ(screen.TextOf(c.total), Net::Currency + "10") << "the stake the server holds";
    EXPECT_EQ(table()->GameState(), tables::kBettingOpen) << "the round's phase, not a frozen one";
    // The balance read again after the table info: the server's, less the open stake.
    ASSERT_TRUE(RunUntil([&] { return ShownBalance() == ServerBalance() - 10 * 100; })) << Failure();

    // The round settles before it ends; the next round's end is the bound.
    ASSERT_TRUE(
        RunUntilServer([&] { return e2e::MinorOf(StoredBalance()) == before + c.won; }, AtRoundSecond(2, 0)))
        << StoredBalance() << Failure();
    EXPECT_EQ(ServerBalance(), before + c.won) << "the stake counted once";
    EXPECT_EQ(LatestTransaction(), (std::pair<std::string, int64_t>(c.winType, c.won)));
    ASSERT_TRUE(RunUntil([&] { return ShownBalance() == ServerBalance(); })) << Failure();
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableCutEndToEnd,
    ::testing::Values(
        // Bets open from round second 4 to 18 on the seated tables, 2 to 13 on Dodivu Zez; the
        // screen is back about 3.5 s after the cut, or 5 s later when that try is early.
        CutTable{"zoroz", "zoRozButton", "Scenes/ZORoz", "andarAreaButton", "userAndarBetTotalText", 5, 8,
                 "result=A", "ABFW", 10 * 100},
        CutTable{"zaruzudo", "zaruzUdoButton", "Scenes/ZaruzUdo", "andarAreaButton", "userAndarBetTotalText",
                 5, 8, "winner=B&lucky=no", "LHW", 10 * 100},
        CutTable{"dodivuzez", "dodivuZezButton", "Scenes/DodivuZez", "hondaBetButton", "hondaBetTotalText", 3,
                 3, "brand=honda", "LCW", 4 * 10 * 100}),
    [](const ::testing::TestParamInfo<CutTable>& info) { return std::string(info.param.key); });

TEST_F(ReconnectEndToEnd, AnAviatorCutWhileTheBetWaitsComesBackToTheSameRoundAndTakesTheStakeOnce) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    screen.settings.SetInt(Keys::AppAviatorFeature, 1);
    const int64_t before = ServerBalance();
    ASSERT_TRUE(OpenFromHome("aviatorButton", "Scenes/Aviator")) << Failure();
    aviator::AviatorScene* scene = nullptr;
    // Early in the window, so that the connection is back before the take-off.
    ASSERT_NO_FATAL_FAILURE(BetOnAviator("20", 9, scene));
    const std::string period = scene->CurrentPeriod();
    // The flight ends at the take-off, taking the stake.
    devserver::test::Reply queued = operatorSession.Post("/dev/qa/next", "game=aviator&crash=1.00");
    ASSERT_EQ(queued.Code(), 0) << queued.body;

    ASSERT_NO_FATAL_FAILURE(CutAndResync("aviator", *scene));
    EXPECT_EQ(scene->CurrentPeriod(), period);
    EXPECT_TRUE(scene->HasBet()) << "the bet the server holds" << Failure();
    ASSERT_TRUE(RunUntil([&] { return ShownBalance() == ServerBalance() - 20 * 100; })) << Failure();

    // The take-off, which loses it, comes when the window closes.
    ASSERT_TRUE(RunForServerSeconds([&] { return e2e::MinorOf(StoredBalance()) == before - 20 * 100; }, 45))
        << StoredBalance() << Failure();
    EXPECT_EQ(ServerBalance(), before - 20 * 100) << "the stake taken once";
    EXPECT_EQ(LatestTransaction(), (std::pair<std::string, int64_t>("AVIL", 20 * 100)));
    ASSERT_TRUE(RunUntil([&] { return ShownBalance() == ServerBalance(); })) << Failure();
}

}  // namespace

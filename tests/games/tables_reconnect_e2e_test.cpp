// Each live table against the development server through the operator's cut: the player's bet
// survives three seconds without a connection, the round comes back as the server has it, and
// the stake is counted once when the round settles.
#include "TableEndToEnd.h"
#include "core/LiveScreen.h"
#include "widgets/PlayerHeader.h"

namespace tabletest {
namespace {

TEST_F(TableEndToEnd, AfterACutEachTableResyncsItsRoundAndCountsTheStakeOnce) {
    using devserver::zaruzudo::Card;
    struct Case {
        const char* key;  // the catalogue key the cut names
        const char* button;
        const char* scene;
        const char* bet;    // one tap: the first chip, 10
        const char* total;  // the player's total on that area
        int betSecond;
        std::function<void()> win;  // the next draw goes the bet's way
        devserver::Minor won;
    };
    const Case cases[] = {
        {"zoroz", "zoRozButton", "Scenes/ZORoz", "andarAreaButton", "userAndarBetTotalText", 6,
         [&] { zoRoz->QueueCards(13, 2); }, 10 * 100},
        {"zaruzudo", "zaruzUdoButton", "Scenes/ZaruzUdo", "andarAreaButton", "userAndarBetTotalText", 6,
         [&] {
             zaruzUdo->QueueHands({Card{1, 1}, Card{2, 1}, Card{3, 5}},
                                  {Card{4, 13}, Card{1, 9}, Card{2, 4}});
         },
         10 * 100},
        {"dodivuzez", "dodivuZezButton", "Scenes/DodivuZez", "hondaBetButton", "hondaBetTotalText", 4,
         [&] { dodivuZez->QueueBrand(devserver::dodivuzez::BrandIndex("honda")); }, 4 * 10 * 100},
    };
    LogIn();
    // The server's announcement comes up over the lobby of a new device, once; a player closes it.
    screen.Load("Scenes/Home");
    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("noticeDialogPanel"); }));
    screen.Tap("noticeDialogSubmitButton");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        devserver::Minor before = ServerBalance();
        screen.Load("Scenes/Home");
        uint64_t loaded = screen.engine.FrameCount();
        ASSERT_TRUE(RunUntil([&] {
            return screen.engine.FrameCount() > loaded + 2 && screen.IsActive(c.button);
        })) << Failure();
        screen.Tap(c.button);
        ASSERT_TRUE(RunUntil([&] { return screen.engine.SceneName() == c.scene; }));
        ASSERT_TRUE(RunUntil([&] { return RoundSecond() == c.betSecond; }, 40));
        auto* table = dynamic_cast<tables::TableScreen*>(core::LiveScreen::LiveInstance(c.key));
        ASSERT_TRUE(table && table->CurrentPeriod()) << "the table info came";
        std::string period = *table->CurrentPeriod();
        screen.Tap(c.bet);
        ASSERT_TRUE(RunUntil([&] { return screen.TextOf(c.total) == Net::Currency + "10"; })) << Failure();

        ASSERT_NO_FATAL_FAILURE(CutSockets(c.key, 3));
        ASSERT_TRUE(RunUntil([&] { return BannerShown(); })) << Failure();
        ASSERT_TRUE(RunUntil([&] { return !BannerShown() && !table->AwaitingResync(); })) << Failure();
        // The balance read again after the table info: the server's, less the open stake.
        ASSERT_TRUE(RunUntil([&] {
            return widgets::HundredthsOf(screen.TextOf("balanceText")) == ServerBalance() - 10 * 100;
        })) << Failure();
        EXPECT_EQ(table->CurrentPeriod(), period);
        EXPECT_EQ(screen.TextOf(c.total), Net::Currency + "10");
        EXPECT_EQ(table->GameState(), tables::kBettingOpen);

        c.win();
        std::string stored = screen.settings.GetString(Keys::UserBalance);
        ASSERT_TRUE(RunUntil([&] { return screen.settings.GetString(Keys::UserBalance) != stored; }, 30))
            << Failure();
        EXPECT_EQ(ServerBalance(), before + c.won) << "the stake counted once";
        ASSERT_TRUE(RunUntil([&] {
            return widgets::HundredthsOf(screen.TextOf("balanceText")) == ServerBalance();
        })) << Failure();
    }
}

}  // namespace
}  // namespace tabletest

// A player enters the Zaruz Udo and the Dodivu Zez tables from the lobby, bets in each table's
// window and ends the round with the balance the server keeps.
#include "TableEndToEnd.h"

namespace tabletest {
namespace {

TEST_F(TableEndToEnd, ZaruzUdoRoundEndsWithTheServersBalance) {
    LogIn();
    devserver::Minor before = ServerBalance();
    screen.Load("Scenes/Home");
    // The server's announcement comes up over the lobby of a new device; a player closes it first.
    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("noticeDialogPanel"); }));
    screen.Tap("noticeDialogSubmitButton");
    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("zaruzUdoButton"); })) << Failure();
    screen.Tap("zaruzUdoButton");
    ASSERT_TRUE(RunUntil([&] { return screen.engine.SceneName() == "Scenes/ZaruzUdo"; }));
    ASSERT_TRUE(RunUntil([&] { return RoundSecond() == 6; }));
    auto* scene = tables::ZaruzUdoScene::Instance();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->CurrentPeriod()) << "the table info came";
    screen.Tap("andarAreaButton");  // Black, 10
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf("userAndarBetTotalText") == Net::Currency + "10"; }))
        << Failure();

    using devserver::zaruzudo::Card;
    zaruzUdo->QueueHands({Card{1, 1}, Card{2, 1}, Card{3, 5}}, {Card{4, 13}, Card{1, 9}, Card{2, 4}});
    std::string stored = screen.settings.GetString(Keys::UserBalance);
    ASSERT_TRUE(RunUntil([&] { return screen.settings.GetString(Keys::UserBalance) != stored; }, 30))
        << Failure();
    devserver::Minor after = ServerBalance();
    EXPECT_EQ(after, before + 10 * 100) << "Black won with a pair of aces";
    EXPECT_EQ(std::llround(std::stod(screen.settings.GetString(Keys::UserBalance)) * 100), after);
    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("aWinAreaLight") || scene->GameState() == 3; }));
    ASSERT_TRUE(RunUntil(
        [&] { return screen.TextOf("balanceText") == screen.settings.GetString(Keys::UserBalance); }));
}

TEST_F(TableEndToEnd, DodivuZezRoundEndsWithTheServersBalance) {
    LogIn();
    devserver::Minor before = ServerBalance();
    screen.Load("Scenes/Home");
    // The server's announcement comes up over the lobby of a new device; a player closes it first.
    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("noticeDialogPanel"); }));
    screen.Tap("noticeDialogSubmitButton");
    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("dodivuZezButton"); })) << Failure();
    screen.Tap("dodivuZezButton");
    ASSERT_TRUE(RunUntil([&] { return screen.engine.SceneName() == "Scenes/DodivuZez"; }));
    ASSERT_TRUE(RunUntil([&] { return RoundSecond() == 4; }, 40));
    auto* scene = tables::DodivuZezScene::Instance();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->CurrentPeriod()) << "the table info came";
    screen.Tap("hondaBetButton");  // 10
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf("hondaBetTotalText") == Net::Currency + "10"; }))
        << Failure();

    dodivuZez->QueueBrand(devserver::dodivuzez::BrandIndex("honda"));
    std::string stored = screen.settings.GetString(Keys::UserBalance);
    ASSERT_TRUE(RunUntil([&] { return screen.settings.GetString(Keys::UserBalance) != stored; }, 30))
        << Failure();
    devserver::Minor after = ServerBalance();
    EXPECT_EQ(after, before + 4 * 10 * 100) << "honda pays five times the stake back";
    EXPECT_EQ(std::llround(std::stod(screen.settings.GetString(Keys::UserBalance)) * 100), after);
    ASSERT_TRUE(RunUntil([&] { return scene->GameState() == 3; }));
    ASSERT_TRUE(RunUntil(
        [&] { return screen.TextOf("balanceText") == screen.settings.GetString(Keys::UserBalance); }));
}

// A loaded machine runs each frame late: the second a round must reach is still given its seconds
// of the device clock, which the tables run on, and not the fewer frames the wall's would allow.
TEST_F(TableEndToEnd, ARoundSecondComesOnTheDeviceClockHoweverSlowTheFrames) {
    const int64_t target = screen.clock.UnixMillis() / 1000 + 1;
    ASSERT_TRUE(RunUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            return screen.clock.UnixMillis() / 1000 == target;
        },
        1.5))
        << "gave up on the wall's clock";
    EXPECT_EQ(millis.load() / 1000, target) << "the server's clock kept on the device clock";
}

}  // namespace
}  // namespace tabletest

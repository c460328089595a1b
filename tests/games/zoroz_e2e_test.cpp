// A player enters the ZO Roz table from the lobby, bets in the betting window and sees the
// accepted total, the settlement and the balance the server keeps.
#include "TableEndToEnd.h"

namespace tabletest {
namespace {

TEST_F(TableEndToEnd, ZoRozEnterFromTheLobbyBetAndSeeTheSettlementTheServerKeeps) {
    LogIn();
    devserver::Minor before = ServerBalance();
    screen.Load("Scenes/Home");
    // The server's announcement comes up over the lobby of a new device; a player closes it first.
    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("noticeDialogPanel"); }));
    screen.Tap("noticeDialogSubmitButton");
    screen.Tap("zoRozButton");
    ASSERT_TRUE(RunUntil([&] { return screen.engine.SceneName() == "Scenes/ZORoz"; }));
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf("roundText").rfind("Round: <color", 0) == 0; }))
        << Failure();

    ASSERT_TRUE(RunUntil([&] { return RoundSecond() == 6; }));
    auto* scene = tables::ZoRozScene::Instance();
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->GameState(), tables::kBettingOpen);
    screen.Tap("andarAreaButton");  // the first chip: 10
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf("userAndarBetTotalText") == Net::Currency + "10"; }))
        << Failure();
    EXPECT_TRUE(screen.IsActive("userAndarBetTotalFrame"));

    zoRoz->QueueCards(13, 2);  // Andar wins
    std::string stored = screen.settings.GetString(Keys::UserBalance);
    ASSERT_TRUE(RunUntil([&] { return screen.settings.GetString(Keys::UserBalance) != stored; }, 30))
        << Failure();
    EXPECT_FALSE(screen.IsActive("userAndarBetTotalFrame"));
    devserver::Minor after = ServerBalance();
    EXPECT_EQ(after, before + 10 * 100);
    EXPECT_EQ(std::llround(std::stod(screen.settings.GetString(Keys::UserBalance)) * 100), after);
    // The header shows it a moment later.
    ASSERT_TRUE(RunUntil(
        [&] { return screen.TextOf("balanceText") == screen.settings.GetString(Keys::UserBalance); }));
}

}  // namespace
}  // namespace tabletest

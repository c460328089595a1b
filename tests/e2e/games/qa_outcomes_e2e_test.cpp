// Chosen outcomes against the development server's binary run with --qa, on a server clock the
// test sets: the operator logs in with the key as a browser would and queues the next outcome, and
// the client shows the round that plays it. A ZO Roz tie settles as a tie on the table screen; an
// Aviator crash at 1.00x takes a bet at the take-off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DevServerTest.h"
#include "OperatorSession.h"
#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/SettingsKeys.h"
#include "games/aviator/AviatorBehaviours.h"
#include "games/aviator/AviatorScene.h"
#include "games/tables/RoundClock.h"
#include "games/tables/TableBehaviours.h"
#include "games/tables/ZoRozScene.h"
#include "wallet/WalletBehaviours.h"
#include "widgets/WidgetBehaviours.h"

namespace {

constexpr const char* kQaCode = "135790";
constexpr const char* kQaOperatorKey = "qa-bench-operator-key";
// Round second 1 of a table round (rounds start at Unix seconds divisible by 30).
constexpr int64_t kQaClockStart = 1'800'000'001;

ui::BehaviourRegistry QaRegistry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWidgetBehaviours(registry);
    RegisterWalletBehaviours(registry);
    RegisterTableBehaviours(registry);
    RegisterAviatorBehaviours(registry);
    return registry;
}

class QaBenchEndToEnd : public e2e::DevServerTest {
  protected:
    QaBenchEndToEnd()
        : DevServerTest(QaRegistry(), kQaCode,
                        {"--seed", "7", "--qa", "--operator-key", kQaOperatorKey, "--clock",
                         std::to_string(kQaClockStart)}) {
        Net::SetLanguage("English");
        FollowServerClock(kQaClockStart);
    }

    // The operator's forms as the README's curl commands send them.
    e2e::OperatorSession operatorSession{server.RestPort(), kQaOperatorKey};
};

TEST_F(QaBenchEndToEnd, AQueuedZoRozTieIsTheNextRoundsResultAndSettlesAsATie) {
    UseGameSockets();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const int64_t before = ServerBalance();
    ASSERT_TRUE(OpenFromHome("zoRozButton", "Scenes/ZORoz")) << Failure();
    auto roundSecond = [&] { return tables::RoundClock::RoundSecond(screen.clock.UnixMillis() / 1000); };
    ASSERT_TRUE(RunUntil(
        [&] {
            auto* scene = tables::ZoRozScene::Instance();
            return scene && scene->CurrentPeriod() && scene->GameState() == tables::kBettingOpen &&
                   roundSecond() >= 5 && roundSecond() <= 12;
        },
        75))
        << "no betting window" << Failure();
    screen.Tap("andarAreaButton");  // one chip of 10 on each: Andar comes back, the tie pays 8:1
    screen.Tap("tieAreaButton");
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf("userTieBetTotalText") == Net::Currency + "10"; }, 15))
        << Failure();

    devserver::test::Reply queued = operatorSession.Post("/dev/qa/next", "game=zoroz&result=T");
    ASSERT_EQ(queued.Code(), 0) << queued.body;
    EXPECT_EQ(queued.json["queued"]["result"], "T");

    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("tWinAreaLight"); }, 30))
        << "no tie shown" << Failure();
    EXPECT_FALSE(screen.IsActive("aWinAreaLight"));
    ASSERT_TRUE(RunUntil([&] { return e2e::MinorOf(StoredBalance()) == before + 80 * 100; }, 20))
        << StoredBalance() << Failure();
    EXPECT_EQ(ServerBalance(), before + 80 * 100);
    EXPECT_EQ(LatestTransaction(), (std::pair<std::string, int64_t>("ABFW", 80 * 100)));
}

TEST_F(QaBenchEndToEnd, AQueuedAviatorCrashAtOneTakesTheBetAtTheTakeOff) {
    UseGameSockets();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    screen.settings.SetInt(Keys::AppAviatorFeature, 1);
    const int64_t before = ServerBalance();
    ASSERT_TRUE(OpenFromHome("aviatorButton", "Scenes/Aviator")) << Failure();
    aviator::AviatorScene* scene = nullptr;
    screen.Type("betAmountInput", "20");
    ASSERT_TRUE(RunUntil(
        [&] {
            scene = aviator::AviatorScene::Instance();
            auto info = screen.driver.Get("startBetButton");
            return scene && info && info->active && info->interactable.value_or(false) &&
                   scene->BetCountdown() >= 6;
        },
        60))
        << "no betting window" << Failure();
    screen.Tap("startBetButton");
    ASSERT_TRUE(RunUntil([&] { return scene->HasBet(); }, 15)) << Failure();

    devserver::test::Reply queued = operatorSession.Post("/dev/qa/next", "game=aviator&crash=1.00");
    ASSERT_EQ(queued.Code(), 0) << queued.body;

    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("flewAwayText"); }, 30)) << Failure();
    EXPECT_FALSE(screen.IsActive("cashOutSuccessDialog"));
    ASSERT_TRUE(RunUntil([&] { return e2e::MinorOf(StoredBalance()) == before - 2000; }, 20))
        << StoredBalance() << Failure();
    EXPECT_EQ(LatestTransaction(), (std::pair<std::string, int64_t>("AVIL", 2000)));

    // The round's record says the crash point was chosen and offers nothing to verify.
    MessageDict records = Rest("GET", "/aviator/user_records?p=1&p_size=10");
    ASSERT_FALSE(records.value("queryset", MessageDict::array()).empty()) << records.dump();
    const std::string period = md::AsText(records["queryset"][0]["period"]);
    EXPECT_EQ(md::AsText(records["queryset"][0]["open_result"]), "1");
    MessageDict detail = Rest("GET", "/aviator/round_detail?period=" + period)["entity"];
    EXPECT_EQ(detail.value("chosen", 0), 1) << detail.dump();
    EXPECT_EQ(detail.value("hex", "?"), "");
    EXPECT_EQ(detail.value("server_seed", "?"), "");
}

}  // namespace

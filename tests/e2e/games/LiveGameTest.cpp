#include "LiveGameTest.h"

#include <gtest/gtest.h>

#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "games/aviator/AviatorBehaviours.h"
#include "games/tables/TableBehaviours.h"
#include "games/viduvo/ViduVoBehaviours.h"
#include "games/zaziz/ZazIzBehaviours.h"
#include "wallet/WalletBehaviours.h"
#include "widgets/WidgetBehaviours.h"

namespace e2e {

ui::BehaviourRegistry LiveGameBehaviours() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWidgetBehaviours(registry);
    RegisterWalletBehaviours(registry);
    RegisterTableBehaviours(registry);
    RegisterAviatorBehaviours(registry);
    RegisterZazIzBehaviours(registry);
    RegisterViduVoBehaviours(registry);
    return registry;
}

int64_t LiveGameTest::AtRoundSecond(int rounds, int second) {
    constexpr int64_t kRoundMillis = 30'000;
    const int64_t roundStart = ServerMillis() / kRoundMillis * kRoundMillis;
    return roundStart + rounds * kRoundMillis + second * 1000;
}

void LiveGameTest::BetOnAviator(const std::string& amount, int countdown, aviator::AviatorScene*& scene) {
    scene = nullptr;
    screen.Type("betAmountInput", amount);
    // Rounds follow one another from the server's start, each as long as its flight: the next
    // round's window comes within a minute and a half of the server's clock unless a flight goes
    // past 100x.
    ASSERT_TRUE(RunForServerSeconds(
        [&] {
            scene = aviator::AviatorScene::Instance();
            auto info = screen.driver.Get("startBetButton");
            return scene && info && info->active && info->interactable.value_or(false) &&
                   scene->BetCountdown() >= countdown;
        },
        90))
        << "no betting window" << Failure();
    screen.Tap("startBetButton");
    ASSERT_TRUE(RunUntil([&] { return scene->HasBet(); }, 15)) << Failure();
}

}  // namespace e2e

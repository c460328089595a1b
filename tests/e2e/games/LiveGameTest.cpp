/*
 * Builds the behaviour registry that the live-game fixtures pass to their base constructor, and
 * drives the Aviator screen through one bet by polling its state.
 */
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

// A failed ASSERT only returns from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE;
// `scene` may then be null or have no bet.
void LiveGameTest::BetOnAviator(const std::string& amount, int countdown, aviator::AviatorScene*& scene) {
    scene = nullptr;
    screen.Type("betAmountInput", amount);
    ASSERT_TRUE(RunUntil(
        [&] {
            // Fetched again on each poll, as it may still be null. With `countdown` 6, a window
            // with 5 left is passed over and polling goes on.
            scene = aviator::AviatorScene::Instance();
            auto info = screen.driver.Get("startBetButton");
            // A button that reports no interactable state counts as not ready.
            return scene && info && info->active && info->interactable.value_or(false) &&
                   scene->BetCountdown() >= countdown;
        },
        60))
        << "no betting window" << Failure();
    screen.Tap("startBetButton");
    ASSERT_TRUE(RunUntil([&] { return scene->HasBet(); }, 15)) << Failure();
}

}  // namespace e2e

/*
 * Passes one registry through the registration function of each area in turn; which classes an
 * area adds is decided there, and this function keeps no state of its own.
 */
#include "app/Behaviours.h"

#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "games/GameRegistration.h"
#include "promotion/PromotionBehaviours.h"
#include "ui/Registry.h"
#include "wallet/WalletBehaviours.h"
#include "widgets/WidgetBehaviours.h"

namespace app {

void RegisterClientBehaviours(ui::BehaviourRegistry& registry) {
    RegisterCoreBehaviours(registry);
    RegisterWidgetBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWalletBehaviours(registry);
    RegisterPromotionBehaviours(registry);
    games::RegisterGameBehaviours(registry);
}

}  // namespace app

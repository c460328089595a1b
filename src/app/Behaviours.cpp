#include "app/Behaviours.h"

#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "games/aviator/AviatorBehaviours.h"
#include "games/rozadove/RozadoVeBehaviours.h"
#include "games/tables/TableBehaviours.h"
#include "games/viduvo/ViduVoBehaviours.h"
#include "games/zaziz/ZazIzBehaviours.h"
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
    RegisterTableBehaviours(registry);
    RegisterZazIzBehaviours(registry);
    RegisterAviatorBehaviours(registry);
    RegisterRozadoVeBehaviours(registry);
    RegisterViduVoBehaviours(registry);
}

}  // namespace app

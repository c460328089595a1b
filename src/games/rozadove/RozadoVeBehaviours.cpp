/*
 * Registers the RozadoVe screen's behaviour classes under the names its layouts use, and describes
 * the game to the rest of the program as a module that pairs GameId::RozadoVe with that
 * registration function. A name here and the one in the layout have to change together.
 */
#include "games/rozadove/RozadoVeBehaviours.h"

#include "games/GameRegistration.h"
#include "games/rozadove/RozadoVeMyOrdersDialog.h"
#include "games/rozadove/RozadoVeOrderCell.h"
#include "games/rozadove/RozadoVeOrderDetailDialog.h"
#include "games/rozadove/RozadoVeScene.h"
#include "games/rozadove/RozadoVeScoreOptionCell.h"
#include "games/rozadove/RozadoVeSelectDialog.h"
#include "ui/Registry.h"

void RegisterRozadoVeBehaviours(ui::BehaviourRegistry& registry) {
    registry.Register<rozadove::RozadoVeScene>("RozadoVeScene");
    registry.Register<rozadove::RozadoVeScoreOptionCell>("RozadoVeScoreOptionCell");
    registry.Register<rozadove::RozadoVeSelectDialog>("RozadoVeSelectDialog");
    registry.Register<rozadove::RozadoVeMyOrdersDialog>("RozadoVeMyOrdersDialog");
    registry.Register<rozadove::RozadoVeOrderCell>("RozadoVeOrderCell");
    registry.Register<rozadove::RozadoVeOrderDetailDialog>("RozadoVeOrderDetailDialog");
}

namespace games::rozadove {

using protocol::GameId;

// A namespace-scope const has internal linkage by default; this extern declaration lets other
// translation units link to kModule.
extern const GameModule kModule;
const GameModule kModule{"rozadove", {GameId::RozadoVe}, &RegisterRozadoVeBehaviours, {}};

}  // namespace games::rozadove

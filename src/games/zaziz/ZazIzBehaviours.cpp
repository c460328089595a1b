/*
 * Ties class names to the types that are created for them, and offers that registration to the
 * rest of the program as a module entry. The function is not called here; kModule carries its
 * address.
 */
#include "games/zaziz/ZazIzBehaviours.h"

#include "games/GameRegistration.h"
#include "games/zaziz/MyParityRecordCell.h"
#include "games/zaziz/ParityRecordCell.h"
#include "games/zaziz/ZazIzGameRuleDialog.h"
#include "games/zaziz/ZazIzJoinDialog.h"
#include "games/zaziz/ZazIzMyOrdersDialog.h"
#include "games/zaziz/ZazIzOpenEffect.h"
#include "games/zaziz/ZazIzOrderDetailDialog.h"
#include "games/zaziz/ZazIzScene.h"
#include "ui/Registry.h"
#include "widgets/OrderDetailCell.h"

// Each string is the key its class is looked up by, so it must stay the same as the name used in
// the layouts.
void RegisterZazIzBehaviours(ui::BehaviourRegistry& registry) {
    registry.Register<zaziz::ZazIzScene>("ZazIzScene");
    registry.Register<zaziz::ZazIzJoinDialog>("ZazIzJoinDialog");
    registry.Register<zaziz::ZazIzGameRuleDialog>("ZazIzGameRuleDialog");
    registry.Register<zaziz::ZazIzMyOrdersDialog>("ZazIzMyOrdersDialog");
    registry.Register<zaziz::ZazIzOrderDetailDialog>("ZazIzOrderDetailDialog");
    registry.Register<zaziz::ParityRecordCell>("ParityRecordCell");
    registry.Register<zaziz::MyParityRecordCell>("MyParityRecordCell");
    registry.Register<zaziz::ZazIzOpenEffect>("ZazIzOpenEffect");
}

namespace games::zaziz {

using protocol::GameId;

// A const object at namespace scope is private to its source file by default; this extern
// declaration lets other files link to kModule.
extern const GameModule kModule;
const GameModule kModule{"zaziz", {GameId::ZazIz}, &RegisterZazIzBehaviours, {}};

}  // namespace games::zaziz

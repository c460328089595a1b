/*
 * Registers the screen's behaviour classes under their layout names and exposes that function,
 * with the game and its scene, through kModule.
 */
#include "games/aviator/AviatorBehaviours.h"

#include "games/GameRegistration.h"
#include "games/aviator/AviatorItems.h"
#include "games/aviator/AviatorScene.h"
#include "ui/Registry.h"

void RegisterAviatorBehaviours(ui::BehaviourRegistry& registry) {
    registry.Register<aviator::AviatorCoefficientItem>("AviatorCoefficientItem");
    registry.Register<aviator::AviatorPlayerStatusItem>("AviatorPlayerStatusItem");
    registry.Register<aviator::AviatorMyBetsItem>("AviatorMyBetsItem");
    registry.Register<aviator::AviatorScene>("AviatorScene");
}

namespace games::aviator {

using protocol::GameId;

// Namespace-scope constants have internal linkage by default; this declaration makes kModule
// visible to other source files.
extern const GameModule kModule;
const GameModule kModule{
    "aviator", {GameId::Aviator}, &RegisterAviatorBehaviours, {{GameId::Aviator, "Scenes/Aviator"}}};

}  // namespace games::aviator

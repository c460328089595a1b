/*
 * Registers the promotion screen and its two row classes under the string names by which the
 * layouts ask for them.
 */
#include "promotion/PromotionBehaviours.h"

#include "promotion/BonusContentCell.h"
#include "promotion/BonusDetailContentCell.h"
#include "promotion/BonusScene.h"
#include "ui/Registry.h"

void RegisterPromotionBehaviours(ui::BehaviourRegistry& registry) {
    registry.Register<promotion::BonusScene>("BonusScene");
    registry.Register<promotion::BonusContentCell>("BonusContentCell");
    registry.Register<promotion::BonusDetailContentCell>("BonusDetailContentCell");
}

#pragma once
// The behaviour classes the promotion scene and its row templates name in their layouts.
namespace ui {
class BehaviourRegistry;
}

void RegisterPromotionBehaviours(ui::BehaviourRegistry& registry);

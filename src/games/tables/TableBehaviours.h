#pragma once
// The behaviour classes the live tables name in their layouts.
namespace ui {
class BehaviourRegistry;
}

void RegisterTableBehaviours(ui::BehaviourRegistry& registry);

#pragma once
// The behaviour classes the ZazIz screen contributes to layouts.
namespace ui {
class BehaviourRegistry;
}

void RegisterZazIzBehaviours(ui::BehaviourRegistry& registry);

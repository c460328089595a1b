#pragma once
// The behaviour classes the Aviator screen names in its layout.
namespace ui {
class BehaviourRegistry;
}

void RegisterAviatorBehaviours(ui::BehaviourRegistry& registry);

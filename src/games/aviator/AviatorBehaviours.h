#pragma once
// The behaviour classes the Aviator screen names in its layout; its countdown runs on the live
// tables' RoundClockTicker, which RegisterTableBehaviours registers.
namespace ui {
class BehaviourRegistry;
}

void RegisterAviatorBehaviours(ui::BehaviourRegistry& registry);

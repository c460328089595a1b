#pragma once
// The behaviour classes the wallet scene and its dialog and row templates name in their layouts.
namespace ui {
class BehaviourRegistry;
}

void RegisterWalletBehaviours(ui::BehaviourRegistry& registry);

#pragma once
// The behaviour classes the RozadoVe scene and its templates name in their layouts.
namespace ui {
class BehaviourRegistry;
}

void RegisterRozadoVeBehaviours(ui::BehaviourRegistry& registry);

#pragma once
// The behaviour classes core contributes to layouts: "Toast" and "LoadingDialog".
namespace ui {
class BehaviourRegistry;
}

void RegisterCoreBehaviours(ui::BehaviourRegistry& registry);

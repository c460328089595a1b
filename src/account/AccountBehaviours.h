#pragma once
// The behaviour classes the login, lobby and placeholder scenes name in their layouts.
namespace ui {
class BehaviourRegistry;
}

void RegisterAccountBehaviours(ui::BehaviourRegistry& registry);

/*
 * Declares the call that registers the game's behaviours by name.
 */
#pragma once
namespace ui {
class BehaviourRegistry;
}

void RegisterViduVoBehaviours(ui::BehaviourRegistry& registry);

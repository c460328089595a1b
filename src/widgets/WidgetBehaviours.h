#pragma once
// Registers the shared rows that scenes name by class.
namespace ui {
class BehaviourRegistry;
}

void RegisterWidgetBehaviours(ui::BehaviourRegistry& registry);

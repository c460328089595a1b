/*
 * Ties the class name "OrderDetailCell" to its type in the given registry.
 */
#include "widgets/WidgetBehaviours.h"

#include "ui/Registry.h"
#include "widgets/OrderDetailCell.h"

void RegisterWidgetBehaviours(ui::BehaviourRegistry& registry) {
    registry.Register<widgets::OrderDetailCell>("OrderDetailCell");
}

/*
 * Registers core's two behaviour classes under the names that layouts use for them.
 */
#include "core/CoreBehaviours.h"

#include "core/LoadingDialog.h"
#include "core/Toast.h"
#include "ui/Registry.h"

void RegisterCoreBehaviours(ui::BehaviourRegistry& registry) {
    registry.Register<core::Toast>("Toast");
    registry.Register<core::LoadingDialog>("LoadingDialog");
}

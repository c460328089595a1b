/*
 * Looks up a class name and runs its factory; an unregistered name gives null.
 */
#include "ui/Registry.h"

#include "ui/Behaviour.h"

namespace ui {

std::unique_ptr<Behaviour> BehaviourRegistry::Create(const std::string& className) const {
    auto it = _mFactories.find(className);
    return it == _mFactories.end() ? nullptr : it->second();
}

}  // namespace ui

#pragma once
// Every behaviour class the client's scenes and templates name, from every area. A new area's
// registration goes here, so that the client and the asset test see the same classes.
namespace ui {
class BehaviourRegistry;
}

namespace app {

void RegisterClientBehaviours(ui::BehaviourRegistry& registry);

}  // namespace app

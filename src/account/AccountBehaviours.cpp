/*
 * Ties each scene behaviour class to the name layouts use for it, so a name must match its layout
 * exactly.
 */
#include "account/AccountBehaviours.h"

#include "account/HomeScene.h"
#include "account/LoginScene.h"
#include "account/PlaceholderScene.h"
#include "ui/Registry.h"

void RegisterAccountBehaviours(ui::BehaviourRegistry& registry) {
    registry.Register<account::LoginScene>("LoginScene");
    registry.Register<account::HomeScene>("HomeScene");
    registry.Register<account::PlaceholderScene>("PlaceholderScene");
}

/*
 * Ties the wallet's behaviour classes to the names their layouts use; each string must match the
 * layouts exactly, and registration has to come before such a layout is instantiated.
 */
#include "wallet/WalletBehaviours.h"

#include "ui/Registry.h"
#include "wallet/BrEditCardPanel.h"
#include "wallet/RechargeDialog.h"
#include "wallet/WalletContentCell.h"
#include "wallet/WalletScene.h"
#include "wallet/WithdrawDialog.h"

void RegisterWalletBehaviours(ui::BehaviourRegistry& registry) {
    registry.Register<wallet::WalletScene>("WalletScene");
    registry.Register<wallet::WalletContentCell>("WalletContentCell");
    registry.Register<wallet::RechargeDialog>("RechargeDialog");
    registry.Register<wallet::WithdrawDialog>("WithdrawDialog");
    registry.Register<wallet::BrEditCardPanel>("BrEditCardPanel");
}

#pragma once
// How a screen offers deposits and withdrawals: each screen keeps at most one dialog of each kind
// under its canvas, and opening one again replaces the earlier one. The lobby, the wallet and
// the game screens with a deposit button use these.
#include <string>

#include "ui/Element.h"
#include "ui/Object.h"
#include "wallet/RechargeDialog.h"
#include "wallet/WithdrawDialog.h"

namespace wallet {

inline constexpr const char* kRechargeDialogPrefab = "Prefabs/RechargeDialog";
inline constexpr const char* kWithdrawDialogPrefab = "Prefabs/WithdrawDialog";

// Destroys the dialog held in `instance`, if any, and instantiates a new one under `canvas`.
RechargeDialog* OpenRechargeDialog(ui::Element& canvas, ui::Ref<ui::Element>& instance,
                                   const std::string& prefab = kRechargeDialogPrefab);

WithdrawDialog* OpenWithdrawDialogUnder(ui::Element& canvas, ui::Ref<ui::Element>& instance,
                                        const std::string& prefab);

// As above; `screen` (any class with WithdrawSubmitted()) hears of an accepted withdrawal.
template <class Screen>
WithdrawDialog* OpenWithdrawDialog(ui::Element& canvas, ui::Ref<ui::Element>& instance, Screen& screen,
                                   const std::string& prefab = kWithdrawDialogPrefab) {
    WithdrawDialog* dialog = OpenWithdrawDialogUnder(canvas, instance, prefab);
    if (dialog) dialog->SetDelegate(&screen);
    return dialog;
}

}  // namespace wallet

/*
 * Opens a dialog in place of the one the caller's reference holds, and returns its behaviour so
 * that the caller can set it up.
 */
#include "wallet/WalletDialogs.h"

#include "ui/Engine.h"

namespace wallet {

namespace {
// The old dialog is destroyed before the reference is overwritten, since afterwards nothing here
// could reach it.
ui::Element* Replace(ui::Element& canvas, ui::Ref<ui::Element>& instance, const std::string& prefab) {
    ui::Engine& engine = *canvas.engine();
    if (instance) engine.Destroy(instance.get());
    instance = engine.Instantiate(prefab, &canvas);
    return instance.get();
}
}  // namespace

RechargeDialog* OpenRechargeDialog(ui::Element& canvas, ui::Ref<ui::Element>& instance,
                                   const std::string& prefab) {
    return Replace(canvas, instance, prefab)->Get<RechargeDialog>();
}

WithdrawDialog* OpenWithdrawDialogUnder(ui::Element& canvas, ui::Ref<ui::Element>& instance,
                                        const std::string& prefab) {
    return Replace(canvas, instance, prefab)->Get<WithdrawDialog>();
}

}  // namespace wallet

/*
 * Wires the rule dialog's back button to the scene, which hides the dialogs and their shared
 * backdrop in one call.
 */
#include "games/zaziz/ZazIzGameRuleDialog.h"

#include "games/zaziz/ZazIzScene.h"

namespace zaziz {

void ZazIzGameRuleDialog::Bind(ui::Binder& b) {
    b.Field("canvas", zazIzScene);  // the screen is the scene's root
    b.Field("dialogBg", dialogBg);
    b.Field("backButton", backButton);
}

void ZazIzGameRuleDialog::Start() {
    backButton->onClick.AddListener([this] { BackAction(); });
}

void ZazIzGameRuleDialog::BackAction() {
    if (zazIzScene) zazIzScene->DeactiveAllDialog();
}

}  // namespace zaziz

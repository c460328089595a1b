/*
 * Wires the on-screen back button and the device's back key to the same delayed return to the
 * lobby.
 */
#include "account/PlaceholderScene.h"

#include "core/LangSupport.h"
#include "core/NetConfig.h"
#include "core/Utils.h"
#include "ui/Engine.h"
#include "widgets/Navigation.h"

namespace account {

namespace {}

void PlaceholderScene::Bind(ui::Binder& b) {
    b.Field("backButton", backButton);
    b.Value("tapClip", tapClip);
}

void PlaceholderScene::Start() {
    ApplyTexts();
    backButton->onClick.AddListener([this] { BackButtonClick(); });
}

void PlaceholderScene::BackButtonClick() {
    // A second press during the delay is dropped here, so the sound plays once and one load is
    // pending.
    if (IsInvoking("LoadHome")) return;
    Utils::PlayEffectSound(tapClip, {0, 0, 0});
    Invoke("LoadHome", widgets::kNavigationDelaySeconds, [this] { LoadHome(); });
}

void PlaceholderScene::Update() {
    if (engine().BackKeyDown()) BackButtonClick();
}

}  // namespace account

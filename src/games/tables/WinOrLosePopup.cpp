/*
 * Fills a popup with a signed amount and the matching picture, starts its animation and removes it
 * after 1.2 seconds. StartAnimation does all of this in one call, so whoever creates the popup
 * needs no later call to take it away.
 */
#include "games/tables/WinOrLosePopup.h"

#include <cmath>

#include "core/LangSupport.h"
#include "core/Utils.h"
#include "ui/Engine.h"

namespace tables {

void WinOrLosePopup::Bind(ui::Binder& b) {
    b.Field("bgImage", bgImage);
    b.Field("numberText", numberText);
    b.Value("winSprite", winSprite);
    b.Value("loseSprite", loseSprite);
}

std::string WinOrLosePopup::ChangeText(float change) {
    // The sign is written here and the digits come from the absolute value, so that a loss does
    // not get two minus signs.
    std::string text =
        change > 0 ? "+" + Utils::NumberText(change) : "-" + Utils::NumberText(std::fabs(change));
    return LangSupport::formatDecimal(text);
}

void WinOrLosePopup::StartAnimation(float change) {
    numberText->text = ChangeText(change);
    // The picture follows the same test as the sign in ChangeText, so the two agree.
    bgImage->sprite = change > 0 ? winSprite : loseSprite;
    if (auto* animator = element().Get<ui::Animator>()) animator->SetEnabled(true);
    Invoke("DestroySelf", 1.2, [this] { DestroySelf(); });
}

void WinOrLosePopup::DestroySelf() {
    engine().Destroy(&element());
}

}  // namespace tables

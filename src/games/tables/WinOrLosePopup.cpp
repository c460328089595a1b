#include "games/tables/WinOrLosePopup.h"

#include <charconv>
#include <cmath>

#include "core/LangSupport.h"
#include "ui/Engine.h"

namespace tables {

namespace {

std::string FloatText(float value) {
    char buffer[64];
    // Plain digits for every amount a table can carry; exponents only where digits would not do.
    auto format = std::fabs(value) < 1e15f ? std::chars_format::fixed : std::chars_format::general;
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

}  // namespace

void WinOrLosePopup::Bind(ui::Binder& b) {
    b.Field("bgImage", bgImage);
    b.Field("numberText", numberText);
    b.Value("winSprite", winSprite);
    b.Value("loseSprite", loseSprite);
}

std::string WinOrLosePopup::ChangeText(float change) {
    std::string text = change > 0 ? "+" + FloatText(change) : "-" + FloatText(std::fabs(change));
    return LangSupport::formatDecimal(text);
}

void WinOrLosePopup::StartAnimation(float change) {
    numberText->text = ChangeText(change);
    bgImage->sprite = change > 0 ? winSprite : loseSprite;
    if (auto* animator = element().Get<ui::Animator>()) animator->SetEnabled(true);
    Invoke("DestroySelf", 1.2, [this] { DestroySelf(); });
}

void WinOrLosePopup::DestroySelf() {
    engine().Destroy(&element());
}

}  // namespace tables

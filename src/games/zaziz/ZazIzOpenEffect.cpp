/*
 * Puts a sprite on the ball image and starts the animator of its own element, if there is one.
 */
#include "games/zaziz/ZazIzOpenEffect.h"

namespace zaziz {

void ZazIzOpenEffect::Bind(ui::Binder& b) {
    b.Field("ballImage", ballImage);
}

void ZazIzOpenEffect::SetBallImage(const std::string& sprite) {
    ballImage->sprite = sprite;
}

void ZazIzOpenEffect::Play() {
    if (auto* animator = element().Get<ui::Animator>()) animator->SetEnabled(true);
}

}  // namespace zaziz

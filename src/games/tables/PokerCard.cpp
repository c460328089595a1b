/*
 * Keeps no open flag of its own: StartAnimation activates the face, and IsOpen reads that same
 * active state back. SetFrontImage only swaps the sprite, so set it before opening or the wrong
 * face may show.
 */
#include "games/tables/PokerCard.h"

namespace tables {

void PokerCard::Bind(ui::Binder& b) {
    b.Field("cardBackAttachImage", cardBackAttachImage);
    b.Field("cardFrontImage", cardFrontImage);
    animator = element().Get<ui::Animator>();
}

void PokerCard::SetBackAttachImage(const std::string& sprite) {
    cardBackAttachImage->sprite = sprite;
    cardBackAttachImage->element().SetActive(true);
}

void PokerCard::HideBackAttachImage() {
    cardBackAttachImage->element().SetActive(false);
}

void PokerCard::SetFrontImage(const std::string& sprite) {
    cardFrontImage->sprite = sprite;
}

void PokerCard::StartAnimation() {
    // The animator is optional; without one the face still appears, just with no motion.
    if (animator) animator->SetEnabled(true);
    cardFrontImage->element().SetActive(true);
}

bool PokerCard::IsOpen() const {
    return cardFrontImage->element().activeSelf();
}

// Ranks are not range-checked: suit "x" with rank 1 gives "poker_x_a", and rank 10 gives
// "poker_x_10".
std::string PokerCard::SpriteName(const std::string& suit, int64_t rank) {
    std::string name;
    switch (rank) {
        case 1:
            name = "a";
            break;
        case 11:
            name = "j";
            break;
        case 12:
            name = "q";
            break;
        case 13:
            name = "k";
            break;
        default:
            name = std::to_string(rank);
    }
    return "poker_" + suit + "_" + name;
}

}  // namespace tables

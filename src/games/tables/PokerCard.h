#pragma once
// A playing card of a table: its back with an overlay letter until it is opened, then its face.
#include <cstdint>
#include <string>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace tables {

class PokerCard : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;

    void SetBackAttachImage(const std::string& sprite);
    void HideBackAttachImage();
    void SetFrontImage(const std::string& sprite);
    // Plays the opening placed in the template; the face shows from then on.
    void StartAnimation();
    bool IsOpen() const;

    // "poker_" + suit + "_" + rank name: "a" for 1, "j", "q", "k" for 11 to 13, else the number.
    static std::string SpriteName(const std::string& suit, int64_t rank);

    ui::Ref<ui::Image> cardBackAttachImage;
    ui::Ref<ui::Image> cardFrontImage;
    ui::Ref<ui::Animator> animator;
};

}  // namespace tables

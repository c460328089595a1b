#pragma once
// The gain or loss that rises over a player at a table's settlement; it goes by itself.
#include <string>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace tables {

class WinOrLosePopup : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;

    void StartAnimation(float change);
    void DestroySelf();

    // "+12.5" or "-40": the amount as the shortest text of a 32-bit float, in the display
    // language's decimal form.
    static std::string ChangeText(float change);

    ui::Ref<ui::Image> bgImage;
    ui::Ref<ui::Text> numberText;
    std::string winSprite;
    std::string loseSprite;
};

}  // namespace tables

#pragma once
// A list row of three text columns, the shape every record row of the wallet and the commission
// detail takes; the screens register their own row names for it.
#include <string>
#include <vector>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace widgets {

class ThreeTextCell : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    // Fills the three columns; a list of fewer than three texts changes nothing.
    void SetTexts(const std::vector<std::string>& texts);

    ui::Ref<ui::Text> text1;
    ui::Ref<ui::Text> text2;
    ui::Ref<ui::Text> text3;
};

}  // namespace widgets

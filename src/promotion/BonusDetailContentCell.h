#pragma once
// A row of a commission record's detail: who played, which game, how much it brought.
#include <string>
#include <vector>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace promotion {

class BonusDetailContentCell : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    // Sets the three texts when given at least three.
    void SetTexts(const std::vector<std::string>& texts);

    ui::Ref<ui::Text> text1;
    ui::Ref<ui::Text> text2;
    ui::Ref<ui::Text> text3;
};

}  // namespace promotion

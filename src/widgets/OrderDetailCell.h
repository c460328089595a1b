#pragma once
// A detail row of two texts: what a line is and its value (the order details of the games).
#include <string>
#include <vector>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace widgets {

class OrderDetailCell : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    // The first text goes into labelText, the second into valueText; fewer than two change nothing.
    void LoadData(const std::vector<std::string>& values);

    ui::Ref<ui::Text> labelText;
    ui::Ref<ui::Text> valueText;
};

}  // namespace widgets

/*
 * Copies the first two texts of a list into a row's label and value, ignoring any further ones.
 */
#include "widgets/OrderDetailCell.h"

namespace widgets {

void OrderDetailCell::Bind(ui::Binder& b) {
    b.Field("labelText", labelText);
    b.Field("valueText", valueText);
}

void OrderDetailCell::LoadData(const std::vector<std::string>& values) {
    if (values.size() < 2) return;
    labelText->text = values[0];
    valueText->text = values[1];
}

}  // namespace widgets

/*
 * Binds three text columns by field name, then writes the first three strings of a list into them.
 */
#include "widgets/ThreeTextCell.h"

namespace widgets {

void ThreeTextCell::Bind(ui::Binder& b) {
    b.Field("text1", text1);
    b.Field("text2", text2);
    b.Field("text3", text3);
}

void ThreeTextCell::SetTexts(const std::vector<std::string>& texts) {
    if (texts.size() < 3) return;
    text1->text = texts[0];
    text2->text = texts[1];
    text3->text = texts[2];
}

}  // namespace widgets

#pragma once
// A row of the drawn history: the period, its price figure, the number and its colour marks.
#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace zaziz {

class ParityRecordCell : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    // Shows what the record holds; a missing or mistyped field shows empty or unmarked.
    void LoadData(const MessageDict& record);

    ui::Ref<ui::Text> periodText, priceText, numberText;
    ui::Ref<ui::Element> greenImage, redImage, violetImage;
};

}  // namespace zaziz

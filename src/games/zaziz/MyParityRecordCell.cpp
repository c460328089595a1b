#include "games/zaziz/MyParityRecordCell.h"

#include "core/LangSupport.h"
#include "games/zaziz/ZazIzMyOrdersDialog.h"
#include "games/zaziz/ZazIzOrderTexts.h"

namespace zaziz {

void MyParityRecordCell::Bind(ui::Binder& b) {
    b.Field("periodText", periodText);
    b.Field("joinText", joinText);
    b.Field("deliveryText", deliveryText);
    b.Field("resultText", resultText);
    b.Field("viewButton", viewButton);
}

void MyParityRecordCell::Start() {
    viewButton->onClick.AddListener([this] {
        if (_mDelegate) _mDelegate->ViewButtonClick(_mData);
    });
}

void MyParityRecordCell::LoadData(const MessageDict& data) {
    _mData = data;
    periodText->text = FieldText(data, "period");
    joinText->text = SelectText(data);
    deliveryText->text = LangSupport::formatDecimal(FieldText(data, "delivery"));
    if (std::optional<std::string> result = ListResultText(data)) resultText->text = *result;
}

void MyParityRecordCell::BindButtonClick(ZazIzMyOrdersDialog* obj) {
    _mDelegate = obj;
}

}  // namespace zaziz

/*
 * Fills one row from an order and keeps that order, so that a later tap on the view button can
 * hand it to the dialog set with BindButtonClick. Without a dialog the tap does nothing.
 */
#include "games/zaziz/MyParityRecordCell.h"

#include "core/LangSupport.h"
#include "core/NetConfig.h"
#include "games/zaziz/ZazIzMyOrdersDialog.h"
#include "games/zaziz/ZazIzOrderTexts.h"
#include "ui/Engine.h"

namespace zaziz {

void MyParityRecordCell::Bind(ui::Binder& b) {
    b.Field("periodText", periodText);
    b.Field("joinText", joinText);
    b.Field("deliveryText", deliveryText);
    b.Field("resultText", resultText);
    b.Field("viewButton", viewButton);
}

// A row is made after the screen switched its texts: its own button caption is switched here.
void MyParityRecordCell::Awake() {
    engine().localization().Apply(element(), Net::_currentLanguage);
}

void MyParityRecordCell::Start() {
    viewButton->onClick.AddListener([this] {
        if (_mDelegate) _mDelegate->ViewButtonClick(_mData);
    });
}

void MyParityRecordCell::LoadData(const MessageDict& data) {
    // The row keeps its own copy, as the button is tapped long after this call has returned.
    _mData = data;
    periodText->text = FieldText(data, "period");
    joinText->text = SelectText(data);
    deliveryText->text = LangSupport::formatDecimal(FieldText(data, "delivery"));
    // An order without a result text leaves the label as it was.
    if (std::optional<std::string> result = ListResultText(data)) resultText->text = *result;
}

void MyParityRecordCell::BindButtonClick(ZazIzMyOrdersDialog* obj) {
    _mDelegate = obj;
}

}  // namespace zaziz

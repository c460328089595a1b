/*
 * Fills one row of the orders list from an order record and passes clicks on its detail button to
 * the owning dialog. The owner calls SetDelegate and Show for the row; the texts come from the
 * shared order helpers, so the list and the detail word a result alike.
 */
#include "games/rozadove/RozadoVeOrderCell.h"

#include "core/LangSupport.h"
#include "core/NetConfig.h"
#include "games/rozadove/RozadoVeMyOrdersDialog.h"
#include "games/rozadove/RozadoVeOrderTexts.h"
#include "ui/Engine.h"

namespace rozadove {

void RozadoVeOrderCell::Bind(ui::Binder& b) {
    b.Field("matchDateText", matchDateText);
    b.Field("matchText", matchText);
    b.Field("selectScoreText", selectScoreText);
    b.Field("amountText", amountText);
    b.Field("resultText", resultText);
    b.Field("viewDetailButton", viewDetailButton);
}

// A row made after the screen started: its placed caption is switched here.
void RozadoVeOrderCell::Awake() {
    engine().localization().Apply(element(), Net::_currentLanguage);
    viewDetailButton->onClick.AddListener([this] { ViewDetailButtonClick(); });
}

void RozadoVeOrderCell::SetDelegate(RozadoVeMyOrdersDialog* target) {
    _mDelegate = target;
}

void RozadoVeOrderCell::Show(const MessageDict& data) {
    // The row keeps its own copy, because the click comes long after Show and hands the whole
    // order to the detail dialog.
    _mData = data;
    matchDateText->text = OrderTimeText(data, "start_timestamp");
    matchText->text = OrderMatchText(data);
    selectScoreText->text = OrderSelectScoreText(data);
    amountText->text = LangSupport::formatDecimal(OrderField(data, "delivery"));
    resultText->text = OrderResultText(data);
}

void RozadoVeOrderCell::ViewDetailButtonClick() {
    if (_mDelegate) _mDelegate->ShowOrderDetail(_mData);
}

}  // namespace rozadove

/*
 * Turns one order record into rows: OrderDetailRows supplies the label and value pairs, and each
 * pair fills a cell made from the template. Going back is left to the orders dialog, which hides
 * this dialog together with its panel.
 */
#include "games/zaziz/ZazIzOrderDetailDialog.h"

#include "games/zaziz/ZazIzMyOrdersDialog.h"
#include "games/zaziz/ZazIzOrderTexts.h"
#include "widgets/OrderDetailCell.h"
#include "widgets/PagedTable.h"

namespace zaziz {

void ZazIzOrderDetailDialog::Bind(ui::Binder& b) {
    b.Field("myOrdersDialog", myOrderDialog);
    b.Template("orderDetailCellPrefab", orderDetailCellPrefab);
    b.Field("backButton", backButton);
    b.Field("detailScrollViewContent", detailScrollViewContent);
}

void ZazIzOrderDetailDialog::Start() {
    backButton->onClick.AddListener([this] { BackAction(); });
}

void ZazIzOrderDetailDialog::Show(const MessageDict& model) {
    element().localPosition = {0, 0, 0};
    // The list is reused between orders, so the rows of the order shown before have to go first.
    widgets::PagedTable::ClearRows(*detailScrollViewContent);
    for (auto& [label, value] : OrderDetailRows(model)) {
        ui::Element* row = widgets::PagedTable::AddRow(*detailScrollViewContent, orderDetailCellPrefab);
        if (auto* cell = row->Get<widgets::OrderDetailCell>()) cell->LoadData({label, value});
    }
    widgets::PagedTable::ScrollToTop(*detailScrollViewContent);
}

void ZazIzOrderDetailDialog::BackAction() {
    if (myOrderDialog) myOrderDialog->DeactiveOrderDetailDialog();
}

}  // namespace zaziz

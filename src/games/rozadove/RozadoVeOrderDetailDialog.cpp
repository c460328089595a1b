/*
 * Lists one order as label and value rows in a scroll view. Awake fills the label and key arrays
 * and Show reads them, so Awake has to run first. DetailLine makes each row's text.
 */
#include "games/rozadove/RozadoVeOrderDetailDialog.h"

#include "core/LangSupport.h"
#include "widgets/OrderDetailCell.h"
#include "widgets/PagedTable.h"

namespace rozadove {

void RozadoVeOrderDetailDialog::Bind(ui::Binder& b) {
    b.Field("panelBg", panelBg);
    b.Template("orderDetailCellPrefab", orderDetailCellPrefab);
    b.Field("detailScrollViewContent", detailScrollViewContent);
    b.Field("backButton", backButton);
}

void RozadoVeOrderDetailDialog::Awake() {
    for (size_t i = 0; i < kDetailLines; ++i) {
        _mLabels[i] = LangSupport::GetText(kDetailLabels[i]);
        _mKeys[i] = kDetailKeys[i];
    }
    backButton->onClick.AddListener([this] { BackButtonClick(); });
}

void RozadoVeOrderDetailDialog::Show(const MessageDict& data) {
    ui::Element& content = *detailScrollViewContent;
    // Rows of the order shown before are removed first; otherwise the new lines would be added
    // below them.
    widgets::PagedTable::ClearRows(content);
    for (size_t i = 0; i < kDetailLines; ++i) {
        // The label is taken from the result, not from _mLabels, since DetailLine replaces it for
        // the match score.
        auto [label, value] = DetailLine(data, _mKeys[i], _mLabels[i]);
        ui::Element* row = widgets::PagedTable::AddRow(content, orderDetailCellPrefab);
        if (auto* cell = row->Get<widgets::OrderDetailCell>()) cell->LoadData({label, value});
    }
    widgets::PagedTable::ScrollToTop(content);
}

void RozadoVeOrderDetailDialog::BackButtonClick() {
    panelBg->SetActive(false);
    element().SetActive(false);
}

}  // namespace rozadove

#include "games/rozadove/RozadoVeOrderDetailDialog.h"

#include "core/LangSupport.h"
#include "wallet/PagedTable.h"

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
    wallet::PagedTable::ClearRows(content);
    for (size_t i = 0; i < kDetailLines; ++i) {
        auto [label, value] = DetailLine(data, _mKeys[i], _mLabels[i]);
        ui::Element* row = wallet::PagedTable::AddRow(content, orderDetailCellPrefab);
        // Until the shared label-and-value row is in the tree, its two texts are filled by name.
        if (ui::Element* text = row->Find("labelText")) text->Get<ui::Text>()->text = label;
        if (ui::Element* text = row->Find("valueText")) text->Get<ui::Text>()->text = value;
    }
    wallet::PagedTable::ScrollToTop(content);
}

void RozadoVeOrderDetailDialog::BackButtonClick() {
    panelBg->SetActive(false);
    element().SetActive(false);
}

}  // namespace rozadove

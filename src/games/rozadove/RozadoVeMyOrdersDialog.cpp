/*
 * Shows the player's orders page by page through a PagedTable and opens the detail of a chosen
 * one. Awake attaches the table and the buttons, and enabling the dialog loads page 1. The buttons
 * and OnEnable go through LoadListData, which checks the page number and remembers it. Each filled
 * row gets this dialog as its delegate, so a click in the row comes back to ShowOrderDetail.
 */
#include "games/rozadove/RozadoVeMyOrdersDialog.h"

#include <algorithm>

#include "games/rozadove/RozadoVeOrderCell.h"
#include "games/rozadove/RozadoVeOrderDetailDialog.h"
#include "games/rozadove/RozadoVeScene.h"

namespace rozadove {

void RozadoVeMyOrdersDialog::Bind(ui::Binder& b) {
    b.Field("ordersContent", ordersContent);
    b.Template("orderCellPrefab", orderCellPrefab);
    b.Template("loadingPrefab", loadingPrefab);
    b.Field("pageInfoText", pageInfoText);
    b.Field("prevButton", prevButton);
    b.Field("nextButton", nextButton);
    b.Field("backButton", backButton);
    b.Field("detailBg", detailBg);
    b.Field("detailDialog", detailDialog);
}

void RozadoVeMyOrdersDialog::Awake() {
    _mTable.Attach(*this, element(), loadingPrefab, *ordersContent, orderCellPrefab, *pageInfoText,
                   *prevButton, *nextButton);
    prevButton->onClick.AddListener([this] { PrevButtonClick(); });
    nextButton->onClick.AddListener([this] { NextButtonClick(); });
    backButton->onClick.AddListener([this] { BackButtonClick(); });
}

// Hides a detail left open from an earlier visit before asking for the list.
void RozadoVeMyOrdersDialog::OnEnable() {
    detailBg->SetActive(false);
    if (detailDialog) detailDialog->element().SetActive(false);
    LoadListData(1);
}

void RozadoVeMyOrdersDialog::LoadListData(int pageNo) {
    // Page 1 is always there, even after a reply that claimed no pages at all.
    if (pageNo < 1 || pageNo > std::max(1, _mTable.PageTotal())) return;
    // Set when the page is requested, not when the reply arrives, so a second quick click steps on
    // from the page last asked for.
    _mCurrentPageNo = pageNo;
    _mTable.Request("/rozadove/user_bet_orders?p=" + std::to_string(pageNo) + "&p_size=10", pageNo,
                    [this](ui::Element& row, const MessageDict& record, size_t) {
                        // The delegate is set along with the data, because without one the row's
                        // detail button does nothing.
                        if (auto* cell = row.Get<RozadoVeOrderCell>()) {
                            cell->SetDelegate(this);
                            cell->Show(record);
                        }
                    });
}

void RozadoVeMyOrdersDialog::HandlePageInfo(int currentPage, int totalPage) {
    _mTable.HandlePageInfo(currentPage, totalPage);
}

void RozadoVeMyOrdersDialog::ShowOrderDetail(const MessageDict& data) {
    if (!detailDialog) return;
    detailBg->SetActive(true);
    detailDialog->element().SetActive(true);
    detailDialog->Show(data);
}

// On page 1 this asks for page 0, which LoadListData ignores; the next button is stopped at the
// last page in the same way.
void RozadoVeMyOrdersDialog::PrevButtonClick() {
    LoadListData(_mCurrentPageNo - 1);
}

void RozadoVeMyOrdersDialog::NextButtonClick() {
    LoadListData(_mCurrentPageNo + 1);
}

void RozadoVeMyOrdersDialog::BackButtonClick() {
    if (rozadoVeScene) rozadoVeScene->DeactiveAllDialog();
}

}  // namespace rozadove

/*
 * Fetches the orders of one category page by page and rebuilds the rows from each accepted reply.
 * Show sets the category and starts at page 1; the previous and next buttons move the page held in
 * _mPages and then request it. A row's view button comes back to ViewButtonClick, which opens the
 * detail over the list with that row's record.
 */
#include "games/zaziz/ZazIzMyOrdersDialog.h"

#include "core/NetRest.h"
#include "games/zaziz/MyParityRecordCell.h"
#include "games/zaziz/ZazIzOrderDetailDialog.h"
#include "games/zaziz/ZazIzOrderTexts.h"
#include "games/zaziz/ZazIzReplies.h"
#include "games/zaziz/ZazIzScene.h"
#include "ui/Engine.h"
#include "widgets/PagedTable.h"

namespace zaziz {

void ZazIzMyOrdersDialog::Bind(ui::Binder& b) {
    b.Field("canvas", zazIzScene);  // the screen is the scene's root
    b.Field("titleText", titleText);
    b.Field("backButton", backButton);
    b.Field("myOrdersContent", myOrdersContent);
    b.Field("pageInfoText", pageInfoText);
    b.Field("prevButton", prevButton);
    b.Field("nextButton", nextButton);
    b.Field("orderDetailPanel", orderDetailPanel);
    b.Field("orderDetailDialog", orderDetailDialog);
    b.Template("myOrderCellPrefab", myOrderCellPrefab);
}

void ZazIzMyOrdersDialog::Awake() {
    // Only its page state and paging texts are used: the dialog makes its own requests.
    _mPages.Attach(*this, element(), "", *myOrdersContent, myOrderCellPrefab, *pageInfoText, *prevButton,
                   *nextButton);
}

void ZazIzMyOrdersDialog::Start() {
    backButton->onClick.AddListener([this] { CloseButtonClick(); });
    prevButton->onClick.AddListener([this] { PrevButtonClick(); });
    nextButton->onClick.AddListener([this] { NextButtonClick(); });
}

void ZazIzMyOrdersDialog::Show(const std::string& categoryText) {
    titleText->text = CategoryTitle("My {0} Orders", categoryText);
    // The first character of the label is the category sent to the server: "Parity" gives "P". It
    // must be set before the load below, which puts it in the query.
    _mCurrentCategory = categoryText.substr(0, 1);
    _mPages.SetCurrentPage(1);
    // A detail left open from an earlier visit would otherwise still cover the new list.
    DeactiveOrderDetailDialog();
    LoadMyParityRecordList(1);
}

void ZazIzMyOrdersDialog::LoadMyParityRecordList(int pageNo) {
    Net::Get("/win/my_guesses?category=" + _mCurrentCategory + "&p=" + std::to_string(pageNo) + "&p_size=10",
             true)
        .Then(this,
              [this, pageNo](const Net::HttpResponse& response) {
                  // The page total is read here only to test it: a missing or mistyped one raises
                  // its error inside ReadAcceptedReply, before ShowPage reads the same field and
                  // touches the rows.
                  auto reply = ReadAcceptedReply(engine(), "Orders", response, [](const MessageDict& r) {
                      md::Int(md::Object(r, "page"), "num_pages");
                      return r;
                  });
                  if (reply) ShowPage(pageNo, *reply);
              })
        .Catch(this, [](const Net::RestError& error) { Net::commonCach(error); });
}

// The page number is the one requested, not one read from the reply. The paging text is updated
// first, so a reply without a queryset array still changes it while the old rows stay. An empty
// array clears the list.
void ZazIzMyOrdersDialog::ShowPage(int pageNo, const MessageDict& reply) {
    HandlePageInfo(pageNo, static_cast<int>(md::Int(reply["page"], "num_pages")));
    if (!md::Has(reply, "queryset") || !reply["queryset"].is_array()) return;
    widgets::PagedTable::ClearRows(*myOrdersContent);
    for (const MessageDict& record : reply["queryset"]) {
        ui::Element* row = widgets::PagedTable::AddRow(*myOrdersContent, myOrderCellPrefab);
        // A template without the cell behaviour still adds its row, but unfilled and with no link
        // to this dialog.
        if (auto* cell = row->Get<MyParityRecordCell>()) {
            cell->LoadData(record);
            cell->BindButtonClick(this);
        }
    }
    widgets::PagedTable::ScrollToTop(*myOrdersContent);
}

void ZazIzMyOrdersDialog::HandlePageInfo(int currentPage, int totalPage) {
    _mPages.HandlePageInfo(currentPage, totalPage);
}

void ZazIzMyOrdersDialog::PrevButtonClick() {
    // The page requested is the one SetCurrentPage returns, so the request and the stored page
    // agree.
    LoadMyParityRecordList(_mPages.SetCurrentPage(_mPages.CurrentPage() - 1));
}

void ZazIzMyOrdersDialog::NextButtonClick() {
    LoadMyParityRecordList(_mPages.SetCurrentPage(_mPages.CurrentPage() + 1));
}

void ZazIzMyOrdersDialog::ViewButtonClick(const MessageDict& data) {
    // The panel and the dialog are switched on before the record is filled in;
    // DeactiveOrderDetailDialog switches off the same two.
    orderDetailPanel->SetActive(true);
    orderDetailDialog->element().SetActive(true);
    orderDetailDialog->Show(data);
}

void ZazIzMyOrdersDialog::DeactiveOrderDetailDialog() {
    orderDetailPanel->SetActive(false);
    orderDetailDialog->element().SetActive(false);
}

// Closing goes through the screen, which closes its dialogs together; without a screen the click
// does nothing.
void ZazIzMyOrdersDialog::CloseButtonClick() {
    if (zazIzScene) zazIzScene->DeactiveAllDialog();
}

}  // namespace zaziz

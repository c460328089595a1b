/*
 * Fetches one page of server records at a time and rebuilds the rows, the page text and the paging
 * buttons from the reply. Attach must come first, as Request does nothing without an owner and a
 * loading parent. The page total of the last accepted reply is shared state: HandlePageInfo stores
 * it and SetCurrentPage clamps against it. Request leaves the page counter alone, so a caller
 * moves it with SetCurrentPage and passes the page in.
 */
#include "widgets/PagedTable.h"

#include <algorithm>

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetRest.h"
#include "core/Utils.h"
#include "ui/Engine.h"

namespace widgets {

void PagedTable::Attach(ui::Behaviour& owner, ui::Element& loadingParent, std::string loadingPrefab,
                        ui::Element& tableContent, std::string rowPrefab, ui::Text& pageInfoText,
                        ui::Button& prevButton, ui::Button& nextButton) {
    _mOwner = &owner;
    _mLoadingParent = &loadingParent;
    _mLoadingPrefab = std::move(loadingPrefab);
    _mTableContent = &tableContent;
    _mRowPrefab = std::move(rowPrefab);
    _mPageInfoText = &pageInfoText;
    _mPrevButton = &prevButton;
    _mNextButton = &nextButton;
}

int PagedTable::SetCurrentPage(int page) {
    // With a total of 3, page 0 becomes 1 and page 7 becomes 3; before the first reply the total
    // is 1, so the result is 1.
    _mCurrentPage = std::min(_mPageTotal, std::max(1, page));
    return _mCurrentPage;
}

void PagedTable::Request(const std::string& path, int page, RowFiller fill, PageKeeper keep) {
    ui::Behaviour* owner = _mOwner.get();
    if (!owner || !_mLoadingParent) return;
    DestroyLoadingDialog();
    _mLoadingDialog = owner->engine().Instantiate(_mLoadingPrefab, _mLoadingParent.get());
    // The callbacks hold `this`, so the table must live as long as the owner the request is tied
    // to.
    Net::Get(path, true)
        .Then(
            owner,
            [this, page, fill = std::move(fill), keep = std::move(keep)](const Net::HttpResponse& response) {
                // Removed before the body is read, so a refused or unreadable reply leaves no
                // dialog either.
                DestroyLoadingDialog();
                MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
                if (md::Int(reply, "code") != 200) return;
                ui::Element* content = _mTableContent.get();
                if (!content) return;
                ClearRows(*content);
                // A missing or non-array "queryset" counts as an empty page: the old rows are
                // already gone and the page text is still updated.
                const MessageDict* queryset = nullptr;
                if (md::Has(reply, "queryset") && reply["queryset"].is_array()) queryset = &reply["queryset"];
                if (queryset) {
                    if (keep) keep(*queryset);
                    for (size_t i = 0; i < queryset->size(); ++i) {
                        ui::Element* row = AddRow(*content, _mRowPrefab);
                        // One odd record must not cost the player the rest of the page.
                        try {
                            // The row is already in the list, so a record that throws leaves it
                            // there with whatever was filled before the throw.
                            fill(*row, (*queryset)[i], i);
                        } catch (const std::exception& error) {
                            _mOwner->engine().Log(std::string("Unreadable record: ") + error.what());
                        }
                    }
                }
                // Without a page count the screen can only vouch for the page it was given.
                int total = page;
                if (md::Has(reply, "page") && md::Has(reply["page"], "num_pages")) {
                    // An unreadable "num_pages" keeps the fallback: page 3 then shows as 3 of 3,
                    // with the next button disabled.
                    try {
                        total = static_cast<int>(md::Int(reply["page"], "num_pages"));
                    } catch (const md::FieldError&) {
                    }
                }
                HandlePageInfo(page, total);
                ScrollToTop(*content);
            })
        .Catch(owner, [this](const Net::RestError& error) {
            DestroyLoadingDialog();
            Net::commonCach(error);
        });
}

void PagedTable::HandlePageInfo(int currentPage, int totalPage) {
    _mPageTotal = totalPage;
    if (_mPageInfoText)
        _mPageInfoText->text = LangSupport::GetText("Page") + " " + std::to_string(currentPage) + " " +
                               LangSupport::GetText("of") + " " + std::to_string(totalPage);
    if (_mPrevButton) _mPrevButton->interactable = currentPage > 1;
    if (_mNextButton) _mNextButton->interactable = currentPage < totalPage;
}

ui::Element* PagedTable::AddRow(ui::Element& container, const std::string& rowPrefab) {
    float top = 0;
    // Rows being destroyed can still be among the children right after ClearRows; counting them
    // would push the new rows down. With two live rows 40 high, a third of the same height lands
    // at -(80 + 20) = -100.
    for (auto& child : container.children())
        if (!child->IsDestroying()) top += child->size.y;
    ui::Element* row = container.engine()->Instantiate(rowPrefab, &container);
    row->anchorMin = {0, 1};
    row->anchorMax = {1, 1};
    // Placed from the container's top edge, which stays put; the scroll list measures its rows.
    row->localPosition = {0, -(top + row->size.y / 2), 0};
    return row;
}

void PagedTable::ClearRows(ui::Element& container) {
    for (auto& child : container.children())
        if (!child->IsDestroying()) container.engine()->Destroy(child.get());
}

void PagedTable::ScrollToTop(ui::Element& container) {
    Utils::ResetScrollContentToTop(container);
    // Only the nearest scroll list above the container is moved, to 1, its top; an outer list
    // keeps its position.
    for (ui::Element* up = container.parent(); up; up = up->parent())
        if (auto* list = up->Get<ui::ScrollList>()) {
            list->verticalPosition = 1;
            break;
        }
}

void PagedTable::DestroyLoadingDialog() {
    if (_mLoadingDialog && _mOwner) _mOwner->engine().Destroy(_mLoadingDialog.get());
    _mLoadingDialog.reset();
}

std::string RecordDate(const MessageDict& record) {
    // A null timestamp counts as absent. Seconds become the milliseconds the formatter takes, so
    // 1700000000 is passed as 1700000000000.
    if (!md::Has(record, "create_timestamp") || record["create_timestamp"].is_null()) return "";
    return Utils::FormatDateFromMilliseconds(md::Int(record, "create_timestamp") * 1000);
}

std::string RecordText(const MessageDict& record, const char* key) {
    return md::TextOr(record, key, "");
}

}  // namespace widgets

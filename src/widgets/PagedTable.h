#pragma once
// The paged server list of the wallet records and the promotion lists: one GET per page with
// "p" and "p_size" 10, rows made from a template into a scroll list, "Page x of y" and the
// previous / next buttons. The screen keeps its own tabs and says how a record becomes a row.
#include <functional>
#include <string>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Controls.h"

namespace widgets {

class PagedTable {
  public:
    // Fills one row from one record of "queryset"; `index` is the row's place in the page.
    using RowFiller = std::function<void(ui::Element& row, const MessageDict& record, size_t index)>;
    // Sees the whole "queryset" of a page that was accepted, before its rows are made.
    using PageKeeper = std::function<void(const MessageDict& queryset)>;

    void Attach(ui::Behaviour& owner, ui::Element& loadingParent, std::string loadingPrefab,
                ui::Element& tableContent, std::string rowPrefab, ui::Text& pageInfoText,
                ui::Button& prevButton, ui::Button& nextButton);

    // The page counter the paging buttons step from, bounded by the total of the last reply.
    int SetCurrentPage(int page);
    int CurrentPage() const { return _mCurrentPage; }
    int PageTotal() const { return _mPageTotal; }

    // GETs `path` (which already carries its query) and, on "code" 200, replaces the rows with one
    // per record and shows page `page` of "num_pages". Another code leaves the old rows.
    void Request(const std::string& path, int page, RowFiller fill, PageKeeper keep = {});

    void HandlePageInfo(int currentPage, int totalPage);
    // Rows are stacked from the top of `container` in the order they are added.
    static ui::Element* AddRow(ui::Element& container, const std::string& rowPrefab);
    static void ClearRows(ui::Element& container);
    static void ScrollToTop(ui::Element& container);

  private:
    void DestroyLoadingDialog();

    ui::Ref<ui::Behaviour> _mOwner;
    ui::Ref<ui::Element> _mLoadingParent;
    std::string _mLoadingPrefab;
    ui::Ref<ui::Element> _mTableContent;
    std::string _mRowPrefab;
    ui::Ref<ui::Text> _mPageInfoText;
    ui::Ref<ui::Button> _mPrevButton;
    ui::Ref<ui::Button> _mNextButton;
    ui::Ref<ui::Element> _mLoadingDialog;
    int _mCurrentPage = 1;
    int _mPageTotal = 1;
};

// The local date of a record's "create_timestamp" (Unix seconds); "" when it has none.
std::string RecordDate(const MessageDict& record);
// A record's field as text, "" when it is absent.
std::string RecordText(const MessageDict& record, const char* key);

}  // namespace widgets

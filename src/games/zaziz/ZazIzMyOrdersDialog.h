#pragma once
// The player's orders in the selected category, ten to a page, each with a view button that opens
// its detail.
#include <string>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "widgets/PagedTable.h"

namespace zaziz {

class ZazIzScene;
class ZazIzOrderDetailDialog;

class ZazIzMyOrdersDialog : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Awake() override;
    void Start() override;

    // With the selected tab's label.
    void Show(const std::string& categoryText);
    void LoadMyParityRecordList(int pageNo);
    void HandlePageInfo(int currentPage, int totalPage);
    void PrevButtonClick();
    void NextButtonClick();
    void ViewButtonClick(const MessageDict& data);
    void DeactiveOrderDetailDialog();
    void CloseButtonClick();

    int CurrentPage() const { return _mPages.CurrentPage(); }

    ui::Ref<ZazIzScene> zazIzScene;
    ui::Ref<ui::Text> titleText;
    ui::Ref<ui::Button> backButton;
    ui::Ref<ui::Element> myOrdersContent;
    ui::Ref<ui::Text> pageInfoText;
    ui::Ref<ui::Button> prevButton, nextButton;
    ui::Ref<ui::Element> orderDetailPanel;
    ui::Ref<ZazIzOrderDetailDialog> orderDetailDialog;
    std::string myOrderCellPrefab;

  private:
    void ShowPage(int pageNo, const MessageDict& reply);

    std::string _mCurrentCategory;
    widgets::PagedTable _mPages;  // the page and the total of the last reply
};

}  // namespace zaziz

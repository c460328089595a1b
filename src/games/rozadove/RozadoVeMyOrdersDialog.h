#pragma once
// The player's RozadoVe orders, ten to a page in the server's order, each row opening the detail
// of its order. Every opening starts again at page 1.
#include <string>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "widgets/PagedTable.h"

namespace rozadove {

class RozadoVeOrderDetailDialog;
class RozadoVeScene;

class RozadoVeMyOrdersDialog : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Awake() override;
    void OnEnable() override;

    // A page outside 1 .. the last known total is not asked for.
    void LoadListData(int pageNo);
    void HandlePageInfo(int currentPage, int totalPage);
    void ShowOrderDetail(const MessageDict& data);
    void PrevButtonClick();
    void NextButtonClick();
    void BackButtonClick();

    int CurrentPageNo() const { return _mCurrentPageNo; }

    ui::Ref<ui::Element> ordersContent;
    std::string orderCellPrefab;
    std::string loadingPrefab;
    ui::Ref<ui::Text> pageInfoText;
    ui::Ref<ui::Button> prevButton;
    ui::Ref<ui::Button> nextButton;
    ui::Ref<ui::Button> backButton;
    ui::Ref<ui::Element> detailBg;
    ui::Ref<RozadoVeOrderDetailDialog> detailDialog;
    ui::Ref<RozadoVeScene> rozadoVeScene;  // given by the screen

  private:
    int _mCurrentPageNo = 1;
    widgets::PagedTable _mTable;
};

}  // namespace rozadove

#pragma once
// The detail of one order, rebuilt from its record at every opening: up to eleven label and value
// rows. It makes no request.
#include <string>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace zaziz {

class ZazIzMyOrdersDialog;

class ZazIzOrderDetailDialog : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Start() override;
    void Show(const MessageDict& model);
    void BackAction();

    ui::Ref<ZazIzMyOrdersDialog> myOrderDialog;
    std::string orderDetailCellPrefab;
    ui::Ref<ui::Button> backButton;
    ui::Ref<ui::Element> detailScrollViewContent;
};

}  // namespace zaziz

#pragma once
// A row of the player's orders: the period, what was bet on, the delivery, the result, and a view
// button that opens the order's detail.
#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace zaziz {

class ZazIzMyOrdersDialog;

class MyParityRecordCell : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Awake() override;
    void Start() override;
    void LoadData(const MessageDict& data);
    // The list dialog that the view button reports to.
    void BindButtonClick(ZazIzMyOrdersDialog* obj);
    const MessageDict& Data() const { return _mData; }

    ui::Ref<ui::Text> periodText, joinText, deliveryText, resultText;
    ui::Ref<ui::Button> viewButton;

  private:
    MessageDict _mData;
    ui::Ref<ZazIzMyOrdersDialog> _mDelegate;
};

}  // namespace zaziz

#pragma once
// One order in the orders list: kick-off, match, the score bet against, the stake and the result.
#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace rozadove {

class RozadoVeMyOrdersDialog;

class RozadoVeOrderCell : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Awake() override;

    void SetDelegate(RozadoVeMyOrdersDialog* target);
    void Show(const MessageDict& data);
    void ViewDetailButtonClick();

    ui::Ref<ui::Text> matchDateText;
    ui::Ref<ui::Text> matchText;
    ui::Ref<ui::Text> selectScoreText;
    ui::Ref<ui::Text> amountText;
    ui::Ref<ui::Text> resultText;
    ui::Ref<ui::Button> viewDetailButton;

  private:
    MessageDict _mData;
    ui::Ref<RozadoVeMyOrdersDialog> _mDelegate;
};

}  // namespace rozadove

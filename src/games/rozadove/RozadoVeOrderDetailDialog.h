#pragma once
// The twelve labelled lines of one order, rebuilt at every opening; it asks nothing of the server.
#include <array>
#include <string>

#include "core/MessageDict.h"
#include "games/rozadove/RozadoVeOrderTexts.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace rozadove {

class RozadoVeOrderDetailDialog : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Awake() override;

    void Show(const MessageDict& data);
    void BackButtonClick();

    ui::Ref<ui::Element> panelBg;
    std::string orderDetailCellPrefab;
    ui::Ref<ui::Element> detailScrollViewContent;
    ui::Ref<ui::Button> backButton;

  private:
    // The labels in the language of the moment the dialog was made.
    std::array<std::string, kDetailLines> _mLabels;
    std::array<std::string, kDetailLines> _mKeys;
};

}  // namespace rozadove

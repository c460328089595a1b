#pragma once
// The rule dialog: its layout's text until the back button is pressed.
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace zaziz {

class ZazIzScene;

class ZazIzGameRuleDialog : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Start() override;
    void Show() {}
    void BackAction();

    ui::Ref<ZazIzScene> zazIzScene;
    ui::Ref<ui::Element> dialogBg;
    ui::Ref<ui::Button> backButton;
};

}  // namespace zaziz

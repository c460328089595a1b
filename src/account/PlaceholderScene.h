#pragma once
// Stands in for a screen that is not built yet: its title and a way back to the lobby, so that
// every entry of the lobby leads somewhere.
#include <string>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "widgets/Screen.h"

namespace account {

class PlaceholderScene : public widgets::Screen<> {
  public:
    void Bind(ui::Binder& b) override;
    void Start() override;
    void Update() override;

    void BackButtonClick();

    ui::Ref<ui::Button> backButton;
    std::string tapClip;
};

}  // namespace account

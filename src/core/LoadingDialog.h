#pragma once
// The overlay a screen puts up while a request is in flight: a bar that grows by maxWidth / fps
// every frame and starts again from 0 when it would reach maxWidth.
#include "ui/Behaviour.h"

namespace core {

class LoadingDialog : public ui::Behaviour {
  public:
    void Bind(ui::Binder& binder) override;
    void Start() override;
    void Update() override;

    ui::Ref<ui::Element> loadingBar;
    float fps = 180;
    float maxWidth = 246;

  private:
    float _mLeft = 0;  // the bar grows to the right from its left edge
};

}  // namespace core

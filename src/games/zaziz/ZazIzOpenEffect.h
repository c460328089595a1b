#pragma once
// The result animation of the period that has just ended: the drawn ball, animated by the template.
#include <string>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace zaziz {

class ZazIzOpenEffect : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void SetBallImage(const std::string& sprite);
    // Switches on the template's animator.
    void Play();

    ui::Ref<ui::Image> ballImage;
};

}  // namespace zaziz

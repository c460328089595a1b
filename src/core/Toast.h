#pragma once
// A transient message made from a toast template: Show puts the text in, starts the appearance
// animation and removes the toast after `_mDuration` seconds. Several may be up at once.
#include <string>
#include <vector>

#include "ui/Behaviour.h"
#include "ui/Controls.h"

namespace core {

class Toast : public ui::Behaviour {
  public:
    void Bind(ui::Binder& binder) override;

    void Show(const std::string& message);
    // Takes effect for the next Show.
    void SetDuration(float duration) { _mDuration = duration; }
    void DestroySelf();

    // Instantiates `templateName` into `container` and shows `message` on it; null when the
    // template carries no Toast.
    static Toast* ShowIn(ui::Element& container, const std::string& templateName, const std::string& message);
    // The texts of the toasts under `root` that have been shown and are not yet gone, in tree
    // order (the automation console's "toasts").
    static std::vector<std::string> LiveTexts(ui::Element& root);

    float _mDuration = 4;

  private:
    ui::Ref<ui::Text> _mText;
    ui::Ref<ui::Animator> _mAnimator;
};

}  // namespace core

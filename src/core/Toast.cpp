#include "core/Toast.h"

#include "ui/Binder.h"
#include "ui/Controls.h"
#include "ui/Engine.h"

namespace core {

namespace {
// The message is the first text among the toast's children, in tree order.
ui::Text* FirstChildText(const ui::Element& root) {
    for (auto& child : root.children())
        if (auto* text = child->GetInChildren<ui::Text>()) return text;
    return nullptr;
}

void Collect(ui::Element& element, std::vector<std::string>& out) {
    if (element.IsDestroying()) return;
    if (auto* toast = element.Get<Toast>()) {
        if (toast->IsActiveAndEnabled() && !toast->IsDestroying() && toast->IsInvoking("DestroySelf")) {
            if (auto* label = FirstChildText(element)) out.push_back(label->text);
        }
    }
    for (auto& child : element.children()) Collect(*child, out);
}
}  // namespace

void Toast::Bind(ui::Binder&) {
    element().onTop = true;  // toasts go into panels that gain controls and dialogs after them
    // A toast comes up over whatever the screen shows there (bet areas, a dialog's buttons); a tap
    // meant for those must not be lost on it.
    if (auto* picture = element().Get<ui::Image>()) picture->catchesTouch = false;
    _mText = FirstChildText(element());
    _mAnimator = element().GetInChildren<ui::Animator>();
}

void Toast::Show(const std::string& message) {
    if (!_mText) _mText = FirstChildText(element());
    if (_mText) _mText->text = message;
    if (_mAnimator) _mAnimator->SetEnabled(true);
    Invoke("DestroySelf", _mDuration, [this] { DestroySelf(); });
}

void Toast::DestroySelf() {
    engine().Destroy(&element());
}

Toast* Toast::ShowIn(ui::Element& container, const std::string& templateName, const std::string& message) {
    ui::Element* made = container.engine()->Instantiate(templateName, &container);
    Toast* toast = made ? made->Get<Toast>() : nullptr;
    if (toast) toast->Show(message);
    return toast;
}

std::vector<std::string> Toast::LiveTexts(ui::Element& root) {
    std::vector<std::string> out;
    Collect(root, out);
    return out;
}

}  // namespace core

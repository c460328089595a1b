/*
 * Looks up elements of the current scene by name or path, injects input into their controls and
 * reports element state as plain data. Tap, Type, Select and Slide share one path: FindActive,
 * then the control's type, its interactable flag and Covered, with any check of their own after
 * that. The first failed check returns its message before the control is touched; otherwise the
 * action runs inside the engine's Guarded. Lookups start from the scene root on each call, so no
 * element pointer is kept between calls.
 */
#include "platform/headless/Driver.h"

#include "ui/Controls.h"
#include "ui/Engine.h"
#include "ui/Touch.h"

namespace platform {

// Returns null when there is no scene or the name is empty. The root is compared by its own name
// before its tree is searched.
ui::Element* Driver::Find(const std::string& name) const {
    ui::Element* root = _mEngine.SceneRoot();
    if (!root || name.empty()) return nullptr;
    if (name == root->name) return root;
    return root->FindPath(name);
}

// Climbs from the element until it meets one whose own name leads Find back to it, noting the
// child index at each level. The indices are gathered innermost first, so they are written out in
// reverse: steps {1, 0} under "panel" give "panel/#0/#1".
std::string Driver::NameOf(const ui::Element& element) const {
    std::vector<std::size_t> steps;  // child indices, innermost first
    for (const ui::Element* e = &element; e; e = e->parent()) {
        // A non-empty name is not enough, because names can repeat and Find may return another
        // element that bears the same one.
        if (!e->name.empty() && Find(e->name) == e) {
            std::string path = e->name;
            for (auto step = steps.rbegin(); step != steps.rend(); ++step)
                path += "/#" + std::to_string(*step);
            return path;
        }
        const ui::Element* parent = e->parent();
        if (!parent) break;
        const auto& siblings = parent->children();
        for (std::size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == e) steps.push_back(i);
    }
    // Reached when neither the element nor an ancestor can be found by name. The result may then
    // be empty or lead to a different element.
    return element.name;
}

// Sets error exactly when it returns null, so callers can hand the text straight back.
ui::Element* Driver::FindActive(const std::string& name, std::string& error) const {
    ui::Element* e = Find(name);
    if (!e) {
        error = "no element named '" + name + "'";
        return nullptr;
    }
    if (!e->ActiveInHierarchy()) {
        error = "element '" + name + "' is not active";
        return nullptr;
    }
    return e;
}

std::string Driver::Covered(const ui::Element& control, const std::string& name) const {
    ui::Rect r = control.WorldRect();
    // Only the centre is tested: a control spanning (0, 0) to (100, 40) is probed at (50, 20), so
    // a backdrop over just its edge does not block it.
    ui::Vec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    ui::Element* backdrop = ui::BackdropOver(ui::PlaceAsLaidOut(_mEngine.DrawingOrder()), control, centre);
    if (!backdrop) return "";
    return "'" + name + "' is covered by '" + backdrop->name + "'";
}

std::string Driver::Tap(const std::string& name) {
    std::string error;
    ui::Element* e = FindActive(name, error);
    if (!e) return error;
    auto* button = e->Get<ui::Button>();
    if (!button) return "element '" + name + "' is not a button";
    if (!button->interactable) return "button '" + name + "' is not interactable";
    if (auto covered = Covered(*e, name); !covered.empty()) return covered;
    if (!button->TakesTapAt(_mEngine.Time()))
        return "button '" + name + "' has just appeared under the pointer";
    // An empty result means the click was delivered, not that its handlers achieved anything.
    _mEngine.Guarded("tap " + name, [&] { button->onClick.Invoke(); });
    return "";
}

std::string Driver::Type(const std::string& name, const std::string& text) {
    std::string error;
    ui::Element* e = FindActive(name, error);
    if (!e) return error;
    auto* input = e->Get<ui::Input>();
    if (!input) return "element '" + name + "' is not an input";
    if (!input->interactable) return "input '" + name + "' is not interactable";
    if (auto covered = Covered(*e, name); !covered.empty()) return covered;
    _mEngine.Guarded("type " + name, [&] {
        // As a player would: clear the field, enter one character at a time, then leave it.
        input->SetText("");
        // Sets ever longer prefixes, so "ab" passes through "", "a" and "ab". A prefix is used
        // only if the next byte does not continue a UTF-8 character: in the two bytes C3 A9, i = 1
        // sees A9, whose top bits are 10, and is skipped. The test for the end comes first and
        // keeps text[i] in range. Empty text just clears the field.
        for (size_t i = 1; i <= text.size(); ++i) {
            bool boundary = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
            if (boundary) input->SetText(text.substr(0, i));
        }
        // Passes on what the field holds now, which need not be the text that was typed.
        input->onEndEdit.Invoke(input->text());
    });
    return "";
}

std::string Driver::Select(const std::string& name, int index) {
    std::string error;
    ui::Element* e = FindActive(name, error);
    if (!e) return error;
    auto* dropdown = e->Get<ui::Dropdown>();
    if (!dropdown) return "element '" + name + "' is not a drop-down";
    if (!dropdown->interactable) return "drop-down '" + name + "' is not interactable";
    if (auto covered = Covered(*e, name); !covered.empty()) return covered;
    if (index < 0 || index >= static_cast<int>(dropdown->options.size()))
        return "drop-down '" + name + "' has no option " + std::to_string(index);
    _mEngine.Guarded("select " + name, [&] { dropdown->SetValue(index); });
    return "";
}

std::string Driver::Slide(const std::string& name, float value) {
    std::string error;
    ui::Element* e = FindActive(name, error);
    if (!e) return error;
    auto* slider = e->Get<ui::Slider>();
    if (!slider) return "element '" + name + "' is not a slider";
    if (!slider->interactable) return "slider '" + name + "' is not interactable";
    if (auto covered = Covered(*e, name); !covered.empty()) return covered;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(value >= 0 && value <= 1)) return "a slider value is from 0 to 1";
    _mEngine.Guarded("slide " + name, [&] { slider->SetValue(value); });
    return "";
}

void Driver::Back() {
    _mEngine.PressBackKey();
}

// The first matching component decides the type, so the order matters: a button that also has an
// image is reported as "Button", and plain text or images are considered only after the controls.
ElementInfo Driver::Describe(const ui::Element& e) {
    ElementInfo info;
    info.name = e.name;
    info.path = e.PathFromRoot();
    info.active = e.ActiveInHierarchy();
    if (auto* b = e.Get<ui::Button>()) {
        info.type = "Button";
        info.interactable = b->interactable;
        if (auto* label = b->Label()) info.text = label->text;
    } else if (auto* in = e.Get<ui::Input>()) {
        info.type = "Input";
        info.interactable = in->interactable;
        info.text = in->text();
    } else if (auto* d = e.Get<ui::Dropdown>()) {
        info.type = "Dropdown";
        info.interactable = d->interactable;
        info.value = d->value();
        info.options = d->options;
        // With an empty option list a value of 0 fails this test and text stays unset.
        if (d->value() < static_cast<int>(d->options.size()))
            info.text = d->options[static_cast<size_t>(d->value())];
    } else if (auto* s = e.Get<ui::Slider>()) {
        info.type = "Slider";
        info.interactable = s->interactable;
        info.value = s->value();
    } else if (auto* sl = e.Get<ui::ScrollList>()) {
        info.type = "ScrollList";
        info.value = sl->verticalPosition;
    } else if (auto* t = e.Get<ui::Text>()) {
        info.type = "Text";
        info.text = t->text;
    } else if (e.Get<ui::Image>()) {
        info.type = "Image";
    } else {
        info.type = "Element";
    }
    // Filled in whatever the type, so a button with a background image reports its sprite too.
    if (auto* img = e.Get<ui::Image>()) info.sprite = img->sprite;
    return info;
}

std::optional<ElementInfo> Driver::Get(const std::string& name) const {
    ui::Element* e = Find(name);
    if (!e) return std::nullopt;
    return Describe(*e);
}

std::vector<ElementInfo> Driver::Dump() const {
    std::vector<ElementInfo> all;
    // Visits parents before children. An element being destroyed is left out with its whole
    // subtree, while inactive ones stay in the list with active set to false. The std::function is
    // what lets the lambda call itself.
    std::function<void(const ui::Element&)> walk = [&](const ui::Element& e) {
        if (e.IsDestroying()) return;
        all.push_back(Describe(e));
        for (auto& c : e.children()) walk(*c);
    };
    if (ui::Element* root = _mEngine.SceneRoot()) walk(*root);
    return all;
}

std::vector<std::string> Driver::Toasts() const {
    ui::Element* root = _mEngine.SceneRoot();
    // Without an installed reader or a scene there is nothing to list.
    if (!toastReader || !root) return {};
    return toastReader(*root);
}

}  // namespace platform

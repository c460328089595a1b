#pragma once
// Drives the screens as a player would, by element name: the one place input is injected by name,
// for the screen tests and the automation console alike.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Element;
class Engine;
}  // namespace ui

namespace platform {

struct ElementInfo {
    std::string name;
    std::string path;
    std::string type;
    bool active = false;
    std::optional<bool> interactable;
    std::optional<std::string> text;
    std::optional<std::string> sprite;
    std::optional<double> value;
    std::optional<std::vector<std::string>> options;
};

class Driver {
  public:
    explicit Driver(ui::Engine& engine) : _mEngine(engine) {}

    // Each returns an empty string on success, else what went wrong.
    std::string Tap(const std::string& name);
    std::string Type(const std::string& name, const std::string& text);
    std::string Select(const std::string& name, int index);
    std::string Slide(const std::string& name, float value);
    void Back();

    // An element by name or path ("a/b", "#N" for the N-th child): the first match in tree order
    // that is active in the hierarchy, else the first match.
    ui::Element* Find(const std::string& name) const;
    // A name or path that Find takes back to `element` now: its own name when that finds it, else
    // the nearest such ancestor's followed by child indices ("andarChipContainer/#3").
    std::string NameOf(const ui::Element& element) const;
    std::optional<ElementInfo> Get(const std::string& name) const;
    std::vector<ElementInfo> Dump() const;
    static ElementInfo Describe(const ui::Element& element);

    // Lists the texts of the toasts alive now; the toast widget installs it.
    std::function<std::vector<std::string>(ui::Element& root)> toastReader;
    std::vector<std::string> Toasts() const;

  private:
    ui::Element* FindActive(const std::string& name, std::string& error) const;
    // Why a player could not reach the control: a dialog's backdrop (or the loading overlay) drawn
    // over its centre, as in the window. Empty when nothing covers it.
    std::string Covered(const ui::Element& control, const std::string& name) const;
    ui::Engine& _mEngine;
};

}  // namespace platform

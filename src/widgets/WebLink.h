#pragma once
// Addresses the client hands to the system browser. Only web pages are opened: a server or a
// stored setting that names another scheme (a local file, an app intent) is refused.
#include <string>

namespace ui {
class Engine;
class Element;
}  // namespace ui

namespace widgets {

bool IsWebAddress(const std::string& url);
// Opens a web address, or refuses it with a toast in `toastParent`; true when it was opened.
bool OpenWebAddress(ui::Engine& engine, const std::string& url, ui::Element& toastParent,
                    const std::string& toastPrefab);

}  // namespace widgets

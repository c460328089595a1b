#pragma once
// The engine that the core's static operations (Net, Utils, LangSupport, ...) act on, the way
// screens reach their platform through static classes. The app installs it once before the first
// screen; each test installs its own.
namespace ui {
class Engine;
}

namespace core {

void InstallEngine(ui::Engine* engine);
// The installed engine; throws std::logic_error when none is installed.
ui::Engine& GetEngine();
bool HasEngine();

}  // namespace core

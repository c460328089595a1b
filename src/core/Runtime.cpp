/*
 * Holds the engine pointer behind the core's static operations; it is not owned and starts out
 * null.
 */
#include "core/Runtime.h"

#include <stdexcept>

namespace core {

namespace {
ui::Engine* gEngine = nullptr;
}

void InstallEngine(ui::Engine* engine) {
    gEngine = engine;
}

ui::Engine& GetEngine() {
    if (!gEngine) throw std::logic_error("core::GetEngine: no engine installed");
    return *gEngine;
}

bool HasEngine() {
    return gEngine != nullptr;
}

}  // namespace core

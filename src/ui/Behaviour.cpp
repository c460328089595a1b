#include "ui/Behaviour.h"

#include <algorithm>

#include "ui/Engine.h"

namespace ui {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled == _mEnabled) return;
    _mEnabled = enabled;
    if (element().engine()) engine().OnEnabledChanged(*this);
}

void Behaviour::Invoke(const std::string& name, double delaySeconds, std::function<void()> call) {
    Engine& e = engine();
    // The wrapper runs only while this behaviour is alive (the scheduler checks the token), so
    // `this` is valid inside it; a destroy asked for this frame stops it as well.
    auto guarded = [this, call = std::move(call)] {
        if (!IsDestroying()) call();
    };
    e.scheduler().Schedule(this, AliveToken(), name, e.Time() + std::max(0.0, delaySeconds),
                           std::move(guarded));
}

void Behaviour::CancelInvoke(const std::string& name) {
    engine().scheduler().Cancel(this, name);
}

void Behaviour::CancelInvoke() {
    engine().scheduler().CancelAll(this);
}

bool Behaviour::IsInvoking(const std::string& name) const {
    return engine().scheduler().IsPending(this, name);
}

}  // namespace ui

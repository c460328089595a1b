#pragma once
#include "ui/Vec.h"

namespace ui {

// One critically damped step from `current` toward `target` (no speed limit). `velocity` is kept
// by the caller between steps. The result never passes the target.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime);

}  // namespace ui

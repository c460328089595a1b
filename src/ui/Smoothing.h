#pragma once
#include "ui/Vec.h"

namespace ui {

// Nearer than this (in canvas units) and moving less than this in a step, a smoothed value is on
// its target.
constexpr float kSettleDistance = 0.05f;

// One critically damped step from `current` toward `target` (no speed limit). `velocity` is kept
// by the caller between steps. The result never passes the target, and lands on it once it is
// within kSettleDistance and slower than that a step.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime);

}  // namespace ui

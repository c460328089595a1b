#include "ui/Smoothing.h"

#include <algorithm>

namespace ui {

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime) {
    // The closed-form critically damped spring, approximated by the usual rational expansion of
    // exp(-omega * dt).
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vec3 output = target + (change + temp) * exp;
    // Never pass the target: if the step crossed it, stop on it.
    Vec3 toTarget = target - current;
    Vec3 beyond = output - target;
    if (toTarget.Dot(beyond) > 0) {
        output = target;
        velocity = (output - target) * (deltaTime > 0 ? 1.0f / deltaTime : 0.0f);
    }
    // The approach never ends by itself: it would creep by invisible fractions of a pixel for
    // seconds, and a frame that moves something is a frame drawn. Close enough and slow enough,
    // it stops on the target.
    if ((output - target).Length() < kSettleDistance && velocity.Length() * deltaTime < kSettleDistance) {
        output = target;
        velocity = {};
    }
    return output;
}

}  // namespace ui

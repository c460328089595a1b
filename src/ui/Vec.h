/*
 * Float value types for positions, directions and colours, compared exactly, component by
 * component; arithmetic exists on Vec3 alone, so smoothing code works in three dimensions.
 */
#pragma once
#include <cmath>

namespace ui {

struct Vec2 {
    float x = 0, y = 0;
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float k) const { return {x * k, y * k, z * k}; }
    float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    float Length() const { return std::sqrt(Dot(*this)); }
    bool operator==(const Vec3&) const = default;
};

struct Color {
    // A colour nobody sets is opaque white, not transparent black.
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

}  // namespace ui

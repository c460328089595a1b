#pragma once
// A fingerprint of what the element tree shows. A backend compares it between frames and draws
// only when it differs, so that a screen at rest costs nothing to show.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "ui/Vec.h"

namespace ui {

class Element;

class PictureHash {
  public:
    explicit PictureHash(double engineTime) : _mTime(engineTime) {}

    // Each step is a bijection of the fingerprint so far, so that one value changed between two
    // frames always changes the result; a multiplication per element spreads the bits.
    void Add(uint64_t value) { _mValue = ((_mValue << 7) | (_mValue >> 57)) ^ value; }
    void Mix() { _mValue = (_mValue ^ (_mValue >> 31)) * 0x9E3779B97F4A7C15ull; }
    void Add(const void* identity) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(identity))); }
    void Add(bool value) { Add(static_cast<uint64_t>(value ? 1 : 2)); }
    void Add(int value) { Add(static_cast<uint64_t>(static_cast<int64_t>(value))); }
    void Add(double value);
    void Add(float value);
    void Add(std::string_view text);
    void Add(const Vec2& v) { Add(Pair(v.x, v.y)); }
    void Add(const Vec3& v) { Add(Pair(v.x, v.y)), Add(v.z); }
    void Add(const Color& c) { Add(Pair(c.r, c.g)), Add(Pair(c.b, c.a)); }

    // Something changes on its own from frame to frame (an animator playing): every frame differs.
    void Moving() { _mMoving = true; }
    // Something will change on its own at that engine time (the next step of a blink).
    void ChangesAt(double engineTime) { _mNextChange = std::min(_mNextChange, engineTime); }

    uint64_t value() const { return _mValue; }
    bool moving() const { return _mMoving; }
    double time() const { return _mTime; }
    double nextChange() const { return _mNextChange; }

  private:
    static uint64_t Bits(float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    static uint64_t Pair(float a, float b) { return Bits(a) << 32 | Bits(b); }

    uint64_t _mValue = 0xCBF29CE484222325ull;
    double _mTime;
    double _mNextChange = std::numeric_limits<double>::infinity();
    bool _mMoving = false;
};

// Folds every element drawn from `root` down (those active, in tree order) into `hash`: placement,
// order, and what each of their components shows.
void AddTree(const Element& root, PictureHash& hash);

}  // namespace ui

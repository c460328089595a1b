/*
 * Drives a headless engine by element name and in fixed time steps. Frame is the single place
 * where time moves, and Advance is built on it. Taps, typing and the other inputs go through the
 * driver, whose error text becomes a test failure when it is not empty.
 */
#include "kit/ScreenTest.h"

#include <cmath>

namespace testkit {

namespace {
constexpr int64_t kFrameNanos = 16'666'667;  // 60 frames a second
}

Screen::Screen(const ui::BehaviourRegistry& registry, std::string assetFolder)
    : engine({&settings, &clock, &audio, &platform, &log}, std::move(assetFolder), registry) {}

void Screen::Frame() {
    // The clock moves first, so the frame already runs at its new time.
    clock.AdvanceNanos(kFrameNanos);
    engine.RunFrame(static_cast<double>(kFrameNanos) / 1e9);
}

void Screen::Advance(double seconds) {
    // Rounds to whole frames: 0.1 s gives 6, while 0.005 s (0.3 of a frame) gives none.
    auto frames = static_cast<int64_t>(std::llround(seconds * 60));
    for (int64_t i = 0; i < frames; ++i) Frame();
}

ui::Element& Screen::Must(const std::string& name) const {
    ui::Element* e = Find(name);
    if (!e) {
        ADD_FAILURE() << "no element named '" << name << "' in " << engine.SceneName();
        // The failure does not stop the test, so the caller still needs a valid reference; being
        // static, this one outlives the call.
        static ui::Element missing("missing");
        return missing;
    }
    return *e;
}

std::string Screen::TextOf(const std::string& name) const {
    auto info = driver.Get(name);
    if (!info) {
        ADD_FAILURE() << "no element named '" << name << "'";
        return "";
    }
    return info->text.value_or("");
}

bool Screen::IsActive(const std::string& name) const {
    ui::Element* e = Find(name);
    return e && e->ActiveInHierarchy();
}

void Screen::Tap(const std::string& name) {
    std::string error = driver.Tap(name);
    EXPECT_EQ(error, "") << "tap " << name;
}

void Screen::Type(const std::string& name, const std::string& text) {
    std::string error = driver.Type(name, text);
    EXPECT_EQ(error, "") << "type " << name;
}

void Screen::Select(const std::string& name, int index) {
    std::string error = driver.Select(name, index);
    EXPECT_EQ(error, "") << "select " << name;
}

void Screen::Slide(const std::string& name, float value) {
    std::string error = driver.Slide(name, value);
    EXPECT_EQ(error, "") << "slide " << name;
}

}  // namespace testkit

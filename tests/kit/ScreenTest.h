#pragma once
// The screen test kit: a headless engine on the manual clock, driven by element name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/headless/Driver.h"
#include "platform/headless/Headless.h"
#include "ui/Controls.h"
#include "ui/Engine.h"
#include "ui/Registry.h"

namespace testkit {

class Screen {
  public:
    // `assetFolder` defaults to the client's own assets.
    explicit Screen(const ui::BehaviourRegistry& registry, std::string assetFolder = ASSET_DIR);

    // Runs frames at 60 per second on the manual clock, moving engine time and the device clock.
    void Advance(double seconds);
    void Frame();

    void Load(const std::string& scene) { engine.LoadScene(scene); }
    ui::Element* Find(const std::string& name) const { return driver.Find(name); }
    // Fails the test when the element is missing.
    ui::Element& Must(const std::string& name) const;
    std::string TextOf(const std::string& name) const;
    bool IsActive(const std::string& name) const;

    // Inputs fail the test when they cannot be delivered.
    void Tap(const std::string& name);
    void Type(const std::string& name, const std::string& text);
    void Select(const std::string& name, int index);
    void Slide(const std::string& name, float value);
    void Back() { driver.Back(); }

    platform::MemorySettingsStore settings;
    platform::ManualClock clock;
    platform::RecordingAudio audio;
    platform::RecordingPlatform platform{"1.0.0"};
    platform::RecordingLog log;
    ui::Engine engine;
    platform::Driver driver{engine};
};

}  // namespace testkit

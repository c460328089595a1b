#pragma once
// The client in a window: 1280 x 720 canvas scaled to fit (aspect kept), mouse and keyboard as a
// player's touches and keys, frames at the rate the client sets.
#include <memory>
#include <string>

#include "platform/sdl/SpriteAtlas.h"

namespace ui {
class Engine;
}

namespace platform::sdl {

class SdlPlatform;

class Window {
  public:
    // Opens the window; throws std::runtime_error when there is no display.
    Window(ui::Engine& engine, SdlPlatform& platform, std::shared_ptr<const SpriteAtlas> atlas,
           const std::string& title);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Runs until the window is closed or the client quits; returns the process status.
    int Run();
    // One frame without waiting: input events, the engine's frame, drawing.
    void Step(double deltaSeconds);
    // The last frame presented, as a player saw it (at the window's drawing size).
    Bitmap ReadFrame() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> _mImpl;
};

}  // namespace platform::sdl

#pragma once
// The client in a window: 1280 x 720 canvas scaled to fit (aspect kept), mouse and keyboard as a
// player's touches and keys. Frames run at the rate the client sets while something moves; a
// frame is drawn and presented only when the picture changed, and while nothing happens the loop
// sleeps until input, a posted job, the next delayed call or the next second of a clock.
#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/SpriteAtlas.h"

namespace ui {
class Element;
class Engine;
}  // namespace ui

namespace platform::sdl {

class SdlPlatform;

// Throws std::runtime_error saying so when there is no display to open a window on: SDL then
// falls back to drawing off screen, where a window shows nothing and is never closed. The
// display-less drivers count only when asked for by name (SDL_VIDEODRIVER, as tests do).
void RequireDisplay();

class Window {
  public:
    // Opens the window; throws std::runtime_error when there is no display.
    Window(ui::Engine& engine, SdlPlatform& platform, std::shared_ptr<const SpriteAtlas> atlas,
           const std::string& title);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // What runs in the loop besides the player: the automation console.
    struct Hooks {
        // After every frame, with the loop's monotonic seconds; false ends the loop.
        std::function<bool(double now)> afterFrame;
        // The loop's monotonic seconds by which afterFrame must run again; infinity for none.
        std::function<double()> deadline;
    };
    // Runs until the window is closed, the client quits or a hook ends it; returns the process
    // status.
    int Run(const Hooks& hooks = {});
    // Every frame drawn whole and presented at the frame rate, whether or not anything changed.
    void SetRedrawAlways(bool always);
    // Hears each action the player takes, as the engine applies it: "tap", "type" (the text when
    // the input is left), "select" (the option), "slide" (the value when let go) on `element`, and
    // "key" "back" with no element. A session's recorder keeps them as console commands.
    using ActionObserver =
        std::function<void(const std::string& verb, const ui::Element* element, const std::string& argument)>;
    void SetActionObserver(ActionObserver observer);
    // One frame without waiting: input events, the engine's frame, drawing.
    void Step(double deltaSeconds);
    // The last frame drawn, as a player saw it, at the canvas's size (or, where the window is
    // drawn into directly, at the window's drawing size).
    Bitmap ReadFrame() const;
    // Draws and presents the current frame and writes it as a PNG; returns what went wrong, or "".
    std::string Screenshot(const std::string& path);

  private:
    struct Impl;
    std::unique_ptr<Impl> _mImpl;
};

}  // namespace platform::sdl

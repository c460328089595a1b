#pragma once
// Draws the engine's current frame through SDL's software renderer into memory: no window and no
// display. The console's `screenshot` and the drawing tests use it.
#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/SpriteAtlas.h"

namespace ui {
class Engine;
}

namespace platform::sdl {

class Renderer;
struct Interaction;

class Screenshotter {
  public:
    explicit Screenshotter(std::shared_ptr<const SpriteAtlas> atlas);
    ~Screenshotter();
    Screenshotter(const Screenshotter&) = delete;
    Screenshotter& operator=(const Screenshotter&) = delete;

    // The frame as straight ARGB pixels, 1280 x 720, top row first.
    Bitmap Capture(ui::Engine& engine);
    // The same with a press, a focus or an open list drawn as the window would.
    Bitmap Capture(ui::Engine& engine, const Interaction& interaction);
    // Captures and writes a PNG; returns what went wrong, or "".
    std::string Save(ui::Engine& engine, const std::string& path);
    Renderer& renderer();

  private:
    struct Impl;
    std::unique_ptr<Impl> _mImpl;
};

// PNG files of ARGB bitmaps; each returns what went wrong, or "".
std::string SavePng(const Bitmap& bitmap, const std::string& path);
std::optional<Bitmap> LoadPng(const std::string& path);

}  // namespace platform::sdl

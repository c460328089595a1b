#pragma once
// Draws the element tree onto an SDL renderer: a window's, or a software renderer drawing into
// memory for screenshots. Rasterized texts and sprites are cached as textures of that renderer.
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/Layout.h"
#include "ui/Object.h"

struct SDL_Renderer;

namespace ui {
class Engine;
}

namespace platform::sdl {

class SpriteAtlas;

// What the window's input handling knows and a player should see: the button held down, the
// input with the caret, the drop-down whose list is open.
struct Interaction {
    ui::Ref<ui::Element> pressed;
    ui::Ref<ui::Element> focused;
    ui::Ref<ui::Element> openDropdown;
    int hoveredOption = -1;
};

// Where an open drop-down's list is drawn: below its control, or above when there is no room.
struct DropdownList {
    ui::Rect rect;
    float rowHeight = 0;
    int count = 0;
    // The option under a canvas point, or -1.
    int OptionAt(ui::Vec2 point) const;
};
DropdownList ListGeometry(const ui::Rect& control, size_t optionCount);

class Renderer {
  public:
    // Rasterized texts kept at most: a list whose rows change for ever must not fill the memory
    // between two evictions. The least recently drawn go first.
    static constexpr size_t kTextBudgetBytes = size_t{32} << 20;

    // The atlas is shared so that several renderers rasterize each description once.
    Renderer(SDL_Renderer* target, std::shared_ptr<const SpriteAtlas> atlas);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame in canvas pixels (1280 x 720); does not present. The target is taken to
    // hold the frame this renderer drew last (a surface, a texture): only the rectangles where
    // something changed are cleared and drawn again, the elements that reach into them in the
    // order of the whole frame, so that the result is the frame drawn whole. The first frame,
    // one after Invalidate, and one that changed most of the canvas are drawn whole.
    void Draw(ui::Engine& engine, const Interaction& interaction = {});
    // The target lost what was drawn (a window's buffer, a reset device): draw the next frame whole.
    void Invalidate();
    // The share of the canvas the last Draw drew, 0 to 1.
    double LastDamage() const;
    // The placement of the last frame drawn, for hit-testing.
    const std::vector<Placed>& LastPlacement() const { return _mPlaced; }
    size_t CachedTextures() const;
    // The pixels of the rasterized texts kept, in bytes; bounded however many texts were drawn.
    size_t CachedTextBytes() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> _mImpl;
    std::vector<Placed> _mPlaced;
};

// Loads the atlas descriptions under "<assetFolder>/atlas"; throws std::runtime_error.
std::shared_ptr<const SpriteAtlas> LoadAtlas(const std::string& assetFolder);

}  // namespace platform::sdl

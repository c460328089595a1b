#pragma once
// Where each element is drawn this frame: its rectangle after scroll offsets and animator effects,
// the clip of the scroll list it sits in, and its opacity. Drawing and hit-testing (ui/Touch.h)
// walk the same list, so a tap lands on what the player sees.
#include <optional>
#include <vector>

#include "ui/Element.h"

namespace ui {
class ScrollList;
}

namespace platform::sdl {

struct Placed {
    ui::Element* element = nullptr;
    ui::Rect rect;                 // canvas pixels, y up, as drawn
    ui::Vec2 rasterScale{1, 1};    // the element's own world scale, without animator effects
    std::optional<ui::Rect> clip;  // set inside a scroll list
    float alpha = 1;
    ui::Rect own;  // the element's world rectangle before animator effects and scrolling
};

// Every element active in the hierarchy, in drawing order: a parent before its children, and the
// subtrees of elements marked `onTop` after all the rest.
std::vector<Placed> PlaceTree(ui::Element& root, double engineTime);

// How far a scroll list's content is moved up, in canvas pixels, at its vertical position; and
// how far it can move at most.
float ScrollOffset(const ui::ScrollList& list);
float ScrollRange(const ui::ScrollList& list);

// A focused input's caret blinks: shown for the first 0.55 s of every engine second.
bool CaretShown(double engineTime);
// Seconds from `engineTime` until the caret next appears or goes.
double UntilCaretChanges(double engineTime);

}  // namespace platform::sdl

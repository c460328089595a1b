#pragma once
// Where a player's touch lands, written once for the window's pointer and for input driven by
// element name (the screen tests, the automation console). A placement is anything with an
// `element`, the `rect` it is drawn in and an optional `clip` (a scroll list's viewport): the
// window passes what it drew, the headless engine the elements' own rectangles.
#include <iterator>
#include <optional>
#include <vector>

#include "ui/Controls.h"
#include "ui/Element.h"

namespace ui {

// The top-most of `placed` (in drawing order) under a canvas point for which `accepts` holds,
// honouring clips.
template <class Placements, class Pred>
auto HitTest(const Placements& placed, Vec2 point, Pred accepts) -> decltype(&*std::begin(placed)) {
    for (auto it = std::rbegin(placed); it != std::rend(placed); ++it) {
        if (!it->rect.Contains(point)) continue;
        if (it->clip && !it->clip->Contains(point)) continue;
        if (accepts(*it)) return &*it;
    }
    return nullptr;
}

// What a touch at a point lands on: the top-most element there that catches touches.
template <class Placements>
auto TouchedAt(const Placements& placed, Vec2 point) {
    return HitTest(placed, point, [](const auto& p) { return CatchesTouch(*p.element); });
}

// A picture over the whole canvas: a dialog's dimmed backdrop or the loading overlay. Whatever
// lies under it is out of a player's reach, whichever part of it they touch.
bool CoversCanvas(const Rect& rect);

// The backdrop that keeps a touch at `point` (a control's centre) from `control`: null when the
// touch lands on the control, else the top-most backdrop above the control under the point. A
// smaller picture over the point (a chip on a bet area) leaves other parts of the control to
// touch, so it is not counted.
template <class Placements>
Element* BackdropOver(const Placements& placed, const Element& control, Vec2 point) {
    auto touched = TouchedAt(placed, point);
    if (!touched || ControlAt(touched->element) == &control) return nullptr;
    for (auto it = std::rbegin(placed); it != std::rend(placed) && it->element != &control; ++it) {
        if (!it->element->template Get<Image>() || !CoversCanvas(it->rect) || !it->rect.Contains(point))
            continue;
        if (it->clip && !it->clip->Contains(point)) continue;
        return it->element;
    }
    return nullptr;
}

// The elements as the headless engine places them: their own rectangles in drawing order.
struct Placement {
    Element* element = nullptr;
    Rect rect;
    std::optional<Rect> clip;
};
std::vector<Placement> PlaceAsLaidOut(const std::vector<Element*>& drawingOrder);

}  // namespace ui

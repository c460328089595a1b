/*
 * Tests whether a rectangle covers the canvas, flush edges included, and pairs elements with their
 * world rectangles, in the given order and without clips.
 */
#include "ui/Touch.h"

#include "ui/Engine.h"

namespace ui {

bool CoversCanvas(const Rect& rect) {
    return rect.x0 <= 0 && rect.y0 <= 0 && rect.x1 >= Engine::kCanvasWidth &&
           rect.y1 >= Engine::kCanvasHeight;
}

std::vector<Placement> PlaceAsLaidOut(const std::vector<Element*>& drawingOrder) {
    std::vector<Placement> placed;
    placed.reserve(drawingOrder.size());
    for (Element* e : drawingOrder) placed.push_back({e, e->WorldRect(), std::nullopt});
    return placed;
}

}  // namespace ui

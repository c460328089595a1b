#pragma once
// Where the rows and grids of a table put their cells: the engine has no layout groups, so the
// strips of results, the trend grids and the chip row are placed by index.
#include <cstddef>

#include "ui/Element.h"

namespace tables {

struct GridLayout {
    ui::Vec2 cell;       // distance between cell centres
    size_t perLine = 1;  // cells per row (or per column when columnMajor)
    bool columnMajor = false;

    // Puts `child` (a child of `container`) at cell `index`, counted from the container's top left.
    void Place(ui::Element& child, size_t index, const ui::Element& container) const {
        size_t line = perLine ? index / perLine : 0, at = perLine ? index % perLine : index;
        size_t column = columnMajor ? line : at, row = columnMajor ? at : line;
        ui::Vec2 size = container.LocalSize();
        child.anchorMin = child.anchorMax = {0.5f, 0.5f};
        child.localPosition = {-size.x * 0.5f + cell.x * (static_cast<float>(column) + 0.5f),
                               size.y * 0.5f - cell.y * (static_cast<float>(row) + 0.5f), 0};
    }
};

}  // namespace tables

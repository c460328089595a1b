#include "ui/Picture.h"

#include <functional>

#include "ui/Element.h"

namespace ui {

void PictureHash::Add(float value) {
    Add(Bits(value));
}

void PictureHash::Add(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Add(bits);
}

void PictureHash::Add(std::string_view text) {
    Add(static_cast<uint64_t>(std::hash<std::string_view>{}(text)));
    Add(static_cast<uint64_t>(text.size()));
}

void AddTree(const Element& e, PictureHash& hash) {
    // The element's address stands for it: an element added, removed or moved in the order
    // changes the sequence even where the placements stay the same.
    hash.Add(static_cast<const void*>(&e));
    hash.Add(e.localPosition);
    hash.Add(e.size);
    hash.Add(e.anchorMin);
    hash.Add(e.anchorMax);
    hash.Add(e.scale);
    hash.Add(e.onTop);
    for (auto& c : e.components()) c->AddToPicture(hash);
    hash.Mix();
    for (auto& child : e.children())
        if (child->activeSelf() && !child->IsDestroying()) AddTree(*child, hash);
    hash.Add(uint64_t{0x5EA1ED});  // the end of the children: a child moved up a level differs
}

}  // namespace ui

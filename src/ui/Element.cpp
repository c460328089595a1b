/*
 * Keeps a tree in which a parent owns its children and components, while the pointers back up are
 * plain ones. Placement is stored relative to the parent, and world values are worked out on
 * request by walking up to the root, so moving or scaling a parent needs no update below it.
 * Changes to the parent or the active flag compare activity in the hierarchy before and after, and
 * tell the engine just when the two differ.
 */
#include "ui/Element.h"

#include <algorithm>
#include <charconv>

#include "ui/Engine.h"

namespace ui {

Element::Element(std::string elementName, Engine* engine) : name(std::move(elementName)), _mEngine(engine) {}

Element::~Element() {
    // Children go before their parent, components before their element.
    _mChildren.clear();
    _mComponents.clear();
}

Element* Element::AddChild(std::string childName) {
    auto child = std::make_unique<Element>(std::move(childName), _mEngine);
    child->_mParent = this;
    _mChildren.push_back(std::move(child));
    return _mChildren.back().get();
}

void Element::SetParent(Element* newParent) {
    // The root cannot be moved: no parent's child list owns it, so there is nothing here to take
    // it from.
    if (!_mParent || !newParent || newParent == _mParent) return;
    for (Element* p = newParent; p; p = p->_mParent)
        if (p == this) return;  // never under itself
    bool wasActive = ActiveInHierarchy();
    auto& siblings = _mParent->_mChildren;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
    // Ownership is taken out first, so that erasing the slot drops an empty pointer and not this
    // element.
    std::unique_ptr<Element> self = std::move(*it);
    siblings.erase(it);
    _mParent = newParent;
    newParent->_mChildren.push_back(std::move(self));
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) NotifyActivation(nowActive);
}

size_t Element::SiblingIndex() const {
    if (!_mParent) return 0;
    auto& siblings = _mParent->_mChildren;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

// The index is the final position: in a, b, c, d, moving a to 2 first leaves b, c, d, then inserts
// at 2, giving b, c, a, d. Larger values end up last.
void Element::SetSiblingIndex(size_t index) {
    if (!_mParent) return;
    auto& siblings = _mParent->_mChildren;
    size_t from = SiblingIndex();
    index = std::min(index, siblings.size() - 1);
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Element::SetAsLastSibling() {
    if (_mParent) SetSiblingIndex(_mParent->_mChildren.size() - 1);
}

bool Element::ActiveInHierarchy() const {
    for (const Element* e = this; e; e = e->_mParent)
        if (!e->_mActiveSelf) return false;
    return true;
}

void Element::SetActive(bool active) {
    if (active == _mActiveSelf) return;
    if (active && _mDestroying) return;  // a destroyed element stays hidden
    bool wasActive = ActiveInHierarchy();
    _mActiveSelf = active;
    bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) NotifyActivation(nowActive);
}

void Element::NotifyActivation(bool nowActive) {
    if (_mEngine) _mEngine->OnActivationChanged(*this, nowActive);
}

Vec2 Element::LocalSize() const {
    if (!_mParent) return size;
    Vec2 ps = _mParent->LocalSize();
    // Anchors 0 and 1 with size.x -40 under a parent 1280 wide give -40 + 1 * 1280 = 1240.
    return {size.x + (anchorMax.x - anchorMin.x) * ps.x, size.y + (anchorMax.y - anchorMin.y) * ps.y};
}

namespace {

// Offset of an element's centre from its parent's centre, in the parent's local units, before
// localPosition is added.
Vec3 AnchorOffset(const Element& e) {
    const Element* p = e.parent();
    if (!p) return {};
    Vec2 ps = p->LocalSize();
    // Anchors both at 0 in a parent 1280 wide give (0 - 0.5) * 1280 = -640, the parent's left
    // edge; the default 0.5 gives no offset.
    return {((e.anchorMin.x + e.anchorMax.x) * 0.5f - 0.5f) * ps.x,
            ((e.anchorMin.y + e.anchorMax.y) * 0.5f - 0.5f) * ps.y, 0};
}

}  // namespace

Vec3 Element::WorldScale() const {
    Vec3 s = scale;
    for (const Element* p = _mParent; p; p = p->_mParent)
        s = {s.x * p->scale.x, s.y * p->scale.y, s.z * p->scale.z};
    return s;
}

Vec3 Element::Position() const {
    if (!_mParent) return localPosition;
    Vec3 pc = _mParent->Position();
    // The offset is in the parent's units, so the parent's scale applies; this element's own scale
    // changes its extent, not its centre.
    Vec3 ps = _mParent->WorldScale();
    Vec3 local = AnchorOffset(*this) + localPosition;
    return {pc.x + local.x * ps.x, pc.y + local.y * ps.y, pc.z + local.z * ps.z};
}

void Element::SetPosition(const Vec3& world) {
    if (!_mParent) {
        localPosition = world;
        return;
    }
    Vec3 pc = _mParent->Position();
    Vec3 ps = _mParent->WorldScale();
    // An axis scaled to zero cannot be inverted, so it yields 0 and no division by zero reaches
    // localPosition.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    Vec3 local{div(world.x - pc.x, ps.x), div(world.y - pc.y, ps.y), div(world.z - pc.z, ps.z)};
    localPosition = local - AnchorOffset(*this);
}

Rect Element::WorldRect() const {
    Vec2 ls = LocalSize();
    Vec3 c = Position();
    Vec3 s = WorldScale();
    float hw = ls.x * s.x * 0.5f, hh = ls.y * s.y * 0.5f;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

void Element::AttachComponent(std::unique_ptr<Component> component) {
    component->_mElement = this;
    _mComponents.push_back(std::move(component));
}

std::unique_ptr<Component> Element::DetachComponent(Component* component) {
    auto it =
        std::find_if(_mComponents.begin(), _mComponents.end(), [&](auto& c) { return c.get() == component; });
    if (it == _mComponents.end()) return nullptr;
    auto owned = std::move(*it);
    _mComponents.erase(it);
    return owned;
}

Element* Element::FindFirst(std::string_view wanted, bool activeOnly) const {
    for (auto& child : _mChildren) {
        if (child->_mDestroying) continue;
        if (child->name == wanted && (!activeOnly || child->ActiveInHierarchy())) return child.get();
        if (Element* found = child->FindFirst(wanted, activeOnly)) return found;
    }
    return nullptr;
}

Element* Element::Find(std::string_view wanted) const {
    if (Element* e = FindFirst(wanted, true)) return e;
    return FindFirst(wanted, false);
}

// Each part is searched below the previous match, with no return to another match when a later
// part fails. In "list/#1/icon" the second child of list is taken, then icon anywhere below it. A
// '#' opening the first part is read as part of a name. A trailing slash is accepted; a leading or
// doubled one gives null.
Element* Element::FindPath(std::string_view path) const {
    const Element* at = this;
    bool first = true;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) return nullptr;
        Element* next = nullptr;
        if (part[0] == '#' && !first) {
            size_t index = 0;
            auto [ptr, ec] = std::from_chars(part.data() + 1, part.data() + part.size(), index);
            // The number must fill the part: "#", "#-1" and "#2x" all give null.
            if (ec != std::errc() || ptr != part.data() + part.size()) return nullptr;
            next = at->Child(index);
        } else {
            next = at->Find(part);
        }
        if (!next) return nullptr;
        at = next;
        first = false;
    }
    return first ? nullptr : const_cast<Element*>(at);
}

std::string Element::PathFromRoot() const {
    std::string path;
    for (const Element* e = this; e && e->_mParent; e = e->_mParent)
        path = path.empty() ? e->name : e->name + "/" + path;
    return path;
}

}  // namespace ui

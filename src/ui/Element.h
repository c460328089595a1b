#pragma once
// The element tree: every scene and template is a tree of elements; controls and behaviours are
// components attached to an element.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Object.h"
#include "ui/Vec.h"

namespace ui {

class Engine;
class Element;
class Behaviour;
class PictureHash;

class Component : public Object {
  public:
    Element& element() const { return *_mElement; }
    // The name used where a component's kind is shown (the console's "type").
    virtual const char* TypeName() const = 0;
    // The engine walks behaviours every frame; this spares it a dynamic_cast per component.
    virtual Behaviour* AsBehaviour() { return nullptr; }
    // Adds what this component shows to the picture's fingerprint; code-only components show
    // nothing.
    virtual void AddToPicture(PictureHash&) const {}

  private:
    friend class Element;
    Element* _mElement = nullptr;
};

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // canvas pixels, y up
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
    bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

class Element : public Object {
  public:
    explicit Element(std::string name, Engine* engine = nullptr);
    ~Element() override;

    std::string name;

    // Placement, as a layout states it: the anchors are fractions of the parent's rectangle; the
    // element's centre sits at the anchors' centre moved by localPosition; `size` is added to the
    // anchors' span (so with equal anchors it is the element's size).
    Vec3 localPosition;
    Vec2 size;
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec3 scale{1, 1, 1};
    // Drawn, with its subtree, above every element without it wherever it sits in the tree, so
    // that a later sibling or a dialog opened after it cannot cover it (toasts).
    bool onTop = false;

    Engine* engine() const { return _mEngine; }
    Element* parent() const { return _mParent; }
    const std::vector<std::unique_ptr<Element>>& children() const { return _mChildren; }
    Element* Child(size_t index) const {
        return index < _mChildren.size() ? _mChildren[index].get() : nullptr;
    }

    // Adds a new last child (drawn above its siblings).
    Element* AddChild(std::string childName);
    // Moves this element under another parent, keeping its local placement.
    void SetParent(Element* newParent);
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    size_t SiblingIndex() const;

    bool activeSelf() const { return _mActiveSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    // True once Destroy was asked for; the element is hidden and goes at the end of the frame.
    bool IsDestroying() const { return _mDestroying; }

    // World placement in canvas pixels.
    Vec3 Position() const;
    void SetPosition(const Vec3& world);
    Vec3 WorldScale() const;
    Rect WorldRect() const;
    // The element's size in its own units: `size` plus the anchors' share of the parent's.
    Vec2 LocalSize() const;

    // Components.
    template <class T, class... Args>
    T* Add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* Get() const {
        for (auto& c : _mComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetInChildren() const {  // this element first, then its descendants in tree order
        if (auto* t = Get<T>()) return t;
        for (auto& child : _mChildren)
            if (auto* t = child->GetInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _mComponents; }
    void AttachComponent(std::unique_ptr<Component> component);
    std::unique_ptr<Component> DetachComponent(Component* component);

    // Look-ups below this element (not the element itself). Find takes the first match in tree
    // order that is active in the hierarchy, else the first match at all.
    Element* Find(std::string_view name) const;
    // "a/b" is an element named b anywhere under the one named a; "#N" is the N-th direct child.
    Element* FindPath(std::string_view path) const;
    // The path from the root's child down to this element, names joined by '/'.
    std::string PathFromRoot() const;

  private:
    friend class Engine;
    void NotifyActivation(bool nowActive);
    Element* FindFirst(std::string_view name, bool activeOnly) const;

    Engine* _mEngine = nullptr;
    Element* _mParent = nullptr;
    std::vector<std::unique_ptr<Element>> _mChildren;
    std::vector<std::unique_ptr<Component>> _mComponents;
    bool _mActiveSelf = true;
    bool _mDestroying = false;
};

}  // namespace ui

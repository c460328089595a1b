#include "platform/sdl/Layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "ui/Controls.h"

namespace platform::sdl {

namespace {

// Per-axis affine map x' = a x + b, enough for offsets and scaling about a point.
struct Transform {
    float ax = 1, bx = 0, ay = 1, by = 0;
    ui::Rect Apply(const ui::Rect& r) const {
        float x0 = ax * r.x0 + bx, x1 = ax * r.x1 + bx, y0 = ay * r.y0 + by, y1 = ay * r.y1 + by;
        return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }
    Transform Then(const Transform& outer) const {  // outer after this
        return {outer.ax * ax, outer.ax * bx + outer.bx, outer.ay * ay, outer.ay * by + outer.by};
    }
};

ui::Rect Intersect(const ui::Rect& a, const ui::Rect& b) {
    ui::Rect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    if (r.x1 < r.x0) r.x1 = r.x0;
    if (r.y1 < r.y0) r.y1 = r.y0;
    return r;
}

struct Extent {
    float top, bottom;
};

Extent ContentExtent(const ui::ScrollList& list) {
    ui::Element* content = list.content.get();
    ui::Rect own = content ? content->WorldRect() : list.element().WorldRect();
    Extent e{own.y1, own.y0};
    if (content)
        for (auto& child : content->children()) {
            if (!child->ActiveInHierarchy()) continue;
            ui::Rect r = child->WorldRect();
            e.top = std::max(e.top, r.y1);
            e.bottom = std::min(e.bottom, r.y0);
        }
    return e;
}

// Animator looks: the code only switches animators on and off, so a player needs to see that one
// runs. The clip's name picks the look.
void AnimatorEffect(const ui::Animator& animator, double engineTime, const ui::Rect& rect, Transform& t,
                    float& alpha) {
    if (!animator.enabled) return;
    double phase = (engineTime - animator.enabledAt) * 2 * std::numbers::pi;
    if (animator.Fades()) {
        // An appearance, not a pulse: what fades in (a toast) must then stay readable, and opaque
        // over the controls it covers.
        alpha *= animator.Progress(engineTime);
    } else if (animator.Flips()) {
        // A card turning over once: narrowed to its edge half way, then whole again, and still.
        float sx = static_cast<float>(std::abs(std::cos(std::numbers::pi * animator.Progress(engineTime))));
        float cx = (rect.x0 + rect.x1) / 2;
        t = Transform{sx, cx - sx * cx, 1, 0}.Then(t);
    } else if (animator.Banner()) {
        // A banner coming up: grown from 80 % to its size and faded in, then still.
        float k = animator.Progress(engineTime);
        float eased = 1 - (1 - k) * (1 - k);
        float s = 0.8f + 0.2f * eased;
        float cx = (rect.x0 + rect.x1) / 2, cy = (rect.y0 + rect.y1) / 2;
        t = Transform{s, cx - s * cx, s, cy - s * cy}.Then(t);
        alpha *= eased;
    } else if (animator.Blinks()) {
        alpha *= animator.Step(engineTime) % 2 == 0 ? 1.0f : 0.35f;
    } else if (animator.CountsDown()) {
        // A bar running down from the right, its left end fixed.
        float s = animator.Remaining(engineTime);
        t = Transform{s, rect.x0 - s * rect.x0, 1, 0}.Then(t);
    } else {
        float s = static_cast<float>(1 + 0.06 * std::sin(phase / 0.8));
        float cx = (rect.x0 + rect.x1) / 2, cy = (rect.y0 + rect.y1) / 2;
        t = Transform{s, cx - s * cx, s, cy - s * cy}.Then(t);
    }
}

// `top` receives the elements drawn above all others; inside such a subtree `out` is `top`.
void Walk(ui::Element& e, double engineTime, Transform t, std::optional<ui::Rect> clip, float alpha,
          std::vector<Placed>& out, std::vector<Placed>& top) {
    if (!e.activeSelf() || e.IsDestroying()) return;
    if (e.onTop && &out != &top) return Walk(e, engineTime, t, clip, alpha, top, top);
    ui::Rect world = e.WorldRect();
    if (auto* animator = e.Get<ui::Animator>()) AnimatorEffect(*animator, engineTime, world, t, alpha);
    ui::Vec3 ws = e.WorldScale();
    Placed p{&e, t.Apply(world), {std::abs(ws.x), std::abs(ws.y)}, clip, alpha, world};
    out.push_back(p);
    if (auto* list = e.Get<ui::ScrollList>()) {
        ui::Rect viewport = p.rect;
        clip = clip ? Intersect(*clip, viewport) : viewport;
        float offset = ScrollOffset(*list);
        Transform scrolled = Transform{1, 0, 1, offset}.Then(t);
        for (auto& child : e.children())
            Walk(*child, engineTime, child.get() == list->content.get() ? scrolled : t, clip, alpha, out,
                 top);
        return;
    }
    for (auto& child : e.children()) Walk(*child, engineTime, t, clip, alpha, out, top);
}

}  // namespace

float ScrollRange(const ui::ScrollList& list) {
    ui::Rect viewport = list.element().WorldRect();
    Extent e = ContentExtent(list);
    return std::max(0.0f, (e.top - e.bottom) - viewport.Height());
}

float ScrollOffset(const ui::ScrollList& list) {
    float range = ScrollRange(list);
    if (range <= 0) return 0;
    ui::Rect viewport = list.element().WorldRect();
    Extent e = ContentExtent(list);
    float v = std::clamp(list.verticalPosition, 0.0f, 1.0f);
    return (viewport.y1 - e.top) + (1 - v) * range;
}

namespace {
constexpr double kCaretShownFor = 0.55;  // of every second
}

bool CaretShown(double engineTime) {
    return std::fmod(engineTime, 1.0) < kCaretShownFor;
}

double UntilCaretChanges(double engineTime) {
    double phase = std::fmod(engineTime, 1.0);
    if (phase < 0) phase += 1;
    return phase < kCaretShownFor ? kCaretShownFor - phase : 1 - phase;
}

std::vector<Placed> PlaceTree(ui::Element& root, double engineTime) {
    std::vector<Placed> out, top;
    out.reserve(256);
    Walk(root, engineTime, {}, std::nullopt, 1, out, top);
    out.insert(out.end(), top.begin(), top.end());
    return out;
}

}  // namespace platform::sdl

#include "platform/sdl/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>

#include "platform/sdl/SpriteAtlas.h"
#include "platform/sdl/TextRaster.h"
#include "ui/Controls.h"
#include "ui/Engine.h"
#include "ui/Picture.h"

namespace platform::sdl {

namespace {

constexpr float kH = ui::Engine::kCanvasHeight;
constexpr uint64_t kEvictEvery = 300;  // frames
constexpr uint64_t kKeepUnused = 600;  // frames a texture may go undrawn before it is freed

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_FRect ToSdl(const ui::Rect& r) {
    return {r.x0, kH - r.y1, r.Width(), r.Height()};
}

SDL_Rect ToSdlClip(const ui::Rect& r) {
    int x0 = static_cast<int>(std::floor(r.x0)), y0 = static_cast<int>(std::floor(kH - r.y1));
    int x1 = static_cast<int>(std::ceil(r.x1)), y1 = static_cast<int>(std::ceil(kH - r.y0));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

constexpr int kW = static_cast<int>(ui::Engine::kCanvasWidth);
constexpr int kHi = static_cast<int>(ui::Engine::kCanvasHeight);
// Beyond this share of the canvas damaged, one whole redraw costs less than the pieces.
constexpr double kMostOfTheCanvas = 0.5;
// Damaged rectangles kept apart at most; beyond, the two whose common bounds waste least merge.
constexpr size_t kMostRectangles = 8;

bool Empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return !Empty(Intersection(a, b));
}

// The whole pixels a float rectangle can touch, with one to spare for the rounding of a copy.
SDL_Rect Covering(const SDL_FRect& f) {
    int x0 = static_cast<int>(std::floor(f.x)) - 1, y0 = static_cast<int>(std::floor(f.y)) - 1;
    int x1 = static_cast<int>(std::ceil(f.x + f.w)) + 1, y1 = static_cast<int>(std::ceil(f.y + f.h)) + 1;
    return {x0, y0, x1 - x0, y1 - y0};
}

ui::Color Scaled(ui::Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

std::string ColorKey(const ui::Color& c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x%02x", Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    return buffer;
}

}  // namespace

int DropdownList::OptionAt(ui::Vec2 point) const {
    if (point.x < rect.x0 || point.x > rect.x1 || point.y < rect.y0 || point.y > rect.y1 || rowHeight <= 0)
        return -1;
    int index = static_cast<int>((rect.y1 - point.y) / rowHeight);
    return index >= 0 && index < count ? index : -1;
}

DropdownList ListGeometry(const ui::Rect& control, size_t optionCount) {
    DropdownList list;
    list.count = static_cast<int>(optionCount);
    list.rowHeight = std::clamp(control.Height(), 28.0f, 56.0f);
    float height = list.rowHeight * static_cast<float>(optionCount);
    if (control.y0 - height >= 0 || control.y0 > kH - control.y1) {
        float bottom = std::max(0.0f, control.y0 - height);
        list.rect = {control.x0, bottom, control.x1, control.y0};
    } else {
        list.rect = {control.x0, control.y1, control.x1, std::min(kH, control.y1 + height)};
    }
    list.count = std::min(list.count, static_cast<int>(list.rect.Height() / list.rowHeight));
    return list;
}

struct Renderer::Impl {
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;  // copied without blending when drawn at full opacity
        bool text = false;
        uint64_t lastUsed = 0;
        size_t Bytes() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }
    };

    SDL_Renderer* target;
    std::shared_ptr<const SpriteAtlas> atlas;
    std::unordered_map<std::string, Texture> cache;
    std::set<std::string> reportedMissing;
    size_t textBytes = 0;
    uint64_t frame = 0;
    uint64_t lastEvicted = 0;
    ui::Engine* engine = nullptr;
    const Interaction* interaction = nullptr;

    // ---- drawing only what changed ----
    // The looks of the last frame in drawing order, with the pixels each covered (in the
    // target's rows, y down). A look stands for everything that decides an element's pixels, so
    // an element drawn with a look of the last frame covers the same pixels with the same colours
    // again, whichever element it is: a list whose rows were made anew shows only the rows that
    // differ as damage.
    static constexpr size_t kNone = std::numeric_limits<size_t>::max();
    struct Drawn {
        uint64_t look = 0;
        SDL_Rect bounds{};
        size_t sameLook = kNone;  // the next of the frame with this look
        bool taken = false;
    };
    std::vector<Drawn> drawn;
    std::unordered_map<uint64_t, size_t> firstWithLook;  // into `drawn`, the earliest not yet taken
    uint64_t listLook = 0;                               // the open drop-down list, drawn over everything
    SDL_Rect listBounds{};
    bool whole = true;  // the target holds nothing of ours: the next frame is drawn whole
    // While drawing: whether primitives reach the target, the clip of the element (its scroll
    // list's), the damaged rectangle drawn into, and the pixels the element's primitives cover.
    bool emit = true;
    std::optional<SDL_Rect> elementClip;
    std::optional<SDL_Rect> damageClip;
    SDL_Rect covered{};
    double damagedShare = 1;

    ~Impl() {
        for (auto& [key, t] : cache)
            if (t.texture) SDL_DestroyTexture(t.texture);
    }

    Texture* FromSurface(const std::string& key, SDL_Surface* surface) {
        Texture t;
        if (surface) {
            t.texture = SDL_CreateTextureFromSurface(target, surface);
            t.width = surface->w;
            t.height = surface->h;
            SDL_FreeSurface(surface);
            if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        }
        t.lastUsed = frame;
        return &(cache[key] = t);
    }

    // Tinted once when rasterized: the software renderer's colour modulation costs more per
    // frame than a texture per tint.
    Texture* Sprite(const std::string& name, int w, int h, const ui::Color& tint) {
        w = std::max(1, w), h = std::max(1, h);
        ui::Color rgb{tint.r, tint.g, tint.b, 1};
        std::string key =
            "s|" + name + "|" + std::to_string(w) + "x" + std::to_string(h) + "|" + ColorKey(rgb);
        if (auto it = cache.find(key); it != cache.end()) {
            it->second.lastUsed = frame;
            return it->second.texture ? &it->second : nullptr;
        }
        std::optional<Bitmap> bitmap = atlas ? atlas->Rasterize(name, w, h) : std::nullopt;
        if (!bitmap) {
            if (reportedMissing.insert(name).second && engine)
                engine->Log(ui::LogLevel::warn, "Sprite not found: " + name);
            FromSurface(key, nullptr);
            return nullptr;
        }
        bool opaque = true;
        const uint32_t kr = Byte(rgb.r), kg = Byte(rgb.g), kb = Byte(rgb.b);
        for (uint32_t& p : bitmap->pixels) {
            opaque = opaque && (p >> 24) == 255;
            if (kr == 255 && kg == 255 && kb == 255) continue;
            uint32_t r = ((p >> 16) & 255) * kr / 255, g = ((p >> 8) & 255) * kg / 255,
                     b = (p & 255) * kb / 255;
            p = (p & 0xFF000000u) | r << 16 | g << 8 | b;
        }
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(bitmap->pixels.data(), bitmap->width, bitmap->height, 32,
                                               bitmap->width * 4, SDL_PIXELFORMAT_ARGB8888);
        Texture* t = FromSurface(key, s ? SDL_DuplicateSurface(s) : nullptr);
        if (s) SDL_FreeSurface(s);
        if (!t || !t->texture) return nullptr;
        t->opaque = opaque;
        return t;
    }

    Texture* Text(const std::string& markup, const TextStyle& style) {
        std::string key = "t|" + std::to_string(style.size) + "|" + ColorKey(style.color) + "|" +
                          style.align + "|" + std::to_string(style.wrapWidth) +
                          (style.plain ? "|p|" : "|m|") + markup;
        if (auto it = cache.find(key); it != cache.end()) {
            it->second.lastUsed = frame;
            return it->second.texture ? &it->second : nullptr;
        }
        Texture* t = FromSurface(key, RasterizeText(markup, style));
        t->text = true;
        textBytes += t->Bytes();
        if (textBytes > Renderer::kTextBudgetBytes) TrimTexts();
        return t->texture ? t : nullptr;
    }

    void Free(std::unordered_map<std::string, Texture>::iterator it) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        if (it->second.text) textBytes -= it->second.Bytes();
        cache.erase(it);
    }

    // Frees the texts drawn longest ago, never one of this frame's, until the rest fit the budget.
    void TrimTexts() {
        std::vector<std::pair<uint64_t, std::string>> old;
        for (auto& [key, t] : cache)
            if (t.text && t.lastUsed < frame) old.emplace_back(t.lastUsed, key);
        std::sort(old.begin(), old.end());
        for (auto& [used, key] : old) {
            if (textBytes <= Renderer::kTextBudgetBytes * 3 / 4) break;
            Free(cache.find(key));
        }
    }

    // Only after a frame drawn whole, in which everything shown was drawn and so marked used: a
    // frame drawn in part leaves what it did not reach unmarked, though it is still shown.
    void Evict() {
        if (frame - lastEvicted < kEvictEvery) return;
        lastEvicted = frame;
        for (auto it = cache.begin(); it != cache.end();) {
            auto next = std::next(it);
            if (frame - it->second.lastUsed > kKeepUnused) Free(it);
            it = next;
        }
    }

    void Fill(const ui::Rect& r, ui::Color c, float alpha) {
        Uint8 a = Byte(c.a * alpha);
        if (a == 0) return;
        SDL_FRect f = ToSdl(r);
        Cover(f);
        if (!emit) return;
        SDL_SetRenderDrawBlendMode(target, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(target, Byte(c.r), Byte(c.g), Byte(c.b), a);
        SDL_RenderFillRectF(target, &f);
    }

    void Blit(Texture* t, const SDL_FRect& dst, ui::Color tint, float alpha) {
        Uint8 a = Byte(tint.a * alpha);
        if (a == 0) return;
        // Whole pixels at the texture's own size let the software renderer copy instead of scale.
        float w = std::abs(dst.w - static_cast<float>(t->width)) < 1 ? static_cast<float>(t->width) : dst.w;
        float h = std::abs(dst.h - static_cast<float>(t->height)) < 1 ? static_cast<float>(t->height) : dst.h;
        SDL_FRect at{std::round(dst.x), std::round(dst.y), w, h};
        Cover(at);
        if (!emit) return;
        SDL_SetTextureColorMod(t->texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
        SDL_SetTextureAlphaMod(t->texture, a);
        SDL_SetTextureBlendMode(t->texture, t->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(target, t->texture, nullptr, &at);
    }

    // A sprite stretched over the rectangle, rasterized at the element's own size so that an
    // animator's pulse reuses the same texture.
    void DrawSprite(const std::string& name, const ui::Rect& drawn, const ui::Rect& own, ui::Color tint,
                    float alpha) {
        int w = static_cast<int>(std::lround(own.Width())), h = static_cast<int>(std::lround(own.Height()));
        if (w <= 0 || h <= 0) return;
        if (Texture* t = Sprite(name, w, h, tint)) {
            Blit(t, ToSdl(drawn), {1, 1, 1, tint.a}, alpha);
            return;
        }
        // What a layout names but no description draws: a grey plate with the name on it.
        Fill(drawn, {0.55f, 0.55f, 0.6f, 1}, alpha * tint.a);
        DrawLabel(name, 12, {1, 1, 1, 1}, "center", drawn, own, alpha, false);
    }

    // Text placed in a rectangle: aligned horizontally, centred vertically, wrapped to the width.
    void DrawLabel(const std::string& markup, int size, ui::Color color, const std::string& align,
                   const ui::Rect& drawn, const ui::Rect& own, float alpha, bool wrap, bool plain = false) {
        if (markup.empty() || size <= 0) return;
        TextStyle style{color, size, align, wrap ? static_cast<int>(std::lround(own.Width())) : 0, plain};
        Texture* t = Text(markup, style);
        if (!t) return;
        float kx = own.Width() > 0 ? drawn.Width() / own.Width() : 1;
        float ky = own.Height() > 0 ? drawn.Height() / own.Height() : 1;
        float w = static_cast<float>(t->width) * kx, h = static_cast<float>(t->height) * ky;
        float x = align == "left"    ? drawn.x0
                  : align == "right" ? drawn.x1 - w
                                     : (drawn.x0 + drawn.x1 - w) / 2;
        float top = kH - (drawn.y0 + drawn.y1) / 2 - h / 2;
        SDL_FRect dst{std::round(x), std::round(top), w, h};
        Blit(t, dst, {1, 1, 1, 1}, alpha);
    }

    void Cover(const SDL_FRect& f) {
        SDL_Rect r = Covering(f);
        if (elementClip) r = Intersection(r, *elementClip);
        covered = Union(covered, r);
    }

    // The element's own clip, within the damaged rectangle being drawn.
    void SetClip(const std::optional<ui::Rect>& clip) {
        elementClip.reset();
        if (clip) elementClip = ToSdlClip(*clip);
        if (!emit) return;
        std::optional<SDL_Rect> r = elementClip;
        if (damageClip) r = r ? Intersection(*r, *damageClip) : *damageClip;
        if (r)
            SDL_RenderSetClipRect(target, &*r);
        else
            SDL_RenderSetClipRect(target, nullptr);
    }

    // What decides the pixels of a placed element: its placement as drawn, what its components
    // show, and the part of the interaction that shades or marks it.
    uint64_t Look(const Placed& p) const {
        ui::PictureHash hash(engine->Time());
        const ui::Element& e = *p.element;
        const ui::Rect& own = p.own;  // sprites and texts are rasterized at its size
        hash.Add(ui::Vec2{own.x0, own.y0});
        hash.Add(ui::Vec2{own.x1, own.y1});
        hash.Add(ui::Vec2{p.rect.x0, p.rect.y0});
        hash.Add(ui::Vec2{p.rect.x1, p.rect.y1});
        hash.Add(p.rasterScale);
        hash.Add(p.alpha);
        hash.Add(p.clip.has_value());
        if (p.clip) hash.Add(ui::Vec2{p.clip->x0, p.clip->y0}), hash.Add(ui::Vec2{p.clip->x1, p.clip->y1});
        for (auto& c : e.components()) c->AddToPicture(hash);
        if (const ui::Element* parent = e.parent())
            if (auto* b = parent->Get<ui::Button>()) hash.Add(b->interactable);
        if (interaction) {
            hash.Add(interaction->pressed.get() == &e);
            bool focused = interaction->focused.get() == &e;
            hash.Add(focused && CaretShown(engine->Time()));
        }
        hash.Mix();
        return hash.value();
    }

    uint64_t OpenListLook(const Interaction& in) const {
        ui::PictureHash hash(0);
        ui::Element* e = in.openDropdown.get();
        auto* d = e && e->ActiveInHierarchy() ? e->Get<ui::Dropdown>() : nullptr;
        if (!d) return 0;
        d->AddToPicture(hash);
        ui::Rect r = e->WorldRect();
        hash.Add(ui::Vec2{r.x0, r.y0});
        hash.Add(ui::Vec2{r.x1, r.y1});
        hash.Add(in.hoveredOption);
        hash.Mix();
        return hash.value() | 1;  // never 0, which stands for no list
    }

    // The pixels an element's primitives cover, without drawing them.
    SDL_Rect Measure(const Placed& p) {
        bool was = emit;
        emit = false;
        covered = {};
        DrawElement(p);
        emit = was;
        return covered;
    }

    SDL_Rect MeasureOpenList(const Interaction& in) {
        bool was = emit;
        emit = false;
        covered = {};
        DrawOpenList(in);
        emit = was;
        return covered;
    }

    // Adds a rectangle to the damage, merged with another when their common bounds waste little
    // (neighbouring rows of a list become one; two far corners stay two rectangles); beyond
    // kMostRectangles, the two that waste least are merged. False once the damage is most of the
    // canvas, which is then drawn whole. Rectangles that overlap without merging are each cleared
    // and drawn in full, so the overlap is drawn twice but right.
    static bool AddDamage(std::vector<SDL_Rect>& damage, SDL_Rect r) {
        r = Intersection(r, SDL_Rect{0, 0, kW, kHi});
        if (Empty(r)) return true;
        auto area = [](const SDL_Rect& a) { return static_cast<double>(a.w) * static_cast<double>(a.h); };
        auto waste = [&](const SDL_Rect& a, const SDL_Rect& b) {
            return area(Union(a, b)) - area(a) - area(b);
        };
        for (size_t i = 0; i < damage.size();) {
            if (waste(damage[i], r) <= 0.25 * (area(damage[i]) + area(r))) {
                r = Union(damage[i], r);
                damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(i));
                i = 0;
            } else {
                ++i;
            }
        }
        damage.push_back(r);
        while (damage.size() > kMostRectangles) {
            size_t a = 0, b = 1;
            for (size_t i = 0; i < damage.size(); ++i)
                for (size_t j = i + 1; j < damage.size(); ++j)
                    if (waste(damage[i], damage[j]) < waste(damage[a], damage[b])) a = i, b = j;
            damage[a] = Union(damage[a], damage[b]);
            damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(b));
        }
        double total = 0;
        for (const SDL_Rect& d : damage) total += area(d);
        return total < kMostOfTheCanvas * kW * kHi;
    }

    void DrawElement(const Placed& p) {
        ui::Element& e = *p.element;
        const ui::Rect& own = p.own;
        const float textScale = p.rasterScale.y;
        float alpha = p.alpha;
        float shade = 1;
        bool disabled = false;
        if (auto* b = e.Get<ui::Button>()) {
            disabled = !b->interactable;
            if (interaction && interaction->pressed.get() == &e) shade = 0.72f;
        }
        if (auto* in = e.Get<ui::Input>()) disabled = !in->interactable;
        if (auto* d = e.Get<ui::Dropdown>()) disabled = !d->interactable;
        if (auto* s = e.Get<ui::Slider>()) disabled = !s->interactable;
        if (disabled) shade = 0.6f, alpha *= 0.75f;

        SetClip(p.clip);
        if (auto* img = e.Get<ui::Image>()) {
            ui::Color tint = Scaled(img->color, shade);
            if (!img->sprite.empty())
                DrawSprite(img->sprite, p.rect, own, tint, alpha);
            else
                Fill(p.rect, tint, alpha);
        }
        if (auto* t = e.Get<ui::Text>()) {
            float textAlpha = alpha;
            if (ui::Element* parent = e.parent())
                if (auto* b = parent->Get<ui::Button>(); b && !b->interactable) textAlpha *= 0.6f;
            DrawLabel(t->text, static_cast<int>(std::lround(static_cast<float>(t->fontSize) * textScale)),
                      t->color, t->align, p.rect, own, textAlpha, true);
        }
        if (auto* in = e.Get<ui::Input>()) DrawInput(*in, p, own, textScale, alpha);
        if (auto* d = e.Get<ui::Dropdown>()) DrawDropdownControl(*d, p, own, textScale, alpha);
        if (auto* s = e.Get<ui::Slider>()) DrawSlider(*s, p, alpha);
    }

    void DrawInput(const ui::Input& in, const Placed& p, const ui::Rect& own, float scale, float alpha) {
        float pad = 10 * scale;
        ui::Rect area{p.rect.x0 + pad, p.rect.y0, p.rect.x1 - pad, p.rect.y1};
        ui::Rect ownArea{own.x0 + pad, own.y0, own.x1 - pad, own.y1};
        ui::Rect clip = area;
        if (p.clip)
            clip = {std::max(clip.x0, p.clip->x0), std::max(clip.y0, p.clip->y0),
                    std::min(clip.x1, p.clip->x1), std::min(clip.y1, p.clip->y1)};
        SetClip(clip);
        int size = static_cast<int>(std::lround(static_cast<float>(in.fontSize) * scale));
        std::string shown;
        if (in.password) {
            for (char c : in.text())
                if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
                    shown += "\xE2\x80\xA2";  // a bullet per letter
        } else {
            shown = in.text();
        }
        if (shown.empty())
            DrawLabel(in.placeholder, size,
                      {in.textColor.r, in.textColor.g, in.textColor.b, in.textColor.a * 0.45f}, "left", area,
                      ownArea, alpha, false);
        else
            DrawLabel(shown, size, in.textColor, "left", area, ownArea, alpha, false, true);
        bool focused = interaction && interaction->focused.get() == &in.element();
        if (focused && engine && CaretShown(engine->Time())) {
            float x = area.x0 + static_cast<float>(MeasurePlain(shown, size));
            float half = static_cast<float>(size) * 0.6f;
            float cy = (area.y0 + area.y1) / 2;
            Fill({x + 1, cy - half, x + 3, cy + half}, in.textColor, alpha);
        }
        SetClip(p.clip);
    }

    void DrawDropdownControl(const ui::Dropdown& d, const Placed& p, const ui::Rect& own, float scale,
                             float alpha) {
        int size = static_cast<int>(std::lround(std::min(24.0f, own.Height() * 0.5f) * scale));
        float pad = 12 * scale;
        std::string label =
            d.value() < static_cast<int>(d.options.size()) ? d.options[static_cast<size_t>(d.value())] : "";
        ui::Rect area{p.rect.x0 + pad, p.rect.y0, p.rect.x1 - 3 * pad, p.rect.y1};
        ui::Rect ownArea{own.x0 + pad, own.y0, own.x1 - 3 * pad, own.y1};
        DrawLabel(label, size, {0.12f, 0.12f, 0.15f, 1}, "left", area, ownArea, alpha, false);
        ui::Rect arrow{p.rect.x1 - 3 * pad, p.rect.y0, p.rect.x1 - pad / 2, p.rect.y1};
        ui::Rect ownArrow{own.x1 - 3 * pad, own.y0, own.x1 - pad / 2, own.y1};
        DrawLabel("\xE2\x96\xBC", size, {0.25f, 0.25f, 0.3f, 1}, "center", arrow, ownArrow, alpha, false);
    }

    void DrawSlider(const ui::Slider& s, const Placed& p, float alpha) {
        const ui::Rect& r = p.rect;
        float cy = (r.y0 + r.y1) / 2, half = std::max(3.0f, r.Height() * 0.12f);
        float knob = std::max(8.0f, r.Height() * 0.42f);
        float x = r.x0 + s.value() * r.Width();
        Fill({r.x0, cy - half, r.x1, cy + half}, {0.3f, 0.32f, 0.38f, 1}, alpha);
        Fill({r.x0, cy - half, x, cy + half}, {0.98f, 0.76f, 0.18f, 1}, alpha);
        ui::Rect k{x - knob, cy - knob, x + knob, cy + knob};
        DrawSprite("ui_knob", k, k, {1, 1, 1, 1}, alpha);
    }

    void DrawOpenList(const Interaction& in) {
        ui::Element* e = in.openDropdown.get();
        if (!e || !e->ActiveInHierarchy()) return;
        auto* d = e->Get<ui::Dropdown>();
        if (!d) return;
        SetClip(std::nullopt);
        ui::Rect control = e->WorldRect();
        DropdownList list = ListGeometry(control, d->options.size());
        Fill({list.rect.x0 - 2, list.rect.y0 - 2, list.rect.x1 + 2, list.rect.y1 + 2}, {0.2f, 0.2f, 0.25f, 1},
             1);
        Fill(list.rect, {0.97f, 0.97f, 0.98f, 1}, 1);
        int size = static_cast<int>(std::lround(std::min(24.0f, list.rowHeight * 0.5f)));
        for (int i = 0; i < list.count; ++i) {
            float top = list.rect.y1 - list.rowHeight * static_cast<float>(i);
            ui::Rect row{list.rect.x0, top - list.rowHeight, list.rect.x1, top};
            if (i == d->value()) Fill(row, {0.85f, 0.9f, 1, 1}, 1);
            if (i == in.hoveredOption) Fill(row, {0.7f, 0.8f, 0.98f, 1}, 1);
            ui::Rect text{row.x0 + 12, row.y0, row.x1 - 12, row.y1};
            DrawLabel(d->options[static_cast<size_t>(i)], size, {0.1f, 0.1f, 0.12f, 1}, "left", text, text, 1,
                      false);
        }
    }
};

Renderer::Renderer(SDL_Renderer* target, std::shared_ptr<const SpriteAtlas> atlas)
    : _mImpl(std::make_unique<Impl>()) {
    _mImpl->target = target;
    _mImpl->atlas = std::move(atlas);
}

Renderer::~Renderer() = default;

size_t Renderer::CachedTextures() const {
    return _mImpl->cache.size();
}

size_t Renderer::CachedTextBytes() const {
    return _mImpl->textBytes;
}

void Renderer::Invalidate() {
    _mImpl->whole = true;
}

double Renderer::LastDamage() const {
    return _mImpl->damagedShare;
}

void Renderer::Draw(ui::Engine& engine, const Interaction& interaction) {
    Impl& m = *_mImpl;
    ++m.frame;
    m.engine = &engine;
    m.interaction = &interaction;
    _mPlaced.clear();
    if (ui::Element* root = engine.SceneRoot()) _mPlaced = PlaceTree(*root, engine.Time());

    // What changed since the last frame: a look that is new damages the pixels it covers, one
    // gone those it covered, and one drawn now after a look it was drawn before (moved in the
    // order) its own. First the looks are matched; when the pixels of what changed add up to
    // more than the canvas (800 chips on the move), the frame is drawn whole without measuring.
    enum class Change : uint8_t { None, New, Reordered };
    const size_t n = _mPlaced.size();
    std::vector<uint64_t> looks(n);
    std::vector<SDL_Rect> bounds(n);
    std::vector<Change> changes(n, Change::None);
    std::vector<SDL_Rect> damage;
    bool whole = m.whole;
    auto area = [](const SDL_Rect& r) { return static_cast<double>(r.w) * static_cast<double>(r.h); };
    double changedArea = 0;
    size_t highest = 0;
    for (size_t i = 0; i < n; ++i) {
        const Placed& p = _mPlaced[i];
        looks[i] = m.Look(p);
        if (whole) continue;
        auto it = m.firstWithLook.find(looks[i]);
        if (it == m.firstWithLook.end() || it->second == Impl::kNone) {
            changes[i] = Change::New;
            changedArea += area(Intersection(ToSdlClip(p.rect), SDL_Rect{0, 0, kW, kHi}));
            continue;
        }
        size_t before = it->second;
        Impl::Drawn& old = m.drawn[before];
        old.taken = true;
        it->second = old.sameLook;
        bounds[i] = old.bounds;
        // Where it overlaps a look it was drawn under and is drawn over now, it lies within it.
        if (before < highest) changes[i] = Change::Reordered, changedArea += area(bounds[i]);
        highest = std::max(highest, before);
    }
    if (!whole) {
        for (const Impl::Drawn& old : m.drawn)
            if (!old.taken) changedArea += area(old.bounds);
        whole = changedArea > static_cast<double>(kW) * kHi;
    }
    for (size_t i = 0; i < n && !whole; ++i) {
        if (changes[i] == Change::New) bounds[i] = m.Measure(_mPlaced[i]);
        if (changes[i] != Change::None) whole = !Impl::AddDamage(damage, bounds[i]);
    }
    for (size_t i = 0; i < m.drawn.size() && !whole; ++i)
        if (!m.drawn[i].taken) whole = !Impl::AddDamage(damage, m.drawn[i].bounds);
    uint64_t listLook = m.OpenListLook(interaction);
    SDL_Rect listBounds = m.listBounds;
    if (listLook != m.listLook) {
        listBounds = listLook ? m.MeasureOpenList(interaction) : SDL_Rect{};
        if (!whole) whole = !Impl::AddDamage(damage, m.listBounds) || !Impl::AddDamage(damage, listBounds);
    }

    m.emit = true;
    if (whole) {
        m.damageClip.reset();
        SDL_RenderSetClipRect(m.target, nullptr);
        SDL_SetRenderDrawColor(m.target, 0, 0, 0, 255);
        SDL_RenderClear(m.target);
        for (size_t i = 0; i < n; ++i) {
            m.covered = {};
            m.DrawElement(_mPlaced[i]);
            bounds[i] = m.covered;
        }
        m.covered = {};
        m.DrawOpenList(interaction);
        listBounds = m.covered;
        m.damagedShare = 1;
    } else {
        double area = 0;
        for (const SDL_Rect& d : damage) {
            area += static_cast<double>(d.w) * static_cast<double>(d.h);
            m.damageClip = d;
            SDL_RenderSetClipRect(m.target, &d);
            SDL_SetRenderDrawBlendMode(m.target, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m.target, 0, 0, 0, 255);
            SDL_RenderFillRect(m.target, &d);
            for (size_t i = 0; i < n; ++i)
                if (Overlap(bounds[i], d)) m.DrawElement(_mPlaced[i]);
            if (listLook && Overlap(listBounds, d)) m.DrawOpenList(interaction);
        }
        m.damageClip.reset();
        m.damagedShare = area / (static_cast<double>(kW) * kHi);
    }

    // Kept for the next frame to compare with.
    m.drawn.resize(n);
    m.firstWithLook.clear();
    for (size_t i = n; i-- > 0;) {
        auto [it, added] = m.firstWithLook.try_emplace(looks[i], i);
        m.drawn[i] = {looks[i], bounds[i], added ? Impl::kNone : it->second, false};
        it->second = i;
    }
    m.listLook = listLook;
    m.listBounds = listBounds;
    m.whole = false;
    SDL_RenderSetClipRect(m.target, nullptr);
    m.interaction = nullptr;
    if (whole) m.Evict();
}

std::shared_ptr<const SpriteAtlas> LoadAtlas(const std::string& assetFolder) {
    return std::make_shared<const SpriteAtlas>(assetFolder + "/atlas");
}

}  // namespace platform::sdl

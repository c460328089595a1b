/*
 * Turns a sprite name into pixels by matching it against JSON name patterns and painting the
 * matching family's shapes. The constructor loads and checks the families; after that the atlas is
 * only read. Rasterize calls Resolve to find the family and the text each variable matched, then
 * DrawShape paints each shape in list order, later ones on top. ShapeReader fills the matched
 * values into colours and texts, and Canvas gathers premultiplied pixels until Finish turns them
 * into a straight ARGB Bitmap. Nothing is cached, so each call matches and paints afresh.
 */
#include "platform/sdl/SpriteAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "platform/sdl/Fonts.h"
#include "platform/sdl/Markup.h"

namespace platform::sdl {

using nlohmann::json;

// One pattern with everything needed to draw the names it matches. `shapes` stays as JSON because
// its placeholders can be filled in only once a name is known.
struct SpriteAtlas::Family {
    struct Segment {
        std::string literal;
        std::string var;  // empty for a literal
    };
    std::string file;
    std::string pattern;
    std::vector<Segment> segments;
    // var -> value key -> field -> text; the key "*" takes any run of letters, digits and underscores.
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> values;
    float width = 64, height = 64;
    json shapes;
};

// `family` is borrowed from the atlas's own list, so a Match must not outlive the atlas.
struct SpriteAtlas::Match {
    const Family* family;
    std::map<std::string, std::string> bound;  // var -> the text it matched
};

namespace {

// Cuts a pattern into literal and variable pieces: "poker_{suit}_{rank}" gives "poker_", suit,
// "_", rank. Resolve walks these pieces from left to right.
std::vector<SpriteAtlas::Family::Segment> SplitPattern(const std::string& pattern, const std::string& file) {
    std::vector<SpriteAtlas::Family::Segment> out;
    size_t i = 0;
    while (i < pattern.size()) {
        size_t open = pattern.find('{', i);
        if (open == std::string::npos) {
            out.push_back({pattern.substr(i), ""});
            break;
        }
        if (open > i) out.push_back({pattern.substr(i, open - i), ""});
        size_t close = pattern.find('}', open);
        if (close == std::string::npos)
            throw std::runtime_error(file + ": unclosed '{' in \"" + pattern + "\"");
        out.push_back({"", pattern.substr(open + 1, close - open - 1)});
        i = close + 1;
    }
    return out;
}

bool IsWordChar(char c) {
    return c == '_' || std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// ---- rasterizing ----

struct Premul {
    // Colour is stored already multiplied by alpha, so that layers add up without dark fringes at
    // soft edges.
    float r = 0, g = 0, b = 0, a = 0;
};

// Holds the pixels and the scale from family units to pixels. Shapes are scaled before they reach
// Paint, which works in pixels only.
class Canvas {
  public:
    Canvas(int w, int h, float sx, float sy)
        : _mW(w), _mH(h), _mSx(sx), _mSy(sy), _mPx(static_cast<size_t>(w * h)) {}

    float Sx() const { return _mSx; }
    float Sy() const { return _mSy; }
    // The smaller scale serves radii, stroke widths and text sizes, which have no direction of
    // their own. A 64 x 64 family drawn at 128 x 64 has scales 2 and 1, so a stroke of width 2
    // stays 2 pixels wide.
    float Su() const { return std::min(_mSx, _mSy); }

    // Paints with a coverage function over the pixel box [x0,x1)x[y0,y1) in pixels.
    template <class Coverage>
    void Paint(float bx0, float by0, float bx1, float by1, Coverage&& coverage,
               const std::function<ui::Color(float, float)>& colorAt) {
        // The box grows by a pixel on each side to hold the soft edge and is then cut to the
        // canvas, which keeps Blend's index in range.
        int x0 = std::max(0, static_cast<int>(std::floor(bx0)) - 1),
            y0 = std::max(0, static_cast<int>(std::floor(by0)) - 1);
        int x1 = std::min(_mW, static_cast<int>(std::ceil(bx1)) + 1),
            y1 = std::min(_mH, static_cast<int>(std::ceil(by1)) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Sampled at the pixel's centre, hence the half. A coverage of zero or less skips
                // the colour function as well.
                float c = coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                if (c <= 0) continue;
                ui::Color col = colorAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                Blend(x, y, col, std::min(c, 1.0f));
            }
    }

    // Source-over blending: what is already there shows through by 1 - a. The caller must keep x
    // and y inside the canvas.
    void Blend(int x, int y, const ui::Color& col, float coverage) {
        Premul& d = _mPx[static_cast<size_t>(y * _mW + x)];
        float a = col.a * coverage;
        d.r = col.r * a + d.r * (1 - a);
        d.g = col.g * a + d.g * (1 - a);
        d.b = col.b * a + d.b * (1 - a);
        d.a = a + d.a * (1 - a);
    }

    int W() const { return _mW; }
    int H() const { return _mH; }

    Bitmap Finish() const {
        Bitmap out{_mW, _mH, std::vector<uint32_t>(_mPx.size())};
        for (size_t i = 0; i < _mPx.size(); ++i) {
            const Premul& p = _mPx[i];
            auto byte = [](float v) {
                return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            // Undoes the premultiplication, with 0 standing in for an empty pixel to avoid
            // dividing by zero. White at half alpha on an empty canvas is stored as 0.5 in all
            // four fields and comes out as 0x80FFFFFF.
            float inv = p.a > 0 ? 1 / p.a : 0;
            out.pixels[i] = byte(p.a) << 24 | byte(p.r * inv) << 16 | byte(p.g * inv) << 8 | byte(p.b * inv);
        }
        return out;
    }

  private:
    int _mW, _mH;
    float _mSx, _mSy;
    std::vector<Premul> _mPx;
};

float Cover(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Signed distance to a rounded box given by its centre and half sizes. With hw = hh = 10 and r =
// 4, a point 10 to the right of the centre has qx = 4 and qy = -6, so the result is 4 + 0 - 4 = 0,
// on the edge.
float RoundBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float r) {
    // A radius above half the box would make the inner box negative, so it is limited; a very
    // large one gives a pill shape.
    r = std::min({r, hw, hh});
    float qx = std::abs(px - cx) - (hw - r), qy = std::abs(py - cy) - (hh - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Scales the point to a unit circle and the result back by the smaller radius. This is exact for a
// circle and an approximation for a stretched ellipse. Both radii must be above zero.
float EllipseDistance(float px, float py, float cx, float cy, float rx, float ry) {
    float nx = (px - cx) / rx, ny = (py - cy) / ry;
    float len = std::sqrt(nx * nx + ny * ny);
    return (len - 1) * std::min(rx, ry);
}

// Reads shape fields for one matched name. Only texts and colours take {placeholders}; numbers
// must be JSON numbers. It keeps references, so the Match and the file name must outlive it.
class ShapeReader {
  public:
    ShapeReader(const SpriteAtlas::Match& m, const std::string& file) : _mMatch(m), _mFile(file) {}

    // Replaces each {var} or {var.field} in one pass; inserted text is not expanded again. A '{'
    // without its '}' is kept as it stands, with the rest of the text.
    std::string Str(const json& v) const {
        if (!v.is_string()) throw std::runtime_error(_mFile + ": expected a text in " + v.dump());
        std::string s = v.get<std::string>();
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] != '{') {
                out += s[i];
                continue;
            }
            size_t close = s.find('}', i);
            if (close == std::string::npos) {
                out += s.substr(i);
                break;
            }
            out += Lookup(s.substr(i + 1, close - i - 1));
            i = close;
        }
        return out;
    }

    ui::Color Col(const json& shape, const char* key, ui::Color fallback) const {
        if (!shape.contains(key)) return fallback;
        std::string text = Str(shape[key]);
        auto c = ParseColor(text);
        if (!c) throw std::runtime_error(_mFile + ": bad colour \"" + text + "\"");
        return *c;
    }

    // A `count` of 0 accepts an array of whatever length, as polygons need.
    std::vector<float> Nums(const json& shape, const char* key, size_t count) const {
        const json& v = shape[key];
        if (!v.is_array() || (count && v.size() != count))
            throw std::runtime_error(_mFile + ": \"" + key + "\" needs " + std::to_string(count) +
                                     " numbers");
        std::vector<float> out;
        for (auto& n : v) {
            if (!n.is_number()) throw std::runtime_error(_mFile + ": \"" + key + "\" holds a non-number");
            out.push_back(n.get<float>());
        }
        return out;
    }

    float Num(const json& shape, const char* key, float fallback) const {
        if (!shape.contains(key)) return fallback;
        if (!shape[key].is_number()) throw std::runtime_error(_mFile + ": \"" + key + "\" must be a number");
        return shape[key].get<float>();
    }

  private:
    // {suit} gives the text the name matched, and {suit.color} gives the field "color" stored
    // under that text in the values of suit. A variable the pattern does not bind keeps its
    // braces, while a missing field gives an empty text.
    std::string Lookup(const std::string& ref) const {
        size_t dot = ref.find('.');
        std::string var = ref.substr(0, dot);
        auto bound = _mMatch.bound.find(var);
        if (bound == _mMatch.bound.end()) return "{" + ref + "}";
        if (dot == std::string::npos) return bound->second;
        std::string field = ref.substr(dot + 1);
        auto& table = _mMatch.family->values.at(var);
        auto entry = table.find(bound->second);
        // Text taken by the wildcard usually has no entry of its own, so its fields come from the
        // "*" entry.
        if (entry == table.end()) entry = table.find("*");
        if (entry == table.end()) return "";
        auto f = entry->second.find(field);
        return f == entry->second.end() ? "" : f->second;
    }

    const SpriteAtlas::Match& _mMatch;
    const std::string& _mFile;
};

// Draws one line of text centred on (cx, cy), with `size` rounded to a whole number for the font.
// A failed rendering leaves the canvas unchanged.
void DrawText(Canvas& canvas, const std::string& text, float cx, float cy, float size, ui::Color color,
              bool bold) {
    if (text.empty()) return;
    TTF_Font* font = Fonts::Shared().Get(static_cast<int>(std::lround(size)), bold);
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) return;
    // A known layout puts alpha in the top byte. Only that byte is used, as the coverage for
    // `color`; the white of the glyphs is ignored.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(glyphs);
    if (!argb) return;
    int ox = static_cast<int>(std::lround(cx - static_cast<float>(argb->w) / 2));
    int oy = static_cast<int>(std::lround(cy - static_cast<float>(argb->h) / 2));
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            int tx = ox + x, ty = oy + y;
            // Blend does no bounds check, so glyph pixels beyond the canvas are dropped here.
            if (tx < 0 || ty < 0 || tx >= canvas.W() || ty >= canvas.H()) continue;
            float a = static_cast<float>(row[x] >> 24) / 255.0f;
            if (a > 0) canvas.Blend(tx, ty, color, a);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
}

// Paints one shape, whose kind is the first key found in the order rect, circle or ellipse,
// polygon, line, text. Fill comes before stroke, so the stroke lies on top. An unknown kind
// throws.
void DrawShape(Canvas& c, const json& shape, const ShapeReader& r) {
    const float sx = c.Sx(), sy = c.Sy(), su = c.Su();
    auto solid = [](ui::Color col) { return [col](float, float) { return col; }; };
    if (shape.contains("rect")) {
        auto v = r.Nums(shape, "rect", 4);
        float x0 = v[0] * sx, y0 = v[1] * sy, x1 = (v[0] + v[2]) * sx, y1 = (v[1] + v[3]) * sy;
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
        float radius = r.Num(shape, "radius", 0) * su;
        if (shape.contains("fill")) {
            // Without "fill2" both ends are the same colour, and the gradient becomes a plain
            // fill.
            ui::Color top = r.Col(shape, "fill", {}), bottom = r.Col(shape, "fill2", top);
            auto gradient = [=](float, float py) {
                // Runs from 0 at the top edge to 1 at the bottom. The minimum height of 1 avoids
                // dividing by zero for a flat rect.
                float t = std::clamp((py - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f);
                return ui::Color{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                                 top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
            };
            c.Paint(
                x0, y0, x1, y1,
                [=](float px, float py) { return Cover(RoundBoxDistance(px, py, cx, cy, hw, hh, radius)); },
                gradient);
        }
        if (shape.contains("stroke")) {
            float w = r.Num(shape, "width", 2) * su;
            c.Paint(
                x0, y0, x1, y1,
                [=](float px, float py) {
                    float d = RoundBoxDistance(px, py, cx, cy, hw, hh, radius);
                    // Keeps the band from the edge to w inside it. With w = 2, d = -1 gives -1,
                    // fully covered, while d = -3 gives 1, not covered.
                    return Cover(std::max(d, -(d + w)));
                },
                solid(r.Col(shape, "stroke", {})));
        }
        return;
    }
    if (shape.contains("circle") || shape.contains("ellipse")) {
        float cx, cy, rx, ry;
        if (shape.contains("circle")) {
            auto v = r.Nums(shape, "circle", 3);
            cx = v[0] * sx, cy = v[1] * sy, rx = v[2] * sx, ry = v[2] * sy;
        } else {
            auto v = r.Nums(shape, "ellipse", 4);
            cx = v[0] * sx, cy = v[1] * sy, rx = v[2] * sx, ry = v[3] * sy;
        }
        // EllipseDistance divides by both radii, so neither may reach zero.
        rx = std::max(rx, 0.5f), ry = std::max(ry, 0.5f);
        if (shape.contains("fill"))
            c.Paint(
                cx - rx, cy - ry, cx + rx, cy + ry,
                [=](float px, float py) { return Cover(EllipseDistance(px, py, cx, cy, rx, ry)); },
                solid(r.Col(shape, "fill", {})));
        if (shape.contains("stroke")) {
            float w = r.Num(shape, "width", 2) * su;
            // Alternating sectors ("segments": N) give a chip its ring of colour.
            int segments = static_cast<int>(r.Num(shape, "segments", 0));
            c.Paint(
                cx - rx, cy - ry, cx + rx, cy + ry,
                [=](float px, float py) {
                    float d = EllipseDistance(px, py, cx, cy, rx, ry);
                    float cov = Cover(std::max(d, -(d + w)));
                    if (segments > 0 && cov > 0) {
                        double angle = std::atan2(py - cy, px - cx) + std::numbers::pi;
                        // The angle runs from 0 to a full turn, starting at the left. With 8
                        // segments the ring has 16 sectors; even ones are painted and odd ones
                        // left out.
                        int sector = static_cast<int>(angle / (2 * std::numbers::pi) * segments * 2);
                        if (sector % 2) return 0.0f;
                    }
                    return cov;
                },
                solid(r.Col(shape, "stroke", {})));
        }
        return;
    }
    if (shape.contains("polygon")) {
        auto v = r.Nums(shape, "polygon", 0);
        if (v.size() < 6 || v.size() % 2) throw std::runtime_error("a polygon needs three or more points");
        std::vector<std::pair<float, float>> pts;
        float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
        for (size_t i = 0; i < v.size(); i += 2) {
            pts.emplace_back(v[i] * sx, v[i + 1] * sy);
            bx0 = std::min(bx0, pts.back().first), bx1 = std::max(bx1, pts.back().first);
            by0 = std::min(by0, pts.back().second), by1 = std::max(by1, pts.back().second);
        }
        // Even-odd test: a ray to the right flips `in` at each edge it crosses. The comparison of
        // the two heights also rules out horizontal edges, so yj - yi is never zero in the
        // division.
        auto inside = [&](float px, float py) {
            bool in = false;
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                auto [xi, yi] = pts[i];
                auto [xj, yj] = pts[j];
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
            }
            return in;
        };
        c.Paint(
            bx0, by0, bx1, by1,
            [&](float px, float py) {
                int hits = 0;  // 4x4 samples give the edges their softness
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        hits += inside(px - 0.375f + 0.25f * i, py - 0.375f + 0.25f * j);
                return static_cast<float>(hits) / 16.0f;
            },
            solid(r.Col(shape, "fill", {})));
        return;
    }
    if (shape.contains("line")) {
        auto v = r.Nums(shape, "line", 4);
        float ax = v[0] * sx, ay = v[1] * sy, bx = v[2] * sx, by = v[3] * sy;
        // Halved because the distance is measured from the line's middle.
        float w = r.Num(shape, "width", 2) * su / 2;
        c.Paint(
            std::min(ax, bx) - w, std::min(ay, by) - w, std::max(ax, bx) + w, std::max(ay, by) + w,
            [=](float px, float py) {
                float dx = bx - ax, dy = by - ay;
                float len2 = dx * dx + dy * dy;
                // Nearest point along the line, from 0 at the start to 1 at the end. Clamping it
                // gives round ends, and a line of zero length becomes a dot.
                float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0;
                float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
                return Cover(std::sqrt(ex * ex + ey * ey) - w);
            },
            solid(r.Col(shape, "color", {})));
        return;
    }
    if (shape.contains("text")) {
        auto at = r.Nums(shape, "at", 2);
        DrawText(c, r.Str(shape["text"]), at[0] * sx, at[1] * sy, r.Num(shape, "size", 20) * su,
                 r.Col(shape, "color", {0, 0, 0, 1}), shape.value("bold", false));
        return;
    }
    throw std::runtime_error("a shape must be a rect, circle, ellipse, polygon, line or text: " +
                             shape.dump());
}

}  // namespace

// Loads the .json files directly in `folder`, not in its subfolders. A folder that cannot be
// opened raises no error and leaves the atlas empty.
SpriteAtlas::SpriteAtlas(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified, and Resolve takes the first family that matches. Sorting
    // makes file names decide which family wins.
    std::sort(files.begin(), files.end());
    for (auto& path : files) {
        std::string file = path.filename().string();
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        // Parsed without exceptions, so that bad JSON ends in the error below, which names the
        // file.
        json doc = json::parse(buffer.str(), nullptr, false);
        if (doc.is_discarded() || !doc.contains("families") || !doc["families"].is_array())
            throw std::runtime_error("atlas/" + file + ": needs a \"families\" array");
        for (auto& f : doc["families"]) {
            auto family = std::make_unique<Family>();
            family->file = "atlas/" + file;
            family->pattern = f.value("pattern", "");
            if (family->pattern.empty())
                throw std::runtime_error(family->file + ": family without a \"pattern\"");
            family->segments = SplitPattern(family->pattern, family->file);
            if (f.contains("size") && f["size"].is_array() && f["size"].size() == 2) {
                family->width = f["size"][0].get<float>();
                family->height = f["size"][1].get<float>();
            }
            if (f.contains("values"))
                for (auto& [var, table] : f["values"].items())
                    for (auto& [key, fields] : table.items()) {
                        auto& entry = family->values[var][key];
                        for (auto& [field, text] : fields.items())
                            entry[field] = text.is_string() ? text.get<std::string>() : text.dump();
                    }
            // Resolve and Lookup use values.at(), which relies on each variable of the pattern
            // having a table.
            for (auto& s : family->segments)
                if (!s.var.empty() && !family->values.count(s.var))
                    throw std::runtime_error(family->file + ": \"" + family->pattern +
                                             "\" has no values for {" + s.var + "}");
            family->shapes = f.value("shapes", json::array());
            _mFamilies.push_back(std::move(family));
        }
    }
}

SpriteAtlas::~SpriteAtlas() = default;

// Tries the families in load order and returns the first whose pattern covers the whole name.
// Matching backtracks: with the values "1" and "10", a name ending in "10" first takes "1", fails
// because text is left over, and then takes "10".
std::optional<SpriteAtlas::Match> SpriteAtlas::Resolve(const std::string& name) const {
    for (auto& family : _mFamilies) {
        Match m{family.get(), {}};
        std::function<bool(size_t, size_t)> match = [&](size_t seg, size_t pos) -> bool {
            if (seg == family->segments.size()) return pos == name.size();
            auto& s = family->segments[seg];
            if (s.var.empty())
                return name.compare(pos, s.literal.size(), s.literal) == 0 &&
                       match(seg + 1, pos + s.literal.size());
            auto& table = family->values.at(s.var);
            for (auto& [key, fields] : table) {
                if (key == "*" || name.compare(pos, key.size(), key) != 0) continue;
                m.bound[s.var] = key;
                if (match(seg + 1, pos + key.size())) return true;
            }
            // The wildcard is tried only after the listed values, so an exact value wins whenever
            // the rest of the name fits too.
            if (table.count("*")) {
                size_t end = pos;
                while (end < name.size() && IsWordChar(name[end])) ++end;
                // Longest run first, then shorter, down to one character. For "{a}_x" and the name
                // "b_c_x" the run first swallows everything, then shrinks to "b_c", where "_x"
                // fits.
                for (; end > pos; --end) {
                    m.bound[s.var] = name.substr(pos, end - pos);
                    if (match(seg + 1, end)) return true;
                }
            }
            // Removes the failed attempt's binding before an earlier piece tries its next choice.
            m.bound.erase(s.var);
            return false;
        };
        if (match(0, 0)) return m;
    }
    return std::nullopt;
}

bool SpriteAtlas::Has(const std::string& name) const {
    return Resolve(name).has_value();
}

// A family without a usable "size" reports the default 64 x 64. Fractions are cut off.
std::optional<std::pair<int, int>> SpriteAtlas::NominalSize(const std::string& name) const {
    auto m = Resolve(name);
    if (!m) return std::nullopt;
    return std::make_pair(static_cast<int>(m->family->width), static_cast<int>(m->family->height));
}

std::optional<Bitmap> SpriteAtlas::Rasterize(const std::string& name, int width, int height) const {
    auto m = Resolve(name);
    if (!m) return std::nullopt;
    // Keeps the canvas between 1 and 2048 pixels a side, so the Bitmap may differ in size from the
    // request.
    width = std::clamp(width, 1, 2048);
    height = std::clamp(height, 1, 2048);
    Canvas canvas(width, height, static_cast<float>(width) / m->family->width,
                  static_cast<float>(height) / m->family->height);
    ShapeReader reader(*m, m->family->file);
    for (auto& shape : m->family->shapes) {
        // JSON type errors do not say which family caused them, so they are thrown again with its
        // file and pattern. Other exceptions pass through unchanged.
        try {
            DrawShape(canvas, shape, reader);
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error(m->family->file + " (" + m->family->pattern + "): " + e.what());
        }
    }
    return canvas.Finish();
}

}  // namespace platform::sdl

/*
 * Turns label markup into a flat list of styled runs and line breaks. ParseMarkup scans the text
 * once, asks ReadTag at a '<' whether a known tag starts there, and tracks open colours and sizes
 * on stacks and bold with a counter. Text is held back as a range and handed to RunBuilder just
 * before the style changes, so a run gets the style that was in force where it stood. PlainText
 * reuses the same scan and drops the styles.
 */
#include "platform/sdl/Markup.h"

#include <array>
#include <charconv>
#include <utility>

namespace platform::sdl {

namespace {

struct NamedColor {
    std::string_view name;
    ui::Color color;
};

constexpr float k(int v) {
    return static_cast<float>(v) / 255.0f;
}

// Names are matched exactly, so "Red" is not found.
constexpr std::array<NamedColor, 16> kNamedColors{{
    {"black", {0, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"red", {1, 0, 0, 1}},
    {"green", {0, k(128), 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, k(235), k(4), 1}},
    {"orange", {1, k(165), 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"purple", {k(160), k(32), k(240), 1}},
    {"grey", {k(128), k(128), k(128), 1}},
    {"gray", {k(128), k(128), k(128), 1}},
    {"brown", {k(165), k(42), k(42), 1}},
    {"gold", {1, k(215), 0, 1}},
    {"silver", {k(192), k(192), k(192), 1}},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Style {
    ui::Color color;
    int size;
    bool bold;
};

enum class TagKind { kColor, kSize, kBold };

// One recognised tag at the start of `rest`: its kind, whether it closes, its length and the
// style value it opens with.
struct Tag {
    TagKind kind;
    bool closing;
    size_t length;
    ui::Color color;
    int size = 0;
};

// Returns nothing unless the text up to the first '>' is a well-formed known tag; the caller then
// treats the '<' as plain text. The length counts both brackets, so "<b>" gives 3.
std::optional<Tag> ReadTag(std::string_view rest) {
    if (rest.size() < 3 || rest[0] != '<') return std::nullopt;
    size_t end = rest.find('>');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view body = rest.substr(1, end - 1);
    size_t length = end + 1;
    if (body == "b") return Tag{TagKind::kBold, false, length, {}};
    if (body == "/b") return Tag{TagKind::kBold, true, length, {}};
    if (body == "/color") return Tag{TagKind::kColor, true, length, {}};
    if (body == "/size") return Tag{TagKind::kSize, true, length, {}};
    if (body.starts_with("color=")) {
        std::string_view value = body.substr(6);
        // Strips one pair of matching quotes; the size check keeps a lone quote from counting as
        // both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        auto color = ParseColor(value);
        if (!color) return std::nullopt;
        return Tag{TagKind::kColor, false, length, *color};
    }
    if (body.starts_with("size=")) {
        std::string_view value = body.substr(5);
        int size = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The number must fill the whole value: "12px" stops at 'p' and is refused, as are 0 and
        // 401.
        if (ec != std::errc() || ptr != value.data() + value.size() || size <= 0 || size > 400)
            return std::nullopt;
        return Tag{TagKind::kSize, false, length, {}, size};
    }
    return std::nullopt;
}

class RunBuilder {
  public:
    // Extends the last run when the style is equal, but never a line break, whose text must stay
    // empty.
    void Append(std::string_view text, const Style& style) {
        if (text.empty()) return;
        if (!_mRuns.empty() && !_mRuns.back().lineBreak && _mRuns.back().color == style.color &&
            _mRuns.back().size == style.size && _mRuns.back().bold == style.bold) {
            _mRuns.back().text += text;
            return;
        }
        _mRuns.push_back({std::string(text), style.color, style.size, style.bold, false});
    }
    void Break(const Style& style) { _mRuns.push_back({"", style.color, style.size, style.bold, true}); }
    std::vector<TextRun> Take() { return std::move(_mRuns); }

  private:
    std::vector<TextRun> _mRuns;
};

}  // namespace

std::optional<ui::Color> ParseColor(std::string_view value) {
    if (value.empty()) return std::nullopt;
    if (value[0] == '#') {
        if (value.size() != 7 && value.size() != 9) return std::nullopt;
        float channels[4] = {0, 0, 0, 1};
        // Each step reads two digits after the '#': for "#FF8000" i is 0, 2 and 4, giving 1,
        // 128/255 and 0, and alpha keeps its preset 1. With nine characters, i = 6 fills alpha
        // too.
        for (size_t i = 0; i + 1 < value.size(); i += 2) {
            int hi = HexDigit(value[i + 1]), lo = i + 2 < value.size() ? HexDigit(value[i + 2]) : -1;
            if (hi < 0 || lo < 0) return std::nullopt;
            channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return ui::Color{channels[0], channels[1], channels[2], channels[3]};
    }
    for (auto& named : kNamedColors)
        if (named.name == value) return named.color;
    return std::nullopt;
}

std::vector<TextRun> ParseMarkup(std::string_view text, ui::Color baseColor, int baseSize) {
    // One stack per kind, so that "<b><color=red></b>" closes the bold and keeps the colour.
    std::vector<ui::Color> colors;
    std::vector<int> sizes;
    int boldDepth = 0;
    auto current = [&] {
        return Style{colors.empty() ? baseColor : colors.back(), sizes.empty() ? baseSize : sizes.back(),
                     boldDepth > 0};
    };
    RunBuilder out;
    size_t plainFrom = 0;
    size_t i = 0;
    // Must run before a stack or boldDepth changes, since it styles the pending text with
    // current(). In "Hi <b>you</b>" the flush at 3 emits "Hi " as regular, the one at 9 emits
    // "you" as bold, and the last one is empty and dropped by Append.
    auto flush = [&](size_t upTo) {
        out.Append(text.substr(plainFrom, upTo - plainFrom), current());
        plainFrom = upTo;
    };
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            flush(i);
            out.Break(current());
            plainFrom = ++i;
            continue;
        }
        if (c == '\r') {  // a CRLF counts as one break
            // The '\r' is left out of the text and makes no break itself; only the '\n' does.
            flush(i);
            plainFrom = ++i;
            continue;
        }
        if (c != '<') {
            ++i;
            continue;
        }
        auto tag = ReadTag(text.substr(i));
        bool applied = false;
        if (tag) {
            switch (tag->kind) {
                case TagKind::kColor:
                    // A closer counts only when a colour is open, which also keeps pop_back off an
                    // empty vector.
                    if (!tag->closing || !colors.empty()) {
                        flush(i);
                        tag->closing ? colors.pop_back() : colors.push_back(tag->color);
                        applied = true;
                    }
                    break;
                case TagKind::kSize:
                    if (!tag->closing || !sizes.empty()) {
                        flush(i);
                        tag->closing ? sizes.pop_back() : sizes.push_back(tag->size);
                        applied = true;
                    }
                    break;
                case TagKind::kBold:
                    if (!tag->closing || boldDepth > 0) {
                        flush(i);
                        boldDepth += tag->closing ? -1 : 1;
                        applied = true;
                    }
                    break;
            }
        }
        if (applied) {
            i += tag->length;
            plainFrom = i;
        } else {
            // Moving by one character lets a tag start inside the rejected stretch: in "<<b>" the
            // first '<' stays text and "<b>" still opens bold.
            ++i;  // not a tag of ours (or a closer with nothing open): it is text
        }
    }
    flush(text.size());
    return out.Take();
}

std::string PlainText(std::string_view text) {
    std::string plain;
    // The base colour and size don't matter here, as only the text is kept.
    for (auto& run : ParseMarkup(text, {}, 24)) plain += run.lineBreak ? "\n" : run.text;
    return plain;
}

}  // namespace platform::sdl

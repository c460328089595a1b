#pragma once
// The markup of text labels: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>, <size=N>, <b>, each
// closed by its </...> tag, and line breaks. A tag that is not one of these, or is malformed, stays
// in the text as written; a tag left open runs to the end.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Vec.h"

namespace platform::sdl {

struct TextRun {
    std::string text;  // no line breaks inside a run
    ui::Color color;
    int size = 24;
    bool bold = false;
    bool lineBreak = false;  // this run only ends a line; its text is empty
    bool operator==(const TextRun&) const = default;
};

// Splits marked-up text into runs of one style; neighbouring runs of equal style are merged.
std::vector<TextRun> ParseMarkup(std::string_view text, ui::Color baseColor, int baseSize);

// A colour by name as the markup accepts it ("red", "white", ...), or by "#RRGGBB[AA]".
std::optional<ui::Color> ParseColor(std::string_view value);

// The text without any recognised tags, as a player reads it.
std::string PlainText(std::string_view text);

}  // namespace platform::sdl

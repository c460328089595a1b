#pragma once
// What the forms send: the typed text without the blanks around it (a pasted number often carries
// a trailing space or line break).
#include <string>
#include <string_view>

#include "ui/Controls.h"

namespace account {

inline std::string Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return "";
    size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

inline std::string TrimmedText(const ui::Input& input) {
    return Trimmed(input.text());
}

}  // namespace account

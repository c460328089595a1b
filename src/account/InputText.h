#pragma once
// What the forms send: the typed text without the blanks around it (a pasted number often carries
// a trailing space or line break).
#include <string>
#include <string_view>

#include "core/Utils.h"
#include "ui/Controls.h"

namespace account {

inline std::string Trimmed(std::string_view text) {
    return std::string(Utils::Trim(text));
}

inline std::string TrimmedText(const ui::Input& input) {
    return Trimmed(input.text());
}

}  // namespace account

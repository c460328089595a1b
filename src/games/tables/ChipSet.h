#pragma once
// The five chips of a market and the sprite each one wears. The style goes with the position in
// the set, not with the value, so the English chip worth 10 wears "ab_chip_1".
#include <array>
#include <cstdint>
#include <string>

namespace tables {

struct ChipSet {
    static constexpr int kCount = 5;
    std::array<int, kCount> numbers{};
    std::array<std::string, kCount> styles{};

    static ChipSet ForLanguage(const std::string& language);
    // The style of a value as other players' chips carry it. A value outside the set is drawn
    // with the style of the nearest lower chip (the smallest chip's when it is below them all),
    // so a bad value never breaks the picture.
    const std::string& StyleFor(int64_t value) const;
};

// A chip's label: the value up to 999, else whole thousands and "K" (1500 shows 1K).
std::string ChipLabel(int64_t number);

}  // namespace tables

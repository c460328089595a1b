/*
 * Builds a market's chip values with their sprites and turns values into sprites and labels.
 */
#include "games/tables/ChipSet.h"

namespace tables {

ChipSet ChipSet::ForLanguage(const std::string& language) {
    ChipSet set;
    set.styles = {"ab_chip_1", "ab_chip_10", "ab_chip_50", "ab_chip_100", "ab_chip_500"};
    if (language == "Portuguese")
        set.numbers = {1, 10, 50, 100, 1000};
    else
        set.numbers = {10, 100, 500, 1000, 10000};
    return set;
}

const std::string& ChipSet::StyleFor(int64_t value) const {
    // Starting at 0 gives values below the whole set the first style. In the default set 700 picks
    // 500, at position 2, so "ab_chip_50".
    size_t best = 0;
    for (size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] <= value && numbers[i] >= numbers[best]) best = i;
    return styles[best];
}

std::string ChipLabel(int64_t number) {
    if (number <= 999) return std::to_string(number);
    return std::to_string(number / 1000) + "K";
}

}  // namespace tables

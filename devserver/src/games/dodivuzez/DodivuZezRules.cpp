/*
 * Finds a brand by its key, draws one by weight and works out a player's net result, all from the
 * order and numbers of kBrands.
 */
#include "games/dodivuzez/DodivuZezRules.h"

namespace devserver::dodivuzez {

int BrandIndex(const std::string& key) {
    for (int i = 0; i < static_cast<int>(kBrands.size()); ++i)
        if (key == kBrands[i].key) return i;
    return -1;
}

int Draw(OutcomeRandom& random) {
    int ticket = std::uniform_int_distribution<int>(0, kTotalWeight - 1)(random);
    for (int i = 0; i < static_cast<int>(kBrands.size()); ++i) {
        // Ticket 4 is not below lam's 2, so 2 is left, which is below fer's 3: index 1.
        if (ticket < kBrands[i].weight) return i;
        ticket -= kBrands[i].weight;
    }
    return static_cast<int>(kBrands.size()) - 1;
}

std::int64_t Change(int drawn, const std::array<std::int64_t, 8>& stakes) {
    std::int64_t change = 0;
    for (int i = 0; i < static_cast<int>(kBrands.size()); ++i)
        change += i == drawn ? (kBrands[i].multiple - 1) * stakes[i] : -stakes[i];
    return change;
}

}  // namespace devserver::dodivuzez

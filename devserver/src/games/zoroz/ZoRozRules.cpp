/*
 * Deals two distinct cards from 52 numbered ones, either freely or to fit a wanted result.
 */
#include "games/zoroz/ZoRozRules.h"

namespace devserver::zoroz {

ZoRozDeal DealCards(OutcomeRandom& random) {
    std::uniform_int_distribution<int> first(0, 51), second(0, 50);
    int c1 = first(random), c2 = second(random);
    // With c1 at 5, a drawn 5 becomes 6 and a 4 stays, so each remaining card is equally likely.
    if (c2 >= c1) ++c2;  // the second card is one of the 51 left
    return ZoRozDeal{{c1 / 13 + 1, c1 % 13 + 1}, {c2 / 13 + 1, c2 % 13 + 1}};
}

ZoRozDeal DealFor(char result, const std::optional<std::pair<int, int>>& ranks, OutcomeRandom& random) {
    ZoRozDeal deal = DealCards(random);
    if (ranks) {
        // Only the ranks are replaced; result isn't checked against them.
        deal.andar.rank = ranks->first;
        deal.bahar.rank = ranks->second;
        // Equal ranks are still two cards.
        if (deal.andar.rank == deal.bahar.rank && deal.andar.suit == deal.bahar.suit)
            deal.bahar.suit = deal.bahar.suit % 4 + 1;
        return deal;
    }
    while (deal.Result() != result) deal = DealCards(random);
    // Reached only once the deal matches, so result must be A, B or T.
    return deal;
}

}  // namespace devserver::zoroz

#pragma once
// The cards of a ZO Roz round: one for Andar and one for Bahar off one shuffled deck, so the same
// card never shows on both sides. The higher rank wins (ace low, king high); equal ranks are the
// tie, which comes in 3 rounds of 51.
#include <optional>
#include <random>
#include <utility>

#include "games/OutcomeRandom.h"

namespace devserver::zoroz {

struct ZoRozCard {
    int suit = 1;  // 1 to 4
    int rank = 1;  // 1 (ace) to 13 (king)
};

struct ZoRozDeal {
    ZoRozCard andar, bahar;
    // 'A', 'B' or 'T'.
    char Result() const { return ResultOf(andar.rank, bahar.rank); }
    static char ResultOf(int andarRank, int baharRank) {
        return andarRank > baharRank ? 'A' : andarRank < baharRank ? 'B' : 'T';
    }
};

ZoRozDeal DealCards(OutcomeRandom& random);
// A deal that makes `result` ('A', 'B' or 'T'), as the deck would deal it: with the ranks given
// (Andar's, Bahar's; they must make it) and suits off the deck, or else the deck dealt until it
// makes the result.
ZoRozDeal DealFor(char result, const std::optional<std::pair<int, int>>& ranks, OutcomeRandom& random);

}  // namespace devserver::zoroz

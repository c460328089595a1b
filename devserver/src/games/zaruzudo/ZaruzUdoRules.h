#pragma once
// The cards of a Zaruz Udo round: two hands of three from one shuffled deck, Black's (shown on
// the left) and Red's. The higher hand wins; equal hands count as Red's, since Black wins only
// on the higher hand. The lucky hit is a winning hand of a pair of queens or better.
//
// Hands from high to low: straight flush, three of a kind, straight, flush, pair, high card. In
// three cards a straight is rarer than a flush, so it ranks above it. The ace is high (A-K-Q is
// the top straight) and also low in A-2-3, the lowest straight. Within a kind, ranks decide
// (a pair's rank first, then its odd card); suits never do.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "games/OutcomeRandom.h"

namespace devserver::zaruzudo {

struct Card {
    int suit = 1;  // 1 to 4
    int rank = 1;  // 1 (ace) to 13 (king)
};
using Hand = std::array<Card, 3>;

enum class HandKind { HighCard = 0, Pair, Flush, Straight, ThreeOfAKind, StraightFlush };

struct HandValue {
    HandKind kind = HandKind::HighCard;
    std::array<int, 3> ranks{};  // tie-break order, aces as 14 (or 1 in A-2-3)
    auto operator<=>(const HandValue&) const = default;
};

HandValue Evaluate(const Hand& hand);

struct Deal {
    Hand black;  // cards1, the left hand
    Hand red;    // cards2, the right hand
    bool blackWin = false;
    // The lucky hit: the winning hand is a pair of queens, kings or aces, or a flush or better.
    bool lucky = false;
};

Deal Judge(const Hand& black, const Hand& red);
// Six cards from a freshly shuffled deck: three to Black, three to Red.
Deal DealRound(OutcomeRandom& random);

// A deal from a shuffled deck with that winner (and, when given, with or without the lucky hit):
// the deck dealt again until it makes them.
Deal DealFor(bool blackWin, std::optional<bool> lucky, OutcomeRandom& random);

// What a round pays a player, in minor units: Black and Red 1:1, the lucky hit 3:1; a losing
// stake is lost. Stakes by area: B, R, L.
std::int64_t Change(const Deal& deal, const std::array<std::int64_t, 3>& stakes);

}  // namespace devserver::zaruzudo

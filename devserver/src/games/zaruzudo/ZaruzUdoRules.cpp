#include "games/zaruzudo/ZaruzUdoRules.h"

#include <algorithm>
#include <numeric>

namespace devserver::zaruzudo {

namespace {

int High(int rank) {
    return rank == 1 ? 14 : rank;
}

// The lowest pair that makes the lucky hit. Counted over all 407,170,400 ordered pairs of disjoint
// hands, a winning hand of a pair of queens or better comes in 96,079,328 deals (23.597 %), so at
// 3:1 the house keeps 1 - 4 x 23.597 % = 5.61 % of the lucky stakes. Jacks would make it 25.87 %
// and cost the house 3.46 %; kings 21.29 %, an edge of 14.8 %.
constexpr int kLuckyPair = 12;

}  // namespace

HandValue Evaluate(const Hand& hand) {
    std::array<int, 3> r{High(hand[0].rank), High(hand[1].rank), High(hand[2].rank)};
    std::sort(r.begin(), r.end(), std::greater<>());
    bool flush = hand[0].suit == hand[1].suit && hand[1].suit == hand[2].suit;
    bool run = r[0] == r[1] + 1 && r[1] == r[2] + 1;
    if (r == std::array<int, 3>{14, 3, 2}) {
        run = true;
        r = {3, 2, 1};
    }
    HandValue value;
    value.ranks = r;
    if (run && flush) {
        value.kind = HandKind::StraightFlush;
    } else if (r[0] == r[2]) {
        value.kind = HandKind::ThreeOfAKind;
    } else if (run) {
        value.kind = HandKind::Straight;
    } else if (flush) {
        value.kind = HandKind::Flush;
    } else if (r[0] == r[1] || r[1] == r[2]) {
        value.kind = HandKind::Pair;
        int pair = r[1], odd = r[0] == r[1] ? r[2] : r[0];
        value.ranks = {pair, pair, odd};
    }
    return value;
}

Deal Judge(const Hand& black, const Hand& red) {
    Deal deal{black, red};
    HandValue b = Evaluate(black), r = Evaluate(red);
    deal.blackWin = b > r;
    const HandValue& winner = deal.blackWin ? b : r;
    deal.lucky =
        winner.kind > HandKind::Pair || (winner.kind == HandKind::Pair && winner.ranks[0] >= kLuckyPair);
    return deal;
}

Deal DealRound(OutcomeRandom& random) {
    std::array<Card, 52> deck;
    for (int i = 0; i < 52; ++i) deck[i] = Card{i / 13 + 1, i % 13 + 1};
    std::shuffle(deck.begin(), deck.end(), random);
    return Judge({deck[0], deck[1], deck[2]}, {deck[3], deck[4], deck[5]});
}

Deal DealFor(bool blackWin, std::optional<bool> lucky, OutcomeRandom& random) {
    Deal deal = DealRound(random);
    while (deal.blackWin != blackWin || (lucky && deal.lucky != *lucky)) deal = DealRound(random);
    return deal;
}

std::int64_t Change(const Deal& deal, const std::array<std::int64_t, 3>& stakes) {
    auto pays = [](bool won, std::int64_t stake, int odds) { return won ? odds * stake : -stake; };
    return pays(deal.blackWin, stakes[0], 1) + pays(!deal.blackWin, stakes[1], 1) +
           pays(deal.lucky, stakes[2], 3);
}

}  // namespace devserver::zaruzudo

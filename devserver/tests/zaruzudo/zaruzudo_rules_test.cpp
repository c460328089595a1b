// Three-card hands, who wins a Zaruz Udo round and what it pays.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "games/zaruzudo/ZaruzUdoRules.h"

namespace devserver::zaruzudo {
namespace {

// "AS KH 2D": rank A 2-9 T J Q K, suit S H D C.
Hand H(const std::string& text) {
    Hand hand;
    // Each card takes two characters and one separator, so card i starts at text[i * 3]: 0, 3 and
    // 6. A hand therefore needs at least eight characters, and the separator itself is never
    // looked at.
    for (int i = 0; i < 3; ++i) {
        char r = text[i * 3], s = text[i * 3 + 1];
        // The position in these strings plus one is the card's number, so "QH" becomes suit 2,
        // rank 12, and an ace is rank 1 here although it may count high in Judge. Reordering
        // either string would change every hand in the tests.
        std::string ranks = "A23456789TJQK", suits = "SHDC";
        hand[i] = Card{static_cast<int>(suits.find(s)) + 1, static_cast<int>(ranks.find(r)) + 1};
    }
    return hand;
}

TEST(ZaruzUdoHands, RankingByATableOfHands) {
    struct Case {
        const char *black, *red;
        bool blackWin, lucky;
        // Printed when an expectation fails, and the only thing that tells which row it was.
        const char* why;
    };
    // Read downwards, the rows climb the order of hands: high card, pair, flush, straight, three
    // of a kind, straight flush. The lucky hit goes with the winning hand, whichever side holds
    // it.
    const Case cases[] = {
        {"AS KH 9D", "KS QH 9C", true, false, "high card: the ace is high"},
        {"KS QH 9C", "KD QC 9S", false, false, "equal hands count as Red"},
        {"KS QH 8C", "KD QC 9S", false, false, "high card: the last card decides"},
        {"2S 2H 3D", "AS KS 9H", true, false, "a pair beats a high card"},
        {"9S 9H 2D", "9D 9C 3S", false, false, "equal pairs: the odd card decides"},
        {"TS TH 2D", "9D 9C AS", true, false, "the higher pair wins whatever the odd card"},
        {"2S 7S 9S", "KD KC AS", true, true, "a flush beats a pair"},
        {"2S 3H 4D", "AS KS 9S", true, true, "a straight beats a flush"},
        {"AS 2H 3D", "KD KC KS", false, true, "three of a kind beats a straight"},
        {"AS KH QD", "2S 3H 4D", true, true, "A-K-Q is the top straight"},
        {"AS 2H 3D", "2C 3S 4H", false, true, "A-2-3 is the lowest straight"},
        {"AS 2H 3D", "KD QC 9S", true, true, "A-2-3 is a straight all the same"},
        {"QS KH AD", "QC KS AH", false, true, "equal straights count as Red"},
        {"KS AS 2S", "9D 9C 2S", true, true, "K-A-2 is no straight but a flush"},
        {"KS AH 2D", "KD AC 3S", false, false, "K-A-2 is no straight"},
        {"4H 5H 6H", "AS AH AD", true, true, "a straight flush beats three of a kind"},
        {"AH 2H 3H", "KS KH KD", true, true, "the lowest straight flush still beats three aces"},
        // The lucky hit starts at a winning pair of queens.
        {"JS JH AD", "9D 9C KS", true, false, "a pair of jacks is short of the lucky hit, ace or not"},
        {"QS QH 2D", "JD JC AS", true, true, "a pair of queens makes the lucky hit"},
        {"KS QH 9C", "QD QC 2S", false, true, "so it does for Red"},
        {"AS AH 2D", "9D 9C KS", true, true, "aces are the highest pair, not the lowest"},
        {"QS QH 5D", "QD QC 5S", false, true, "equal pairs of queens: Red wins with the lucky hit"},
    };
    for (const Case& c : cases) {
        Deal deal = Judge(H(c.black), H(c.red));
        EXPECT_EQ(deal.blackWin, c.blackWin) << c.why;
        EXPECT_EQ(deal.lucky, c.lucky) << c.why;
    }
}

TEST(ZaruzUdoHands, RoundsComeFromOneDeckAndAreDeterministicUnderASeed) {
    auto a = OutcomeRandom::Seeded(5), b = OutcomeRandom::Seeded(5);
    for (int round = 0; round < 200; ++round) {
        Deal one = DealRound(a), two = DealRound(b);
        // A card is known by suit and rank together. The set drops repeats, so six cards leave six
        // entries only if no two are the same.
        std::set<std::pair<int, int>> seen;
        for (const Hand* hand : {&one.black, &one.red})
            for (const Card& card : *hand) {
                EXPECT_TRUE(card.suit >= 1 && card.suit <= 4 && card.rank >= 1 && card.rank <= 13);
                seen.insert({card.suit, card.rank});
            }
        EXPECT_EQ(seen.size(), 6u) << "a card dealt twice";
        // Both generators started from one seed and have dealt equally often, so round n of one
        // must match round n of the other. Drawing from only one of them in the loop would break
        // that step.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(one.red[i].rank, two.red[i].rank);
        EXPECT_EQ(one.blackWin, two.blackWin);
    }
}

TEST(ZaruzUdoHands, WhatARoundPays) {
    // The stakes below are given in the order Black, Red, lucky hit. These two deals cover both
    // extremes: Black wins with the lucky hit, and Red wins without it.
    Deal blackPair = Judge(H("QS QH 2D"), H("KD JC 8S"));
    Deal redHigh = Judge(H("9S 7H 2D"), H("KD QC 8S"));
    // The sums below mean something only if the hands were judged this way, so the test stops here
    // otherwise.
    ASSERT_TRUE(blackPair.blackWin && blackPair.lucky);
    ASSERT_TRUE(!redHigh.blackWin && !redHigh.lucky);
    EXPECT_EQ(Change(blackPair, {100, 0, 0}), 100);
    EXPECT_EQ(Change(blackPair, {0, 100, 0}), -100);
    // The lucky hit pays three to one and leaves the stake out of the change: 100 staked brings
    // 300.
    EXPECT_EQ(Change(blackPair, {0, 0, 100}), 300);
    EXPECT_EQ(Change(blackPair, {100, 50, 10}), 100 - 50 + 30);
    // Red's win takes the Black stake and the lucky stake: -100 + 50 - 10 = -60.
    EXPECT_EQ(Change(redHigh, {100, 50, 10}), -100 + 50 - 10);
}

}  // namespace
}  // namespace devserver::zaruzudo

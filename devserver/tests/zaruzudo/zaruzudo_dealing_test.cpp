// Zaruz Udo's own deal and settlement over many seeded rounds, against the rules of the game: two
// hands of three from one deck, the higher hand wins and equal hands count as Red; Black and Red
// pay 1:1, the lucky hit 3:1 when the winning hand is a pair of queens or better.
#include <random>

#include "FairDealing.h"
#include "games/zaruzudo/ZaruzUdoRules.h"

namespace devserver::zaruzudo {
namespace {

using test::OutcomeTally;
using test::ReturnTally;

// Counted over every ordered pair of disjoint hands (22,100 × 18,424 = 407,170,400 deals), each
// hand ranked by the order of the rules by a separate count, not by the table's evaluator.
constexpr double kDeals = 407'170'400;
constexpr double kBlackLucky = 48'027'508 / kDeals, kBlackPlain = 155'332'428 / kDeals;
constexpr double kRedLucky = 48'051'820 / kDeals, kRedPlain = 155'758'644 / kDeals;

TEST(ZaruzUdoDealing, DealsTheRulesChancesAndPaysThePaytable) {
    auto random = OutcomeRandom::Seeded(20261225);
    OutcomeTally outcomes("winner", {"Black lucky", "Black", "Red lucky", "Red"},
                          {kBlackLucky, kBlackPlain, kRedLucky, kRedPlain});
    const double black = kBlackLucky + kBlackPlain, lucky = kBlackLucky + kRedLucky;
    auto blackBet = test::ShapeOf(1, black), redBet = test::ShapeOf(1, 1 - black),
         luckyBet = test::ShapeOf(3, lucky);
    ReturnTally blackReturn("B", blackBet.mean, blackBet.deviation),
        redReturn("R", redBet.mean, redBet.deviation), luckyReturn("L", luckyBet.mean, luckyBet.deviation);
    for (int round = 0; round < test::kFairRounds; ++round) {
        Deal deal = DealRound(random);
        outcomes.Add((deal.blackWin ? 0 : 2) + (deal.lucky ? 0 : 1));
        blackReturn.Add(static_cast<double>(Change(deal, {1, 0, 0})));
        redReturn.Add(static_cast<double>(Change(deal, {0, 1, 0})));
        luckyReturn.Add(static_cast<double>(Change(deal, {0, 0, 1})));
    }
    outcomes.ExpectFits();
    for (const ReturnTally* bet : {&blackReturn, &redReturn, &luckyReturn}) bet->ExpectMatchesPaytable();
}

}  // namespace
}  // namespace devserver::zaruzudo

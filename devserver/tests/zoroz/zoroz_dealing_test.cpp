// The ZO Roz table's own dealing over many seeded rounds, against the rules of the game: two cards
// off one deck, the higher rank wins, equal ranks tie; Andar and Bahar pay 1:1, the tie 8:1 with
// the Andar and Bahar stakes returned.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FairDealing.h"
#include "ServerFixture.h"
#include "games/zoroz/ZoRozRules.h"
#include "games/zoroz/ZoRozTable.h"

namespace devserver::test {
namespace {

// The table's draw and settlement, reached as the engine reaches them.
class ZoRozDealer : public zoroz::ZoRozTable {
  public:
    using ZoRozTable::DrawResult;
    using ZoRozTable::Judge;
    using ZoRozTable::ZoRozTable;
};

class ZoRozDealingTest : public ServerFixture {
  protected:
    void SetUp() override {
        StartServer([](Options& options) { options.seed = 20261225; },
                    [this](Server& s) { dealer = std::make_shared<ZoRozDealer>(s.services()); });
    }
    std::shared_ptr<ZoRozDealer> dealer;
};

TEST_F(ZoRozDealingTest, DealsOneDeckAndPaysThePaytable) {
    const double tie = 3.0 / 51, side = (1 - tie) / 2;
    OutcomeTally outcomes("result", {"A", "B", "T"}, {side, side, tie});
    std::vector<std::string> rankNames;
    for (int rank = 1; rank <= 13; ++rank) rankNames.push_back(std::to_string(rank));
    OutcomeTally andarRanks("Andar rank", rankNames, std::vector<double>(13, 1.0 / 13));
    OutcomeTally baharRanks("Bahar rank", rankNames, std::vector<double>(13, 1.0 / 13));
    // One round's result against the next: a generator reseeded or replayed between rounds shows
    // here even when each round alone looks fair.
    std::vector<std::string> pairNames;
    std::vector<double> pairChances;
    for (const char* first : {"A", "B", "T"})
        for (const char* second : {"A", "B", "T"}) {
            pairNames.push_back(std::string(first) + second);
            pairChances.push_back((*first == 'T' ? tie : side) * (*second == 'T' ? tie : side));
        }
    OutcomeTally pairs("two rounds", pairNames, pairChances);
    OutcomeTally suits("Bahar suit", {"1", "2", "3", "4"}, std::vector<double>(4, 0.25));
    BetShape sideBet = ShapeOf(1, side, tie), tieBet = ShapeOf(8, tie);
    ReturnTally andar("A", sideBet.mean, sideBet.deviation), bahar("B", sideBet.mean, sideBet.deviation),
        tied("T", tieBet.mean, tieBet.deviation);
    int sameCard = 0, longestTies = 0, ties = 0;
    std::size_t last = 0;
    const Minor unit = kMinorPerUnit;
    for (int round = 0; round < kFairRounds; ++round) {
        Json dealt = dealer->DrawResult();
        int a = dealt["c1"]["n"].get<int>(), b = dealt["c2"]["n"].get<int>();
        std::string suitA = dealt["c1"]["t"].get<std::string>(), suitB = dealt["c2"]["t"].get<std::string>();
        sameCard += a == b && suitA == suitB;
        std::string result = dealt["result"].get<std::string>();
        std::size_t outcome = result == "A" ? 0 : result == "B" ? 1 : 2;
        outcomes.Add(outcome);
        if (round % 2 == 1) pairs.Add(last * 3 + outcome);  // disjoint pairs stay independent
        last = outcome;
        ties = outcome == 2 ? ties + 1 : 0;
        longestTies = std::max(longestTies, ties);
        andarRanks.Add(static_cast<std::size_t>(a - 1));
        baharRanks.Add(static_cast<std::size_t>(b - 1));
        suits.Add(static_cast<std::size_t>(std::stoi(suitB) - 1));
        andar.Add(static_cast<double>(dealer->Judge({unit, 0, 0}).change) / unit);
        bahar.Add(static_cast<double>(dealer->Judge({0, unit, 0}).change) / unit);
        tied.Add(static_cast<double>(dealer->Judge({0, 0, unit}).change) / unit);
    }
    EXPECT_EQ(sameCard, 0) << "one card dealt to both sides";
    RecordProperty("longest_run_of_ties", longestTies);
    for (const OutcomeTally* tally : {&outcomes, &andarRanks, &baharRanks, &suits}) tally->ExpectFits();
    pairs.ExpectFits(kFairRounds / 2);
    for (const ReturnTally* bet : {&andar, &bahar, &tied}) bet->ExpectMatchesPaytable();
}

TEST_F(ZoRozDealingTest, QueuedEqualRanksAreStillTwoCards) {
    for (int round = 0; round < 200; ++round) {
        dealer->QueueCards(7, 7);
        Json dealt = dealer->DrawResult();
        EXPECT_EQ(dealt["result"], "T");
        EXPECT_NE(dealt["c1"]["t"], dealt["c2"]["t"]);
    }
}

// A chosen result without its cards is dealt as the deck deals: two different cards that make it.
TEST(ZoRozChosenDealTest, CardsMakeTheChosenResult) {
    auto random = OutcomeRandom::Seeded(7);
    for (char result : {'A', 'B', 'T'})
        for (int round = 0; round < 300; ++round) {
            zoroz::ZoRozDeal deal = zoroz::DealFor(result, std::nullopt, random);
            ASSERT_EQ(deal.Result(), result);
            for (const zoroz::ZoRozCard& card : {deal.andar, deal.bahar}) {
                ASSERT_TRUE(card.rank >= 1 && card.rank <= 13 && card.suit >= 1 && card.suit <= 4);
            }
            ASSERT_FALSE(deal.andar.rank == deal.bahar.rank && deal.andar.suit == deal.bahar.suit);
        }
}

}  // namespace
}  // namespace devserver::test

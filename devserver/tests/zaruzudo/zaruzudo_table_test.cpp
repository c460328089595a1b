// The Zaruz Udo table as a player's socket sees it, on the server's manual clock.
#include "TableFixture.h"
#include "core/protocol/WsCommands.h"
#include "games/zaruzudo/ZaruzUdoTable.h"

namespace devserver::test {
namespace {

using zaruzudo::Card;
using zaruzudo::Hand;
using zaruzudo::ZaruzUdoTable;

class ZaruzUdoTableTest : public TableFixture<ZaruzUdoTable> {
  protected:
    ZaruzUdoTableTest()
        : TableFixture(Game::ZaruzUdo, WsClientMessageCmd::ZaruzUdoBet,
                       WsServerMessageCmd::ZaruzUdoBetResult) {}
};

// Black holds a pair of queens, the lowest pair of the lucky hit, Red a king high.
const Hand kBlackPair{Card{2, 12}, Card{3, 12}, Card{4, 2}};
// A card is written suit first, then rank: {4, 13} is the king of suit 4. The first cards of both
// hands are checked by value below, so their order matters.
const Hand kRedKingHigh{Card{4, 13}, Card{1, 12}, Card{2, 8}};

TEST_F(ZaruzUdoTableTest, ARoundDealsTwoHandsAndSettlesEachAreaWithOneLedgerRow) {
    auto client = Connect();
    Json info = Next(*client, WsServerMessageCmd::ZaruzUdoTableInfo);
    // Each bet names the round it is meant for, so the period is kept from the table's first
    // message.
    std::string period = info["period"].get<std::string>();
    EXPECT_EQ(info["desk"].size(), 6u);
    Minor before = Balance(token);
    // The row count is taken before the bets, so a row written on accepting a bet would show at
    // the end as well as one written on settling.
    std::size_t rowsBefore = Ledger(token).size();
    PlayTo(5);
    for (auto [area, price] : {std::pair{"B", 100}, std::pair{"R", 50}, std::pair{"L", 10}})
        EXPECT_EQ(Bet(*client, area, price, period)["status"], true) << area;
    EXPECT_EQ(Bet(*client, "A", 10, period)["msg"], "Unknown area");
    // The hands have to be queued before second 20, when the round's cards go out.
    table->QueueHands(kBlackPair, kRedKingHigh);
    PlayTo(20);
    Json cards = Next(*client, WsServerMessageCmd::ZaruzUdoLotteryResult);
    EXPECT_EQ(cards["periodInfo"]["todayTimes"], period);
    EXPECT_EQ(cards["openResult"]["blackWin"], true);
    EXPECT_EQ(cards["openResult"]["triggerZaruzUdo"], true);
    ASSERT_EQ(cards["openResult"]["cards1"].size(), 3u);
    // cards1 is Black's hand and cards2 Red's. The rank "n" is a number, while the suit "t" is a
    // string.
    EXPECT_EQ(cards["openResult"]["cards1"][0]["n"], 12);
    EXPECT_EQ(cards["openResult"]["cards2"][0]["t"], "4");
    PlayTo(22);
    Json result = Next(*client, WsServerMessageCmd::ZaruzUdoProfitLossResult);
    // Black wins 100, Red's stake of 50 is lost and the lucky 10 pays 30, so the round comes to 80
    // units, counted here in minor units.
    Minor change = (100 - 50 + 3 * 10) * kMinorPerUnit;
    EXPECT_EQ(result["mine"]["win"], true);
    EXPECT_EQ(AsMinor(result["mine"]["changeAmount"]), change);
    EXPECT_EQ(AsMinor(result["mine"]["balance"]), before + change);
    for (const char* seat : {"l1", "l2", "l3", "r1", "r2", "r3"}) EXPECT_TRUE(result.contains(seat)) << seat;
    EXPECT_EQ(Next(*client, WsServerMessageCmd::ZaruzUdoLotteryResultList)["results"][0], "B");
    // Three stakes were settled, yet the ledger grows by a single row holding their net result.
    ASSERT_EQ(Ledger(token).size(), rowsBefore + 1);
    EXPECT_EQ(LedgerTypes().front(), "LHW");
    // The signed ledger rows must add up to the balance, so money cannot move without a row for
    // it.
    EXPECT_EQ(SignedLedgerSum(), Balance(token));
}

TEST_F(ZaruzUdoTableTest, ALosingRoundWritesALossAndBetsOutsideTheWindowAreRefused) {
    auto client = Connect();
    std::string period = Next(*client, WsServerMessageCmd::ZaruzUdoTableInfo)["period"].get<std::string>();
    // Betting is closed at second 3, still open at 18 and closed again at 19, so the test stands
    // on both sides of the closing edge.
    PlayTo(3);
    EXPECT_EQ(Bet(*client, "B", 10, period)["msg"], "Betting is closed");
    PlayTo(18);
    EXPECT_EQ(Bet(*client, "B", 100, period)["status"], true);
    EXPECT_EQ(Bet(*client, "L", 10, period)["status"], true);
    PlayTo(19);
    EXPECT_EQ(Bet(*client, "B", 10, period)["msg"], "Betting is closed");
    // Read after both bets were accepted. The check against before - 70 holds because a stake does
    // not lower the balance until the round settles.
    Minor before = Balance(token);
    table->QueueHands(kRedKingHigh, kBlackPair);  // Red wins on a pair: the lucky hit comes too
    PlayTo(22);
    Json result = Next(*client, WsServerMessageCmd::ZaruzUdoProfitLossResult);
    // Black's 100 is lost and the lucky 10 brings 30, which leaves -70.
    EXPECT_EQ(AsMinor(result["mine"]["changeAmount"]), (-100 + 30) * kMinorPerUnit);
    // The win flag and the ledger type part ways here: one winning area is enough for the flag,
    // while the net loss of 70 makes the row a loss.
    EXPECT_EQ(result["mine"]["win"], true) << "the lucky hit won";
    EXPECT_EQ(Balance(token), before - 70 * kMinorPerUnit);
    EXPECT_EQ(LedgerTypes().front(), "LHL");
}

TEST_F(ZaruzUdoTableTest, SeatsCanBeAskedForBetweenRounds) {
    auto client = Connect();
    Next(*client, WsServerMessageCmd::ZaruzUdoTableInfo);
    // Second 25 is past the settlement at 22, when the round no longer stands in the way of taking
    // a seat.
    PlayTo(25);
    client->Write(protocol::BuildEnvelope(WsClientMessageCmd::ZaruzUdoSitDown, Json{{"site", "r2"}}));
    EXPECT_EQ(Next(*client, WsServerMessageCmd::ZaruzUdoSitDownResult)["success"], true);
    Json desk = Next(*client, WsServerMessageCmd::ZaruzUdoSeatChanged)["desk"];
    EXPECT_NE(desk["r2"]["userId"], "0");
}

TEST_F(ZaruzUdoTableTest, AChosenWinnerIsDealtByTheNextRoundsOnly) {
    auto client = Connect();
    Next(*client, WsServerMessageCmd::ZaruzUdoTableInfo);  // the table knows the connection
    struct Case {
        FormFields fields;
        bool blackWin, lucky;
    };
    // The third row gives the cards themselves, each as rank/suit, the reverse of Card's order:
    // "12/1 12/2 2/3" is a pair of queens. It names no lucky hit, but the cards make one.
    const Case cases[] = {
        {{{"winner", "R"}, {"lucky", "yes"}}, false, true},
        {{{"winner", "B"}, {"lucky", "no"}}, true, false},
        {{{"winner", "B"}, {"black", "12/1 12/2 2/3"}, {"red", "13/4 11/1 8/2"}}, true, true},
    };
    // All three are queued before any round is dealt, so the loop below also checks that they are
    // used in the order they were given.
    for (const Case& c : cases) table->ChooseOutcome(c.fields, {});
    for (const Case& c : cases) {
        // From second 20 this runs on to second 20 of the following round, so each pass sees
        // exactly one new deal.
        PlayTo(20);
        Json dealt = Next(*client, WsServerMessageCmd::ZaruzUdoLotteryResult)["openResult"];
        EXPECT_EQ(dealt["blackWin"], c.blackWin) << dealt.dump();
        EXPECT_EQ(dealt["triggerZaruzUdo"], c.lucky) << dealt.dump();
    }
    EXPECT_EQ(table->ChosenOutcomes(), Json::array());
    // The queue is empty now, so this round's hands come from the draw and must not appear among
    // the chosen rounds.
    PlayTo(20);
    // The database is read directly here, next to a running server, so its lock is held until the
    // test ends.
    auto lock = server->services().db.Lock();
    Json played = ChosenRounds(server->services().db, Game::ZaruzUdo, 10);
    ASSERT_EQ(played.size(), 3u) << "the fourth round is drawn";
    // The newest round comes first: played[0] is the third choice, whose first Black card was
    // given as 12/1.
    EXPECT_EQ(played[0]["chosen"]["black"][0], (Json{{"t", "1"}, {"n", 12}}));
}

}  // namespace
}  // namespace devserver::test

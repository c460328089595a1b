// The Dodivu Zez table as a player's socket sees it, on the server's manual clock.
#include "TableFixture.h"
#include "core/protocol/WsCommands.h"
#include "games/dodivuzez/DodivuZezTable.h"

namespace devserver::test {
namespace {

using dodivuzez::BrandIndex;
using dodivuzez::DodivuZezTable;

class DodivuZezTableTest : public TableFixture<DodivuZezTable> {
  protected:
    DodivuZezTableTest()
        : TableFixture(Game::DodivuZez, WsClientMessageCmd::DodivuZezBet,
                       WsServerMessageCmd::DodivuZezBetResult) {}
};

// The clock is played to chosen seconds of one round: bets are refused at second 1, taken at 2 and
// 13 and refused again once 14 has drawn the brand. Settlement arrives at 15 and the results list
// by 28. The order matters, as each Next reads a message which the second just played has sent.
TEST_F(DodivuZezTableTest, ARoundDrawsABrandPaysItsMultipleAndListsItAfterTheClientsHaveShownIt) {
    auto client = Connect();
    Json info = Next(*client, WsServerMessageCmd::DodivuZezTableInfo);
    EXPECT_FALSE(info.contains("desk"));
    std::string period = info["period"].get<std::string>();
    Minor before = Balance(token);
    PlayTo(1);
    EXPECT_EQ(Bet(*client, "lam", 10, period)["msg"], "Betting is closed");
    PlayTo(2);
    EXPECT_EQ(Bet(*client, "lam", 10, period)["status"], true);
    PlayTo(13);
    EXPECT_EQ(Bet(*client, "vw", 100, period)["status"], true);
    EXPECT_EQ(Bet(*client, "tesla", 10, period)["msg"], "Unknown area");
    PlayTo(14);
    // The bets of the window's last second go out with the second after it.
    Json bets = Next(*client, WsServerMessageCmd::DodivuZezPlayersBetInfo);
    EXPECT_EQ(bets["betTotal"].size(), 8u);
    // A lower bound, so other stakes on the same brand do not break the check.
    EXPECT_GE(bets["betTotal"]["vw"].get<std::int64_t>(), 100);
    Json drawn = Next(*client, WsServerMessageCmd::DodivuZezLotteryResult);
    EXPECT_EQ(Bet(*client, "lam", 10, period)["msg"], "Betting is closed");
    // The brand queued now is the next round's: this round's was drawn at second 14.
    table->QueueBrand(BrandIndex("lam"));
    PlayTo(15);
    Json result = Next(*client, WsServerMessageCmd::DodivuZezProfitLossResult);
    Minor change = AsMinor(result["mine"]["changeAmount"]);
    // The first round's brand is left to chance, so it is read from the message and the expected
    // change worked out from it.
    int brand = BrandIndex(drawn["result"].get<std::string>());
    ASSERT_GE(brand, 0);
    std::array<std::int64_t, 8> stakes{};
    stakes[BrandIndex("lam")] = 10 * kMinorPerUnit;
    stakes[BrandIndex("vw")] = 100 * kMinorPerUnit;
    // With 10 on lam and 100 on vw the player gains 290 - 100 = 190 if lam is drawn, gains 400 -
    // 10 = 390 if vw is, and loses 110 otherwise. It is never zero, so the ledger type below is
    // always decided by a real win or loss.
    EXPECT_EQ(change, dodivuzez::Change(brand, stakes));
    EXPECT_EQ(Balance(token), before + change);
    EXPECT_EQ(LedgerTypes().front(), change > 0 ? "LCW" : "LCL");
    EXPECT_EQ(SignedLedgerSum(), Balance(token));
    PlayTo(28);
    EXPECT_EQ(Next(*client, WsServerMessageCmd::DodivuZezLotteryResultList)["results"][0],
              dodivuzez::kBrands[brand].letter);

    // The next round draws the queued brand.
    PlayTo(2);
    // The period read at the start belongs to the finished round, so the bet needs the new one.
    std::string next = table->CurrentPeriod();
    EXPECT_EQ(Bet(*client, "lam", 100, next)["status"], true);
    PlayTo(15);
    Json won = Next(*client, WsServerMessageCmd::DodivuZezProfitLossResult);
    // A multiple of 30 includes the stake: 100 on lam brings back 3000, a net 2900.
    EXPECT_EQ(AsMinor(won["mine"]["changeAmount"]), 29 * 100 * kMinorPerUnit);
    EXPECT_EQ(LedgerTypes().front(), "LCW");
}

// The choice is made at second 13, just before the draw, and must be used up by that one round.
TEST_F(DodivuZezTableTest, AChosenBrandIsWhereTheNextRunStopsAndOnlyThere) {
    auto client = Connect();
    Next(*client, WsServerMessageCmd::DodivuZezTableInfo);  // the table knows the connection
    PlayTo(13);
    EXPECT_EQ(table->ChooseOutcome({{"brand", "lam"}}, {}), (Json{{"brand", "lam"}}));
    PlayTo(14);
    EXPECT_EQ(Next(*client, WsServerMessageCmd::DodivuZezLotteryResult)["result"], "lam");
    // The clock already stands at 14, so this plays a whole further round up to its draw.
    PlayTo(14);
    Next(*client, WsServerMessageCmd::DodivuZezLotteryResult);
    auto lock = server->services().db.Lock();
    Json played = ChosenRounds(server->services().db, Game::DodivuZez, 10);
    ASSERT_EQ(played.size(), 1u) << "the next round is drawn again";
    EXPECT_EQ(played[0]["chosen"], (Json{{"brand", "lam"}}));
}

}  // namespace
}  // namespace devserver::test

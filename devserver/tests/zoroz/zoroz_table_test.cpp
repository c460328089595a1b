// The ZO Roz table as a player's socket sees it, on the server's manual clock.
#include <memory>

#include "TableFixture.h"
#include "core/protocol/WsCommands.h"
#include "core/protocol/WsEnvelope.h"
#include "games/ChosenOutcomes.h"
#include "games/zoroz/ZoRozTable.h"
#include "wallet/Holds.h"
#include "wallet/Ledger.h"

namespace devserver::test {
namespace {

using zoroz::ZoRozTable;

class ZoRozTableTest : public TableFixture<ZoRozTable> {
  protected:
    // The fixture is told which game it runs and which pair of messages carries a bet and its
    // answer.
    ZoRozTableTest()
        : TableFixture(Game::ZoRoz, WsClientMessageCmd::ZoRozBet, WsServerMessageCmd::ZoRozBetResult) {}
};

TEST_F(ZoRozTableTest, AWinningRoundPaysOneToOneAndWritesOneLedgerRow) {
    auto client = Connect();
    Json info = Next(*client, WsServerMessageCmd::ZoRozTableInfo);
    std::string period = info["period"].get<std::string>();
    EXPECT_EQ(info["desk"].size(), 6u);
    // The seat l1 belongs to a simulated player from the start; their user ids begin with 9000.
    EXPECT_EQ(info["desk"]["l1"]["userId"], "900001");
    Minor before = Balance(token);
    std::size_t rowsBefore = Ledger(token).size();
    PlayTo(5);
    Json accepted = Bet(*client, "A", 100, period, "1800000005ABCDEF");
    EXPECT_EQ(accepted["status"], true);
    EXPECT_EQ(accepted["oddNo"], "1800000005ABCDEF");
    EXPECT_EQ(Balance(token), before);  // held, not taken
    // Andar's card comes first: 12 against 3 makes Andar win. The cards must be queued before they
    // are dealt at second 20.
    table->QueueCards(12, 3);
    PlayTo(20);
    Json cards = Next(*client, WsServerMessageCmd::ZoRozLotteryResult);
    EXPECT_EQ(cards["result"], "A");
    EXPECT_EQ(cards["periodInfo"]["todayTimes"], period);
    EXPECT_EQ(cards["c1"]["n"], 12);
    // The result is known from second 20, but the money moves only at second 22.
    PlayTo(22);
    Json result = Next(*client, WsServerMessageCmd::ZoRozProfitLossResult);
    EXPECT_EQ(result["mine"]["win"], true);
    // The change is the winnings alone. The stake never left the balance, so a win of 100 at 1:1
    // adds 100, not 200.
    EXPECT_EQ(AsMinor(result["mine"]["changeAmount"]), 100 * kMinorPerUnit);
    EXPECT_EQ(AsMinor(result["mine"]["balance"]), before + 100 * kMinorPerUnit);
    for (const char* seat : {"l1", "l2", "l3", "r1", "r2", "r3"}) EXPECT_TRUE(result.contains(seat)) << seat;
    EXPECT_EQ(Next(*client, WsServerMessageCmd::ZoRozLotteryResultList)["results"][0], "A");
    EXPECT_EQ(Balance(token), before + 100 * kMinorPerUnit);
    ASSERT_EQ(Ledger(token).size(), rowsBefore + 1);
    EXPECT_EQ(LedgerTypes().front(), "ABFW");
    EXPECT_EQ(SignedLedgerSum(), Balance(token));
}

// Each case plays a full round on the same player and connection, so balances and ledger rows
// carry over and are measured afresh before each one.
TEST_F(ZoRozTableTest, OutcomesAndWhatTheyPay) {
    struct Case {
        const char* what;
        int andar, bahar;
        std::vector<std::pair<std::string, int>> bets;
        // In whole units, the net of all the bets in the case.
        Minor change;
        // The type of the ledger row expected, or null when the round must write none because
        // nothing changed.
        const char* row;
        bool refundA;
    };
    // In the second case the tie pays 10 * 8 = 80 and the 100 on Andar comes back, which nets 80.
    // In the last one rank 1 loses to 13, as the ace is low here: -100 + 500 = 400.
    const Case cases[] = {
        {"a loss", 9, 4, {{"B", 100}}, -100, "ABFL", false},
        {"a tie pays 8:1 and refunds Andar", 7, 7, {{"A", 100}, {"T", 10}}, 80, "ABFW", true},
        {"a tie with Andar only changes nothing", 2, 2, {{"A", 50}}, 0, nullptr, true},
        {"both sides", 1, 13, {{"A", 100}, {"B", 500}}, 400, "ABFW", false},
    };
    auto client = Connect();
    // Takes the message sent on connecting, so that the one read inside the loop is the new
    // round's and carries its period.
    Next(*client, WsServerMessageCmd::ZoRozTableInfo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayTo(0);
        std::string period = Next(*client, WsServerMessageCmd::ZoRozTableInfo)["period"].get<std::string>();
        PlayTo(6);
        Minor before = Balance(token);
        std::size_t rows = Ledger(token).size();
        for (auto& [area, price] : c.bets) EXPECT_EQ(Bet(*client, area, price, period)["status"], true);
        table->QueueCards(c.andar, c.bahar);
        PlayTo(22);
        Json mine = Next(*client, WsServerMessageCmd::ZoRozProfitLossResult)["mine"];
        EXPECT_EQ(AsMinor(mine["changeAmount"]), c.change * kMinorPerUnit);
        // The refund is told by the key being there at all; a round without one leaves the key
        // out.
        EXPECT_EQ(mine.contains("refundA"), c.refundA);
        EXPECT_EQ(Balance(token), before + c.change * kMinorPerUnit);
        // A net change of zero writes no row, even though a stake was placed and given back.
        EXPECT_EQ(Ledger(token).size(), rows + (c.row ? 1 : 0));
        if (c.row) {
            EXPECT_EQ(LedgerTypes().front(), c.row);
        }
        EXPECT_EQ(SignedLedgerSum(), Balance(token));
    }
}

TEST_F(ZoRozTableTest, ChosenResultsPlayOnceEachInTheNextRoundsInTheirOrder) {
    auto client = Connect();
    Next(*client, WsServerMessageCmd::ZoRozTableInfo);  // the table knows the connection
    // Only the second choice names its cards; for the other two the table has to find cards that
    // make the result.
    table->ChooseOutcome({{"result", "T"}}, {});
    table->ChooseOutcome({{"result", "A"}, {"andar", "12"}, {"bahar", "3"}}, {});
    table->ChooseOutcome({{"result", "B"}}, {});
    std::vector<std::string> periods;
    for (const char* chosen : {"T", "A", "B"}) {
        SCOPED_TRACE(chosen);
        PlayTo(20);
        Json dealt = Next(*client, WsServerMessageCmd::ZoRozLotteryResult);
        // The periods are kept in playing order to be compared with the record afterwards.
        periods.push_back(dealt["periodInfo"]["todayTimes"].get<std::string>());
        EXPECT_EQ(dealt["result"], chosen);
        int a = dealt["c1"]["n"].get<int>(), b = dealt["c2"]["n"].get<int>();
        // The announced result could be right while the cards say otherwise, so it is worked out
        // again from the two ranks.
        EXPECT_EQ(zoroz::ZoRozDeal::ResultOf(a, b), *chosen) << a << " against " << b;
        if (*chosen == 'A') {
            EXPECT_EQ(std::pair(a, b), std::pair(12, 3));
        }
    }
    EXPECT_EQ(table->ChosenOutcomes(), Json::array());
    PlayTo(20);  // a drawn round, kept out of the record
    Json played;
    {
        // The lock covers only the reading and is released at the end of this block.
        auto lock = server->services().db.Lock();
        played = ChosenRounds(server->services().db, Game::ZoRoz, 10);
    }
    ASSERT_EQ(played.size(), 3u) << played.dump();
    // The record runs from the newest round to the oldest, so the third round played is entry 0
    // and the first is entry 2.
    EXPECT_EQ(played[0]["round"], periods[2]);
    EXPECT_EQ(played[2]["round"], periods[0]);
    // Only what was chosen is recorded: the cards the table found for the tie are not part of it.
    EXPECT_EQ(played[2]["chosen"], (Json{{"result", "T"}}));
    // The cards came in as text, "12" and "3", and are kept as numbers.
    EXPECT_EQ(played[1]["chosen"], (Json{{"result", "A"}, {"andar", 12}, {"bahar", 3}}));
}

TEST_F(ZoRozTableTest, BetsAreRefusedWithAReason) {
    auto client = Connect();
    std::string period = Next(*client, WsServerMessageCmd::ZoRozTableInfo)["period"].get<std::string>();
    PlayTo(2);
    EXPECT_EQ(Bet(*client, "A", 10, period)["msg"], "Betting is closed");
    PlayTo(6);
    struct Case {
        const char* area;
        int price;
        // Kept as Json so that a row can send a string or a null in place of the period.
        Json period;
        const char* msg;
        std::string serial = "";  // each case its own, but for the serial's own refusals
    };
    // The order of the rows matters. The refused bets at the top must hold nothing, or the two
    // bets of 500 would not fit into the balance of 1000; once those are held, even 10 is too
    // much.
    const Case cases[] = {
        {"A", 10, period, "Missing serial number", ""},
        {"A", 10, period, "Bad serial number", std::string(33, '7')},  // refused, and not echoed
        {"A", 10, "19700101", "This round is over"},
        {"A", 10, nullptr, "This round is over"},
        {"Q", 10, period, "Unknown area"},
        {"A", 7, period, "Unknown chip"},
        {"B", 10000, period, "Insufficient balance"},  // the demonstration player holds 1000
        {"T", 500, period, ""},
        {"T", 500, period, ""},
        {"T", 10, period, "Insufficient balance"},  // 1000 held already
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string serial = c.serial;
        // The row about the missing serial must go out without one. Every other row left blank
        // gets its own, since a repeated serial would be answered with the earlier reply instead
        // of being judged.
        if (serial.empty() && std::string(c.msg) != "Missing serial number")
            serial = "18000000050000" + std::to_string(10 + n++);
        Json reply = Bet(*client, c.area, c.price, c.period, serial);
        SCOPED_TRACE(reply.dump());
        // A row with an empty message is one that must be accepted.
        EXPECT_EQ(reply["status"], std::string(c.msg).empty());
        // Up to 32 characters are echoed, so the serial of 33 comes back as an empty string.
        EXPECT_EQ(reply["oddNo"], serial.size() <= 32 ? serial : "");
        if (*c.msg) {
            EXPECT_EQ(reply["msg"], c.msg);
        }
    }
    PlayTo(19);
    EXPECT_EQ(Bet(*client, "A", 10, period)["msg"], "Betting is closed");
}

// A serial answered in the open round is answered again with its first answer, from any socket of
// the player, and holds nothing more; the next round starts with no serials.
TEST_F(ZoRozTableTest, ABetSentAgainWithItsSerialIsTakenOnce) {
    auto first = Connect();
    auto second = Connect();
    std::string period = Next(*first, WsServerMessageCmd::ZoRozTableInfo)["period"].get<std::string>();
    Next(*second, WsServerMessageCmd::ZoRozTableInfo);
    std::int64_t userId = UserId(token);
    // The lock lasts only as long as each call, so no bet below is sent while the test holds the
    // database.
    auto held = [&] {
        auto lock = server->services().db.Lock();
        return HeldAmount(server->services().db, userId);
    };
    PlayTo(5);
    Minor before = Balance(token);
    std::size_t rowsBefore = Ledger(token).size();
    Json accepted = Bet(*first, "A", 100, period, "1800000005AAAAAA");
    ASSERT_EQ(accepted["status"], true);
    // A refusal is remembered under its serial just as an acceptance is; the last case below asks
    // for it again.
    Json refused = Bet(*first, "B", 10000, period, "1800000005BBBBBB");
    ASSERT_EQ(refused["msg"], "Insufficient balance");
    struct Case {
        WsClient* client;
        const char* area;
        int price;
        const char* serial;
        // A reference to one of the two replies above, which outlive the cases.
        const Json& answer;
    };
    const Case cases[] = {
        {first.get(), "A", 100, "1800000005AAAAAA", accepted},
        {second.get(), "A", 100, "1800000005AAAAAA", accepted},  // the player's other socket
        {first.get(), "T", 10, "1800000005AAAAAA", accepted},    // the first bet's answer, whatever comes now
        {second.get(), "B", 10000, "1800000005BBBBBB", refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        // The whole reply is compared, not just its status, so the repeated answer must be the
        // same in every field.
        EXPECT_EQ(Bet(*c.client, c.area, c.price, period, c.serial), c.answer);
        // Only the first 100 is held: neither the repeats nor the refused bet add to it.
        EXPECT_EQ(held(), 100 * kMinorPerUnit);
    }
    ASSERT_EQ(Bet(*second, "A", 10, period, "1800000005CCCCCC")["status"], true)
        << "a new serial is a new bet";
    EXPECT_EQ(held(), 110 * kMinorPerUnit);

    table->QueueCards(12, 3);
    PlayTo(22);
    // Andar wins with 12 against 3, and the two accepted bets pay 100 + 10 = 110 in a single
    // ledger row.
    Json mine = Next(*first, WsServerMessageCmd::ZoRozProfitLossResult)["mine"];
    EXPECT_EQ(AsMinor(mine["changeAmount"]), 110 * kMinorPerUnit);
    EXPECT_EQ(Balance(token), before + 110 * kMinorPerUnit);
    EXPECT_EQ(Ledger(token).size(), rowsBefore + 1);

    PlayTo(0);
    period = Next(*first, WsServerMessageCmd::ZoRozTableInfo)["period"].get<std::string>();
    PlayTo(5);
    EXPECT_EQ(Bet(*first, "A", 100, period, "1800000005AAAAAA")["status"], true)
        << "the closed round's serials are forgotten";
    // The stakes of the settled round are no longer held, so only the new bet counts: 100, not
    // 210.
    EXPECT_EQ(held(), 100 * kMinorPerUnit);
}

// A player who connects mid-round is told the round the server is in and that player's own accepted
// stakes, each once however often it was sent; nobody else's copy carries them.
TEST_F(ZoRozTableTest, AConnectionMidRoundSeesThePlayersOwnStakes) {
    // A second account, to check that stakes are shown only to the player who placed them.
    std::string otherToken = Register("+919800000003");
    auto first = Connect();
    std::string period = Next(*first, WsServerMessageCmd::ZoRozTableInfo)["period"].get<std::string>();
    PlayTo(6);
    ASSERT_EQ(Bet(*first, "A", 100, period, "1800000005AAAAAA")["status"], true);
    ASSERT_EQ(Bet(*first, "A", 100, period, "1800000005AAAAAA")["status"], true);  // the answer was lost
    ASSERT_EQ(Bet(*first, "T", 10, period)["status"], true);
    ASSERT_EQ(Bet(*first, "A", 50, period)["status"], true);
    ASSERT_EQ(Bet(*first, "B", 10000, period)["status"], false);
    // The connection goes, but its bets stay with the player.
    first.reset();
    // The table's thread has not woken for these seconds: the connection is told the second it comes in.
    Advance(3);

    struct Case {
        const char* who;
        std::string token;
        Json mine;
    };
    // Andar holds 100 + 50 = 150: the repeated serial counts once, and the refused 10000 on Bahar
    // leaves "b" at 0. The other player's "mine" is there but empty.
    const Case cases[] = {
        {"the player back", token, Json{{"a", 150}, {"b", 0}, {"t", 10}}},
        {"another player", otherToken, Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        auto client = Connect(c.token);
        Json info = Next(*client, WsServerMessageCmd::ZoRozTableInfo);
        EXPECT_EQ(info["period"], period);
        // Three seconds have passed since the table last played one, so a time remembered from
        // that second would be three short.
        EXPECT_EQ(info["serverTime"], server->services().now());
        EXPECT_EQ(info["mine"], c.mine);
        EXPECT_EQ(info["desk"].size(), 6u);
    }

    auto back = Connect();
    auto other = Connect(otherToken);
    // Both clear the message sent on connecting, so that the next table info they read is the one
    // for the new round.
    Next(*back, WsServerMessageCmd::ZoRozTableInfo);
    Next(*other, WsServerMessageCmd::ZoRozTableInfo);
    table->QueueCards(12, 3);
    PlayTo(22);
    // Andar's 150 wins 150 and the 10 on the tie is lost, which makes 140.
    EXPECT_EQ(AsMinor(Next(*back, WsServerMessageCmd::ZoRozProfitLossResult)["mine"]["changeAmount"]),
              140 * kMinorPerUnit);
    EXPECT_EQ(Next(*Connect(), WsServerMessageCmd::ZoRozTableInfo)["mine"], Json::object())
        << "a settled round holds no stakes";
    PlayTo(0);
    // The message at the start of a round has no "mine" at all, unlike the one sent on connecting,
    // where it is an empty object for a player without stakes.
    for (WsClient* client : {back.get(), other.get()})
        EXPECT_FALSE(Next(*client, WsServerMessageCmd::ZoRozTableInfo).contains("mine"))
            << "the new round's table info goes to everyone";
}

// The table's thread plays a second only when it wakes; a bet that arrives first is still judged
// by the second it arrives in, at both edges of the window.
TEST_F(ZoRozTableTest, ABetIsJudgedByTheSecondItArrivesIn) {
    auto client = Connect();
    std::string period = Next(*client, WsServerMessageCmd::ZoRozTableInfo)["period"].get<std::string>();
    // PlayTo lets the table play each second up to this one; Advance then moves only the clock, so
    // the table still believes the window is shut.
    PlayTo(3);
    Advance(1);  // second 4, not yet played by the table
    EXPECT_EQ(Bet(*client, "A", 10, period)["status"], true);
    // Second 18 is the last in which a bet is taken. A table going by the second it last played
    // would wrongly accept the next one.
    PlayTo(18);
    Advance(1);  // second 19, not yet played
    EXPECT_EQ(Bet(*client, "A", 10, period)["msg"], "Betting is closed");
}

// A stake stays the table's until the round settles: the money cannot leave another way first.
TEST_F(ZoRozTableTest, AHeldStakeCannotBeWithdrawnBeforeTheLossTakesIt) {
    std::string card = AddCard(token);
    SetPaymentPassword(token, "paypass1");
    auto client = Connect();
    Next(*client, WsServerMessageCmd::ZoRozTableInfo);
    // Starts at the beginning of a round, so that the bet, the withdrawal and the settlement all
    // fall within it.
    PlayTo(0);
    std::string period = Next(*client, WsServerMessageCmd::ZoRozTableInfo)["period"].get<std::string>();
    PlayTo(5);
    Minor before = Balance(token);
    // The bet below has to take the whole balance, so that nothing is left over for a withdrawal
    // to draw on.
    ASSERT_EQ(before, 1000 * kMinorPerUnit);
    ASSERT_EQ(Bet(*client, "B", 1000, period)["status"], true);
    table->QueueCards(9, 4);
    // The cards are out and the loss is certain, but the stake is taken only at second 22. The
    // withdrawal is tried in that gap.
    PlayTo(20);
    Json withdrawal{{"withdrawal_key", "upi_payout"},
                    {"bank_card_id", std::stoll(card)},
                    {"amount", "1000"},
                    {"password", "paypass1"},
                    {"bank_code", ""}};
    // The balance still reads 1000 at this point, so the refusal can only come from the stake
    // being held.
    Reply refused = http().Post("/user/add_withdrawal", withdrawal, token);
    EXPECT_EQ(refused.Msg(), "Insufficient balance");
    PlayTo(22);
    Json mine = Next(*client, WsServerMessageCmd::ZoRozProfitLossResult)["mine"];
    EXPECT_EQ(AsMinor(mine["changeAmount"]), -before);
    // Exactly zero: the stake is taken once and the refused withdrawal took nothing.
    EXPECT_EQ(Balance(token), 0);
    EXPECT_EQ(LedgerTypes().front(), "ABFL");
    EXPECT_EQ(SignedLedgerSum(), 0);
}

TEST_F(ZoRozTableTest, ARoundTheTableNeverSettledGivesItsStakesBack) {
    auto client = Connect();
    std::string period = Next(*client, WsServerMessageCmd::ZoRozTableInfo)["period"].get<std::string>();
    PlayTo(6);
    ASSERT_EQ(Bet(*client, "A", 500, period)["status"], true);
    std::size_t rows = Ledger(token).size();
    // The table stands still and wakes in a later round after its cards: the stakes' round cannot
    // settle.
    Advance(4 * 30 + 21 - RoundSecond());
    // From second 6 the clock moved 4 * 30 + 21 - 6 = 135 seconds, to second 21 of the fourth
    // round after the bet's. That is past the cards at 20 and before the settlement at 22. Calling
    // Tick directly shows the table that second alone.
    table->Tick(server->services().now());
    // Runs on into the next round, by when the stake left behind must have been given back.
    PlayTo(1);
    std::int64_t userId = UserId(token);
    auto lock = server->services().db.Lock();
    EXPECT_EQ(HeldAmount(server->services().db, userId), 0);
    // Released before the ledger and balance are read through the fixture.
    lock.unlock();
    EXPECT_EQ(Ledger(token).size(), rows);
    // Holding and giving back leaves no trace: the balance is the full 1000 and the ledger has no
    // new row.
    EXPECT_EQ(Balance(token), 1000 * kMinorPerUnit);
}

TEST_F(ZoRozTableTest, SeatsAreTakenBetweenRounds) {
    auto client = Connect();
    Next(*client, WsServerMessageCmd::ZoRozTableInfo);
    // Asks for a seat and waits for the answer, so the requests below are judged one at a time and
    // in order.
    auto sit = [&](const std::string& site) {
        client->Write(protocol::BuildEnvelope(WsClientMessageCmd::ZoRozSitDown,
                                              Json{{"site", site}, {"nickName", "x"}, {"avatarIndex", "1"}}));
        return Next(*client, WsServerMessageCmd::ZoRozSitDownResult);
    };
    PlayTo(8);
    EXPECT_EQ(sit("l2")["msg"], "Seats are taken between rounds");
    PlayTo(25);
    // Each request meets a different rule: l1 is never given out, l3 is occupied, l2 is free. Once
    // l2 is taken, r2 is refused because a player has one seat.
    EXPECT_EQ(sit("l1")["msg"], "This seat cannot be taken");
    EXPECT_EQ(sit("l3")["msg"], "This seat is taken");  // a simulated player's
    EXPECT_EQ(sit("l2")["success"], true);
    Json changed = Next(*client, WsServerMessageCmd::ZoRozSeatChanged);
    EXPECT_EQ(changed["desk"]["l2"]["userId"], std::to_string(UserId(token)));
    EXPECT_EQ(sit("r2")["msg"], "You are seated already");
    // A seated player's bets come from the seat; the settlement reports the seat.
    PlayTo(0);
    std::string period = Next(*client, WsServerMessageCmd::ZoRozTableInfo)["period"].get<std::string>();
    PlayTo(5);
    EXPECT_EQ(Bet(*client, "B", 10, period)["status"], true);
    bool fromSeat = false;
    // The bet need not be in the first broadcast read, so up to five seconds are played, 6 to 10,
    // all within the betting window.
    for (int i = 0; i < 5 && !fromSeat; ++i) {
        Play(1);
        Json bets = Next(*client, WsServerMessageCmd::ZoRozPlayersBetInfo);
        for (auto& entry : bets["betInfos"])
            fromSeat =
                fromSeat || (entry["userId"] == std::to_string(UserId(token)) && entry["from"] == "l2");
    }
    EXPECT_TRUE(fromSeat);
    table->QueueCards(3, 9);
    PlayTo(22);
    Json result = Next(*client, WsServerMessageCmd::ZoRozProfitLossResult);
    EXPECT_EQ(AsMinor(result["l2"]["changeAmount"]), 10 * kMinorPerUnit);
    // The player appears twice in the settlement, as the seat and as "mine", and both must show
    // the same balance.
    EXPECT_EQ(result["l2"]["balance"], result["mine"]["balance"]);
}

TEST_F(ZoRozTableTest, SimulatedPlayersBetAndTheClientSeesTheirChips) {
    auto client = Connect();
    Next(*client, WsServerMessageCmd::ZoRozTableInfo);
    // They bet on odd seconds of the window, though not on every one: their bets are read as they
    // came, up to the round's result.
    PlayTo(20);
    int simulated = 0, broadcasts = 0;
    std::int64_t total = 0;
    // The limit keeps the loop finite if the result never comes; normally it ends at the lottery
    // result.
    for (int i = 0; i < 200; ++i) {
        auto frame = client->Read();
        ASSERT_TRUE(frame) << "no result";
        auto envelope = protocol::ParseEnvelope(*frame);
        ASSERT_TRUE(envelope);
        if (envelope->cmd == WsServerMessageCmd::ZoRozLotteryResult) break;
        if (envelope->cmd != WsServerMessageCmd::ZoRozPlayersBetInfo) continue;
        const Json& bets = envelope->payload;
        ++broadcasts;
        for (auto& entry : bets["betInfos"]) {
            // rfind from position 0 is a test for the prefix, and the outcome is added as 0 or 1.
            simulated += entry["userId"].get<std::string>().rfind("9000", 0) == 0;
            EXPECT_TRUE(entry["chipInfo"].is_object());
        }
        // Overwritten, not added up, so after the loop it holds the totals of the last broadcast.
        total = bets["betTotal"]["a"].get<std::int64_t>() + bets["betTotal"]["b"].get<std::int64_t>() +
                bets["betTotal"]["t"].get<std::int64_t>();
        // What can still be bet on Andar shrinks as stakes come in, and the two always make
        // 200000: with 150 staked, 199850 is left.
        EXPECT_EQ(bets["canBet"]["a"].get<std::int64_t>() + bets["betTotal"]["a"].get<std::int64_t>(),
                  200000);
    }
    // The checks inside the loop run only when a broadcast arrives, so without this the test could
    // pass having seen none.
    EXPECT_GT(broadcasts, 0);
    EXPECT_GT(simulated, 0);
    EXPECT_GT(total, 0);
}

}  // namespace
}  // namespace devserver::test

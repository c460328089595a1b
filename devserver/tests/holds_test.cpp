// Stakes held for unsettled rounds, through the store the games share.
#include "wallet/Holds.h"

#include "ServerFixture.h"
#include "wallet/Ledger.h"

namespace devserver::test {
namespace {

class HoldsTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        token = Register("+919000000401");
        Deposit(token, 100);
        userId = UserId(token);
    }
    template <typename Body>
    auto Store(Body&& body) {
        auto lock = server->services().db.Lock();
        return server->services().db.InTransaction([&] { return body(server->services().db); });
    }
    // The message of the refusal body throws, or "" when it goes through.
    template <typename Body>
    std::string RefusalOf(Body&& body) {
        try {
            Store([&](Database& db) {
                body(db);
                return 0;
            });
        } catch (const Refusal& refusal) {
            return refusal.msg;
        }
        return "";
    }

    std::string token;
    std::int64_t userId = 0;
};

TEST_F(HoldsTest, HeldMoneyIsNotSpendableUntilItsRoundSettlesOrIsReleased) {
    Store([&](Database& db) {
        PlaceHold(db, userId, Game::ZoRoz, "r1", 6000, 1);
        PlaceHold(db, userId, Game::Aviator, "r9", 1000, 1);
        return 0;
    });
    Store([&](Database& db) {
        EXPECT_EQ(HeldAmount(db, userId), 7000);
        EXPECT_EQ(SpendableBalance(db, userId), 3000);
        return 0;
    });
    EXPECT_EQ(RefusalOf([&](Database& db) { PlaceHold(db, userId, Game::ViduVo, "r2", 3001, 1); }),
              "Insufficient balance");
    EXPECT_EQ(RefusalOf([&](Database& db) { PostTransaction(db, userId, "WD", 3001, 1); }),
              "Insufficient balance");
    EXPECT_EQ(RefusalOf([&](Database& db) { PostTransaction(db, userId, "RE", 1, 1); }), "");  // credits pass

    // A loss of the whole stake settles from the held money, in one ledger row.
    std::size_t rows = Ledger(token).size();
    Minor after =
        Store([&](Database& db) { return SettleHolds(db, userId, Game::ZoRoz, "r1", "ABFL", 6000, 2); });
    EXPECT_EQ(after, 4001);
    EXPECT_EQ(Ledger(token).size(), rows + 1);
    // A round that cannot settle gives its stakes back without a row; other rounds keep theirs.
    Store([&](Database& db) {
        PlaceHold(db, userId, Game::ZoRoz, "r2", 500, 3);
        ReleaseHolds(db, Game::Aviator, "r9");
        EXPECT_EQ(HeldAmount(db, userId), 500);
        EXPECT_EQ(SettleHolds(db, userId, Game::ZoRoz, "r2", "ABFW", 0, 4), 4001);
        EXPECT_EQ(HeldAmount(db, userId), 0);
        return 0;
    });
    EXPECT_EQ(Ledger(token).size(), rows + 1);
    EXPECT_EQ(LedgerSum(token), Balance(token));
}

TEST_F(HoldsTest, AnEscrowLeavesTheBalanceAtOnceAndIsOwedBackOnceUntilItsRoundEnds) {
    Store([&](Database& db) {
        PlaceEscrow(db, userId, Game::ViduVo, "t1", "LDGJ", 4000, 1);
        PlaceHold(db, userId, Game::ZoRoz, "r1", 1000, 1);
        return 0;
    });
    Store([&](Database& db) {
        EXPECT_EQ(BalanceOf(db, userId), 6000);
        EXPECT_EQ(HeldAmount(db, userId), 1000);  // the escrow is not held twice
        EXPECT_EQ(SpendableBalance(db, userId), 5000);
        return 0;
    });
    EXPECT_EQ(RefusalOf([&](Database& db) { PlaceEscrow(db, userId, Game::ViduVo, "t2", "LDGJ", 5001, 1); }),
              "Insufficient balance");
    // Releasing the round's holds and all holds at start-up leaves the escrow owed.
    Store([&](Database& db) {
        ReleaseHolds(db, Game::ViduVo, "t1");
        EXPECT_EQ(ReleaseAllHolds(db), 1);
        EXPECT_TRUE(RefundEscrow(db, userId, Game::ViduVo, "t1", "LDGE", 2));
        EXPECT_FALSE(RefundEscrow(db, userId, Game::ViduVo, "t1", "LDGE", 2));
        EXPECT_EQ(BalanceOf(db, userId), 10000);
        // A round that paid its pot owes nothing more, a cut-off one everything.
        PlaceEscrow(db, userId, Game::ViduVo, "t3", "LDGJ", 1000, 3);
        PlaceEscrow(db, userId, Game::ViduVo, "t4", "LDGJ", 2000, 3);
        CloseEscrows(db, Game::ViduVo, "t3");
        EXPECT_FALSE(RefundEscrow(db, userId, Game::ViduVo, "t3", "LDGE", 4));
        EXPECT_EQ(RefundAllEscrows(db, Game::ViduVo, "LDGE", 4), 1);
        EXPECT_EQ(BalanceOf(db, userId), 9000);
        return 0;
    });
    EXPECT_EQ(LedgerSum(token), Balance(token));
}

}  // namespace
}  // namespace devserver::test

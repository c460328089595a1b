/*
 * Checks the SQLite store when it is kept in a file: what survives a restart, how a file in an
 * older layout is brought up to date, and how nested transactions and stored secrets behave. Each
 * test gets a server on a database file of its own, and several call Start() again to open that
 * file with a new server. Where a restart follows, the database lock is taken in an inner block,
 * so that it is gone before the server it belongs to.
 */
#include <algorithm>
#include <filesystem>

#include "ServerFixture.h"
#include "wallet/Holds.h"

namespace devserver::test {
namespace {

class StoreTest : public ServerFixture {
  protected:
    void SetUp() override {
        // The object's address keeps apart fixtures that are alive together in one process.
        _mDir = std::filesystem::temp_directory_path() /
                ("devserver-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        // SQLite creates a missing database file but not a missing directory, so this comes before
        // Start().
        std::filesystem::create_directories(_mDir);
        Start();
    }
    void TearDown() override {
        // The server goes first, so that the file is closed before it and the WAL files beside it
        // are deleted.
        server.reset();
        std::filesystem::remove_all(_mDir);
    }
    void Start() {
        // The same path on each call is what makes a second Start() a restart rather than a fresh
        // store.
        std::string path = (_mDir / "state.sqlite3").string();
        StartServer([path](Options& options) { options.dbPath = path; });
    }

  private:
    std::filesystem::path _mDir;
};

TEST_F(StoreTest, AFileStoreIsWalAndKeepsItsStateAcrossRestartsWithoutReseeding) {
    {
        auto lock = server->services().db.Lock();
        EXPECT_EQ(server->services().db.JournalMode(), "wal");
    }
    std::string token = Register("+919000000301");
    Deposit(token, 300);
    Start();
    // 300 deposited is 30000 in the hundredths that balances are counted in.
    EXPECT_EQ(Balance(token), 30000);  // the session survived too
    EXPECT_EQ(http().Get("/user/channels?type=pay", token).json["queryset"].size(), 2u);
    auto lock = server->services().db.Lock();
    // One of the two is the player registered above; seeding again would show here or in the
    // notices as extra rows.
    EXPECT_EQ(server->services().db.ScalarInt(0, "SELECT COUNT(*) FROM users"), 2);
    EXPECT_EQ(server->services().db.ScalarInt(0, "SELECT COUNT(*) FROM notices"), 2) << "one per market";
}

TEST_F(StoreTest, StakesHeldByTheLastRunGoBackAtStartUp) {
    std::string token = Register("+919000000303");
    Deposit(token, 300);
    std::int64_t userId = UserId(token);
    {
        Database& db = server->services().db;
        auto lock = db.Lock();
        // Holds the whole 30000, so nothing is left to spend until the next start releases it.
        db.InTransaction([&] { PlaceHold(db, userId, Game::ZoRoz, "202701150001", 30000, 1); });
        EXPECT_EQ(SpendableBalance(db, userId), 0);
    }
    Start();
    {
        auto lock = server->services().db.Lock();
        EXPECT_EQ(SpendableBalance(server->services().db, userId), 30000);
    }
    EXPECT_EQ(Balance(token), 30000);
    auto log = LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "holds: released 1 stakes of unfinished rounds"), log.end());
}

TEST_F(StoreTest, AStoreWithTheOldEscrowTableOpensAndItsStakesGoBackAtStartUp) {
    std::string token = Register("+919000000304");
    Deposit(token, 300);
    std::int64_t userId = UserId(token);
    {
        // The store as the version before the move left it: ViduVo's escrows in a table of their
        // own, and none of the later additions (the chosen rounds, the markets, the kept results).
        Database& db = server->services().db;
        auto lock = db.Lock();
        std::int64_t version = db.ScalarInt(0, "PRAGMA user_version");
        // The notices of BR go before the column that marks them is dropped.
        db.ExecScript(
            "DROP TABLE recent_results;"
            "DROP TABLE chosen_rounds; ALTER TABLE aviator_rounds DROP COLUMN chosen; ALTER TABLE "
            "zaziz_draws "
            "DROP COLUMN chosen;"
            "ALTER TABLE holds DROP COLUMN escrow;"
            "CREATE TABLE viduvo_escrows(id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES "
            "users(id), table_id INTEGER NOT NULL, amount INTEGER NOT NULL CHECK(amount > 0), "
            "create_timestamp INTEGER NOT NULL);"
            "DELETE FROM notices WHERE market = 'BR'; ALTER TABLE notices DROP COLUMN market;"
            "ALTER TABLE pay_channels DROP COLUMN market;");
        db.Execute(
            "INSERT INTO viduvo_escrows(user_id, table_id, amount, create_timestamp) VALUES (?, 3, ?, 1)",
            userId, 10000);
        // The old escrow had already left the balance: 30000 - 10000 leaves 20000, and the refund
        // at start-up makes it 30000 again. Without this line it would end at 40000.
        db.Execute("UPDATE users SET balance = balance - 10000 WHERE id = ?", userId);
        // Four steps back, one each for the escrow move, the chosen rounds, the markets and the
        // kept results undone above. A step added to the schema later has to be undone here too,
        // and the number raised.
        db.ExecScript(("PRAGMA user_version = " + std::to_string(version - 4)).c_str());
    }
    Start();
    EXPECT_EQ(Balance(token), 30000);
    EXPECT_EQ(Ledger(token).front()["type"], "LDGE");
    auto lock = server->services().db.Lock();
    Database& db = server->services().db;
    EXPECT_EQ(db.ScalarInt(0, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'viduvo_escrows'"), 0);
    EXPECT_EQ(db.ScalarInt(0, "SELECT COUNT(*) FROM holds"), 0);
}

TEST_F(StoreTest, AStoreFromBeforeTheMarketsGetsTheBrazilianContentAFreshOneHas) {
    std::string indian = Register("+919000000305");
    std::string brazilian = Register("+5511900000305");
    Json freshNotice = http().Get("/user/notice", brazilian).json;
    ASSERT_TRUE(freshNotice["notice_content"].get<std::string>().starts_with("Bem-vindo"));
    {
        Database& db = server->services().db;
        auto lock = db.Lock();
        std::int64_t version = db.ScalarInt(0, "PRAGMA user_version");
        // With the additions since (the kept results).
        db.ExecScript(
            "DELETE FROM notices WHERE market = 'BR'; ALTER TABLE notices DROP COLUMN market;"
            "ALTER TABLE pay_channels DROP COLUMN market; DROP TABLE recent_results;");
        // Only the markets and the kept results are undone, hence 2.
        db.ExecScript(("PRAGMA user_version = " + std::to_string(version - 2)).c_str());
    }
    Start();
    EXPECT_EQ(http().Get("/user/notice", brazilian).json, freshNotice);
    EXPECT_TRUE(
        http().Get("/user/notice", indian).json["notice_content"].get<std::string>().starts_with("Welcome"));
    EXPECT_EQ(http().Get("/user/channels?type=pay", brazilian).json["queryset"][0]["key"], "pix_fast");
    EXPECT_EQ(http().Get("/user/channels?type=pay", indian).json["queryset"][0]["key"], "upi_express");
}

TEST_F(StoreTest, ATransactionInsideAnotherGoesBackAloneOrWithTheOuterOne) {
    Database& db = server->services().db;
    auto lock = db.Lock();
    auto notices = [&] { return db.ScalarInt(-1, "SELECT COUNT(*) FROM notices"); };
    auto add = [&] { db.Execute("INSERT INTO notices(content, changed_ts) VALUES ('x', 1)"); };
    const std::int64_t seeded = notices();
    // The first inner transaction throws and loses its row alone, because the exception is caught
    // inside the outer one, which carries on.
    db.InTransaction([&] {
        add();
        EXPECT_THROW(db.InTransaction([&] {
            add();
            throw std::runtime_error("inner");
        }),
                     std::runtime_error);
        db.InTransaction(add);
    });
    EXPECT_EQ(notices(), seeded + 2) << "the seeded notices, the outer one and the second inner one";
    EXPECT_THROW(db.InTransaction([&] {
        db.InTransaction(add);
        throw std::runtime_error("outer");
    }),
                 std::runtime_error);
    EXPECT_EQ(notices(), seeded + 2) << "a finished inner transaction goes with its outer one";
    db.InTransaction(add);
    EXPECT_EQ(notices(), seeded + 3) << "the connection is out of every transaction again";
}

TEST_F(StoreTest, NoSecretIsStoredInTheClear) {
    std::string token = Register("+919000000302", "Pl4inText!");
    auto lock = server->services().db.Lock();
    Database& db = server->services().db;
    auto row = db.Select("SELECT password_hash, payment_hash FROM users WHERE mobile = '+919000000302'");
    ASSERT_TRUE(row.Next());
    // rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(row.Text(0).rfind("pbkdf2-sha256$", 0), 0u);
    EXPECT_EQ(row.Text(0).find("Pl4inText!"), std::string::npos);
    row.Done();
    EXPECT_EQ(db.ScalarInt(0, "SELECT COUNT(*) FROM sessions WHERE token_digest = ?", token), 0);
    // A session row does exist, so the zero above means that the token itself is not what is
    // stored.
    EXPECT_EQ(db.ScalarInt(0, "SELECT COUNT(*) FROM sessions"), 1);
}

}  // namespace
}  // namespace devserver::test

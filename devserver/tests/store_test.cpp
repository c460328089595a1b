#include <algorithm>
#include <filesystem>

#include "Holds.h"
#include "ServerFixture.h"

namespace devserver::test {
namespace {

class StoreTest : public ServerFixture {
  protected:
    void SetUp() override {
        _mDir = std::filesystem::temp_directory_path() /
                ("devserver-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(_mDir);
        Start();
    }
    void TearDown() override {
        server.reset();
        std::filesystem::remove_all(_mDir);
    }
    void Start() {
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
    EXPECT_EQ(Balance(token), 30000);  // the session survived too
    EXPECT_EQ(http().Get("/user/channels?type=pay", token).json["queryset"].size(), 2u);
    auto lock = server->services().db.Lock();
    EXPECT_EQ(server->services().db.ScalarInt(0, "SELECT COUNT(*) FROM users"), 2);
    EXPECT_EQ(server->services().db.ScalarInt(0, "SELECT COUNT(*) FROM notices"), 1);
}

TEST_F(StoreTest, StakesHeldByTheLastRunGoBackAtStartUp) {
    std::string token = Register("+919000000303");
    Deposit(token, 300);
    std::int64_t userId = UserId(token);
    {
        Database& db = server->services().db;
        auto lock = db.Lock();
        db.InTransaction([&] { PlaceHold(db, userId, "zoroz", "202701150001", 30000, 1); });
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

TEST_F(StoreTest, NoSecretIsStoredInTheClear) {
    std::string token = Register("+919000000302", "Pl4inText!");
    auto lock = server->services().db.Lock();
    Database& db = server->services().db;
    auto row = db.Select("SELECT password_hash, payment_hash FROM users WHERE mobile = '+919000000302'");
    ASSERT_TRUE(row.Next());
    EXPECT_EQ(row.Text(0).rfind("pbkdf2-sha256$", 0), 0u);
    EXPECT_EQ(row.Text(0).find("Pl4inText!"), std::string::npos);
    row.Done();
    EXPECT_EQ(db.ScalarInt(0, "SELECT COUNT(*) FROM sessions WHERE token_digest = ?", token), 0);
    EXPECT_EQ(db.ScalarInt(0, "SELECT COUNT(*) FROM sessions"), 1);
}

}  // namespace
}  // namespace devserver::test

// The live games' strips of latest results outlive a restart of the server on the same store: a
// player who connects after it is sent the strip the last run had, and the next results go on top.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "ServerFixture.h"
#include "core/protocol/WsCommands.h"
#include "games/GameModule.h"
#include "games/RecentResults.h"
#include "games/aviator/AviatorGame.h"
#include "games/dodivuzez/DodivuZezTable.h"
#include "games/zaruzudo/ZaruzUdoTable.h"
#include "games/zoroz/ZoRozTable.h"

namespace devserver::test {
namespace {

// A player's connection that keeps what it is sent.
class StripRecorder : public GameConnection {
  public:
    std::int64_t UserId() const override { return 1; }
    // Copies the payload under the lock, so Sent can read the list even while a game is sending
    // from another thread.
    void Send(int cmd, const Json& payload) override {
        std::lock_guard<std::mutex> guard(_mMutex);
        _mSent.emplace_back(cmd, payload);
    }
    void Close(const std::string&) override {}
    // Returns copies in the order they arrived, so the last element is the newest message with
    // that command.
    std::vector<Json> Sent(int cmd) {
        std::lock_guard<std::mutex> guard(_mMutex);
        std::vector<Json> out;
        for (auto& [c, payload] : _mSent)
            if (c == cmd) out.push_back(payload);
        return out;
    }

  private:
    std::mutex _mMutex;
    std::vector<std::pair<int, Json>> _mSent;
};

// One game under test: the command that carries its strip, and a factory that builds the module
// from the server's services and a clock in milliseconds.
struct StripGameCase {
    const char* what;
    Game game;
    int resultList;
    std::function<std::shared_ptr<GameModule>(Services&, std::function<std::int64_t()>)> make;
};

// Owns a fresh directory for the store and shares the game module with the server, so that a test
// can tick it by hand and start a second server on the same file.
class RecentResultsTest : public ServerFixture {
  protected:
    void SetUp() override {
        // gtest's random seed and this object's address make up the name, so two fixtures alive in
        // one process never share a store.
        _mDir = std::filesystem::temp_directory_path() /
                ("devserver-results-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(_mDir);
    }
    void TearDown() override {
        // The order matters: the module was built on the server's services, so the fixture lets go
        // of it first, and the server goes before the directory holding its database is deleted.
        module.reset();
        server.reset();
        std::filesystem::remove_all(_mDir);
    }

    // The server on the test's store, with the case's game made here so that the test moves it.
    void StartOnStore(const StripGameCase& c) {
        // The path is the same for every call within a test, so a second call opens what the first
        // one stored.
        std::string path = (_mDir / "state.sqlite3").string();
        module.reset();
        StartServer(
            [path](Options& options) {
                options.dbPath = path;
                options.seed = 7;
            },
            [&](Server& s) {
                // Now() counts seconds and the clock wants milliseconds. The lambda reads it at
                // each call, so the game follows every later Advance.
                module = c.make(s.services(), [this] { return Now() * 1000; });
                s.SetGameHandler(c.game, module);
            });
    }
    // Moves one second at a time and ticks after each, so the game sees every second instead of
    // one long jump.
    void Play(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            Advance(1);
            module->Tick(GameTime{Now() * 1000});
        }
    }
    // The strip a connection that opens now is sent; empty when it is sent none.
    Json StripOnConnect(const StripGameCase& c) {
        // Opens a throwaway connection and closes it again, so repeated calls leave no players
        // behind in the module.
        auto player = std::make_shared<StripRecorder>();
        module->OnOpen(player);
        auto lists = player->Sent(c.resultList);
        module->OnClose(player);
        return lists.empty() ? Json::array() : lists.back()["results"];
    }
    // Plays until the strip has grown past `size` (a round or two).
    Json PlayUntilLongerThan(const StripGameCase& c, std::size_t size) {
        Json strip = StripOnConnect(c);
        // Stops at the first second in which the strip is longer, so the caller normally gets
        // exactly one new result. The 600 steps keep a game that never ends a round from hanging
        // the test.
        for (int i = 0; i < 600 && strip.size() <= size; ++i) {
            Play(1);
            strip = StripOnConnect(c);
        }
        // Not fatal: on failure the short strip is still returned, and the caller's own checks run
        // on it.
        EXPECT_GT(strip.size(), size) << "no round ended in ten minutes";
        return strip;
    }

    std::shared_ptr<GameModule> module;

  private:
    std::filesystem::path _mDir;
};

// The order is relied on below: the tests take index 0 for ZO Roz and index 3 for Aviator. The
// three table factories ignore the clock they are offered.
const StripGameCase kStripGames[] = {
    {"ZO Roz", Game::ZoRoz, WsServerMessageCmd::ZoRozLotteryResultList,
     [](Services& s, auto) { return std::make_shared<zoroz::ZoRozTable>(s); }},
    {"Zaruz Udo", Game::ZaruzUdo, WsServerMessageCmd::ZaruzUdoLotteryResultList,
     [](Services& s, auto) { return std::make_shared<zaruzudo::ZaruzUdoTable>(s); }},
    {"Dodivu Zez", Game::DodivuZez, WsServerMessageCmd::DodivuZezLotteryResultList,
     [](Services& s, auto) { return std::make_shared<dodivuzez::DodivuZezTable>(s); }},
    {"Aviator", Game::Aviator, WsServerMessageCmd::AviatorLatest60ResultList,
     [](Services& s, std::function<std::int64_t()> millis) {
         return std::make_shared<aviator::AviatorGame>(s, std::move(millis));
     }},
};

TEST_F(RecentResultsTest, AServerRestartedOnTheSameStoreSendsTheStripItHadAndAddsToIt) {
    for (const StripGameCase& c : kStripGames) {
        SCOPED_TRACE(c.what);
        StartOnStore(c);
        // Longer than 1 means at least two results, enough for a wrong order after the restart to
        // show.
        Json before = PlayUntilLongerThan(c, 1);

        StartOnStore(c);
        EXPECT_EQ(StripOnConnect(c), before) << "the strip of the last run, newest first";

        Json after = PlayUntilLongerThan(c, before.size());
        // Growth by exactly one holds while the strip is below its full length; at that length a
        // new result would push the oldest out.
        ASSERT_EQ(after.size(), before.size() + 1);
        // The newest result is at the front, so removing it must leave the strip as it was before.
        after.erase(after.begin());
        EXPECT_EQ(after, before) << "the next result goes on top of the kept ones";
    }
}

TEST_F(RecentResultsTest, TheStoreKeepsAGamesNewestResultsUpToTheStripsLengthApartFromTheOthers) {
    StartOnStore(kStripGames[0]);
    Database& db = server->services().db;
    auto lock = db.Lock();
    for (int i = 1; i <= 5; ++i) {
        // Both games use the same keys r1 to r5, which shows that rows are kept apart by game.
        // With a limit of 3, storing A4 pushes out A1 and A5 pushes out A2.
        KeepRecentResult(db, Game::ZoRoz, "r" + std::to_string(i), "A" + std::to_string(i), 3, i);
        KeepRecentResult(db, Game::Aviator, "r" + std::to_string(i), std::to_string(100 + i), 60, i);
    }
    // Asking for 60 still gives three, because the limit was applied when the results were stored.
    EXPECT_EQ(RecentResults(db, Game::ZoRoz, 60), (std::vector<std::string>{"A5", "A4", "A3"}));
    // All five are stored here, and the limit of the read cuts them to the newest two.
    EXPECT_EQ(RecentResults(db, Game::Aviator, 2), (std::vector<std::string>{"105", "104"}));
    EXPECT_EQ(RecentResults(db, Game::DodivuZez, 60), std::vector<std::string>{});
    // The older rows are gone from the table, not merely left out by the read.
    EXPECT_EQ(db.ScalarInt(0, "SELECT COUNT(*) FROM recent_results WHERE game = 'zoroz'"), 3);
}

// A store from before the strips were kept: Aviator's finished rounds, which were kept already,
// start its strip; the tables' start empty.
TEST_F(RecentResultsTest, AnOlderStoreStartsAviatorsStripFromItsKeptRounds) {
    const StripGameCase& aviatorCase = kStripGames[3];
    // This first start creates the store with its current tables, which the block below then turns
    // back into an older one.
    StartOnStore(aviatorCase);
    {
        Database& db = server->services().db;
        auto lock = db.Lock();
        std::int64_t version = db.ScalarInt(0, "PRAGMA user_version");
        db.ExecScript("DROP TABLE recent_results;");
        for (auto [period, result] :
             {std::pair{17'000'000'010, 250}, {17'000'000'030, 1000}, {17'000'000'020, 115}})
            db.Execute(
                "INSERT INTO aviator_rounds(period, server_seed, avatar1, nickname1, seed1, avatar2, "
                "nickname2, "
                "seed2, avatar3, nickname3, seed3, sha512hash, hex, decimal, result, end_timestamp) "
                "VALUES (?, 's', 1, 'a', 'x', 2, 'b', 'y', 3, 'c', 'z', 'h', 'x', 'd', ?, 1)",
                period, result);
        // Stepping the version back by one makes the next start treat the store as one schema step
        // behind. The enclosing block ends here so that the lock is released before that start.
        db.ExecScript(("PRAGMA user_version = " + std::to_string(version - 1)).c_str());
    }
    StartOnStore(aviatorCase);
    // The rounds went in as ...10, ...30, ...20, so the order must come from the period and not
    // from insertion. Results are stored in hundredths: 1000, 115 and 250 are sent as 10, 1.15 and
    // 2.5.
    EXPECT_EQ(StripOnConnect(aviatorCase), Json::array({10, 1.15, 2.5})) << "newest round first";
}

}  // namespace
}  // namespace devserver::test

// Where the games' outcomes come from, game by game, with each game built as the server builds it:
// without --seed two servers started in the same second deal apart; under one --seed they deal
// alike; and what players see besides the outcomes (simulated players' bets, published fixtures,
// earlier draws) does not tell the next outcome.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ServerFixture.h"
#include "core/protocol/WsCommands.h"
#include "games/OutcomeRandom.h"
#include "games/aviator/AviatorGame.h"
#include "games/aviator/CrashPoint.h"
#include "games/dodivuzez/DodivuZezTable.h"
#include "games/rozadove/RozadoVeBook.h"
#include "games/zaruzudo/ZaruzUdoTable.h"
#include "games/zaziz/ZazIzLottery.h"
#include "games/zoroz/ZoRozTable.h"
#include "store/Database.h"

namespace devserver::test {
namespace {

constexpr int kRounds = 20;

// A table whose draw the test reaches, and which keeps every draw it made as it played.
template <class Table>
class DrawingTable : public Table {
  public:
    using Table::Table;
    Json Draw() { return Table::DrawResult(); }
    std::vector<Json> played;

  protected:
    Json DrawResult() override {
        Json drawn = Table::DrawResult();
        played.push_back(drawn);
        return drawn;
    }
};

template <class Table>
std::string TableDraws(Server& server) {
    DrawingTable<Table> table(server.services());
    std::string draws;
    for (int i = 0; i < kRounds; ++i) draws += table.Draw().dump() + "\n";
    return draws;
}

// A connection that keeps Aviator's round commitments (the digest of each round's server seed).
class CommitmentRecorder : public GameConnection {
  public:
    std::int64_t UserId() const override { return 1; }
    void Send(int cmd, const Json& payload) override {
        std::lock_guard<std::mutex> guard(_mMutex);
        if (cmd == WsServerMessageCmd::AviatorGroupInfo && payload.contains("serverSeed") &&
            (_mCommitments.empty() || _mCommitments.back() != payload["serverSeed"].get<std::string>()))
            _mCommitments.push_back(payload["serverSeed"].get<std::string>());
    }
    void Close(const std::string&) override {}
    std::vector<std::string> Commitments() {
        std::lock_guard<std::mutex> guard(_mMutex);
        return _mCommitments;
    }

  private:
    std::mutex _mMutex;
    std::vector<std::string> _mCommitments;
};

// The commitments of Aviator's first `rounds` rounds, played on a clock of its own.
std::vector<std::string> AviatorCommitments(Server& server, std::size_t rounds) {
    std::int64_t millis = 1'800'000'000'000;
    aviator::AviatorGame game(server.services(), [&millis] { return millis; });
    auto recorder = std::make_shared<CommitmentRecorder>();
    game.Tick(millis);
    game.OnOpen(recorder);
    for (int step = 0; step < 1'000'000 && recorder->Commitments().size() <= rounds; ++step) {
        millis += 100;
        game.Tick(millis);
    }
    auto commitments = recorder->Commitments();
    EXPECT_GT(commitments.size(), rounds);
    commitments.resize(rounds);
    return commitments;
}

std::string AviatorDraws(Server& server) {
    std::string draws;
    for (const std::string& commitment : AviatorCommitments(server, 3)) draws += commitment + "\n";
    return draws;
}

// The figures of the next periods of every category, drawn as each period ends.
std::string ZazIzDraws(Server& server) {
    zaziz::ZazIzLottery lottery(server.services());
    auto lock = server.services().db.Lock();
    std::int64_t close = zaziz::OpenPeriodClose(server.services().now());
    std::string draws;
    for (int i = 1; i <= kRounds / 4; ++i)
        for (std::string_view category : zaziz::kCategories)
            draws +=
                std::to_string(lottery.DrawOf(std::string(category), close + i * zaziz::kPeriodSeconds)) +
                " ";
    return draws;
}

// Three days of a book on a store of its own: every match with its teams, kick-off and the
// score drawn for it.
std::string BookDays(rozadove::RozadoVeBook& book, std::int64_t now) {
    Database db(":memory:");
    rozadove::PrepareBook(db);
    std::int64_t day = now / rozadove::kSecondsPerDay;
    for (int d = 1; d <= 3; ++d) book.CatchUp(db, (day + d) * rozadove::kSecondsPerDay - 1);
    auto row = db.Select(
        "SELECT match_id, home_name, away_name, start_timestamp, ft_home, ft_away, ht_home, ht_away "
        "FROM rozadove_matches WHERE ft_home IS NOT NULL ORDER BY match_id");
    std::string days;
    while (row.Next())
        days += std::to_string(row.Int(0)) + " " + row.Text(1) + "-" + row.Text(2) + " " +
                std::to_string(row.Int(3)) + " | " + std::to_string(row.Int(4)) + ":" +
                std::to_string(row.Int(5)) + " " + std::to_string(row.Int(6)) + ":" +
                std::to_string(row.Int(7)) + "\n";
    return days;
}

// The scores alone (what follows "|" on each line of BookDays).
std::string ScoresOf(const std::string& days) {
    std::string scores;
    for (std::size_t at = days.find('|'); at != std::string::npos; at = days.find('|', at + 1))
        scores += days.substr(at, days.find('\n', at) - at) + "\n";
    return scores;
}
std::string FixturesOf(const std::string& days) {
    std::string fixtures;
    for (std::size_t start = 0, bar; (bar = days.find('|', start)) != std::string::npos;
         start = days.find('\n', bar) + 1)
        fixtures += days.substr(start, bar - start) + "\n";
    return fixtures;
}

std::string RozadoVeDraws(Server& server) {
    rozadove::RozadoVeBook book(server.services());
    std::string days = BookDays(book, server.services().now());
    EXPECT_GE(std::count(days.begin(), days.end(), '\n'), 12) << days;
    return days;
}

struct GameCase {
    const char* game;
    std::function<std::string(Server&)> draws;
};

const GameCase kGames[] = {
    {"zoroz", TableDraws<zoroz::ZoRozTable>},
    {"zaruzudo", TableDraws<zaruzudo::ZaruzUdoTable>},
    {"dodivuzez", TableDraws<dodivuzez::DodivuZezTable>},
    {"aviator", AviatorDraws},
    {"zaziz", ZazIzDraws},
    {"rozadove", RozadoVeDraws},
};

class OutcomesTest : public ServerFixture {
  protected:
    // What the game draws on a server started now (the manual clock stands still) with `seed`.
    std::string DrawsOn(const GameCase& c, std::uint64_t seed) {
        StartServer([seed](Options& options) { options.seed = seed; });
        return c.draws(*server);
    }
};

TEST_F(OutcomesTest, ServersStartedInTheSameSecondDealApartUnlessSeeded) {
    for (const GameCase& c : kGames) {
        SCOPED_TRACE(c.game);
        std::string first = DrawsOn(c, 0), second = DrawsOn(c, 0);
        EXPECT_NE(first, second) << "two servers without --seed dealt alike:\n" << first;
        std::string seeded = DrawsOn(c, 7);
        EXPECT_EQ(DrawsOn(c, 7), seeded) << "--seed replays";
        EXPECT_NE(DrawsOn(c, 8), seeded);
    }
}

// The simulated players bet from a stream of their own: a table that plays its rounds, with the
// simulated players betting every other second of the window, deals under --seed what the same
// table deals when only its draw is called.
TEST_F(OutcomesTest, SimulatedBetsTakeNothingFromATablesOutcomes) {
    struct TableCase {
        const char* game;
        std::function<std::vector<Json>(Server&, bool play)> draws;
    };
    auto tableCase = [this]<class Table>(const char* game, Table*) {
        return TableCase{game, [this](Server& s, bool play) {
                             DrawingTable<Table> table(s.services());
                             if (!play) {
                                 std::vector<Json> draws;
                                 for (int i = 0; i < 10; ++i) draws.push_back(table.Draw());
                                 return draws;
                             }
                             for (int second = 0; second <= 10 * table::TableEngine::kRoundSeconds; ++second)
                                 table.Tick(Now() + second);
                             return table.played;
                         }};
    };
    const TableCase cases[] = {
        tableCase("zoroz", static_cast<zoroz::ZoRozTable*>(nullptr)),
        tableCase("zaruzudo", static_cast<zaruzudo::ZaruzUdoTable*>(nullptr)),
        tableCase("dodivuzez", static_cast<dodivuzez::DodivuZezTable*>(nullptr)),
    };
    ASSERT_EQ(Now() % table::TableEngine::kRoundSeconds, 0) << "the clock starts a round";
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.game);
        StartServer([](Options& options) { options.seed = 7; });
        std::vector<Json> played = c.draws(*server, true);
        ASSERT_EQ(played.size(), 10u);
        EXPECT_EQ(c.draws(*server, false), played);
    }
}

// Aviator's simulated players (their stakes, moments and client seeds) come from their own stream:
// under --seed each round's server seed is the next 64 hexadecimal digits of the seed's stream,
// however the simulated players bet.
TEST_F(OutcomesTest, AviatorsServerSeedsAreTheSeedsStreamAlone) {
    StartServer([](Options& options) { options.seed = 7; });
    std::vector<std::string> played = AviatorCommitments(*server, 3);
    auto stream = OutcomeRandom::Seeded(7);
    std::vector<std::string> expected;
    for (int round = 0; round < 3; ++round) {
        std::string seed;
        for (int i = 0; i < 64; ++i) seed += "0123456789abcdef"[stream() & 15];
        expected.push_back(aviator::SeedCommitment(seed));
    }
    EXPECT_EQ(played, expected);
}

// The fixtures players see do not tell the scores: two books with the same fixture seed publish
// the same fixtures and quotes, yet draw their scores apart; under --seed too, the scores are not
// the fixture seed's.
TEST_F(OutcomesTest, TheFixturesOfTheBookDoNotTellItsScores) {
    constexpr std::uint64_t kFixtureSeed = 21;
    rozadove::RozadoVeBook first(kFixtureSeed, OutcomeRandom::Secure()),
        second(kFixtureSeed, OutcomeRandom::Secure()), replayed(kFixtureSeed, OutcomeRandom::Seeded(5)),
        otherSeed(kFixtureSeed, OutcomeRandom::Seeded(6));
    std::string a = BookDays(first, Now()), b = BookDays(second, Now());
    std::string c = BookDays(replayed, Now()), d = BookDays(otherSeed, Now());
    ASSERT_FALSE(FixturesOf(a).empty());
    for (const std::string* other : {&b, &c, &d}) EXPECT_EQ(FixturesOf(*other), FixturesOf(a));
    EXPECT_NE(ScoresOf(a), ScoresOf(b)) << a;
    EXPECT_NE(ScoresOf(c), ScoresOf(d)) << c;
}

// A lottery period is drawn when it ends, not computed from what the server has drawn before: a
// period drawn again (its record gone) without --seed gets a figure of its own, and the figures
// spread over the whole range.
TEST_F(OutcomesTest, ALotteryPeriodIsDrawnAfreshWithoutASeed) {
    zaziz::ZazIzLottery lottery(server->services());
    Database& db = server->services().db;
    auto lock = db.Lock();
    std::int64_t close = zaziz::OpenPeriodClose(Now()) + zaziz::kPeriodSeconds;
    std::vector<std::int64_t> first, again;
    std::set<int> numbers;
    for (int i = 0; i < 50; ++i) first.push_back(lottery.DrawOf("P", close + i * zaziz::kPeriodSeconds));
    db.Execute("DELETE FROM zaziz_draws WHERE close_ts >= ?", close);
    for (int i = 0; i < 50; ++i) again.push_back(lottery.DrawOf("P", close + i * zaziz::kPeriodSeconds));
    int same = 0;
    for (int i = 0; i < 50; ++i) {
        same += first[static_cast<std::size_t>(i)] == again[static_cast<std::size_t>(i)];
        for (std::int64_t price : {first[static_cast<std::size_t>(i)], again[static_cast<std::size_t>(i)]}) {
            EXPECT_TRUE(price >= 20000 && price <= 39999) << price;
            numbers.insert(zaziz::NumberOf(price));
        }
    }
    EXPECT_LE(same, 2) << "the figures were computed again, not drawn";
    EXPECT_EQ(numbers.size(), 10u) << "every number comes up in 100 draws";
}

}  // namespace
}  // namespace devserver::test

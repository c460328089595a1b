/*
 * Keeps a football score book in the database: fixtures with their quoted rates, the players'
 * orders, and the scores that settle them. CatchUp drives it by the clock: it adds the coming
 * days' fixtures, draws scores at kick-off and ends matches whose time is over, and the player
 * routes run it before their handler. An order takes the stake when it is placed; EndMatch or
 * CancelMatch later closes it, whether called by the clock or by an operator's form. The match
 * status 'open' is the shared guard: whichever of the two changes it first settles the orders, and
 * later calls do nothing.
 */
#include "games/rozadove/RozadoVeBook.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <utility>

#include "TimeText.h"
#include "operator/Operator.h"
#include "wallet/Ledger.h"

namespace devserver::rozadove {

namespace {

// Runs on every start, hence IF NOT EXISTS throughout. The four score columns stay NULL until
// kick-off, and an order carries its own copy of the rate, so settling does not look at
// rozadove_rates. Orders start as 'W' and become 'S' when won, 'F' when lost or 'C' when the match
// is cancelled.
constexpr const char* kBookSchema = R"sql(
CREATE TABLE IF NOT EXISTS rozadove_stages(
    stage_id INTEGER PRIMARY KEY,
    stage_name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS rozadove_days(
    day INTEGER PRIMARY KEY);
CREATE TABLE IF NOT EXISTS rozadove_matches(
    match_id INTEGER PRIMARY KEY,
    stage_id INTEGER NOT NULL REFERENCES rozadove_stages(stage_id),
    home_name TEXT NOT NULL,
    away_name TEXT NOT NULL,
    start_timestamp INTEGER NOT NULL,
    match_date TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'open' CHECK(status IN ('open', 'ended', 'cancelled')),
    ft_home INTEGER, ft_away INTEGER, ht_home INTEGER, ht_away INTEGER);
CREATE INDEX IF NOT EXISTS rozadove_matches_open ON rozadove_matches(status, start_timestamp);
CREATE TABLE IF NOT EXISTS rozadove_rates(
    match_id INTEGER NOT NULL REFERENCES rozadove_matches(match_id),
    select_type TEXT NOT NULL CHECK(select_type IN ('FT', 'HT')),
    select_score TEXT NOT NULL,
    rate INTEGER NOT NULL CHECK(rate > 0),
    PRIMARY KEY(match_id, select_type, select_score));
CREATE TABLE IF NOT EXISTS rozadove_orders(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    match_id INTEGER NOT NULL REFERENCES rozadove_matches(match_id),
    select_type TEXT NOT NULL,
    select_score TEXT NOT NULL,
    rate INTEGER NOT NULL,
    delivery INTEGER NOT NULL CHECK(delivery > 0),
    status TEXT NOT NULL DEFAULT 'W' CHECK(status IN ('W', 'S', 'F', 'C')),
    change_amount INTEGER NOT NULL DEFAULT 0,
    create_timestamp INTEGER NOT NULL,
    settle_timestamp INTEGER);
CREATE INDEX IF NOT EXISTS rozadove_orders_user ON rozadove_orders(user_id, id);
CREATE INDEX IF NOT EXISTS rozadove_orders_match ON rozadove_orders(match_id, status);
)sql";

// Columns added since the first book: a store of an older server gets them on start.
struct AddedColumn {
    const char* table;
    const char* column;
    // Goes word for word into ALTER TABLE. SQLite accepts a NOT NULL column there only with a
    // default that is not NULL, which is why fee has one.
    const char* type;
};
// The expectations the quotes come from, in thousandths of a goal (empty on matches an older
// server made), and the fee a winning order paid.
constexpr AddedColumn kAddedColumns[] = {{"rozadove_matches", "expected_home", "INTEGER"},
                                         {"rozadove_matches", "expected_away", "INTEGER"},
                                         {"rozadove_orders", "fee", "INTEGER NOT NULL DEFAULT 0"}};

// The calendar day the player's clock shows for a kick-off: the development server runs on the
// player's machine, so its zone is theirs.
std::string LocalDateToken(std::int64_t timestamp) {
    // The token is stored with the match and not worked out again, so a later change of zone
    // leaves it as it was. It can differ from the UTC day that match ids are built on: a kick-off
    // at 23:30 UTC falls on the next date in a zone two hours ahead.
    return LocalTimeText(timestamp, "%Y%m%d");
}

std::string UtcText(std::int64_t timestamp) {
    return UtcTimeText(timestamp, "%Y-%m-%d %H:%M UTC");
}

// Writes a match and its quotes. OR IGNORE leaves rows that already exist untouched, so inserting
// the same fixture again neither resets a match nor changes a rate players have seen. The league
// must already be in rozadove_stages, which the match row refers to.
void InsertFixture(Database& db, const Fixture& f) {
    db.Execute(
        "INSERT OR IGNORE INTO rozadove_matches(match_id, stage_id, home_name, away_name, start_timestamp, "
        "match_date, expected_home, expected_away) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        f.matchId, f.stageId, f.home, f.away, f.startTimestamp, LocalDateToken(f.startTimestamp),
        std::llround(f.goals.home * kGoalsScale), std::llround(f.goals.away * kGoalsScale));
    // The rates carry no scores of their own: the first rate belongs to the first of
    // QuotedScores(market), and so on. Both lists must keep the same order and length, or a score
    // gets another one's rate.
    auto quote = [&](Market market, const auto& rates) {
        std::size_t i = 0;
        for (Score s : QuotedScores(market))
            db.Execute(
                "INSERT OR IGNORE INTO rozadove_rates(match_id, select_type, select_score, rate) VALUES (?, "
                "?, "
                "?, ?)",
                f.matchId, MarketCode(market), ScoreLabel(s), rates[i++]);
    };
    quote(Market::FullTime, f.fullTime);
    quote(Market::HalfTime, f.halfTime);
}

// What settling needs from an order, with the rate fixed when the bet was placed and the stake in
// minor units.
struct WaitingOrder {
    std::int64_t id;
    std::int64_t userId;
    std::string selectType;
    std::string selectScore;
    RateTenths rate;
    Minor delivery;
};

// Reads all waiting orders into memory first, because the callers then change the status this
// query filters on. The order by id makes payments follow the order in which bets were placed.
std::vector<WaitingOrder> WaitingOrders(Database& db, std::int64_t matchId) {
    std::vector<WaitingOrder> orders;
    auto row = db.Select(
        "SELECT id, user_id, select_type, select_score, rate, delivery FROM rozadove_orders WHERE match_id = "
        "? "
        "AND status = 'W' ORDER BY id",
        matchId);
    while (row.Next())
        orders.push_back({row.Int(0), row.Int(1), row.Text(2), row.Text(3), row.Int(4), row.Int(5)});
    return orders;
}

// ---- the player's endpoints ----

Json AvailableMatchDates(Call& call) {
    Json dates = Json::array();
    // The comparison is strict, so a match leaves the offer in the very second it kicks off, the
    // same second in which CatchUp draws its score. Dates are stored as year, month, day, so
    // sorting them as text sorts them by calendar.
    auto row = call.db.Select(
        "SELECT DISTINCT match_date FROM rozadove_matches WHERE status = 'open' AND start_timestamp > ? "
        "ORDER "
        "BY match_date",
        call.Now());
    while (row.Next()) dates.push_back(row.Text(0));
    return Json{{"queryset", dates}};
}

Json AvailableStages(Call& call) {
    Json stages = Json::array();
    auto row = call.db.Select("SELECT stage_id, stage_name FROM rozadove_stages ORDER BY stage_id");
    while (row.Next()) stages.push_back(Json{{"stage_id", row.Int(0)}, {"stage_name", row.Text(1)}});
    return Json{{"queryset", stages}};
}

// Gives "all" or eight digits; an empty date counts as "all". Only the form is checked, so a date
// such as 20241399 passes and simply finds no matches.
std::string DateFilter(const Call& call) {
    std::string date = call.QueryText("date");
    if (date.empty() || date == "all") return "all";
    if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string::npos)
        Refuse("The date must be all or eight digits: " + date);
    return date;
}

// Gives 0 for no filter, which the query in Matches reads as every league, so an explicit 0 lists
// them all too.
std::int64_t StageFilter(const Call& call) {
    std::string text = call.QueryText("stage_id");
    if (text.empty()) return 0;
    std::int64_t stage = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), stage);
    // The end pointer must reach the end of the text: "12x" parses as 12 but stops at the x and is
    // refused. A number too large for 64 bits is refused through ec.
    if (ec != std::errc() || end != text.data() + text.size() || stage < 0) Refuse("Unknown league: " + text);
    return stage;
}

Json Matches(Call& call) {
    std::string date = DateFilter(call);
    std::int64_t stage = StageFilter(call);
    Json list = Json::array();
    // The numbered parameters let date and stage appear twice in the text while being bound once,
    // so the arguments must stay in the order now, date, stage.
    auto row = call.db.Select(
        "SELECT m.match_id, s.stage_name, m.home_name, m.away_name, m.start_timestamp FROM rozadove_matches "
        "m "
        "JOIN rozadove_stages s ON s.stage_id = m.stage_id WHERE m.status = 'open' AND m.start_timestamp > "
        "?1 "
        "AND (?2 = 'all' OR m.match_date = ?2) AND (?3 = 0 OR m.stage_id = ?3) ORDER BY m.start_timestamp, "
        "m.match_id",
        call.Now(), date, stage);
    while (row.Next())
        list.push_back(Json{{"match_id", row.Int(0)},
                            {"stage_name", row.Text(1)},
                            {"home_name", row.Text(2)},
                            {"away_name", row.Text(3)},
                            {"start_timestamp", row.Int(4)}});
    row.Done();
    for (Json& match : list) {
        auto rate = call.db.Select(
            "SELECT select_type, select_score, rate FROM rozadove_rates WHERE match_id = ? ORDER BY "
            "select_type, select_score",
            match["match_id"].get<std::int64_t>());
        while (rate.Next()) {
            std::string key = rate.Text(0) == "FT" ? "ft_" : "ht_";
            std::string label = rate.Text(1);
            // The label is split at its hyphen to make a flat field name: type FT with score "2-1"
            // becomes "ft_2_1".
            key += label.substr(0, label.find('-')) + "_" + label.substr(label.find('-') + 1);
            match[key] = RateJson(rate.Int(2));
        }
    }
    return Json{{"queryset", list}};
}

// Takes a stake in whole units on one score. The request is checked on its own first, then against
// the stored match and quote, and money moves only after every check has passed.
Json AddUserBetOrder(Call& call) {
    std::int64_t amount = call.BodyInt("amount");
    std::int64_t matchId = call.BodyInt("match_id");
    std::string typeText = call.BodyText("select_type");
    std::string scoreText = call.BodyText("select_score");
    std::string profitText = call.BodyText("profit");
    auto market = ParseMarket(typeText);
    if (!market) Refuse("Unknown time type: " + typeText);
    auto score = ParseScore(scoreText);
    if (!score || score->home > MaxGoals(*market) || score->away > MaxGoals(*market))
        Refuse("Unknown score: " + scoreText);
    // The rate the player saw. It is compared with the stored one below, so an order is not taken
    // at a rate other than the one on the player's screen.
    auto quoted = ParseRate(profitText);
    if (!quoted) Refuse("Unknown profit rate: " + profitText);
    // The limits are compared in whole units, before the multiplication into minor units, so a
    // huge amount is refused here and cannot overflow there. Both limits are themselves allowed.
    if (amount < kMinimumStake / kMinorPerUnit || amount > kMaximumStake / kMinorPerUnit)
        Refuse("The amount must be between " + MoneyText(kMinimumStake) + " and " + MoneyText(kMaximumStake));

    Database& db = call.db;
    auto match =
        db.Select("SELECT status, start_timestamp FROM rozadove_matches WHERE match_id = ?", matchId);
    if (!match.Next()) Refuse("No such match");
    // Both conditions are needed: a match stays 'open' in the store after kick-off until it is
    // settled, so the status alone would let orders in during play.
    bool open = match.Text(0) == "open" && match.Int(1) > call.Now();
    match.Done();
    if (!open) Refuse("This match has kicked off; it takes no more orders");
    RateTenths rate = db.ScalarInt(
        0, "SELECT rate FROM rozadove_rates WHERE match_id = ? AND select_type = ? AND select_score = ?",
        matchId, MarketCode(*market), ScoreLabel(*score));
    // 0 can only mean that there is no such row, since the table's CHECK demands a rate above 0.
    if (rate == 0) Refuse("This score is not quoted for the match");
    if (rate != *quoted) Refuse("The profit rate has changed; please choose the score again");

    Minor stake = amount * kMinorPerUnit;
    // The stake and the order belong in one transaction: a failure in between must not leave a
    // stake taken without an order, or an order without its stake.
    return db.InTransaction([&] {
        Minor after = PostTransaction(db, call.UserId(), "SGB", stake, call.Now());
        db.Execute(
            "INSERT INTO rozadove_orders(user_id, match_id, select_type, select_score, rate, delivery, "
            "create_timestamp) VALUES (?, ?, ?, ?, ?, ?, ?)",
            call.UserId(), matchId, MarketCode(*market), ScoreLabel(*score), rate, stake, call.Now());
        return Json{{"order_id", db.LastInsertId()}, {"balance", MoneyJson(after)}};
    });
}

Json UserBetOrders(Call& call) {
    return PlayerPage(
        call, "SELECT COUNT(*) FROM rozadove_orders WHERE user_id = ?",
        "SELECT o.match_id, s.stage_name, m.home_name, m.away_name, m.start_timestamp, o.create_timestamp, "
        "o.select_type, o.select_score, o.rate, o.delivery, o.status, o.change_amount, m.status, m.ft_home, "
        "m.ft_away, m.ht_home, m.ht_away, o.fee FROM rozadove_orders o JOIN rozadove_matches m ON "
        "m.match_id = o.match_id JOIN rozadove_stages s ON s.stage_id = m.stage_id WHERE o.user_id = ? ORDER "
        "BY o.id DESC "
        "LIMIT ? OFFSET ?",
        [](const Query& row) {
            std::string openScore;
            // A score may already be drawn while the match is still open, so the status decides,
            // not the score columns. The text stays empty for open and cancelled matches.
            if (row.Text(12) == "ended") {
                bool full = row.Text(6) == "FT";
                // Shows the score of the order's own market: with 2-1 at the end and 1-0 at half
                // time, an HT order shows the half-time score.
                openScore =
                    ScoreLabel(full ? Score{static_cast<int>(row.Int(13)), static_cast<int>(row.Int(14))}
                                    : Score{static_cast<int>(row.Int(15)), static_cast<int>(row.Int(16))});
            }
            return Json{{"match_id", row.Int(0)},
                        {"stage_name", row.Text(1)},
                        {"home_name", row.Text(2)},
                        {"away_name", row.Text(3)},
                        {"start_timestamp", row.Int(4)},
                        {"create_timestamp", row.Int(5)},
                        {"select_type", row.Text(6)},
                        {"select_score", row.Text(7)},
                        {"select_profit", RateJson(row.Int(8))},
                        {"delivery", MoneyJson(row.Int(9))},
                        {"fee", MoneyJson(row.Int(17))},
                        {"open_score", openScore},
                        {"status", row.Text(10)},
                        {"change_amount", MoneyJson(row.Int(11))}};
        });
}

// ---- the operator's forms ----

std::int64_t FormNumber(std::map<std::string, std::string>& form, const char* key, std::int64_t max) {
    // operator[] adds an empty text for a missing key, so an absent field and an empty one end in
    // the same refusal; that is why the form is not const.
    const std::string& text = form[key];
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
        Refuse(std::string("Missing or bad ") + key);
    return value;
}

// Status 303 makes the browser load the operator page with GET, so reloading that page does not
// post the form a second time.
HttpResponse Redirect(bool done) {
    HttpResponse response = HtmlResponse(303, "Operator", done ? "<p>Done.</p>" : "<p>Nothing to do.</p>");
    response.headers.emplace_back("Location", done ? "/dev/" : "/dev/?nothing=1");
    return response;
}

HttpResponse OperatorEnd(Call& call) {
    auto form = call.Form();
    std::int64_t id = FormNumber(form, "id", INT64_MAX);
    // The limit of 99 matches the number fields that OperatorSection writes; it is checked again
    // here because a post need not come from that form.
    auto goals = [&](const char* key) { return static_cast<int>(FormNumber(form, key, 99)); };
    FinalScore score{{goals("ft_home"), goals("ft_away")}, {goals("ht_home"), goals("ht_away")}};
    if (!IsPossible(score)) Refuse("The half-time score cannot be higher than the final score");
    // The operator's score replaces one drawn at kick-off. EndMatch looks only at the status, so a
    // match can also be ended before it has started.
    bool done = EndMatch(call.db, id, score, call.Now());
    auto goalsText = [](const Score& s) { return std::to_string(s.home) + "-" + std::to_string(s.away); };
    FlashOperator(
        call,
        "Match " + std::to_string(id) +
            (done ? " ended " + goalsText(score.fullTime) + " (half time " + goalsText(score.halfTime) + ")"
                  : ": nothing to do (not open)"),
        !done);
    return Redirect(done);
}

HttpResponse OperatorCancel(Call& call) {
    auto form = call.Form();
    std::int64_t id = FormNumber(form, "id", INT64_MAX);
    bool done = CancelMatch(call.db, id, call.Now());
    FlashOperator(call, "Match " + std::to_string(id) + (done ? " cancelled" : ": nothing to do (not open)"),
                  !done);
    return Redirect(done);
}

}  // namespace

// The order matters: tables first, then the columns they lack, then the leagues that fixtures
// refer to. It must run before the first CatchUp. A new store gets the added columns by ALTER
// TABLE as well, since kBookSchema does not name them.
void PrepareBook(Database& db) {
    db.InTransaction([&] {
        db.ExecScript(kBookSchema);
        // ADD COLUMN fails on a column that exists, so each one is looked up first. Names of
        // tables and columns cannot be bound as parameters, so the statement is joined from the
        // constants in kAddedColumns.
        for (const AddedColumn& added : kAddedColumns)
            if (db.ScalarInt(0, "SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?", added.table,
                             added.column) == 0)
                db.ExecScript((std::string("ALTER TABLE ") + added.table + " ADD COLUMN " + added.column +
                               " " + added.type)
                                  .c_str());
        for (const League& league : Leagues())
            db.Execute("INSERT OR IGNORE INTO rozadove_stages(stage_id, stage_name) VALUES (?, ?)",
                       league.stageId, league.name);
    });
}

// Ends an open match and settles its waiting orders in one transaction, so a match is not left
// ended with part of its orders unpaid. Returns false when the match is unknown or no longer open.
bool EndMatch(Database& db, std::int64_t matchId, const FinalScore& score, std::int64_t now) {
    return db.InTransaction([&] {
        // The condition on the status is what prevents double payment: a second call changes no
        // row and leaves before any order is read.
        if (db.Execute("UPDATE rozadove_matches SET status = 'ended', ft_home = ?, ft_away = ?, ht_home = ?, "
                       "ht_away = "
                       "? WHERE match_id = ? AND status = 'open'",
                       score.fullTime.home, score.fullTime.away, score.halfTime.home, score.halfTime.away,
                       matchId) == 0)
            return false;
        for (const WaitingOrder& order : WaitingOrders(db, matchId)) {
            Score actual = order.selectType == "FT" ? score.fullTime : score.halfTime;
            auto against = ParseScore(order.selectScore);
            if (against && OrderWins(*against, actual)) {
                Winnings won = WinningsOf(order.delivery, order.rate);
                // The stake left the balance when the order was placed, so a win pays it back
                // along with the profit, while change_amount keeps the profit alone. With a stake
                // of 1000 and a profit of 300, 1300 is posted and 300 recorded.
                PostTransaction(db, order.userId, "SGW", order.delivery + won.profit, now);
                db.Execute(
                    "UPDATE rozadove_orders SET status = 'S', change_amount = ?, fee = ?, "
                    "settle_timestamp = ? WHERE id = ?",
                    won.profit, won.fee, now, order.id);
            } else {
                // No posting here, as the stake is already gone; only the loss is recorded, as a
                // negative amount. An order whose score cannot be parsed ends here too.
                db.Execute(
                    "UPDATE rozadove_orders SET status = 'F', change_amount = ?, settle_timestamp = ? WHERE "
                    "id = ?",
                    -order.delivery, now, order.id);
            }
        }
        return true;
    });
}

// Gives every waiting order its full stake back, under the same status guard as EndMatch.
// change_amount keeps its default of 0, since the player neither gained nor lost. It also works
// after kick-off, as long as the match is still open.
bool CancelMatch(Database& db, std::int64_t matchId, std::int64_t now) {
    return db.InTransaction([&] {
        if (db.Execute(
                "UPDATE rozadove_matches SET status = 'cancelled' WHERE match_id = ? AND status = 'open'",
                matchId) == 0)
            return false;
        for (const WaitingOrder& order : WaitingOrders(db, matchId)) {
            PostTransaction(db, order.userId, "SGC", order.delivery, now);
            db.Execute("UPDATE rozadove_orders SET status = 'C', settle_timestamp = ? WHERE id = ?", now,
                       order.id);
        }
        return true;
    });
}

// Adds a match beside the generated ones and returns its id. The caller supplies the league, the
// start and the rest of the fixture; the id is assigned here.
std::int64_t AddMatch(Database& db, std::uint64_t seed, Fixture fixture) {
    if (!db.ScalarInt(0, "SELECT 1 FROM rozadove_stages WHERE stage_id = ?", fixture.stageId))
        Refuse("Unknown league: " + std::to_string(fixture.stageId));
    std::int64_t day = fixture.startTimestamp / kSecondsPerDay;
    // An id is the UTC day number times 100 plus a place on that day. On day 20000, added matches
    // run from 2000000 + kFirstAddedMatch to 2000099.
    std::int64_t first = day * 100 + kFirstAddedMatch, last = day * 100 + 99;
    std::int64_t taken = db.ScalarInt(
        first - 1, "SELECT MAX(match_id) FROM rozadove_matches WHERE match_id BETWEEN ? AND ?", first, last);
    if (taken >= last) Refuse("No free match id is left on that day");
    // Continues after the highest id in use, so gaps are not filled. std::max keeps the id at
    // first or above when the range is still empty.
    fixture.matchId = std::max(first, taken + 1);
    QuoteFixture(seed, fixture);
    InsertFixture(db, fixture);
    return fixture.matchId;
}

namespace {

std::uint64_t FixtureSeedOf(const Options& options) {
    // A seed of 0 counts as not set; the fixtures then get a number from a random source of their
    // own.
    return options.seed ? options.seed : SideRandom(options, "rozadove fixtures")();
}

}  // namespace

RozadoVeBook::RozadoVeBook(Services& services)
    : RozadoVeBook(FixtureSeedOf(services.options), OutcomeRandom(services.options)) {}

// Fixtures and scores have separate sources: the seed goes into the fixtures and their expected
// goals, while results come from _mScores, so knowing the fixtures does not give the results.
RozadoVeBook::RozadoVeBook(std::uint64_t fixtureSeed, OutcomeRandom scores)
    : _mSeed(fixtureSeed), _mScores(std::move(scores)) {}

void RozadoVeBook::AddRoutes(Router& router) {
    // Every request sees the book as of its own time: what has kicked off has its score drawn and
    // what is over is settled.
    auto caughtUp = [this](Json (*handler)(Call&)) {
        // The handler is captured by value because the outer parameter is gone by the time a
        // request arrives. The book is captured by pointer and must outlive the routes.
        return [this, handler](Call& call) {
            CatchUp(call.db, call.Now());
            return handler(call);
        };
    };
    router.AddJson("GET", "/rozadove/available_match_dates", Access::Player, caughtUp(AvailableMatchDates));
    router.AddJson("GET", "/rozadove/available_stages", Access::Player, caughtUp(AvailableStages));
    router.AddJson("GET", "/rozadove/matches", Access::Player, caughtUp(Matches));
    router.AddJson("POST", "/rozadove/add_user_bet_order", Access::Player, caughtUp(AddUserBetOrder));
    router.AddJson("GET", "/rozadove/user_bet_orders", Access::Player, caughtUp(UserBetOrders));
}

std::vector<OperatorForm> OperatorForms() {
    // The names are the last part of the paths that the forms in OperatorSection post to, so both
    // places have to change together.
    return {{"end", OperatorEnd}, {"cancel", OperatorCancel}};
}

// Brings the book up to `now` in three steps whose order counts: fixtures, scores, settlements.
// Calling it again for the same time finds nothing left to do. After a long pause one call can
// draw a match's score and settle it at once.
void RozadoVeBook::CatchUp(Database& db, std::int64_t now) {
    std::int64_t today = now / kSecondsPerDay;
    for (std::int64_t day = today; day < today + kFixtureDays; ++day) {
        // A day is marked in the same transaction as its fixtures. If that fails, neither remains
        // and the next call tries the day again; once marked, the day is skipped, even if the seed
        // has changed since.
        if (db.ScalarInt(0, "SELECT COUNT(*) FROM rozadove_days WHERE day = ?", day) != 0) continue;
        db.InTransaction([&] {
            for (const Fixture& f : FixturesOfDay(_mSeed, day)) InsertFixture(db, f);
            db.Execute("INSERT INTO rozadove_days(day) VALUES (?)", day);
        });
    }

    // The score is drawn at kick-off, not before: until then nothing in the store or the rules
    // tells it. It waits in the match's score columns, which players see only once it has ended.
    struct KickedOff {
        std::int64_t matchId;
        Expectation goals;
    };
    std::vector<KickedOff> kickedOff;
    // An empty ft_home means no score has been drawn, so each match gets one draw. The fixed order
    // by start and id makes the same sequence of random numbers fall on the same matches.
    auto row = db.Select(
        "SELECT match_id, expected_home, expected_away FROM rozadove_matches WHERE status = 'open' AND "
        "start_timestamp <= ? AND ft_home IS NULL ORDER BY start_timestamp, match_id",
        now);
    while (row.Next()) {
        std::int64_t id = row.Int(0);
        // Without stored expectations they are worked out again from the seed and the match id;
        // otherwise the stored thousandths are turned back, so 1350 becomes 1.35 goals.
        Expectation goals = row.IsNull(1) || row.IsNull(2)
                                ? GoalsExpected(_mSeed, id)
                                : Expectation{static_cast<double>(row.Int(1)) / kGoalsScale,
                                              static_cast<double>(row.Int(2)) / kGoalsScale};
        kickedOff.push_back({id, goals});
    }
    row.Done();
    for (const KickedOff& match : kickedOff) {
        FinalScore score = DrawScore(_mScores, match.goals);
        db.Execute(
            "UPDATE rozadove_matches SET ft_home = ?, ft_away = ?, ht_home = ?, ht_away = ? WHERE "
            "match_id = ?",
            score.fullTime.home, score.fullTime.away, score.halfTime.home, score.halfTime.away,
            match.matchId);
    }

    std::vector<std::pair<std::int64_t, FinalScore>> due;
    // A match is due from start + kMatchSeconds on, that second included. Its score columns are
    // filled by then, because the step above has drawn every open match that had started.
    auto over = db.Select(
        "SELECT match_id, ft_home, ft_away, ht_home, ht_away FROM rozadove_matches WHERE status = 'open' AND "
        "start_timestamp <= ? ORDER BY start_timestamp, match_id",
        now - kMatchSeconds);
    while (over.Next())
        due.push_back(
            {over.Int(0), FinalScore{{static_cast<int>(over.Int(1)), static_cast<int>(over.Int(2))},
                                     {static_cast<int>(over.Int(3)), static_cast<int>(over.Int(4))}}});
    over.Done();
    // Each match is settled in its own transaction, so a failure in one does not undo those before
    // it. The time recorded is that of this call, not of the final whistle.
    for (const auto& [matchId, score] : due) EndMatch(db, matchId, score, now);
}

std::string RozadoVeBook::OperatorSection(Database& db, std::int64_t now) {
    CatchUp(db, now);
    std::string html =
        "<h2>RozadoVe matches with waiting orders</h2><table><tr><th>Match</th><th>League</th><th>Teams</th>"
        "<th>Kick-off</th><th>Orders</th><th>Stakes</th><th>End on full time and half "
        "time</th><th></th></tr>";
    // The inner join on waiting orders leaves out matches nobody has bet on; the count and the sum
    // cover waiting orders only.
    auto row = db.Select(
        "SELECT m.match_id, s.stage_name, m.home_name, m.away_name, m.start_timestamp, COUNT(o.id), "
        "SUM(o.delivery), m.ft_home, m.ft_away, m.ht_home, m.ht_away FROM rozadove_matches m JOIN "
        "rozadove_stages s ON s.stage_id = m.stage_id JOIN "
        "rozadove_orders o ON o.match_id = m.match_id AND o.status = 'W' WHERE m.status = 'open' GROUP BY "
        "m.match_id ORDER BY m.start_timestamp, m.match_id");
    while (row.Next()) {
        std::int64_t id = row.Int(0);
        // Once drawn at kick-off the simulated score is offered, so that ending a match as it would
        // end is one press; before kick-off there is none to offer.
        FinalScore likely;
        if (!row.IsNull(7))
            likely = {{static_cast<int>(row.Int(7)), static_cast<int>(row.Int(8))},
                      {static_cast<int>(row.Int(9)), static_cast<int>(row.Int(10))}};
        auto goals = [](const char* name, int value) {
            return "<input type=\"number\" name=\"" + std::string(name) + "\" min=\"0\" max=\"99\" value=\"" +
                   std::to_string(value) + "\" style=\"width:3em\">";
        };
        std::string hidden = "<input type=\"hidden\" name=\"id\" value=\"" + std::to_string(id) + "\">";
        // Names come from the store as plain text and are escaped so that they cannot act as
        // markup; the ids and goals are printed from integers and need no escaping.
        html += "<tr><td>" + std::to_string(id) + "</td><td>" + HtmlEscape(row.Text(1)) + "</td><td>" +
                HtmlEscape(row.Text(2)) + " vs " + HtmlEscape(row.Text(3)) + "</td><td>" +
                UtcText(row.Int(4)) + "</td><td>" + std::to_string(row.Int(5)) + "</td><td>" +
                MoneyText(row.Int(6)) + "</td><td><form method=\"post\" action=\"/dev/rozadove/end\">" +
                hidden + "FT " + goals("ft_home", likely.fullTime.home) + "-" +
                goals("ft_away", likely.fullTime.away) + " HT " + goals("ht_home", likely.halfTime.home) +
                "-" + goals("ht_away", likely.halfTime.away) +
                "<button>End match</button></form></td><td><form method=\"post\" "
                "action=\"/dev/rozadove/cancel\">" +
                hidden + "<button>Cancel match</button></form></td></tr>";
    }
    return html + "</table>";
}

}  // namespace devserver::rozadove

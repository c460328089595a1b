/*
 * Draws a price for each category when a period ends, pays the orders that guessed it, and serves
 * bets, history and the trend page from the same store. Tick and each request handler go through
 * CatchUp, which draws the missing periods with DrawOf and then settles waiting orders, all in one
 * transaction. _mDrawnUpTo remembers how far that has gone, so a repeated call costs one
 * comparison. The operator's queued numbers, one queue per category, are consumed inside DrawOf.
 * CatchUp and DrawOf expect the caller to hold the store's lock.
 */
#include "games/zaziz/ZazIzLottery.h"

#include <algorithm>
#include <random>
#include <vector>

#include "games/zaziz/ZazIzRules.h"
#include "wallet/Ledger.h"

namespace devserver::zaziz {

namespace {

// Hands the code back so that a handler can check and keep it in one expression, before any
// drawing or paging is done for the request.
std::string RequireCategory(const std::string& code) {
    if (!IsCategory(code)) Refuse("Unknown category: " + code);
    return code;
}

// Number and colours are worked out from the price each time, so the stored figure is the single
// source: 23450 gives number 0, red and violet.
Json DrawJson(std::int64_t close, std::int64_t price, bool chosen) {
    int number = NumberOf(price);
    Colours colours = ColoursOf(number);
    Json draw{{"period", PeriodName(close)}, {"price", price},        {"last_num", number},
              {"is_green", colours.green},   {"is_red", colours.red}, {"is_violet", colours.violet}};
    if (chosen) draw["chosen"] = 1;  // the operator's number (--qa), not a draw
    return draw;
}

// A cell of the trend page: the drawn number in its colours, two halves for the violet numbers.
std::string TrendCell(int number, int drawn) {
    if (number != drawn) return "<td></td>";
    Colours c = ColoursOf(drawn);
    // Violet never stands alone: 5 is also green and 0 is also red, so the base is the other half
    // of the gradient.
    std::string base = c.green ? "#5AC561" : "#EC5F59";
    std::string fill = c.violet ? "linear-gradient(135deg," + base + " 50%,#5C25F5 50%)" : base;
    return "<td class=\"hit\" style=\"background:" + fill + "\">" + std::to_string(drawn) + "</td>";
}

}  // namespace

ZazIzLottery::ZazIzLottery(Services& services) : _mServices(services), _mDraws(services.options) {}

ZazIzLottery::~ZazIzLottery() = default;

void ZazIzLottery::AddRoutes(Router& router) {
    {
        // The inner scope lets go of the store before the routes are registered.
        auto lock = _mServices.db.Lock();
        ReadDrawnUpTo();
    }
    router.AddJson("GET", "/win/next_period_info", Access::Player,
                   [this](Call& c) { return NextPeriodInfo(c); });
    router.AddJson("GET", "/win/guesses", Access::Player, [this](Call& c) { return Guesses(c); });
    router.AddJson("GET", "/win/my_guesses", Access::Player, [this](Call& c) { return MyGuesses(c); });
    router.AddJson("POST", "/win/add_user_guess", Access::Player,
                   [this](Call& c) { return AddUserGuess(c); });
    router.AddPage("GET", "/ZazIzTrend/", [this](Call& c) { return TrendPage(c); });
}

void ZazIzLottery::Tick(GameTime now) {
    // Further ticks within the same second leave here, before they take the store's lock.
    if (now.Seconds() == _mTickedSecond) return;
    _mTickedSecond = now.Seconds();
    auto lock = _mServices.db.Lock();
    CatchUp(now.Seconds());
}

void ZazIzLottery::ReadDrawnUpTo() {
    // One maximum can stand for all categories because CatchUp writes a period's draws for the
    // four of them in one transaction. An empty table gives 0, which CatchUp treats as a fresh
    // store.
    _mDrawnUpTo = _mServices.db.ScalarInt(0, "SELECT COALESCE(MAX(close_ts), 0) FROM zaziz_draws");
}

// ---- draws and settlement ----

void ZazIzLottery::CatchUp(std::int64_t now) {
    // With now at 1000 the last ended period closes at 900. If 540 was the last one drawn, the
    // loop below draws 720 and 900. After a long gap the start is held to 49 periods before the
    // last, which makes 50 draws in each category.
    std::int64_t last = LastClosedPeriod(now);
    if (last <= _mDrawnUpTo) return;
    // A fresh store, or one the server has not seen for a while, starts with a short history.
    std::int64_t first = std::max(_mDrawnUpTo + kPeriodSeconds, last - (kTrendLength - 1) * kPeriodSeconds);
    _mServices.db.InTransaction([&] {
        for (std::int64_t close = first; close <= last; close += kPeriodSeconds)
            for (std::string_view category : kCategories) DrawOf(std::string(category), close);
        // Settlement follows the draws in the same transaction, so prices and payouts are stored
        // together. It looks at every waiting order up to this close, including those from periods
        // the shortened history skipped.
        SettleWaiting(last);
    });
    // Moved only after the transaction has returned: an exception leaves the marker where it was,
    // and the next call goes over the same range again.
    _mDrawnUpTo = last;
}

// Gives a period one lasting price: the first call stores it and later calls read it back.
// Settlement relies on this when many orders share a period.
std::int64_t ZazIzLottery::DrawOf(const std::string& category, std::int64_t close) {
    Database& db = _mServices.db;
    // The fallback of -1 means no row yet; it can't be mistaken for a price, as those start at
    // 20000.
    std::int64_t price = db.ScalarInt(-1, "SELECT price FROM zaziz_draws WHERE category = ? AND close_ts = ?",
                                      category, close);
    if (price >= 0) return price;
    // A seeded price depends only on seed, category and close, so the order in which periods are
    // drawn doesn't matter. Without a seed each new draw takes the next value from the stream.
    price = _mDraws.Seed() ? DrawPrice(*_mDraws.Seed(), category, close) : RandomPrice(_mDraws);
    // A category that isn't in the list gives an index equal to the array's size, which the test
    // below keeps away from the queues.
    auto index = static_cast<std::size_t>(std::find(kCategories.begin(), kCategories.end(), category) -
                                          kCategories.begin());
    std::optional<Chosen> chosen;
    if (index < kCategories.size() && !_mChosen[index].Empty()) {
        // The distinct players with an order in this period are passed to the queue together with
        // the time test. That test compares with the period's end, not the moment of drawing: a
        // number queued at 1000 is not used for the period closed at 900, even if that is drawn
        // late, but may be for 1080.
        std::vector<std::int64_t> stakers;
        auto row = db.Select(
            "SELECT DISTINCT user_id FROM zaziz_guesses WHERE category = ? AND close_ts = ? ORDER BY user_id",
            category, close);
        while (row.Next()) stakers.push_back(row.Int(0));
        row.Done();
        chosen =
            _mChosen[index].TakeIf(stakers, [close](const Chosen& next) { return close > next.queuedAt; });
    }
    // A chosen number keeps the figure's other digits, so the draw reads as any other.
    if (chosen) {
        // Only the last digit changes: 23457 with a chosen 2 becomes 23457 - 7 + 2 = 23452, so the
        // figure stays in its range.
        price = price - NumberOf(price) + chosen->number;
        RecordChosenRound(db, Game::ZazIz, category + " " + PeriodName(close),
                          Json{{"number", chosen->number}}, _mServices.now());
    }
    db.Execute("INSERT INTO zaziz_draws(category, close_ts, price, chosen) VALUES (?, ?, ?, ?)", category,
               close, price, chosen ? 1 : 0);
    return price;
}

// ---- chosen outcomes ----

namespace {

// Built once on first use and shared by the form and ChooseOutcome. ChooseOutcome picks the fields
// by position, so category must stay first and number second.
const ChosenFields& ZazIzFields() {
    static const ChosenFields fields = [] {
        ChosenField category{.key = "category", .label = "Category"};
        for (const auto& each : kCategories) category.choices.push_back(std::string(each));
        return ChosenFields{category,
                            {.key = "number",
                             .label = "Next number",
                             .kind = ChosenField::Kind::Number,
                             .min = 0,
                             .max = 9,
                             .placeholder = "0-9"}};
    }();
    return fields;
}

}  // namespace

Json ZazIzLottery::ChooseOutcome(const FormFields& fields, const ChosenFor& whose) {
    std::string category = ChoiceField(fields, ZazIzFields()[0]);
    int number = IntField(fields, ZazIzFields()[1]);
    auto index = static_cast<std::size_t>(std::find(kCategories.begin(), kCategories.end(), category) -
                                          kCategories.begin());
    Json shown = {{"category", category}, {"number", number}};
    // The cap is the game's, over its four categories' queues.
    if (ChosenOutcomes().size() >= ChosenQueue<Chosen>::kMaxQueued)
        Refuse("The queue is full (" + std::to_string(ChosenQueue<Chosen>::kMaxQueued) +
               " outcomes): clear it or let rounds play them");
    // The time stored here is what DrawOf later compares with a period's end.
    _mChosen[index].Push(Chosen{number, _mServices.now()}, shown, whose);
    if (auto listed = whose.Shown()) shown["for"] = *listed;
    return shown;
}

std::size_t ZazIzLottery::ClearChosenOutcomes() {
    std::size_t count = 0;
    for (auto& queue : _mChosen) count += queue.Clear();
    return count;
}

// The list runs category by category in the order of kCategories, so it doesn't show the order of
// queuing across categories.
Json ZazIzLottery::ChosenOutcomes() const {
    Json all = Json::array();
    for (const auto& queue : _mChosen)
        for (const Json& shown : queue.List()) all.push_back(shown);
    return all;
}

ChosenFields ZazIzLottery::ChosenOutcomeFields() const {
    return ZazIzFields();
}

// Runs inside CatchUp's transaction. Each order leaves status W in the same transaction that posts
// its win, which keeps a later pass from paying it again.
void ZazIzLottery::SettleWaiting(std::int64_t lastClosed) {
    Database& db = _mServices.db;
    struct Waiting {
        std::int64_t id, userId, close, number;
        std::string category, type;
        Minor paid, delivery;
    };
    // The orders are collected before the first is settled, because settling changes the status
    // this query selects by.
    std::vector<Waiting> waiting;
    auto rows = db.Select(
        "SELECT id, user_id, category, close_ts, type, number, paid, delivery FROM zaziz_guesses "
        "WHERE status = 'W' AND close_ts <= ? ORDER BY id",
        lastClosed);
    // The struct groups its members by type, so the columns go in out of query order: close is
    // column 3, number 5, category 2 and type 4. A change to either list must be matched in the
    // other.
    while (rows.Next())
        waiting.push_back({rows.Int(0), rows.Int(1), rows.Int(3), rows.Int(5), rows.Text(2), rows.Text(4),
                           rows.Int(6), rows.Int(7)});
    rows.Done();
    for (const Waiting& order : waiting) {
        // Usually reads the price just stored; for an order older than the shortened history it
        // draws the period now.
        std::int64_t price = DrawOf(order.category, order.close);
        auto guess = ReadGuess(order.type, order.number);
        bool won = guess && Wins(*guess, NumberOf(price));
        // The amount is the payout for a win but the sum paid for a loss, so it has to be read
        // together with the status, S or F. A stored guess that can't be read counts as lost.
        Minor amount = won ? Payout(*guess, order.delivery) : order.paid;
        // The win carries the period's end as its time, where a bet carries the current time, so a
        // late settlement doesn't shift it.
        if (won) PostTransaction(db, order.userId, "GUW", amount, order.close);
        db.Execute("UPDATE zaziz_guesses SET status = ?, open_price = ?, amount = ? WHERE id = ?",
                   won ? "S" : "F", price, amount, order.id);
    }
}

// ---- requests ----

Json ZazIzLottery::NextPeriodInfo(Call& call) {
    // Catching up before the balance is read lets a win from a period that has just ended show in
    // this reply.
    CatchUp(call.Now());
    return Json{{"balance", MoneyJson(BalanceOf(call.db, call.UserId()))},
                {"next_period", PeriodName(OpenPeriodClose(call.Now()))}};
}

Json ZazIzLottery::Guesses(Call& call) {
    std::string category = RequireCategory(call.QueryText("category"));
    CatchUp(call.Now());
    PageRequest page = ReadPage(call);
    // Counted after the catch-up, so the total includes the draws that were just added.
    std::int64_t count =
        call.db.ScalarInt(0, "SELECT COUNT(*) FROM zaziz_draws WHERE category = ?", category);
    Json list = Json::array();
    auto row = call.db.Select(
        "SELECT close_ts, price, chosen FROM zaziz_draws WHERE category = ? ORDER BY close_ts DESC LIMIT ? "
        "OFFSET ?",
        category, page.size, page.Offset());
    while (row.Next()) list.push_back(DrawJson(row.Int(0), row.Int(1), row.Int(2) != 0));
    return PagedReply(page, count, list);
}

Json ZazIzLottery::MyGuesses(Call& call) {
    std::string category = RequireCategory(call.QueryText("category"));
    CatchUp(call.Now());
    // The category passed last fills the second placeholder of both queries, after the player's
    // id.
    return PlayerPage(
        call, "SELECT COUNT(*) FROM zaziz_guesses WHERE user_id = ? AND category = ?",
        "SELECT id, close_ts, type, number, contract_money, contract_count, delivery, fee, status, "
        "open_price, "
        "amount, create_timestamp FROM zaziz_guesses WHERE user_id = ? AND category = ? "
        "ORDER BY id DESC LIMIT ? OFFSET ?",
        [](Query& row) {
            // Until an order is settled its price and result go out as null and its amount as
            // zero, so the client never reads figures that aren't final.
            bool waiting = row.Text(8) == "W";
            Json open = waiting ? Json() : Json(row.Int(9));
            Json result = waiting ? Json() : Json(NumberOf(row.Int(9)));
            return Json{{"id", row.Int(0)},
                        {"period", PeriodName(row.Int(1))},
                        {"type", row.Text(2)},
                        {"number", row.Int(3)},
                        {"contract_money", row.Int(4)},
                        {"contract_count", row.Int(5)},
                        {"delivery", MoneyJson(row.Int(6))},
                        {"fee", MoneyJson(row.Int(7))},
                        {"open_price", open},
                        {"result", result},
                        {"status", row.Text(8)},
                        {"amount", MoneyJson(waiting ? 0 : row.Int(10))},
                        {"create_timestamp", row.Int(11)}};
        },
        category);
}

// All checks come before money moves. The code after each Refuse counts on it not returning, as
// guess is dereferenced further down.
Json ZazIzLottery::AddUserGuess(Call& call) {
    std::string category = RequireCategory(call.BodyText("category"));
    std::string type = call.BodyText("guess_type");
    std::int64_t number = call.BodyInt("number");
    auto guess = ReadGuess(type, number);
    if (!guess)
        Refuse(type == "N" ? "A number bet needs a number from 0 to 9"
                           : "Unknown guess type: " + type + " (G, V, R or N)");
    std::int64_t stake = call.BodyInt("contract_money");
    if (!IsStake(stake)) Refuse("Contract money must be 1, 10, 100, 1000 or 10000");
    std::int64_t count = call.BodyInt("contract_count");
    if (count < 1 || count > kMaxCount) Refuse("Contract count must be from 1 to 100");
    std::string period = call.BodyText("period");
    // The time is read once, so the catch-up, the open period, the lock check and the stored order
    // all agree even if a period ends meanwhile.
    std::int64_t now = call.Now();
    CatchUp(now);
    std::int64_t open = OpenPeriodClose(now);
    // The client must name the period it is betting on: a screen left over from the last period is
    // refused instead of its bet landing in the next one. A malformed name yields an empty
    // optional, which also differs from the open close.
    if (PeriodClose(period) != open) Refuse("Period " + period + " is not open for bets");
    if (!BetsOpen(open, now)) Refuse("Betting for period " + period + " has closed");

    Stake money = StakeOf(stake, count);
    // Charge and order share a transaction, so neither is stored without the other.
    Minor balance = call.db.InTransaction([&] {
        Minor after = PostTransaction(call.db, call.UserId(), "GU", money.paid, now);
        call.db.Execute(
            "INSERT INTO zaziz_guesses(user_id, category, close_ts, type, number, contract_money, "
            "contract_count, "
            "paid, fee, delivery, create_timestamp) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            call.UserId(), category, open, std::string(1, guess->type), guess->number, stake, count,
            money.paid, money.fee, money.delivery, now);
        return after;
    });
    return Json{{"balance", MoneyJson(balance)}};
}

HttpResponse ZazIzLottery::TrendPage(Call& call) {
    CatchUp(call.Now());
    std::string html =
        "<style>td.hit{color:#fff;font-weight:bold}td,th{text-align:center;min-width:1.6em}</style>"
        "<h1>Trend</h1><p id=\"missing\" hidden>This category has no trend.</p>";
    // Tables for all the categories go out in one page and the script at the end shows one: P when
    // the fragment has no t, or the missing notice when no section matches.
    for (std::string_view code : kCategories) {
        std::string category(code);
        html += "<section data-category=\"" + category + "\"><h2>Category " + category + ": the last " +
                std::to_string(kTrendLength) + " draws</h2><table><tr><th>Period</th><th>Price</th>";
        for (int n = 0; n <= 9; ++n) html += "<th>" + std::to_string(n) + "</th>";
        html += "</tr>";
        auto row = call.db.Select(
            "SELECT close_ts, price FROM zaziz_draws WHERE category = ? ORDER BY close_ts DESC LIMIT ?",
            category, kTrendLength);
        while (row.Next()) {
            int drawn = NumberOf(row.Int(1));
            html += "<tr><td>" + PeriodName(row.Int(0)) + "</td><td>" + std::to_string(row.Int(1)) + "</td>";
            for (int n = 0; n <= 9; ++n) html += TrendCell(n, drawn);
            html += "</tr>";
        }
        html += "</table></section>";
    }
    // The client names the category after "#", which never reaches the server.
    html +=
        "<script>(function(){var m=/[?&]t=([^&]*)/.exec(location.hash);var t=m?decodeURIComponent(m[1]):'P';"
        "var "
        "shown=0;document.querySelectorAll('section').forEach(function(s){s.hidden=s.dataset.category!==t;"
        "if(!s.hidden)shown++;});document.getElementById('missing').hidden=shown>0;})();</script>";
    return HtmlResponse(200, "ZazIz trend", html);
}

}  // namespace devserver::zaziz

// The RozadoVe endpoints as the client uses them, on the server's manual clock: the week of
// fixtures, orders against a score with their stake taken, and settlement by the final whistle or
// by the operator.
#include <ctime>

#include "ServerFixture.h"
#include "games/rozadove/RozadoVeBook.h"
#include "wallet/Ledger.h"

namespace devserver::test {
namespace {

using rozadove::kMatchSeconds;

// The day is taken in the local time zone of the test process, because the dates are compared with
// those the server offers. The text is eight digits, such as 20270115, and fits the buffer with
// its terminating zero.
std::string LocalDate(std::int64_t timestamp) {
    std::time_t t = static_cast<std::time_t>(timestamp);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

class RozadoVeBookTest : public ServerFixture {
  protected:
    // The fixed seed makes the fixtures and rates repeatable. The token belongs to the server just
    // started, so a test that starts another one has to log in again.
    void SetUp() override {
        StartServer([](Options& options) { options.seed = 21; });
        token = LoginDemo();
    }

    // The query is appended to "t=0", so it has to begin with an ampersand. A refusal fails the
    // test and gives an empty list, which callers that take front() do not check for.
    std::vector<Json> Matches(const std::string& query = "&date=all&stage_id=0") {
        Reply reply = http().Get("/rozadove/matches?t=0" + query, token);
        EXPECT_EQ(reply.Code(), 200) << reply.body;
        std::vector<Json> list;
        if (reply.Code() == 200)
            for (auto& m : reply.json["queryset"]) list.push_back(m);
        return list;
    }
    // Builds an order that the server should accept as it stands. The rate's key comes from
    // characters 0 and 2 of the score, so "2-1" gives ft_2_1 for full time and ht_2_1 for half
    // time; goals of two digits would not work. The profit field repeats the rate quoted in the
    // match, which the server compares with its own.
    Json Order(const Json& match, int amount, const std::string& score, const std::string& type = "FT") {
        std::string key = (type == "FT" ? "ft_" : "ht_") + score.substr(0, 1) + "_" + score.substr(2, 1);
        return Json{{"amount", amount},
                    {"match_id", std::to_string(match["match_id"].get<std::int64_t>())},
                    {"profit", match.value(key, Json("0")).dump()},  // no rate for a score beyond the list
                    {"select_score", score},
                    {"select_type", type}};
    }
    Reply Place(const Json& body) { return http().Post("/rozadove/add_user_bet_order", body, token); }
    std::vector<Json> Orders() {
        Reply reply = http().Get("/rozadove/user_bet_orders?p=1&p_size=50", token);
        EXPECT_EQ(reply.Code(), 200) << reply.body;
        std::vector<Json> list;
        for (auto& o : reply.json["queryset"]) list.push_back(o);
        return list;
    }
    // Posts to the operator's side with a valid cookie; the keyless attempts in the tests call
    // PostForm directly instead.
    Reply Operator(const std::string& action, const std::string& form) {
        return PostForm("/dev/rozadove/" + action, form, {{"Cookie", OperatorCookie()}});
    }
    std::string OperatorPage() {
        return http().Send("GET", "/dev/", "", "", {{"Cookie", OperatorCookie()}}).body;
    }
    // Takes both scores as text, full time first, and splits each by position: "2-1" becomes
    // ft_home=2 and ft_away=1.
    Reply End(std::int64_t matchId, const std::string& ft, const std::string& ht) {
        return Operator("end", "id=" + std::to_string(matchId) + "&ft_home=" + ft.substr(0, 1) +
                                   "&ft_away=" + ft.substr(2, 1) + "&ht_home=" + ht.substr(0, 1) +
                                   "&ht_away=" + ht.substr(2, 1));
    }
    // The rows keep the ledger's order, newest first, so front() is the type of the latest change.
    std::vector<std::string> LedgerTypes() {
        std::vector<std::string> types;
        for (auto& row : Ledger(token)) types.push_back(row["type"].get<std::string>());
        return types;
    }
    // The rows hold amounts without a sign, so the direction comes from the row's type. The sum
    // has to equal the balance: a stake, win or refund booked without its row, or with the wrong
    // type, makes the two differ.
    Minor SignedLedgerSum() {
        Minor sum = 0;
        for (auto& row : Ledger(token))
            sum += LedgerSign(row["type"].get<std::string>()) * AsMinor(row["change_balance"]);
        return sum;
    }
    // Gives the rate in tenths, the unit WinningsOf is called with: 9.5 becomes 95. It is rounded
    // rather than cut off, because a decimal fraction held as a double can lie slightly below its
    // true value.
    Minor Rate(const Json& match, const std::string& key) {
        return std::llround(match[key].get<double>() * 10);
    }

    std::string token;
};

TEST_F(RozadoVeBookTest, AWeekOfMatchesWithEveryScoreQuotedAndBothFilters) {
    Reply dates = http().Get("/rozadove/available_match_dates", token);
    ASSERT_EQ(dates.Code(), 200) << dates.body;
    ASSERT_GE(dates.json["queryset"].size(), 7u);
    Reply stages = http().Get("/rozadove/available_stages", token);
    ASSERT_EQ(stages.json["queryset"].size(), 4u);
    EXPECT_EQ(stages.json["queryset"][0]["stage_id"], 1);
    EXPECT_FALSE(stages.json["queryset"][0]["stage_name"].get<std::string>().empty());

    auto all = Matches();
    // At least seven days with eight matches each, so 56 or more.
    ASSERT_GE(all.size(), 7u * 8u);
    std::int64_t now = server->services().now();
    for (const Json& m : all) {
        // Matches that have kicked off are not listed, so each start lies strictly in the future.
        EXPECT_GT(m["start_timestamp"].get<std::int64_t>(), now);
        EXPECT_LT(m["start_timestamp"].get<std::int64_t>(), now + 8 * 86400);
        int rates = 0;
        for (auto& [key, value] : m.items())
            rates += (key.rfind("ft_", 0) == 0 || key.rfind("ht_", 0) == 0) ? 1 : 0;
        // Full time quotes 0 to 3 goals a side, 4 x 4 = 16 scores, and half time 0 to 2, 3 x 3 =
        // 9, which makes 25.
        EXPECT_EQ(rates, 25) << m.dump();
        EXPECT_TRUE(m.contains("ft_3_3") && m.contains("ht_2_2")) << m.dump();
    }

    std::string secondDate = dates.json["queryset"][1];
    auto onDate = Matches("&date=" + secondDate + "&stage_id=0");
    ASSERT_FALSE(onDate.empty());
    for (const Json& m : onDate) EXPECT_EQ(LocalDate(m["start_timestamp"]), secondDate);
    auto inLeague = Matches("&date=all&stage_id=2");
    ASSERT_FALSE(inLeague.empty());
    for (const Json& m : inLeague) EXPECT_EQ(m["stage_name"], stages.json["queryset"][1]["stage_name"]);
    auto both = Matches("&date=" + secondDate + "&stage_id=2");
    for (const Json& m : both) EXPECT_EQ(LocalDate(m["start_timestamp"]), secondDate);
    // Both filters apply together, so adding the league to the date has to leave fewer matches
    // than the date alone.
    EXPECT_LT(both.size(), onDate.size());

    // A league that does not exist is a valid question with an empty answer; a value that cannot
    // be read, as below, is refused.
    EXPECT_TRUE(Matches("&date=all&stage_id=99").empty());
    // Dates are written as eight digits without dashes, so even a real date in another notation
    // gets 400.
    for (const char* query : {"&date=2027-01-15", "&date=tomorrow", "&stage_id=x", "&stage_id=-1"}) {
        Reply refused = http().Get(std::string("/rozadove/matches?t=0") + query, token);
        EXPECT_EQ(refused.Code(), 400) << query;
        EXPECT_FALSE(refused.Msg().empty()) << query;
    }
    EXPECT_EQ(http().Get("/rozadove/matches?t=0").status, 401);
}

TEST_F(RozadoVeBookTest, TheWeekMovesOnWithTheClockAndKeepsItsMatches) {
    auto before = Matches();
    Advance(86400);
    auto after = Matches();
    // Yesterday's matches have kicked off; a new day has been added at the end.
    EXPECT_LT(after.front()["start_timestamp"], before.back()["start_timestamp"]);
    EXPECT_GT(after.back()["start_timestamp"].get<std::int64_t>(),
              before.back()["start_timestamp"].get<std::int64_t>());
    // Matches found in both lists are compared as whole records, so neither their teams and times
    // nor their rates may be drawn anew when the week moves on. A player's quoted rate would
    // otherwise stop matching.
    for (const Json& m : after)
        for (const Json& b : before)
            if (m["match_id"] == b["match_id"]) {
                EXPECT_EQ(m.dump(), b.dump());
            }
}

TEST_F(RozadoVeBookTest, AnOrderTakesItsStakeAndWaitsForTheMatch) {
    Json match = Matches().front();
    Minor before = Balance(token);
    Reply placed = Place(Order(match, 100, "1-1"));
    ASSERT_EQ(placed.Code(), 200) << placed.body;
    // The stake of 100 is 10000 in hundredths. It leaves the balance when the order is placed, not
    // when the match is settled, and the reply already shows the reduced balance.
    EXPECT_EQ(AsMinor(placed.json["balance"]), before - 10000);
    EXPECT_EQ(Balance(token), before - 10000);
    EXPECT_EQ(LedgerTypes().front(), "SGB");
    EXPECT_EQ(SignedLedgerSum(), Balance(token));

    auto orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    const Json& o = orders[0];
    EXPECT_EQ(o["match_id"], match["match_id"]);
    EXPECT_EQ(o["stage_name"], match["stage_name"]);
    EXPECT_EQ(o["home_name"], match["home_name"]);
    EXPECT_EQ(o["away_name"], match["away_name"]);
    EXPECT_EQ(o["start_timestamp"], match["start_timestamp"]);
    // The server's clock moves only when a test advances it, so the times can be compared exactly.
    EXPECT_EQ(o["create_timestamp"], server->services().now());
    EXPECT_EQ(o["select_type"], "FT");
    EXPECT_EQ(o["select_score"], "1-1");
    EXPECT_EQ(o["select_profit"], match["ft_1_1"]);
    EXPECT_EQ(o["delivery"], 100);
    // While the order waits there is no score to show and no change to report; the stake appears
    // only in delivery and in the ledger.
    EXPECT_EQ(o["open_score"], "");
    EXPECT_EQ(o["status"], "W");
    EXPECT_EQ(o["change_amount"], 0);
}

TEST_F(RozadoVeBookTest, RefusedOrdersSayWhyAndTakeNothing) {
    auto matches = Matches();
    Json match = matches.front();
    Json body = Order(match, 100, "2-1");
    struct Case {
        const char* what;
        Json body;
    };
    // Copies the valid order and changes one field, so each case has a single reason to be
    // refused. A score that is changed this way keeps the old rate.
    auto with = [&](const char* key, Json value) {
        Json changed = body;
        changed[key] = std::move(value);
        return changed;
    };
    // The amounts 9 and 1001 lie just past what is allowed: 10 is accepted in other tests, and the
    // demo player cannot cover 1001. That last case has to stay last, because its message is
    // checked through back() below.
    std::vector<Case> cases{
        {"below the minimum", with("amount", 9)},
        {"above the maximum", with("amount", 50001)},
        {"no such match", with("match_id", "1")},
        {"a full-time score beyond 3", with("select_score", "4-0")},
        {"a half-time score beyond 2", Order(match, 100, "3-0", "HT")},
        {"an unknown time type", with("select_type", "ET")},
        {"a changed rate", with("profit", "99.9")},
        {"an unreadable rate", with("profit", "lots")},
        {"an amount as a decimal", with("amount", 10.5)},
        {"more than the balance", with("amount", 1001)},
    };
    Minor before = Balance(token);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply reply = Place(c.body);
        EXPECT_EQ(reply.Code(), 400) << reply.body;
        EXPECT_FALSE(reply.Msg().empty());
    }
    // The loop accepts any message; this one is pinned to its words.
    EXPECT_EQ(Place(cases.back().body).Msg(), "Insufficient balance");

    // At kick-off the match takes no more orders.
    Advance(match["start_timestamp"].get<std::int64_t>() - server->services().now());
    // The same order would have been accepted before. Only the clock has moved, to the very second
    // of the kick-off, which already counts as too late.
    Reply late = Place(body);
    EXPECT_EQ(late.Code(), 400);
    EXPECT_EQ(late.Msg(), "This match has kicked off; it takes no more orders");
    EXPECT_EQ(Balance(token), before);
    EXPECT_TRUE(Orders().empty());
}

// An order here is a bet against its score: it wins when the match ends on any other score and
// loses when it ends on that one. Full-time and half-time orders are settled separately, each
// against its own score.
TEST_F(RozadoVeBookTest, TheOperatorEndsAMatchOnAChosenScore) {
    Json match = Matches().front();
    std::int64_t id = match["match_id"];
    Minor start = Balance(token);
    ASSERT_EQ(Place(Order(match, 100, "1-0")).Code(), 200);        // not the score: wins
    ASSERT_EQ(Place(Order(match, 50, "2-1")).Code(), 200);         // the score: loses
    ASSERT_EQ(Place(Order(match, 200, "1-1", "HT")).Code(), 200);  // the half-time score: loses
    ASSERT_EQ(Place(Order(match, 10, "0-0", "HT")).Code(), 200);   // wins
    // 100 + 50 + 200 + 10 = 360 in stakes, or 36000 in hundredths.
    EXPECT_EQ(Balance(token), start - 36000);

    std::string page = OperatorPage();
    EXPECT_NE(page.find("<td>" + std::to_string(id) + "</td>"), std::string::npos);
    EXPECT_NE(page.find("/dev/rozadove/end"), std::string::npos);
    // Without the operator's key nothing ends.
    Reply keyless = PostForm("/dev/rozadove/end",
                             "id=" + std::to_string(id) + "&ft_home=2&ft_away=1&ht_home=1&ht_away=1");
    EXPECT_EQ(keyless.status, 403);
    EXPECT_EQ(PostForm("/dev/rozadove/cancel", "id=" + std::to_string(id)).status, 403);
    // The two keyless posts must have left the orders waiting, since the real end below depends on
    // it.
    EXPECT_EQ(Orders().front()["status"], "W");

    // The home side cannot have 2 goals at half time and 1 at the end. The refusal must not end
    // the match, or the next call would find nothing to do.
    EXPECT_EQ(End(id, "1-2", "2-0").status, 400) << "half time beyond the final score";
    Reply ended = End(id, "2-1", "1-1");
    EXPECT_EQ(ended.status, 303);
    EXPECT_EQ(ended.location, "/dev/");
    // The second end has another score, and the orders checked below still show 2-1 and 1-1.
    EXPECT_EQ(End(id, "0-0", "0-0").location, "/dev/?nothing=1") << "a match ends once";

    // The expected amounts come from the server's own WinningsOf with the stake in hundredths and
    // the rate in tenths, so the test holds for whatever rates the seed draws.
    rozadove::Winnings wonFt = rozadove::WinningsOf(10000, Rate(match, "ft_1_0"));
    rozadove::Winnings wonHt = rozadove::WinningsOf(1000, Rate(match, "ht_0_0"));
    // With a fee of zero the comparison of fees further down would prove nothing.
    ASSERT_GT(wonFt.fee, 0);
    // A winning order brings back its stake and the profit on top; a losing one brings back
    // nothing, because its stake was already taken.
    Minor winFt = 10000 + wonFt.profit, winHt = 1000 + wonHt.profit;
    EXPECT_EQ(Balance(token), start - 36000 + winFt + winHt);
    EXPECT_EQ(SignedLedgerSum(), Balance(token));
    auto types = LedgerTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), "SGW"), 2);

    auto orders = Orders();  // newest first
    ASSERT_EQ(orders.size(), 4u);
    struct Expected {
        const char* status;
        Minor change;
        Minor fee;
        const char* openScore;
    };
    // The rows run opposite to the order of placing, so the half-time 0-0 comes first and the
    // full-time 1-0 last. A win shows its profit without the stake, a loss the whole stake as a
    // negative change. Each order shows the score of its own period: 1-1 for half time, 2-1 for
    // full time.
    std::vector<Expected> expected{{"S", wonHt.profit, wonHt.fee, "1-1"},
                                   {"F", -20000, 0, "1-1"},
                                   {"F", -5000, 0, "2-1"},
                                   {"S", wonFt.profit, wonFt.fee, "2-1"}};
    for (std::size_t i = 0; i < orders.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(orders[i]["status"], expected[i].status);
        EXPECT_EQ(AsMinor(orders[i]["change_amount"]), expected[i].change);
        EXPECT_EQ(AsMinor(orders[i]["fee"]), expected[i].fee);
        EXPECT_EQ(orders[i]["open_score"], expected[i].openScore);
    }
    EXPECT_EQ(OperatorPage().find("/dev/rozadove/end"), std::string::npos);
    // An ended match leaves the client's list even though its planned kick-off is still ahead.
    for (const Json& m : Matches()) EXPECT_NE(m["match_id"], id);
}

TEST_F(RozadoVeBookTest, ACancelledMatchRefundsEveryStake) {
    Json match = Matches().front();
    Minor start = Balance(token);
    ASSERT_EQ(Place(Order(match, 120, "0-0")).Code(), 200);
    ASSERT_EQ(Place(Order(match, 30, "1-0", "HT")).Code(), 200);
    Reply cancelled = Operator("cancel", "id=" + std::to_string(match["match_id"].get<std::int64_t>()));
    EXPECT_EQ(cancelled.location, "/dev/");
    // 120 + 30 was taken and the same 150 comes back, without a fee. Each order gets a refund row
    // of its own rather than one row for the match.
    EXPECT_EQ(Balance(token), start);
    auto types = LedgerTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), "SGC"), 2);
    for (const Json& o : Orders()) {
        EXPECT_EQ(o["status"], "C");
        // No score was played, so none is shown, and the status C sets these orders apart from won
        // and lost ones.
        EXPECT_EQ(o["open_score"], "");
    }
    // An id that is not a number is a bad request, not a match with nothing to cancel.
    EXPECT_EQ(Operator("cancel", "id=x").status, 400);
}

TEST_F(RozadoVeBookTest, AMatchNobodyEndsSettlesOnTheScoreDrawnAtKickOffAfterTheFinalWhistle) {
    Json match = Matches().front();
    const std::string id = std::to_string(match["match_id"].get<std::int64_t>());
    // One order against every full-time score: whatever the score, all but at most one win.
    for (const rozadove::Score& s : rozadove::QuotedScores(rozadove::Market::FullTime))
        ASSERT_EQ(Place(Order(match, 10, rozadove::ScoreLabel(s))).Code(), 200);
    // Before kick-off nothing is drawn, so the operator page has no score to offer.
    // Full-time and half-time goals as the end form of the match's row holds them.
    auto offered = [&] {
        std::string page = OperatorPage();
        std::vector<std::string> goals;
        // The search starts from the cell with the match's id, so the fields found after it belong
        // to this match and not to an earlier row. Without such a row the list stays empty, which
        // the size check below catches.
        auto row = page.find("<td>" + id + "</td>");
        if (row == std::string::npos) return goals;
        for (const char* name : {"ft_home", "ft_away", "ht_home", "ht_away"}) {
            auto at = page.find(std::string("name=\"") + name + "\"", row);
            // The 7 is the length of value=" including its quote, so the position is that of the
            // first character of the value.
            auto value = page.find("value=\"", at) + 7;
            goals.push_back(page.substr(value, page.find('"', value) - value));
        }
        return goals;
    };
    // Four zeros are the form's blank state here, not a drawn 0-0.
    EXPECT_EQ(offered(), (std::vector<std::string>{"0", "0", "0", "0"}));

    Advance(match["start_timestamp"].get<std::int64_t>() - server->services().now());
    const std::vector<std::string> drawn = offered();
    // The goals are indexed below, so the test has to stop here if the row was not found.
    ASSERT_EQ(drawn.size(), 4u);
    // One second before the final whistle the orders still wait and the same score is on offer;
    // the single second added afterwards settles them. This pins the boundary to exactly
    // kMatchSeconds after kick-off.
    Advance(kMatchSeconds - 1);
    EXPECT_EQ(offered(), drawn) << "drawn once, at kick-off";
    for (const Json& o : Orders()) EXPECT_EQ(o["status"], "W");
    Advance(1);
    EXPECT_EQ(OperatorPage().find("/dev/rozadove/end"), std::string::npos)
        << "the operator page settles what is over before listing";
    // Only the first two values count, because the orders placed above are full-time ones.
    const std::string actual = drawn[0] + "-" + drawn[1];
    int lost = 0;
    for (const Json& o : Orders()) {
        EXPECT_EQ(o["open_score"], actual);
        // The order against the actual score is the one that loses; the other scores win.
        EXPECT_EQ(o["status"], o["select_score"] == actual ? "F" : "S") << o.dump();
        lost += o["status"] == "F";
    }
    // The bets cover 0-0 to 3-3. A drawn score such as 2-1 makes one of them lose, while one with
    // more than three goals for a side is not covered and leaves no loser.
    EXPECT_LE(lost, 1);
    EXPECT_EQ(SignedLedgerSum(), Balance(token));
}

TEST_F(RozadoVeBookTest, ServersWithoutASeedQuoteDifferentWeeksAndASeedRepeatsOne) {
    // Joins the full records, so a difference in a single rate, team or time is enough to tell two
    // weeks apart.
    auto quotes = [&] {
        std::string text;
        for (const Json& m : Matches()) text += m.dump();
        return text;
    };
    const std::string seeded = quotes();
    StartServer([](Options& options) { options.seed = 21; });
    // The new server needs its own login; Matches() sends whatever token the fixture holds.
    token = LoginDemo();
    EXPECT_EQ(quotes(), seeded);
    // Seed 0 stands for no fixed seed, so two such servers in a row must not quote the same week.
    StartServer([](Options& options) { options.seed = 0; });
    token = LoginDemo();
    const std::string first = quotes();
    StartServer([](Options& options) { options.seed = 0; });
    token = LoginDemo();
    EXPECT_NE(quotes(), first);
}

TEST_F(RozadoVeBookTest, OrdersPageTenAtATime) {
    Json match = Matches().front();
    for (int i = 0; i < 12; ++i) ASSERT_EQ(Place(Order(match, 10, "0-0")).Code(), 200);
    Reply first = http().Get("/rozadove/user_bet_orders?p=1&p_size=10", token);
    // Twelve orders by ten make two pages, with 12 - 10 = 2 rows on the second.
    EXPECT_EQ(first.json["page"]["num_pages"], 2);
    EXPECT_EQ(first.json["queryset"].size(), 10u);
    Reply second = http().Get("/rozadove/user_bet_orders?p=2&p_size=10", token);
    EXPECT_EQ(second.json["queryset"].size(), 2u);
    EXPECT_EQ(http().Get("/rozadove/user_bet_orders?p=0&p_size=10", token).Code(), 400);
}

}  // namespace
}  // namespace devserver::test

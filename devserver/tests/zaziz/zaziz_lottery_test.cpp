// The ZazIz requests on the server's manual clock: the open period, the drawn history, bets and
// their refusals, the settlement at the period's end and the trend page.
#include <filesystem>

#include "ServerFixture.h"
#include "games/zaziz/ZazIzRules.h"

namespace devserver::test {
namespace {

using namespace devserver::zaziz;

// The fixture's clock starts at 2027-01-15 08:00:00 UTC, the first second of a period.
constexpr std::int64_t kStart = 1'800'000'000;
// The server and the direct DrawPrice calls share this seed, which lets the tests work out a draw
// before the server makes it.
constexpr std::uint64_t kSeed = 21;

// SetUp gives each test a fresh server and a logged-in demo player. A test that starts another
// server with an empty state has to log in again, since the old token belongs to the old server.
class ZazIzLotteryTest : public ServerFixture {
  protected:
    void SetUp() override {
        StartServer([](Options& options) { options.seed = kSeed; });
        token = LoginDemo();
    }
    // Stake and count are Json so that a caller can send values of other types. A colour bet
    // passes -1 as its number.
    Reply Bet(const std::string& category, const std::string& type, std::int64_t number, Json stake = 10,
              Json count = 1, std::string period = "") {
        // With no period given, the open one is asked for at the moment of the bet, so the helper
        // keeps working after the clock has moved on.
        if (period.empty()) period = http().Get("/win/next_period_info", token).json["next_period"];
        return http().Post("/win/add_user_guess",
                           Json{{"category", category},
                                {"contract_money", stake},
                                {"contract_count", count},
                                {"period", period},
                                {"number", number},
                                {"guess_type", type}},
                           token);
    }
    // Returns the first page of ten orders, newest first: the bet placed first sits at the end.
    Json Orders(const std::string& category) {
        Reply reply = http().Get("/win/my_guesses?category=" + category + "&p=1&p_size=10", token);
        EXPECT_EQ(reply.Code(), 200) << reply.body;
        return reply.json["queryset"];
    }
    Json History(const std::string& category, int page = 1) {
        Reply reply = http().Get(
            "/win/guesses?category=" + category + "&p=" + std::to_string(page) + "&p_size=10", token);
        EXPECT_EQ(reply.Code(), 200) << reply.body;
        return reply.json;
    }
    std::string token;
};

TEST_F(ZazIzLotteryTest, AFreshServerNamesTheOpenPeriodAndShowsTheLastFiftyDraws) {
    Reply info = http().Get("/win/next_period_info", token);
    ASSERT_EQ(info.Code(), 200) << info.body;
    // Periods last 180 seconds and are counted from 1 each UTC day. At 08:00, 28,800 seconds have
    // passed, which is 160 full periods, so 161 is open and 160 is the last one drawn.
    EXPECT_EQ(info.json["next_period"], "20270115161");
    EXPECT_EQ(AsMinor(info.json["balance"]), 100000);

    Json first = History("P");
    // Fifty draws at ten a page make five pages.
    EXPECT_EQ(first["page"]["num_pages"], 5);
    ASSERT_EQ(first["queryset"].size(), 10u);
    const Json& latest = first["queryset"][0];
    EXPECT_EQ(latest["period"], "20270115160");
    std::int64_t price = latest["price"];
    // A draw is keyed by the second its period ends. Period 160 ends at kStart, the same second in
    // which 161 begins.
    EXPECT_EQ(price, DrawPrice(kSeed, "P", kStart));
    EXPECT_EQ(latest["last_num"], price % 10);
    Colours colours = ColoursOf(static_cast<int>(price % 10));
    EXPECT_EQ(latest["is_green"], colours.green);
    EXPECT_EQ(latest["is_red"], colours.red);
    EXPECT_EQ(latest["is_violet"], colours.violet);
    // The last entry of the last page is the fiftieth draw counting back from 160: 160 - 49 = 111.
    EXPECT_EQ(History("P", 5)["queryset"].back()["period"], "20270115111");
    EXPECT_NE(History("S")["queryset"], first["queryset"]);  // each category draws its own

    // Another server with the same seed draws the same; the history moves on with the clock.
    StartServer([](Options& options) { options.seed = kSeed; });
    token = LoginDemo();
    EXPECT_EQ(History("P")["queryset"], first["queryset"]);
    // One full period: 161 is drawn and takes the top place, and the former latest draw moves down
    // one unchanged.
    Advance(180);
    Json moved = History("P");
    EXPECT_EQ(moved["queryset"][0]["period"], "20270115161");
    EXPECT_EQ(moved["queryset"][1], latest);
}

// The draw is worked out in advance from the seed, so the test can place two bets in B that must
// win and two that must lose.
TEST_F(ZazIzLotteryTest, BetsAreDebitedAtOnceAndSettledWhenThePeriodEnds) {
    Advance(40);
    std::int64_t close = kStart + 180;
    int drawn = NumberOf(DrawPrice(kSeed, "B", close));
    // Each number is either green or red, and 0 and 5 are violet as well. The colour picked here
    // therefore always wins and the other always loses.
    std::string colour = ColoursOf(drawn).green ? "G" : "R";
    std::string otherColour = colour == "G" ? "R" : "G";
    ASSERT_EQ(Bet("B", colour, -1, 10, 2).Code(), 200);             // pays 2 x 19.60
    ASSERT_EQ(Bet("B", "N", drawn, 100, 1).Code(), 200);            // pays 9 x 98
    // The remainder keeps the neighbour within 0 to 9: after 9 comes 0.
    ASSERT_EQ(Bet("B", "N", (drawn + 1) % 10, 10, 1).Code(), 200);  // loses 10
    ASSERT_EQ(Bet("B", otherColour, -1, 1, 3).Code(), 200);         // loses 3
    Reply last = Bet("P", "V", -1, 10, 1);                          // another category, its own draw
    ASSERT_EQ(last.Code(), 200);
    // The stakes are 20, 100, 10, 3 and 10 units, 143 together or 14,300 in minor units, and they
    // leave the balance when the bet is placed, not at the draw.
    EXPECT_EQ(AsMinor(last.json["balance"]), 100000 - 2000 - 10000 - 1000 - 300 - 1000);
    EXPECT_EQ(Balance(token), 100000 - 14300);

    Json waiting = Orders("B");
    ASSERT_EQ(waiting.size(), 4u);
    // Index 3 is the first of the four bets: 10 x 2 on the winning colour.
    EXPECT_EQ(waiting[3]["status"], "W");
    EXPECT_EQ(waiting[3]["period"], "20270115161");
    EXPECT_EQ(waiting[3]["type"], colour);
    EXPECT_EQ(waiting[3]["contract_count"], 2);
    // The fee is 2 % of the 20 units paid, which is 0.40, and the remaining 19.60 is the delivery
    // that winnings are reckoned on.
    EXPECT_EQ(AsMinor(waiting[3]["fee"]), 40);
    EXPECT_EQ(AsMinor(waiting[3]["delivery"]), 1960);
    EXPECT_TRUE(waiting[3]["result"].is_null());

    // 40 + 139 = 179 seconds into the period. The next second closes it, and the same step must
    // both draw and settle.
    Advance(139);  // the period's last second: nothing is drawn yet
    EXPECT_EQ(Orders("B")[0]["status"], "W");
    Advance(1);
    Json settled = Orders("B");
    struct Expect {
        const char* status;
        Minor amount;
    };
    // Newest first. A lost order shows the whole stake, 3 and 10 units; a won one shows its payout
    // from the delivery, 9 x 98 = 882 and 2 x 19.60 = 39.20.
    const Expect expected[] = {{"F", 300}, {"F", 1000}, {"S", 88200}, {"S", 3920}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(settled[i]["status"], expected[i].status);
        EXPECT_EQ(AsMinor(settled[i]["amount"]), expected[i].amount);
        EXPECT_EQ(settled[i]["result"], drawn);
    }
    Json history = History("B")["queryset"][0];
    // Order and history must tell of the same draw: period, number and price all agree.
    EXPECT_EQ(history["period"], settled[0]["period"]);
    EXPECT_EQ(history["last_num"], settled[0]["result"]);
    EXPECT_EQ(history["price"], settled[0]["open_price"]);

    // The bet in P depends on that category's own draw, so both results are allowed for. A win
    // brings 4.5 x 9.80 = 44.10 units.
    bool violetWon = ColoursOf(NumberOf(DrawPrice(kSeed, "P", close))).violet;
    Minor wins = 3920 + 88200 + (violetWon ? 4410 : 0);
    EXPECT_EQ(Balance(token), 100000 - 14300 + wins);
    // The stakes, the payouts and the opening credit must all be in the ledger, or its sum falls
    // short of the balance.
    EXPECT_EQ(LedgerSum(token), Balance(token));
    int credits = 0;
    for (const Json& row : Ledger(token)) credits += row["type"] == "GUW";
    EXPECT_EQ(credits, violetWon ? 3 : 2);  // one row per winning order
}

// Each row spoils an otherwise valid bet, so the reason given must come from the changed fields.
TEST_F(ZazIzLotteryTest, BadBetsAreRefusedWithAReasonAndTakeNothing) {
    Advance(10);
    std::string open = "20270115161";
    struct Case {
        Json body;
        const char* msg;
    };
    // Starts from a bet that would be accepted and lays the changes over it. A null value removes
    // the field altogether, which is how the missing period is made.
    auto body = [&](Json changes) {
        Json b{{"category", "P"}, {"contract_money", 10}, {"contract_count", 1},
               {"period", open},  {"number", -1},         {"guess_type", "G"}};
        for (auto& [key, value] : changes.items()) {
            if (value.is_null())
                b.erase(key);
            else
                b[key] = value;
        }
        return b;
    };
    // The edges are tried from both sides: period 160 is already drawn and 162 has not begun. The
    // count of 101 is refused as such, while 100 in the last row passes that check and fails only
    // on the balance, 1,000,000 units against 1,000.
    const Case cases[] = {
        {body({{"category", "X"}}), "Unknown category"},
        {body({{"guess_type", "Q"}}), "Unknown guess type"},
        {body({{"guess_type", "N"}, {"number", 10}}), "number from 0 to 9"},
        {body({{"guess_type", "N"}, {"number", -1}}), "number from 0 to 9"},
        {body({{"contract_money", 5}}), "Contract money"},
        {body({{"contract_money", "ten"}}), "whole number"},
        {body({{"contract_count", 0}}), "Contract count"},
        {body({{"contract_count", 101}}), "Contract count"},
        {body({{"period", "20270115160"}}), "is not open"},
        {body({{"period", "20270115162"}}), "is not open"},
        {body({{"period", "soon"}}), "is not open"},
        {body({{"period", nullptr}}), "Missing field: period"},
        {body({{"contract_money", 10000}, {"contract_count", 100}}), "Insufficient balance"},
    };
    for (const Case& c : cases) {
        Reply reply = http().Post("/win/add_user_guess", c.body, token);
        EXPECT_NE(reply.Code(), 200) << c.body.dump();
        EXPECT_NE(reply.Msg().find(c.msg), std::string::npos) << c.body.dump() << " -> " << reply.Msg();
    }
    // 10 + 140 = 150 seconds into the period of 180. The body is the unchanged valid one, so only
    // the time can be the reason for the refusal.
    Advance(140);  // 30 seconds before the end
    Reply late = http().Post("/win/add_user_guess", body({}), token);
    EXPECT_EQ(late.Msg(), "Betting for period 20270115161 has closed");
    // The balance is still the opening one, and no order was stored for any of the refused bets.
    EXPECT_EQ(Balance(token), 100000);
    EXPECT_TRUE(Orders("P").empty());
    for (const char* path : {"/win/guesses?category=", "/win/my_guesses?category=Z"})
        EXPECT_NE(http().Get(path, token).Msg().find("Unknown category"), std::string::npos) << path;
    // Without a token the HTTP status itself is 401, whereas the refusals above are read from the
    // reply's own code and message.
    EXPECT_EQ(http().Get("/win/next_period_info").status, 401);
}

TEST_F(ZazIzLotteryTest, AnOrderPlacedBeforeARestartIsSettledAfterIt) {
    // The address of the test object goes into the name to keep this directory apart from others
    // in the shared temporary folder.
    auto dir = std::filesystem::temp_directory_path() /
               ("devserver-zaziz-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "state.sqlite3").string();
    // Both starts use the same database file and seed. The second server can know the order only
    // from that file.
    auto start = [&] {
        StartServer([&](Options& options) {
            options.seed = kSeed;
            options.dbPath = path;
        });
    };
    start();
    token = LoginDemo();
    Advance(20);
    ASSERT_EQ(Bet("E", "N", 4, 10, 1).Code(), 200);
    Json before = History("E")["queryset"];
    start();  // the server is down while the period ends
    // Passes the end of period 161 but not that of 162, so exactly one new draw stands above the
    // old ones.
    Advance(200);
    // The token from before the restart is used without a new login, so the session must have
    // survived in the file too.
    Json order = Orders("E")[0];
    // Whether 4 wins depends on the seed, so the test asks only that the order is no longer
    // waiting and carries the right number.
    EXPECT_NE(order["status"], "W");
    EXPECT_EQ(order["result"], NumberOf(DrawPrice(kSeed, "E", kStart + 180)));
    Json after = History("E")["queryset"];
    EXPECT_EQ(after[0]["period"], "20270115161");
    EXPECT_EQ(after[1], before[0]);  // draws are kept, not drawn again
    EXPECT_EQ(LedgerSum(token), Balance(token));
    // The server has to go first: it holds the database open, and some systems refuse to delete an
    // open file.
    server.reset();
    std::filesystem::remove_all(dir);
}

// The page is fetched without a token, so it has to be served to visitors who are not logged in.
TEST_F(ZazIzLotteryTest, TheTrendPageHoldsTheLastFiftyDrawsOfEveryCategory) {
    Reply page = http().Get("/ZazIzTrend/");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.contentType.find("text/html"), std::string::npos);
    for (const char* category : {"P", "S", "B", "E"})
        EXPECT_NE(page.body.find(std::string("data-category=\"") + category + "\""), std::string::npos);
    size_t rows = 0;
    // Counts the rows that open with a data cell. Each search resumes one character after the last
    // hit, otherwise it would find the same row forever. Four categories of fifty draws make 200.
    for (size_t at = page.body.find("<tr><td>"); at != std::string::npos;
         at = page.body.find("<tr><td>", at + 1))
        ++rows;
    EXPECT_EQ(rows, 4 * 50u);
    EXPECT_NE(page.body.find("<td>20270115160</td>"), std::string::npos);
    EXPECT_NE(page.body.find("location.hash"), std::string::npos);
}

TEST_F(ZazIzLotteryTest, AChosenNumberIsTheNextDrawOfItsCategoryOnly) {
    // Replaces the server from SetUp with one that has the qa option on, which is why the player
    // logs in again below.
    StartServer([](Options& options) {
        options.seed = kSeed;
        options.qa = true;
    });
    token = LoginDemo();
    std::string cookie = OperatorCookie();
    // The choice is sent with the operator's cookie, not the player's token, and has to arrive
    // before the period closes at 180 seconds.
    Reply queued = PostForm("/dev/qa/next", "game=zaziz&category=P&number=7", {{"Cookie", cookie}});
    ASSERT_EQ(queued.Code(), 0) << queued.body;
    ASSERT_EQ(Bet("P", "N", 7).Code(), 200);

    Advance(180);
    Json drawn = History("P")["queryset"][0];
    EXPECT_EQ(drawn["period"], "20270115161");
    // The chosen number decides the draw like any other: the price ends in 7, and the bet on 7 is
    // settled as won.
    EXPECT_EQ(drawn["last_num"], 7);
    EXPECT_EQ(drawn["chosen"], 1);
    EXPECT_EQ(drawn["price"].get<std::int64_t>() % 10, 7) << "the figure ends in the number";
    EXPECT_EQ(Orders("P")[0]["status"], "S") << "a bet on the number wins";
    // The field appears only on a chosen draw. Another category of the same period and older draws
    // of P must lack it.
    EXPECT_FALSE(History("S")["queryset"][0].contains("chosen"));
    EXPECT_FALSE(History("P", 2)["queryset"][0].contains("chosen")) << "older draws stay drawn";

    // A second period shows that the choice was used up: this draw is an ordinary one, the queue
    // is empty and the played list holds just the one round.
    Advance(180);
    EXPECT_FALSE(History("P")["queryset"][0].contains("chosen")) << "one period only";
    Reply listed = http().Send("GET", "/dev/qa/queue", "", "", {{"Cookie", cookie}});
    EXPECT_EQ(listed.json["queued"]["zaziz"], Json::array());
    ASSERT_EQ(listed.json["played"]["zaziz"].size(), 1u);
    EXPECT_EQ(listed.json["played"]["zaziz"][0]["round"], "P 20270115161");
}

}  // namespace
}  // namespace devserver::test

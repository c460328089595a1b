/*
 * Starts the server with JSON files of players and matches and checks both what loading leaves
 * behind and which files are refused. The sample is loaded and then looked at over HTTP, as its
 * players would see it; the refusals mostly start from a valid entry, spoil one thing and compare
 * the message that comes back. Each test writes its files to a directory of its own, and a failed
 * start is turned into text to compare. Stores are in memory and so begin empty, except where a
 * test needs one to survive a restart. Balances are compared in minor units: 250000 is 2500.00.
 */
#include "Fixtures.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include "ServerFixture.h"

namespace devserver::test {
namespace {

// A card the loader accepts, with each field an Indian card is given here. The cases below break
// it by erasing the city or by changing the IFSC, whose fifth character has to be 0.
Json IndianCard() {
    return Json{{"accountNumber", "123456789012"},
                {"name", "Asha Rao"},
                {"bankName", "National Bank"},
                {"ifsc", "NATB0001234"},
                {"upi", "asha@upi"},
                {"province", "Maharashtra"},
                {"city", "Pune"},
                {"address", "1 Main Road"},
                {"mobile", "+919000000001"},
                {"email", "asha@example.org"}};
}

// The amount is text because the loader refuses money written as a JSON number. A paid deposit
// also sets a floor under the player's balance: 500 paid in with a balance of 300.00 is refused.
Json PaidDeposit(const char* amount) {
    return Json{{"channel", "upi_express"}, {"amount", amount},     {"paid", true},
                {"name", "Asha Rao"},       {"mobile", "+9190000"}, {"email", "asha@example.org"},
                {"upi", "asha@upi"}};
}

// A player the loader takes as it is: each bad case below changes one thing of it.
Json GoodPlayer(const char* mobile = "+919000000401") {
    // The parts depend on each other: the withdrawal's card is an index into the cards array,
    // where 0 is the only valid one, and its 150 has to be covered by the balance. Without the
    // balance the same player is refused.
    return Json{{"mobile", mobile},
                {"password", "secret1"},
                {"balance", "300.00"},
                {"cards", Json::array({IndianCard()})},
                {"withdrawals", Json::array({{{"channel", "upi_payout"}, {"card", 0}, {"amount", "150"}}})}};
}

// No server runs until a test starts one, since the file to load has to be written first and many
// tests start the server more than once.
class FixturesTest : public ServerFixture {
  protected:
    void SetUp() override {
        _mDir = std::filesystem::temp_directory_path() /
                ("devserver-fixtures-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(_mDir);
    }
    void TearDown() override {
        // The server goes first, as it may still hold the SQLite file that lies in the directory
        // removed next.
        server.reset();
        std::filesystem::remove_all(_mDir);
    }

    // The counter gives each file a new name, so one test can write dozens without overwriting.
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned.
    std::string Write(const std::string& text) {
        std::string path = (_mDir / ("fixtures-" + std::to_string(++_mFiles) + ".json")).string();
        std::ofstream(path) << text;
        return path;
    }
    // A store that outlives the server, for the cases that start it twice.
    std::string FileStore() const { return (_mDir / "state.sqlite3").string(); }

    // With the default store each start begins empty, so the same mobile number can be used in
    // case after case without being refused as already registered.
    void StartWith(const std::string& path, const std::string& db = ":memory:") {
        StartServer([&](Options& options) {
            options.fixturesPath = path;
            options.dbPath = db;
        });
    }
    // Why the server refused to start with the file, without the "fixtures PATH: " that every
    // refusal starts with; "(loaded)" when it started.
    std::string Refusal(const std::string& path, const std::string& db = ":memory:") {
        // Only FixtureError counts as a refusal; any other exception leaves this method and fails
        // the test.
        try {
            StartWith(path, db);
        } catch (const FixtureError& error) {
            std::string message = error.what();
            std::string prefix = "fixtures " + path + ": ";
            // Searching backwards from position 0 can match only at the very start, so this gives
            // 0 exactly when the message begins with the prefix.
            EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
            // The min keeps substr from throwing when a message is shorter than the prefix, so the
            // failed expectation above is what gets reported.
            return message.substr(std::min(prefix.size(), message.size()));
        }
        return "(loaded)";
    }
    std::string Refusal(const Json& file) { return Refusal(Write(file.dump())); }

    // The list may bring its own query, as "promotion_users?level=1" does, and the paging is then
    // joined with & instead of ?. One page of 50 is asked for, so the sizes checked by the tests
    // are those of whole lists as long as these stay shorter.
    Json Page(const std::string& list, const std::string& token) {
        Reply reply = http().Get(
            "/user/" + list + (list.find('?') == std::string::npos ? "?" : "&") + "p=1&p_size=50", token);
        EXPECT_EQ(reply.Code(), 200) << reply.body;
        return reply.json["queryset"];
    }

  private:
    std::filesystem::path _mDir;
    int _mFiles = 0;
};

TEST_F(FixturesTest, TheSampleMakesPlayersWithTheirCardsDepositsAndWithdrawals) {
    StartWith(FIXTURES_SAMPLE);
    // The loader's summary may be on any line of the log, so the flag stays true once one line has
    // matched.
    bool counted = false;
    for (const std::string& line : LogLines())
        counted =
            counted ||
            line.find("loaded players 6, bank cards 2, deposits 4, withdrawals 1, RozadoVe matches 2") !=
                std::string::npos;
    EXPECT_TRUE(counted);

    std::string asha = Login("+919812340001", "qa-pass1");
    ASSERT_FALSE(asha.empty());
    Json profile = http().Get("/user/profile", asha).json["entry"];
    EXPECT_EQ(profile["nick_name"], "Asha QA");
    // The balance of the file is the one seen; the pending withdrawal's 500 has left it already.
    EXPECT_EQ(Balance(asha), 250000);
    // The balance has to be explained by ledger entries too: a loader that only set the number on
    // the user would pass the check above and fail here.
    EXPECT_EQ(LedgerSum(asha), 250000);
    Json cards = http().Get("/user/bank_cards", asha).json["queryset"];
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]["ifsc_code"], "NATB0001234");
    EXPECT_EQ(cards[0]["account_number"], "123456789012");
    Json withdrawals = Page("withdrawals", asha);
    ASSERT_EQ(withdrawals.size(), 1u);
    EXPECT_EQ(withdrawals[0]["status"], "Wait");
    // 50000 is the 500.00 of the pending withdrawal; the fee is reported in a field of its own and
    // is not part of this price.
    EXPECT_EQ(AsMinor(withdrawals[0]["price"]), 50000);
    EXPECT_EQ(AsMinor(withdrawals[0]["fee"]), 3000) << "the flat fee of the Indian market";
    Json deposits = Page("recharges", asha);
    ASSERT_EQ(deposits.size(), 1u);
    EXPECT_EQ(deposits[0]["status"], "Wait");
    EXPECT_EQ(AsMinor(deposits[0]["price"]), 100000);
    // The payment password of the file withdraws, as one set on the wallet would.
    EXPECT_FALSE(
        http().Get("/user/channels?type=withdrawal", asha).json["payment_pwd_needs_reset"].get<bool>());
    // Uses the card id the server gave out, not the index used in the file. The bank code may stay
    // empty for upi_payout, whereas bank_transfer is refused without a bank, as a case further
    // down shows.
    Reply more = http().Post("/user/add_withdrawal",
                             {{"withdrawal_key", "upi_payout"},
                              {"bank_card_id", cards[0]["id"]},
                              {"amount", "100"},
                              {"password", "paypass1"},
                              {"bank_code", ""}},
                             asha);
    EXPECT_EQ(more.Code(), 200) << more.body;

    std::string bruno = Login("+5511987650006", "qa-pass6");
    EXPECT_EQ(Balance(bruno), 85050) << "the comma of the Brazilian market";
    Json brazilian = http().Get("/user/bank_cards", bruno).json["queryset"];
    ASSERT_EQ(brazilian.size(), 1u);
    // A card without an IFSC shows the text "None", not a null or an empty string.
    EXPECT_EQ(brazilian[0]["ifsc_code"], "None");
    EXPECT_EQ(Page("recharges", bruno)[0]["channel"], "pix_fast");
}

// Ravi invited Meera and Dev, and Meera invited Kiran. Ravi therefore earns 10 % of Meera's first
// deposit, 100.00, and 5 % of Kiran's, 20.00, which makes the 120.00 of profit.
TEST_F(FixturesTest, TheSampleMembersEarnTheirInvitersCommissionAsFirstDepositsDo) {
    StartWith(FIXTURES_SAMPLE);
    std::string ravi = Login("+919812340002", "qa-pass2");
    Json info = http().Get("/user/my_promotion_info", ravi).json;
    EXPECT_EQ(info["info"]["one_level_user_count"], 2);
    EXPECT_EQ(info["info"]["two_level_user_count"], 1);
    EXPECT_EQ(AsMinor(info["info"]["one_level_contribution"]), 10000) << "10 % of Meera's 1000";
    EXPECT_EQ(AsMinor(info["info"]["two_level_contribution"]), 2000) << "5 % of Kiran's 400";
    EXPECT_EQ(AsMinor(info["profit"]), 12000);
    EXPECT_EQ(Balance(ravi), 15000) << "commission is not balance";

    Json members = Page("promotion_users?level=1", ravi);
    // Dev comes first and Meera second; the checks below rely on that order.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1]["nick_name"], "Meera");
    EXPECT_EQ(AsMinor(members[1]["first_recharge_price"]), 100000);
    EXPECT_EQ(members[1]["one_level_user_count"], 1);
    EXPECT_EQ(AsMinor(members[0]["first_recharge_price"]), 0) << "Dev has not deposited";
    Json rows = Page("profit_transactions?level=2", ravi);
    // Dev has no row and Meera's is on level 1, so Kiran's deposit is the only one at level 2.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["bonus_infos"][0]["nick_name"], "Kiran");

    // Without a balance of their own, members have what their paid deposits brought.
    std::string meera = Login("+919812340003", "qa-pass3");
    EXPECT_EQ(Balance(meera), 100000);
    // Kiran is one level below Meera, so the same 400 that gave Ravi 5 % gives her 10 %, which is
    // 40.00.
    EXPECT_EQ(AsMinor(http().Get("/user/my_promotion_info", meera).json["profit"]), 4000);
}

// Kick-offs are compared to the second, so the test's Now() has to read the same time as the
// loader did when it turned minutes into a timestamp.
TEST_F(FixturesTest, TheSampleMatchesKickOffOnTheServersClockQuotedAsTheBooksOwn) {
    StartWith(FIXTURES_SAMPLE);
    std::string asha = Login("+919812340001", "qa-pass1");
    Json matches = http().Get("/rozadove/matches?date=all", asha).json["queryset"];
    // The book's own matches of the week are there too, some between the same teams.
    auto find = [&](const char* home, const char* away, std::int64_t start) {
        // Teams alone could pick one of the book's own matches, so the kick-off has to agree as
        // well. When nothing fits, the null value returned makes the is_object checks fail.
        for (const Json& match : matches)
            if (match["home_name"] == home && match["away_name"] == away && match["start_timestamp"] == start)
                return match;
        return Json();
    };
    Json first = find("Porto Azul", "Ribeira", Now() + 30 * 60);
    ASSERT_TRUE(first.is_object()) << matches.dump();
    EXPECT_EQ(first["stage_name"], "Liga Costeira");
    EXPECT_TRUE(find("Harbor City", "Stonegate", Now() + 180 * 60).is_object());
    // Quoted on every score, so an order goes through as on any match.
    ASSERT_TRUE(first.contains("ft_1_0")) << first.dump();
    // The score is written "1-0" in the order and ft_1_0 in the match. The profit sent is the
    // quote just read, so the order asks for exactly what the server offers.
    Reply order = http().Post("/rozadove/add_user_bet_order",
                              {{"amount", 100},
                               {"match_id", first["match_id"]},
                               {"select_type", "FT"},
                               {"select_score", "1-0"},
                               {"profit", first["ft_1_0"].dump()}},
                              asha);
    EXPECT_EQ(order.Code(), 200) << order.body;
}

// Each message gives the path of the entry, with indexes from 0, then the reason. The texts are
// compared whole, so rewording a refusal in the loader or in the checks behind it means changing
// it here too.
TEST_F(FixturesTest, EachBadEntryIsRefusedNamingItsPlaceInTheFile) {
    struct Case {
        const char* what;
        std::function<void(Json& player)> change;
        std::string refusal;
    };
    // Every change is applied to a fresh GoodPlayer, so a case has to leave the rest valid, or
    // another check may refuse the file first and give a different message.
    const std::vector<Case> cases = {
        {"a misspelt field", [](Json& p) { p["nickName"] = "Asha"; }, "players[0].nickName: unknown field"},
        {"a bad number", [](Json& p) { p["mobile"] = "+91 98"; },
         "players[0].mobile: Please enter a valid mobile number"},
        {"a short password", [](Json& p) { p["password"] = "12345"; },
         "players[0].password: must have 6 to 32 characters"},
        {"money as a JSON number", [](Json& p) { p["balance"] = 300.1; },
         "players[0].balance: must be decimal text, such as \"250.00\""},
        {"three decimals", [](Json& p) { p["balance"] = "300.001"; },
         "players[0].balance: is not an amount: digits with at most two decimals"},
        {"a bad IFSC", [](Json& p) { p["cards"][0]["ifsc"] = "NATB1234567"; },
         "players[0].cards[0]: Please enter a valid IFSC code"},
        {"a missing card field", [](Json& p) { p["cards"][0].erase("city"); },
         "players[0].cards[0].city: is missing"},
        {"a card that is not there", [](Json& p) { p["withdrawals"][0]["card"] = 1; },
         "players[0].withdrawals[0].card: must be from 0 to 0"},
        {"below the minimum", [](Json& p) { p["withdrawals"][0]["amount"] = "99.99"; },
         "players[0].withdrawals[0]: The minimum withdrawal is 100.00"},
        {"a channel that needs a bank", [](Json& p) { p["withdrawals"][0]["channel"] = "bank_transfer"; },
         "players[0].withdrawals[0]: Please choose a bank"},
        {"more than the balance", [](Json& p) { p.erase("balance"); },
         "players[0].withdrawals[0]: Insufficient balance"},
        {"an unknown deposit channel",
         [](Json& p) {
             // Left unpaid so that the 500 does not count against the player's balance of 300.00,
             // which is a refusal of its own in a case below.
             p["deposits"] = Json::array({PaidDeposit("500")});
             p["deposits"][0]["channel"] = "cash";
             p["deposits"][0]["paid"] = false;
         },
         "players[0].deposits[0]: Unknown payment channel"},
        {"a deposit beyond the channel", [](Json& p) { p["deposits"] = Json::array({PaidDeposit("99")}); },
         "players[0].deposits[0]: The amount must be between 100.00 and 50000.00"},
        {"a balance below what was paid in",
         [](Json& p) { p["deposits"] = Json::array({PaidDeposit("500")}); },
         "players[0].balance: is less than the paid deposits (500.00)"},
        {"an inviter not yet listed", [](Json& p) { p["referrer"] = "+919000000499"; },
         "players[0].referrer: no player has +919000000499: list the inviter earlier in the file"},
        {"a member with an inviter of its own",
         [](Json& p) {
             // The inviter named here is a registered number, the demonstration player's, so it is
             // the mere presence of the field that is refused and not an unknown number.
             Json member{{"mobile", "+919000000402"}, {"password", "secret1"}, {"referrer", "+919876543210"}};
             p["members"] = Json::array({member});
         },
         "players[0].members[0].referrer: a member is invited by the player it is listed under"},
        {"a number twice", [](Json& p) { p["members"] = Json::array({GoodPlayer()}); },
         "players[0].members[0].mobile: +919000000401 is listed twice"},
        {"a number twice, spelt otherwise",
         [](Json& p) { p["members"] = Json::array({GoodPlayer("0091 90000 00401")}); },
         "players[0].members[0].mobile: +919000000401 is listed twice"},
        {"the demonstration player's number, spelt otherwise", [](Json& p) { p["mobile"] = "919876543210"; },
         "players[0].mobile: +919876543210 is registered in this store already: the file has been loaded "
         "into it before (a fresh --db loads it again)"},
        {"members eleven invitations deep",
         [](Json& p) {
             // Builds the chain from the inside out: the deepest member is wrapped ten times, by
             // +919000000420 first and +919000000411 last, and the result is put under the player.
             // That makes eleven levels of members, one more than allowed. Adding 10 to the level
             // keeps the suffix at two digits and so the numbers valid.
             Json member = GoodPlayer("+919000000499");
             for (int level = 10; level >= 1; --level) {
                 Json inviter{{"mobile", "+9190000004" + std::to_string(10 + level)},
                              {"password", "secret1"}};
                 inviter["members"] = Json::array({member});
                 member = inviter;
             }
             p["members"] = Json::array({member});
         },
         "players[0]" +
             [] {
                 std::string path;
                 // Runs from 0 to 10, eleven times: the place named is the first level beyond the
                 // ten allowed.
                 for (int level = 0; level <= 10; ++level) path += ".members[0]";
                 return path;
             }() +
             ": members are listed at most 10 invitations deep under a player"},
    };
    // A failed case does not stop the loop, so one run shows every message that differs; the
    // case's description tells which it was.
    for (const Case& c : cases) {
        Json player = GoodPlayer();
        c.change(player);
        EXPECT_EQ(Refusal(Json{{"players", Json::array({player})}}), c.refusal) << c.what;
    }

    // A kick-off has to lie between one second and seven days (604800 seconds) after the server's
    // time, so Now() itself is just too early. The limits are worked out here, before the servers
    // start, and hold only while the clock gives the same time to each of them.
    const std::vector<std::pair<Json, std::string>> matches = {
        {{{"league", "Serie Z"}, {"home", "A"}, {"away", "B"}, {"kickOffInMinutes", 30}},
         "rozadoveMatches[0].league: unknown league; the leagues are Northern Premier, Liga Costeira, "
         "Highland "
         "Cup, Metro Championship"},
        {{{"league", "Highland Cup"}, {"home", "Glenrock"}, {"away", "Glenrock"}, {"kickOffInMinutes", 30}},
         "rozadoveMatches[0].away: is the home team as well"},
        {{{"league", "Highland Cup"},
          {"home", "A"},
          {"away", "B"},
          {"kickOffInMinutes", 30},
          {"kickOffAt", 1}},
         "rozadoveMatches[0]: give one of kickOffInMinutes (from the server's time) and kickOffAt (Unix "
         "seconds)"},
        {{{"league", "Highland Cup"}, {"home", "A"}, {"away", "B"}, {"kickOffAt", Now()}},
         "rozadoveMatches[0].kickOffAt: must be from " + std::to_string(Now() + 1) + " to " +
             std::to_string(Now() + 7 * 86400)},
        {{{"league", "Highland Cup"}, {"home", "A"}, {"away", "B"}, {"kickOffInMinutes", 30.5}},
         "rozadoveMatches[0].kickOffInMinutes: must be a whole number"},
    };
    for (const auto& [match, refusal] : matches)
        EXPECT_EQ(Refusal(Json{{"rozadoveMatches", Json::array({match})}}), refusal) << match.dump();

    // Broken JSON cannot come from a Json value, so it is written as raw text. Only the start of
    // the message is compared, because the parser's own words follow it.
    EXPECT_EQ(Refusal(Write("{\"players\": [")).rfind("not valid JSON: ", 0), 0u);
    EXPECT_EQ(Refusal(Json::array()), "the file: must be an object");
    // The directory does not exist either, so opening the file has to fail.
    EXPECT_EQ(Refusal((std::filesystem::temp_directory_path() / "no-such-dir" / "x.json").string()),
              "cannot be opened");
}

// A chain of invitations as deep as a generated file can make it: refused in one line, as every
// other bad entry, where it once took the server's stack.
TEST_F(FixturesTest, AChainOfMembersTooDeepIsRefusedAtItsDeepestAllowedLevel) {
    constexpr int kDepth = 30000;
    // The text is put together by hand, since dumping a Json value nested this deep would itself
    // recurse once per level.
    std::string text = "{\"players\": [";
    // Adding the level to 1000000 gives seven digits throughout, so each number is distinct and
    // has ten digits after +91. Depth is then the only thing wrong with the file.
    for (int level = 0; level < kDepth; ++level)
        text += "{\"mobile\": \"+91900" + std::to_string(1000000 + level) +
                "\", \"password\": \"secret1\", \"members\": [";
    text += "{\"mobile\": \"+919000000400\", \"password\": \"secret1\"}";
    // Closes the members array and the player object of each level; the line after the loop closes
    // the players array and the file.
    for (int level = 0; level < kDepth; ++level) text += "]}";
    text += "]}";
    std::string refusal = Refusal(Write(text));
    std::string path = "players[0]";
    // Eleven steps again: the refusal names the first level that is too deep, not the bottom of
    // the 30000, so the path in the message stays short.
    for (int level = 0; level <= 10; ++level) path += ".members[0]";
    EXPECT_EQ(refusal, path + ": members are listed at most 10 invitations deep under a player");

    // Ten deep loads, and the number under another spelling is the inviter's.
    Json member{{"mobile", "+919000000420"}, {"password", "secret1"}};
    // Ten wrappings, from +919000000419 out to +919000000410, which becomes the listed player and
    // leaves +919000000420 exactly ten levels below it.
    for (int level = 9; level >= 0; --level) {
        Json inviter{{"mobile", "+9190000004" + std::to_string(10 + level)}, {"password", "secret1"}};
        inviter["members"] = Json::array({member});
        member = inviter;
    }
    // Its inviter is the deepest member, so this player is eleven invitations from the top and
    // still loads: the limit is on nesting in the file, not on the chain that results. It has to
    // come second in the array, as an inviter must be listed earlier.
    Json late{{"mobile", "+919000000430"}, {"password", "secret1"}, {"referrer", "0091 90000 00420"}};
    ASSERT_EQ(Refusal(Json{{"players", Json::array({member, late})}}), "(loaded)");
    auto lock = server->services().db.Lock();
    Database& db = server->services().db;
    EXPECT_EQ(db.ScalarInt(-1, "SELECT father_id FROM users WHERE mobile = '+919000000430'"),
              db.ScalarInt(-2, "SELECT id FROM users WHERE mobile = '+919000000420'"));
    // Eleven players of the chain, ending in 410 to 420, and the late one make 12; the
    // demonstration player's number does not fit the pattern.
    EXPECT_EQ(db.ScalarInt(-1, "SELECT COUNT(*) FROM users WHERE mobile LIKE '+9190000004%'"), 12);
}

// The fault is in the second player, after a first one with a card, a withdrawal and a paid
// deposit that are all valid. Loading has to be all or nothing, or a corrected file would then be
// refused for the numbers left by the failed attempt.
TEST_F(FixturesTest, ARefusedFileLeavesNothingInTheStore) {
    Json late = GoodPlayer("+919000000402");
    late["cards"][0]["ifsc"] = "bad";
    Json file{{"players", Json::array({GoodPlayer(), late})},
              {"rozadoveMatches",
               Json::array(
                   {{{"league", "Highland Cup"}, {"home", "A"}, {"away", "B"}, {"kickOffInMinutes", 30}}})}};
    // 200 stays below the balance of 300.00, so the first player remains valid and the refusal has
    // to come from the second.
    file["players"][0]["deposits"] = Json::array({PaidDeposit("200")});
    ASSERT_EQ(Refusal(Write(file.dump()), FileStore()),
              "players[1].cards[0]: Please enter a valid IFSC code");

    // Opens the same store without a fixtures file, so whatever the checks below find could only
    // have come from the refused load.
    StartServer([&](Options& options) { options.dbPath = FileStore(); });
    Reply login = http().Post("/user/login", {{"mobile_number", "+919000000401"}, {"password", "secret1"}});
    EXPECT_EQ(login.Msg(), "Wrong mobile number or password") << "the first player went with the second";
    auto lock = server->services().db.Lock();
    Database& db = server->services().db;
    EXPECT_EQ(db.ScalarInt(-1, "SELECT COUNT(*) FROM users"), 1) << "the demonstration player only";
    EXPECT_EQ(db.ScalarInt(-1, "SELECT COUNT(*) FROM recharges"), 0);
    EXPECT_EQ(db.ScalarInt(-1, "SELECT COUNT(*) FROM rozadove_matches WHERE home_name = 'A'"), 0);
}

// Loading is not repeatable on one store: the first player's number is already taken, and that
// stops the second start.
TEST_F(FixturesTest, AFileLoadedOnceIntoAStoreIsRefusedTheSecondTime) {
    StartWith(FIXTURES_SAMPLE, FileStore());
    // The first server has to let go of the store before another opens the same file.
    server.reset();
    EXPECT_EQ(
        Refusal(FIXTURES_SAMPLE, FileStore()),
        "players[0].mobile: +919812340001 is registered in this store already: the file has been loaded "
        "into it before (a fresh --db loads it again)");
    // The third start loads nothing and shows the store as the first load left it: still one
    // withdrawal, and a balance neither doubled nor charged again.
    StartServer([&](Options& options) { options.dbPath = FileStore(); });
    std::string asha = Login("+919812340001", "qa-pass1");
    EXPECT_EQ(Page("withdrawals", asha).size(), 1u);
    EXPECT_EQ(Balance(asha), 250000);
}

}  // namespace
}  // namespace devserver::test

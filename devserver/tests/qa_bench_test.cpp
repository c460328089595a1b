// The chosen outcomes over REST: nothing of them without --qa; with it, behind the operator key, a
// queue per game, first in first out, and refusals that say what a field may hold.
#include <ctime>

#include "ServerFixture.h"
#include "games/ChosenOutcomes.h"

namespace devserver::test {
namespace {

// Gives the tests an operator's view of the server over HTTP: each helper sends the operator
// cookie, so a refusal they get is about the request and not about the key. Tests that want the
// key missing call PostForm or http() directly instead. The queues live in the running server, so
// within one test every request sees what the earlier ones left waiting.
class QaBenchTest : public ServerFixture {
  protected:
    // A test that doesn't call this runs on a server without the qa option, where the routes
    // answer 404. Call it before the first request that needs them.
    void StartWithQa() {
        StartServer([](Options& options) {
            options.qa = true;
            options.seed = 7;
        });
    }
    // The form is sent as an encoded body, so callers write %2F for a slash, %2B for a plus sign
    // and + for a space. No Accept header is given here, and the answer is the route's JSON rather
    // than the redirect a browser gets.
    Reply Queue(const std::string& form) {
        return PostForm("/dev/qa/next", form, {{"Cookie", OperatorCookie()}});
    }
    Reply Listed() { return http().Send("GET", "/dev/qa/queue", "", "", {{"Cookie", OperatorCookie()}}); }
    // Reading the page uses up the result line left by an earlier browser form. A test that looks
    // for such a line must keep the body of its first read.
    Reply Page() { return http().Send("GET", "/dev/", "", "", {{"Cookie", OperatorCookie()}}); }
    // Takes a game's name or "all". The name goes into the form as it is, so it must not need
    // encoding.
    Reply Clear(const std::string& game) {
        return PostForm("/dev/qa/clear", "game=" + game, {{"Cookie", OperatorCookie()}});
    }
    Reply Fields() { return http().Send("GET", "/dev/qa", "", "", {{"Cookie", OperatorCookie()}}); }
};

// Whose round takes the front outcome; those behind it wait with it.
TEST(ChosenQueueTest, TheFrontOutcomeWaitsForARoundThatFitsItsPlayer) {
    // A default ChosenFor fits any round. For a player, the 7 is the user id compared with the
    // round's stakers, while "+917" is only the text that the listing shows.
    const ChosenFor next, staked{ChosenFor::Whose::Staked}, seven{ChosenFor::Whose::Player, 7, "+917"};
    struct Case {
        const char* name;
        // A reference, so the ChosenFor objects above must outlive the table of cases.
        const ChosenFor& whose;
        std::vector<std::int64_t> stakers;
        bool taken;
    };
    // The last row shows that player 7 need only be among the stakers, not the only one. An empty
    // staker list still satisfies "next" but neither of the other two.
    const Case cases[] = {
        {"next, nobody", next, {}, true},
        {"next, a player", next, {3}, true},
        {"staked, nobody", staked, {}, false},
        {"staked, a player", staked, {3}, true},
        {"player 7, nobody", seven, {}, false},
        {"player 7, another", seven, {3, 8}, false},
        {"player 7, with others", seven, {3, 7}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChosenQueue<int> queue;
        queue.Push(1, Json{{"n", 1}}, c.whose);
        // This one is for the next round, so it would fit every case. If Take searched past an
        // unsuitable front, it would return 2 here instead of nothing.
        queue.Push(2, Json{{"n", 2}});
        std::optional<int> taken = queue.Take(c.stakers);
        EXPECT_EQ(taken.has_value(), c.taken);
        if (taken) {
            EXPECT_EQ(*taken, 1);
        }
        // A refused Take must leave both outcomes in place. For stakers {3, 8} and player 7 the
        // size stays 2; for {3, 7} the front goes and 1 remains.
        EXPECT_EQ(queue.Size(), c.taken ? 1u : 2u) << "the next-round outcome behind it waits too";
    }
    // The listing adds "for" to the outcome's own JSON: the player's text rather than the id,
    // "staked" for any staker, and no key at all for the next round.
    ChosenQueue<int> listed;
    listed.Push(1, Json{{"n", 1}}, seven);
    listed.Push(2, Json{{"n", 2}}, staked);
    listed.Push(3, Json{{"n", 3}});
    EXPECT_EQ(listed.List(),
              (Json::array({{{"n", 1}, {"for", "+917"}}, {{"n", 2}, {"for", "staked"}}, {{"n", 3}}})));
}

TEST_F(QaBenchTest, WithoutQaThereAreNoRoutesAndNoForms) {
    // Sent with the operator cookie, so the 404 comes from the missing route and not from a
    // missing key.
    EXPECT_EQ(Queue("game=zoroz&result=T").status, 404);
    EXPECT_EQ(Listed().status, 404);
    Reply page = Page();
    ASSERT_EQ(page.status, 200);
    // Looks for the common path prefix, so one search covers every form that would post to these
    // routes.
    EXPECT_EQ(page.body.find("/dev/qa/"), std::string::npos);
}

TEST_F(QaBenchTest, OutcomesQueueBehindTheOperatorKeyFirstInFirstOut) {
    StartWithQa();
    // Without the key a posted form gets 403, while reading the queue gets 401.
    EXPECT_EQ(PostForm("/dev/qa/next", "game=zoroz&result=T").status, 403) << "no key, no outcome";
    EXPECT_EQ(http().Get("/dev/qa/queue").status, 401);

    Reply page = Page();
    ASSERT_EQ(page.status, 200);
    // Each form names its game in a hidden input, which is what this text matches.
    for (const char* game : {"zoroz", "zaruzudo", "dodivuzez", "aviator", "zaziz", "viduvo"})
        EXPECT_NE(page.body.find("name=\"game\" value=\"" + std::string(game) + "\""), std::string::npos)
            << game;
    EXPECT_EQ(page.body.find("value=\"rozadove\""), std::string::npos)
        << "the operator ends its matches itself";

    // Position 1 also proves that the post without a key queued nothing. Positions count from 1,
    // and the next zoroz outcome gets 2.
    Reply tie = Queue("game=zoroz&result=T");
    EXPECT_EQ(tie.status, 200) << tie.body;
    EXPECT_EQ(tie.json,
              (Json{{"code", 0}, {"game", "zoroz"}, {"queued", {{"result", "T"}}}, {"position", 1}}));
    EXPECT_EQ(Queue("game=zoroz&result=A&andar=12&bahar=3").json["position"], 2);
    EXPECT_EQ(Queue("game=aviator&crash=1.5").Code(), 0);
    EXPECT_EQ(Queue("game=dodivuzez&brand=lam").Code(), 0);
    // A card is written rank/suit, so 13/1 is a king. The black hand is separated by spaces and
    // the red one by commas, and both forms are taken. No lucky field is sent: the listing below
    // shows it worked out from the three kings.
    EXPECT_EQ(Queue("game=zaruzudo&winner=B&black=13%2F1+13%2F2+13%2F3&red=2%2F1,5%2F2,9%2F3").Code(), 0);

    Reply listed = Listed();
    ASSERT_EQ(listed.Code(), 0) << listed.body;
    EXPECT_EQ(listed.json["queued"]["zoroz"],
              (Json::array({{{"result", "T"}}, {{"result", "A"}, {"andar", 12}, {"bahar", 3}}})));
    // The coefficient is kept as the text that was sent: "1.5" comes back as "1.5", neither as a
    // number nor padded to "1.50".
    EXPECT_EQ(listed.json["queued"]["aviator"], (Json::array({{{"crash", "1.5"}}})));
    EXPECT_EQ(listed.json["queued"]["dodivuzez"], (Json::array({{{"brand", "lam"}}})));
    EXPECT_EQ(listed.json["queued"]["zaruzudo"][0]["lucky"], true) << "three kings win with the lucky hit";
    // Played outcomes are listed apart from waiting ones, so queueing alone must leave this list
    // empty.
    EXPECT_EQ(listed.json["played"]["zoroz"], Json::array()) << "no round has played one yet";
}

TEST_F(QaBenchTest, BadValuesAreRefusedWithWhatTheFieldMayHold) {
    StartWithQa();
    struct Case {
        const char* form;
        const char* msg;  // a part of the refusal
    };
    // Rows differ from an acceptable form in a single point where they can, so the message shows
    // which check answered. For crash, 0.99 and 1000.01 lie just outside the range and 1.005 has
    // one decimal too many. Three black kings beat the red 2, 5 and 9, so winner R contradicts the
    // cards, and so does lucky=no with the right winner. In the "same card twice" row, 13/1 is in
    // both hands.
    const Case cases[] = {
        {"game=nothing&result=T", "No game with chosen outcomes: nothing"},
        {"game=rozadove", "No game with chosen outcomes"},
        {"game=zoroz", "Missing result (one of A, B, T)"},
        {"game=zoroz&result=X", "Bad result: X"},
        {"game=zoroz&result=A&andar=3&bahar=9", "The cards 3 and 9 make B, not A"},
        {"game=zoroz&result=T&andar=3", "Give both cards"},
        {"game=zoroz&result=T&andar=14&bahar=14", "Bad andar: 14 (1 to 13)"},
        {"game=aviator", "Missing crash"},
        {"game=aviator&crash=0.99", "Bad crash: 0.99 (a coefficient from 1.00 to 1000.00)"},
        {"game=aviator&crash=1.005", "Bad crash"},
        {"game=aviator&crash=1000.01", "Bad crash"},
        {"game=dodivuzez&brand=tesla", "Bad brand: tesla"},
        {"game=zaruzudo&winner=X", "Bad winner"},
        {"game=zaruzudo&winner=B&lucky=maybe", "Bad lucky"},
        {"game=zaruzudo&winner=B&black=1%2F1+1%2F2+1%2F3", "Give both hands"},
        {"game=zaruzudo&winner=B&black=1%2F1+1%2F2+1%2F3&red=2%2F1+2%2F2", "Bad red"},
        {"game=zaruzudo&winner=B&black=1%2F1+1%2F2+1%2F3&red=2%2F1+2%2F2+2%2F5", "Bad red"},
        {"game=zaruzudo&winner=R&black=13%2F1+13%2F2+13%2F3&red=2%2F1+5%2F2+9%2F3",
         "make B the winner, not R"},
        {"game=zaruzudo&winner=B&lucky=no&black=13%2F1+13%2F2+13%2F3&red=2%2F1+5%2F2+9%2F3",
         "make the lucky hit"},
        {"game=zaruzudo&winner=B&black=13%2F1+13%2F2+13%2F3&red=13%2F1+5%2F2+9%2F3", "the same card twice"},
        {"game=zaziz&category=X&number=1", "Bad category: X (one of P, S, B, E)"},
        {"game=zaziz&category=P&number=10", "Bad number: 10 (0 to 9)"},
        {"game=zaziz&category=P", "Missing number"},
        {"game=viduvo&dice=7", "Bad dice: 7"},
        {"game=viduvo&dice=", "Bad dice"},
        {"game=viduvo&dice=6+x", "Bad dice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        Reply reply = Queue(c.form);
        // The status line and the code inside the JSON body must agree, as callers may read
        // either.
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.Code(), 400);
        EXPECT_NE(reply.Msg().find(c.msg), std::string::npos) << reply.Msg();
    }
    Reply listed = Listed();  // kept: the loop reads into it
    // No refused form may leave a part behind. With dice=6+x, the valid 6 must not be queued
    // before the x is refused.
    for (auto& [game, queued] : listed.json["queued"].items()) EXPECT_EQ(queued, Json::array()) << game;
}

// `for` names whose round: next (or nothing), staked, or a registered number in any spelling the
// accounts take, listed as it is stored.
TEST_F(QaBenchTest, AnOutcomeIsForTheNextRoundARealPlayerOrARegisteredNumber) {
    StartWithQa();
    // Only this number is registered. The one ending in 602 below is just as well formed, so its
    // refusal shows that the accounts are looked up and not merely the format.
    Register("+919000000601");
    struct Case {
        const char* form;
        int status;
        const char* listedFor;  // "" when the listing has none; the refusal's part otherwise
    };
    // The spellings %2B91..., 0091..., 91... and one with spaces inside must all come out as
    // +919000000601. The words are matched exactly: "staked" is taken and "Staked" refused.
    const Case cases[] = {
        {"game=zoroz&result=T", 200, ""},
        {"game=zoroz&result=T&for=", 200, ""},
        {"game=zoroz&result=T&for=next", 200, ""},
        {"game=zoroz&result=T&for=staked", 200, "staked"},
        {"game=aviator&crash=1.00&for=staked", 200, "staked"},
        {"game=zoroz&result=T&for=%2B919000000601", 200, "+919000000601"},
        {"game=zoroz&result=T&for=00919000000601", 200, "+919000000601"},
        {"game=zaziz&category=P&number=3&for=%2B91+90000+00601", 200, "+919000000601"},
        {"game=viduvo&dice=6&for=919000000601", 200, "+919000000601"},
        {"game=zoroz&result=T&for=%2B919000000602", 400,
         "Bad for: +919000000602 (next, staked or a registered player's mobile number)"},
        {"game=zoroz&result=T&for=anyone", 400, "Bad for: anyone"},
        {"game=zoroz&result=T&for=Staked", 400, "Bad for: Staked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // Each row expects to find exactly one outcome or none, so what the row before it queued
        // has to go first.
        ASSERT_TRUE(Clear("all").status == 200);
        Reply reply = Queue(c.form);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // Skips the five characters of "game=", so every form in the table must begin with that
        // field. From "game=zoroz&result=T" this leaves "zoroz&result=T", and the cut at & gives
        // "zoroz".
        std::string game = c.form + 5;
        game = game.substr(0, game.find('&'));
        Json queued = Listed().json["queued"][game];
        if (c.status != 200) {
            EXPECT_NE(reply.Msg().find(c.listedFor), std::string::npos) << reply.Msg();
            EXPECT_EQ(queued, Json::array()) << "refused before anything was queued";
            continue;
        }
        ASSERT_EQ(queued.size(), 1u) << queued.dump();
        // Tests the first character, which is the terminator when the expected text is empty.
        if (*c.listedFor) {
            EXPECT_EQ(queued[0]["for"], c.listedFor);
            // The answer to the post already carries the stored spelling, not the one typed, so it
            // agrees with the listing.
            EXPECT_EQ(reply.json["queued"]["for"], c.listedFor);
        } else {
            EXPECT_FALSE(queued[0].contains("for")) << "listed as it always was";
        }
    }
}

TEST_F(QaBenchTest, AQueueHoldsTwentyAndIsClearedByGameOrAll) {
    StartWithQa();
    // Fills the queue to its limit exactly; the next request is the twenty-first and must change
    // nothing.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(Queue("game=dodivuzez&brand=lam").status, 200) << i;
    Reply full = Queue("game=dodivuzez&brand=lam");
    EXPECT_EQ(full.status, 400);
    EXPECT_NE(full.Msg().find("The queue is full (20 outcomes)"), std::string::npos) << full.Msg();
    EXPECT_EQ(Listed().json["queued"]["dodivuzez"].size(), 20u);
    EXPECT_EQ(Queue("game=zoroz&result=T").status, 200) << "each game has its own";

    // Five in each of four categories make 20. A limit kept per category would still have room for
    // the request that follows.
    for (const char* category : {"P", "S", "B", "E"})
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(Queue("game=zaziz&number=1&category=" + std::string(category)).status, 200);
    Reply zaziz = Queue("game=zaziz&category=P&number=1");
    EXPECT_EQ(zaziz.status, 400) << "twenty over its four categories";
    EXPECT_NE(zaziz.Msg().find("The queue is full (20 outcomes)"), std::string::npos) << zaziz.Msg();

    // One dice form queues one outcome per roll. With 18 waiting, three more would make 21, so the
    // whole form is refused and not cut to two; two more make exactly 20 and are taken.
    for (int i = 0; i < 18; ++i) ASSERT_EQ(Queue("game=viduvo&dice=6").status, 200);
    Reply dice = Queue("game=viduvo&dice=6+6+6");
    EXPECT_EQ(dice.status, 400) << "three rolls where two are left";
    EXPECT_NE(dice.Msg().find("The queue is full"), std::string::npos) << dice.Msg();
    EXPECT_EQ(Listed().json["queued"]["viduvo"].size(), 18u) << "none of the three queued";
    EXPECT_EQ(Queue("game=viduvo&dice=6+6").status, 200);

    struct Case {
        const char* game;
        int status;
        const char* answer;  // the cleared counts, or the refusal's part
    };
    // The rows run in order and depend on it. The first dodivuzez clear throws away 20 and the
    // second finds 0; "all" then counts what the steps above left: 20 for zaziz, 1 for zoroz and
    // 18 + 2 = 20 for viduvo.
    const Case cases[] = {
        {"nothing", 400, "No game with chosen outcomes: nothing (or all)"},
        {"rozadove", 400, "No game with chosen outcomes"},
        {"", 400, "No game with chosen outcomes"},
        {"dodivuzez", 200, R"({"dodivuzez":20})"},
        {"dodivuzez", 200, R"({"dodivuzez":0})"},
        {"all", 200, R"({"zaziz":20,"zoroz":1,"viduvo":20,"zaruzudo":0,"dodivuzez":0,"aviator":0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        Reply reply = Clear(c.game);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        if (c.status == 200) {
            EXPECT_EQ(reply.json["cleared"], Json::parse(c.answer));
        } else {
            EXPECT_NE(reply.Msg().find(c.answer), std::string::npos) << reply.Msg();
        }
        // Checked only on these rows, because the later "all" empties zoroz as well.
        if (std::string(c.game) == "dodivuzez") {
            EXPECT_EQ(Listed().json["queued"]["dodivuzez"], Json::array());
            EXPECT_EQ(Listed().json["queued"]["zoroz"].size(), 1u) << "another game's queue is kept";
        }
    }
    Reply listed = Listed();
    for (auto& [game, queued] : listed.json["queued"].items()) EXPECT_EQ(queued, Json::array()) << game;
    // This outcome also serves the next two lines: it must still be there after the clear sent
    // without a key.
    EXPECT_EQ(Queue("game=dodivuzez&brand=lam").status, 200) << "room again once cleared";
    EXPECT_EQ(PostForm("/dev/qa/clear", "game=all").status, 403) << "no key, nothing cleared";
    EXPECT_EQ(Listed().json["queued"]["dodivuzez"].size(), 1u);
}

// A script learns each game's fields from the table its form and refusals read: every field the
// listing bounds is refused just past its bound with the listing's own words, and taken at it.
TEST_F(QaBenchTest, TheFieldListingIsWhatTheFormsAndRefusalsUse) {
    StartWithQa();
    EXPECT_EQ(http().Get("/dev/qa").status, 401);
    Reply listing = Fields();
    ASSERT_EQ(listing.Code(), 0) << listing.body;
    EXPECT_EQ(listing.json["queueLimit"], 20);
    EXPECT_EQ(listing.json["for"]["field"], "for");
    // Compared by position, so the order of a game's fields is part of what is checked: andar
    // comes second, after result.
    EXPECT_EQ(listing.json["for"]["required"], false);
    EXPECT_EQ(listing.json["games"]["zoroz"]["fields"][1], (Json{{"field", "andar"},
                                                                 {"label", "Andar card"},
                                                                 {"required", false},
                                                                 {"type", "integer"},
                                                                 {"min", 1},
                                                                 {"max", 13},
                                                                 {"holds", "1 to 13"}}));
    // Decimal bounds are strings with two decimals, while integer bounds are numbers. A script can
    // send either back in a form as it stands.
    EXPECT_EQ(listing.json["games"]["aviator"]["fields"][0]["min"], "1.00");
    EXPECT_EQ(listing.json["games"]["aviator"]["fields"][0]["max"], "1000.00");
    EXPECT_FALSE(listing.json["games"].contains("rozadove"));

    // The rest of a game's fields, as each needs them to be taken.
    const std::map<std::string, std::string> others = {
        {"zoroz", "&result=T"},
        {"zaziz", "&category=P&number=1"},
        {"aviator", ""},
        {"dodivuzez", ""},
        {"zaruzudo", "&winner=B&black=13%2F1+13%2F2+13%2F3&red=2%2F1+5%2F2+9%2F3"},
        {"viduvo", ""}};
    Reply page = Page();
    std::size_t checked = 0;
    for (auto& [game, entry] : listing.json["games"].items()) {
        // A game added to the listing needs an entry in the map above. This stops with the game's
        // name before the lookup below can throw.
        ASSERT_TRUE(others.count(game)) << game;
        for (const Json& field : entry["fields"]) {
            std::string key = field["field"];
            SCOPED_TRACE(game + " " + key);
            EXPECT_NE(page.body.find("name=\"" + key + "\""), std::string::npos) << "on the page's form";
            std::string type = field["type"];
            std::string base = "game=" + game + others.at(game) + "&" + key + "=";
            if (type == "integer") {
                // One card without the other is refused with "Give both cards", so appending a
                // single field can't reach its bound.
                if (key == "andar" || key == "bahar") continue;  // given in pairs, checked above
                int max = field["max"];
                // Steps just over the bound and then onto it. For zaziz's number, with a maximum
                // of 9, 10 is refused with "(0 to 9)" and 9 is queued.
                Reply past = Queue(base + std::to_string(max + 1));
                EXPECT_EQ(past.status, 400);
                EXPECT_NE(past.Msg().find("(" + field["holds"].get<std::string>() + ")"), std::string::npos)
                    << past.Msg();
                EXPECT_EQ(Queue(base + std::to_string(max)).status, 200);
                ++checked;
            } else if (type == "choice") {
                Reply bad = Queue(base + "none-of-them");
                EXPECT_EQ(bad.status, 400);
                EXPECT_NE(bad.Msg().find("(" + field["holds"].get<std::string>() + ")"), std::string::npos)
                    << bad.Msg();
                EXPECT_EQ(Queue(base + field["choices"].front().get<std::string>()).status, 200);
                ++checked;
            } else if (type == "decimal") {
                // The value past the bound is written out here, while the accepted one is read
                // from the listing. If the maximum changes, this text has to change with it.
                Reply past = Queue(base + "1000.01");
                EXPECT_NE(past.Msg().find("(" + field["holds"].get<std::string>() + ")"), std::string::npos)
                    << past.Msg();
                EXPECT_EQ(Queue(base + field["max"].get<std::string>()).status, 200);
                ++checked;
            } else {
                // Other types list no bound to step over, so only a refusal is tried, with a lone
                // question mark.
                Reply bad = Queue(base + "%3F");
                EXPECT_EQ(bad.status, 400);
                EXPECT_NE(bad.Msg().find("(" + field["holds"].get<std::string>() + ")"), std::string::npos)
                    << bad.Msg();
                ++checked;
            }
        }
    }
    // Keeps the loop from passing on a listing that came back nearly empty. The skipped pair of
    // cards is not counted.
    EXPECT_GE(checked, 8u) << "every game's fields were reached";
}

// A browser's form lands back on the page, which says once what happened, escaped, a refusal in
// red; a caller that asks for JSON gets the route's own answer as before.
TEST_F(QaBenchTest, EveryOperatorFormLandsBackOnThePageWithItsLine) {
    StartWithQa();
    std::string token = Register("+919000000701");
    // Two deposits are needed because settling is final: one is paid and then tried again, the
    // other cancelled.
    Deposit(token, 500, false);
    Deposit(token, 600, false);
    auto recharges = http().Get("/user/recharges?p=1", token).json["queryset"];
    std::string second = std::to_string(recharges[0]["id"].get<std::int64_t>());
    std::string first = std::to_string(recharges[1]["id"].get<std::int64_t>());
    // Gives the time of day the page prints for the end of a cut, in local time. The test's clock
    // stands still, so a value worked out while the table is built still matches when the page is
    // read later.
    auto clock = [&](std::int64_t seconds) {
        std::time_t t = static_cast<std::time_t>(Now() + seconds);
        std::tm local{};
        localtime_r(&t, &local);
        char text[16];
        std::strftime(text, sizeof text, "%H:%M:%S", &local);
        return std::string(text);
    };
    struct Case {
        std::string target;
        std::string form;
        std::string line;  // as the page shows it
        bool error;
    };
    // Order matters here. The first deposit is paid twice, and the second try finds nothing to do.
    // One zoroz outcome is queued and the bad one adds none, so clearing zoroz reports 1 and
    // clearing all then reports 0. The refused cut of 9999 seconds must leave the cut of 90
    // standing, which is checked after the loop.
    const Case cases[] = {
        {"/dev/recharges/pay", "id=" + first, "Deposit " + first + " marked paid", false},
        {"/dev/recharges/pay", "id=" + first,
         "Deposit " + first + ": nothing to do (settled already, or no such one waiting)", true},
        {"/dev/recharges/cancel", "id=" + second, "Deposit " + second + " cancelled", false},
        {"/dev/recharges/pay", "id=x", "Missing or bad id", true},
        {"/dev/withdrawals/approve", "id=99",
         "Withdrawal 99: nothing to do (settled already, or no such one waiting)", true},
        {"/dev/withdrawals/payout", "id=99", "Withdrawal 99: nothing to do", true},
        {"/dev/withdrawals/reject", "id=99", "Withdrawal 99: nothing to do", true},
        {"/dev/transfers/approve", "id=98", "Commission transfer 98: nothing to do", true},
        {"/dev/transfers/reject", "id=98", "Commission transfer 98: nothing to do", true},
        {"/dev/sockets/cut", "game=zoroz&seconds=90", "ZO Roz cut until " + clock(90), false},
        {"/dev/sockets/cut", "game=zoroz&seconds=9999", "Missing or bad seconds (0 to 600)", true},
        {"/dev/sockets/cut", "game=rozadove&seconds=5", "No such game with a socket", true},
        {"/dev/rozadove/end", "id=97&ft_home=2&ft_away=1&ht_home=1&ht_away=0",
         "Match 97: nothing to do (not open)", true},
        {"/dev/rozadove/cancel", "id=97", "Match 97: nothing to do (not open)", true},
        {"/dev/qa/next", "game=zoroz&result=T&for=staked", "ZO Roz: queued result T, for staked (1 waiting)",
         false},
        {"/dev/qa/next", "game=zoroz&result=%3Cb%3E", "Bad result: &lt;b&gt; (one of A, B, T)", true},
        {"/dev/qa/clear", "game=zoroz", "ZO Roz: queue cleared (1 thrown away)", false},
        {"/dev/qa/clear", "game=all", "Every queue cleared (0 thrown away)", false},
    };
    // The Accept header asking for HTML is what sets these requests apart from a script's; the
    // cookie is the same.
    const std::vector<std::pair<std::string, std::string>> browser = {
        {"Cookie", OperatorCookie()},
        {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + " " + c.form);
        Reply reply = PostForm(c.target, c.form, browser);
        // With 303 the browser fetches the page by GET, so reloading it doesn't send the form
        // again. Refusals redirect too, and their reason appears only on the page.
        EXPECT_EQ(reply.status, 303) << reply.body;
        EXPECT_EQ(reply.location.rfind("/dev/", 0), 0u) << reply.location;
        // Kept in a variable, because this read is the one that shows the line; the read at the
        // end of the loop must no longer have it.
        std::string body = Page().body;
        std::size_t at = body.find(c.line);
        ASSERT_NE(at, std::string::npos) << body.substr(body.find("<h1>"), 300);
        std::string before = body.substr(0, at);
        // Looks for the error class anywhere before the line, not just on its own element. A row
        // that expects success therefore also needs the page to have nothing marked as an error
        // above it.
        bool red = before.rfind("class=\"error\"") != std::string::npos;
        EXPECT_EQ(red, c.error);
        EXPECT_EQ(Page().body.find(c.line), std::string::npos) << "shown once";
    }
    Reply page = Page();
    // Unlike the result line, the cut is a state of the game, so it stays on the page through
    // repeated reads.
    EXPECT_NE(page.body.find("<td>ZO Roz</td><td><b>cut until " + clock(90) + "</b></td>"), std::string::npos)
        << "the cut shown beside its game";
    EXPECT_NE(page.body.find("<td>Aviator</td><td>open</td>"), std::string::npos);

    // A script, as before: JSON with its status, and a redirect for the page's own actions.
    const std::vector<std::pair<std::string, std::string>> script = {{"Cookie", OperatorCookie()},
                                                                     {"Accept", "application/json"}};
    // Position 1 again, since the last row of the table emptied every queue.
    Reply queued = PostForm("/dev/qa/next", "game=zoroz&result=T", script);
    EXPECT_EQ(queued.json,
              (Json{{"code", 0}, {"game", "zoroz"}, {"queued", {{"result", "T"}}}, {"position", 1}}));
    Reply refused = PostForm("/dev/qa/next", "game=zoroz&result=X", script);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.Code(), 400);
    // The same bad id that sent the browser back with 303 gives a script a plain 400.
    Reply bad = PostForm("/dev/recharges/pay", "id=x", script);
    EXPECT_EQ(bad.status, 400) << "refused as it was";
}

TEST_F(QaBenchTest, ThePageShowsWaitingAndPlayedOutcomesAsTables) {
    StartWithQa();
    Register("+919000000801");
    ASSERT_EQ(Queue("game=zoroz&result=A&andar=12&bahar=3").status, 200);
    ASSERT_EQ(Queue("game=zoroz&result=T&for=%2B919000000801").status, 200);
    std::string body = Page().body;
    // The row holds the place in the queue, the fields joined as "name value" with commas, and
    // whose round it is. An outcome without "for" is shown as "next" here, though the JSON listing
    // leaves the key out.
    EXPECT_NE(body.find("<tr><td>1</td><td>result A, andar 12, bahar 3</td><td>next</td></tr>"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("<tr><td>2</td><td>result T</td><td>+919000000801</td></tr>"), std::string::npos);
    // This is how a list of outcomes would begin if its JSON were escaped and printed straight
    // into the page.
    EXPECT_EQ(body.find("[{&quot;"), std::string::npos) << "no raw JSON";
    EXPECT_NE(body.find("action=\"/dev/qa/clear\"><input type=\"hidden\" name=\"game\" value=\"zoroz\">"),
              std::string::npos);
}

}  // namespace
}  // namespace devserver::test

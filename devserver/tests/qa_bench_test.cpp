// The chosen outcomes over REST: nothing of them without --qa; with it, behind the operator key, a
// queue per game, first in first out, and refusals that say what a field may hold.
#include "ServerFixture.h"

namespace devserver::test {
namespace {

class QaBenchTest : public ServerFixture {
  protected:
    // Replaces the fixture's server, which runs without qa. A test that needs the queues has to
    // call this before its first request.
    void StartWithQa() {
        StartServer([](Options& options) {
            options.qa = true;
            options.seed = 7;
        });
    }
    // Sends the form with a valid operator cookie, so that whatever comes back is about the form
    // or the route and not about the key.
    Reply Queue(const std::string& form) {
        return PostForm("/dev/qa/next", form, {{"Cookie", OperatorCookie()}});
    }
    Reply Listed() { return http().Send("GET", "/dev/qa/queue", "", "", {{"Cookie", OperatorCookie()}}); }
    Reply Page() { return http().Send("GET", "/dev/", "", "", {{"Cookie", OperatorCookie()}}); }
};

TEST_F(QaBenchTest, WithoutQaThereAreNoRoutesAndNoForms) {
    // The cookie is valid here, so the 404 means that the route does not exist, not that access
    // was denied.
    EXPECT_EQ(Queue("game=zoroz&result=T").status, 404);
    EXPECT_EQ(Listed().status, 404);
    Reply page = Page();
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("/dev/qa/"), std::string::npos);
}

TEST_F(QaBenchTest, OutcomesQueueBehindTheOperatorKeyFirstInFirstOut) {
    StartWithQa();
    // Without a key the posted form gets 403, while reading the queue gets 401, as the operator
    // page does.
    EXPECT_EQ(PostForm("/dev/qa/next", "game=zoroz&result=T").status, 403) << "no key, no outcome";
    EXPECT_EQ(http().Get("/dev/qa/queue").status, 401);

    Reply page = Page();
    ASSERT_EQ(page.status, 200);
    for (const char* game : {"zoroz", "zaruzudo", "dodivuzez", "aviator", "zaziz", "viduvo"})
        EXPECT_NE(page.body.find("name=\"game\" value=\"" + std::string(game) + "\""), std::string::npos)
            << game;
    EXPECT_EQ(page.body.find("value=\"rozadove\""), std::string::npos)
        << "the operator ends its matches itself";

    Reply tie = Queue("game=zoroz&result=T");
    EXPECT_EQ(tie.status, 200) << tie.body;
    // Positions count from 1 and belong to one game's queue: the next zoroz outcome gets 2.
    EXPECT_EQ(tie.json,
              (Json{{"code", 0}, {"game", "zoroz"}, {"queued", {{"result", "T"}}}, {"position", 1}}));
    // The cards have to agree with the result. 12 against 3 makes A, just as 3 against 9 in the
    // refusals below makes B.
    EXPECT_EQ(Queue("game=zoroz&result=A&andar=12&bahar=3").json["position"], 2);
    EXPECT_EQ(Queue("game=aviator&crash=1.5").Code(), 0);
    EXPECT_EQ(Queue("game=dodivuzez&brand=lam").Code(), 0);
    // Form encoding turns %2F into a slash and + into a space, so black arrives as "13/1 13/2
    // 13/3". Red is separated by commas instead, and both ways are accepted.
    EXPECT_EQ(Queue("game=zaruzudo&winner=B&black=13%2F1+13%2F2+13%2F3&red=2%2F1,5%2F2,9%2F3").Code(), 0);

    Reply listed = Listed();
    ASSERT_EQ(listed.Code(), 0) << listed.body;
    // Entries keep the order in which they were sent. The cards come back as numbers, whereas the
    // crash coefficient below stays the text that was posted.
    EXPECT_EQ(listed.json["queued"]["zoroz"],
              (Json::array({{{"result", "T"}}, {{"result", "A"}, {"andar", 12}, {"bahar", 3}}})));
    EXPECT_EQ(listed.json["queued"]["aviator"], (Json::array({{{"crash", "1.5"}}})));
    EXPECT_EQ(listed.json["queued"]["dodivuzez"], (Json::array({{{"brand", "lam"}}})));
    // The form did not mention lucky; it was worked out from the two hands.
    EXPECT_EQ(listed.json["queued"]["zaruzudo"][0]["lucky"], true) << "three kings win with the lucky hit";
    EXPECT_EQ(listed.json["played"]["zoroz"], Json::array()) << "no round has played one yet";
}

TEST_F(QaBenchTest, BadValuesAreRefusedWithWhatTheFieldMayHold) {
    StartWithQa();
    struct Case {
        const char* form;
        const char* msg;  // a part of the refusal
    };
    // Most rows break one rule and leave the rest valid, so the message shows which check refused
    // them. The ranges are tried just outside their ends: 0.99 and 1000.01 for crash, 14 for a
    // card, 10 for a number. 1.005 lies within the range but has three decimals. Cards that
    // contradict the winner or the lucky flag are refused, as is 13/1 when it is dealt to both
    // hands.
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
        // Here the HTTP status is 400 as well as the code in the body, unlike the paged lists,
        // which answer bad input with status 200.
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.Code(), 400);
        EXPECT_NE(reply.Msg().find(c.msg), std::string::npos) << reply.Msg();
    }
    Reply listed = Listed();  // kept: the loop reads into it
    // A refused form must leave nothing in a queue, or a later round could play half-checked
    // values.
    for (auto& [game, queued] : listed.json["queued"].items()) EXPECT_EQ(queued, Json::array()) << game;
}

}  // namespace
}  // namespace devserver::test

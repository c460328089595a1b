// Messages the table cannot read are dropped whole, with one line naming the command and the
// field, before they change anything.
#include <random>

#include "TableTest.h"

namespace tabletest {
namespace {

// Sends the table broken messages and checks that it neither changes its picture nor stops
// running. SetUp opens it at second 10, inside the betting window, with a period and a player in
// seat l2, so there is something to lose. One test pushes written-out faults and compares Snapshot
// from before and after, together with the log line the drop leaves. The other pushes valid
// messages with one random change each, lets their effects pile up on one screen and checks only
// the engine's error count.
class ZoRozMessagesTest : public ZoRozTest {
  protected:
    void SetUp() override {
        OpenAt(10);
        PushTableInfo("p1", {{"l2", {{"userId", 5}, {"avatarIndex", 2}, {"balance", 10}}}});
    }
    // What a dropped message must leave as it was.
    std::string Snapshot() {
        // The countdown is not part of this, because the clock runs on between two snapshots.
        std::string s;
        for (const char* name : {"roundText", "bankerNickNameText", "andarCanBetText", "tieBetTotalText",
                                 "l2BalanceText", "userAndarBetTotalText"})
            s += screen.TextOf(name) + "|";
        // One count over the three areas: a bet list read only in part would leave chips in one of
        // them.
        s += std::to_string(ChipsIn("andarChipContainer").size() + ChipsIn("baharChipContainer").size() +
                            ChipsIn("tieChipContainer").size());
        s += screen.IsActive("l2AvatarButton") ? "|seated" : "|empty";
        s += screen.Must("leftCardContainer").GetInChildren<tables::PokerCard>()->IsOpen() ? "|open"
                                                                                           : "|closed";
        s += "|" + std::to_string(screen.driver.Toasts().size());
        s += "|" + std::to_string(screen.Must("lotteryResultContainer").children().size());
        return s;
    }
};

TEST_F(ZoRozMessagesTest, AMessageMissingAFieldOrOfTheWrongKindIsDroppedWhole) {
    struct Case {
        int cmd;
        const char* data;
        const char* command;
        // Text the log line must contain, which may be a path: betInfos[1] is the second bet,
        // counted from zero, and desk.l2 a seat without its balance.
        const char* field;
    };
    // The texts all parse as JSON, so the fault lies in the fields. Some rules show here: mine may
    // be absent, but once present it must be an object whose amounts are numbers and not negative;
    // a refused seat needs msg; and a good first bet does not save a list whose second bet is bad.
    const Case cases[] = {
        {1002, R"({"banker":{"nickName":"X","balance":1},"canBet":{"t":1,"a":1,"b":1},"desk":{}})",
         "ZoRozTableInfo", "period"},
        {1002, R"({"period":"p9","banker":{"nickName":"X"},"canBet":{"t":1,"a":1,"b":1},"desk":{}})",
         "ZoRozTableInfo", "balance"},
        {1002, R"({"period":"p9","banker":{"nickName":"X","balance":1},"canBet":{"t":1,"a":1,"b":1},
                  "desk":{"l2":{"userId":0,"avatarIndex":1}}})",
         "ZoRozTableInfo", "desk.l2"},
        {1002,
         R"({"period":{"x":1},"banker":{"nickName":"X","balance":1},"canBet":{"t":1,"a":1,"b":1},"desk":{}})",
         "ZoRozTableInfo", "period"},
        {1002, R"({"period":"p1","banker":{"nickName":"X","balance":1},"canBet":{"t":1,"a":1,"b":1},"desk":{},
                  "mine":{"a":"lots"}})",
         "ZoRozTableInfo", "mine"},
        {1002, R"({"period":"p1","banker":{"nickName":"X","balance":1},"canBet":{"t":1,"a":1,"b":1},"desk":{},
                  "mine":{"a":-10}})",
         "ZoRozTableInfo", "mine"},
        {1002, R"({"period":"p1","banker":{"nickName":"X","balance":1},"canBet":{"t":1,"a":1,"b":1},"desk":{},
                  "mine":10})",
         "ZoRozTableInfo", "mine"},
        {1010, R"({"desk":[]})", "ZoRozSeatChanged", "desk"},
        {1014, R"({"success":false})", "ZoRozSitDownResult", "msg"},
        {1016, R"({"period":"p1","betResult":"A","oddNo":"x","betPrice":"ten","status":true})",
         "ZoRozBetResult", "betPrice"},
        {1016, R"({"period":"p1","betResult":"A","oddNo":"x","betPrice":10})", "ZoRozBetResult", "status"},
        {1012,
         R"({"betInfos":[{"userId":3,"chipInfo":{"10":2},"type":"A","from":"outside"},{"userId":4,"type":"B"}],
                  "canBet":{"a":1,"b":1,"t":1},"betTotal":{"a":9,"b":9,"t":9}})",
         "ZoRozPlayersBetInfo", "betInfos[1]"},
        {1012, R"({"betInfos":[{"userId":3,"chipInfo":{"ten":2},"type":"A","from":"outside"}],
                  "canBet":{"a":1,"b":1,"t":1},"betTotal":{"a":9,"b":9,"t":9}})",
         "ZoRozPlayersBetInfo", "chipInfo key ten"},
        {1012, R"({"betInfos":[],"canBet":{"a":1,"b":1,"t":1}})", "ZoRozPlayersBetInfo", "betTotal"},
        {1004, R"({"periodInfo":{"todayTimes":"p1"},"result":"A","c1":{"t":"1","n":3}})",
         "ZoRozLotteryResult", "c2"},
        {1004,
         R"({"periodInfo":{"todayTimes":"p1"},"result":"A","c1":{"t":"1","n":3},"c2":{"t":"2","n":"K"}})",
         "ZoRozLotteryResult", "c2"},
        {1006, R"({"periodInfo":{"todayTimes":"p1"},"mine":{"win":true,"balance":"5"},"l1":{},"l2":{},"l3":{},
                  "r1":{},"r2":{}})",
         "ZoRozProfitLossResult", "r3"},
        {1006,
         R"({"periodInfo":{"todayTimes":"p1"},"mine":{"win":true},"l1":{},"l2":{},"l3":{},"r1":{},"r2":{},
                  "r3":{}})",
         "ZoRozProfitLossResult", "balance"},
        {1008, R"({"results":"AB"})", "ZoRozLotteryResultList", "results"},
        {1008, R"({"results":["A",{"x":1}]})", "ZoRozLotteryResultList", "results[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        std::string before = Snapshot();
        // Takes away the lines of earlier cases, so that the count below belongs to this message
        // alone.
        screen.log.TakeNew();
        Push(c.cmd, MessageDict::parse(c.data));
        screen.Advance(4);  // long enough for anything a settlement would start
        EXPECT_EQ(Snapshot(), before);
        auto lines = screen.log.TakeNew();
        std::vector<std::string> dropped;
        for (auto& line : lines)
            if (line.find("dropped") != std::string::npos) dropped.push_back(line);
        // Exactly one, as none would be a silent drop. It is an ASSERT because the first entry is
        // read next.
        ASSERT_EQ(dropped.size(), 1u);
        EXPECT_NE(dropped[0].find(c.command), std::string::npos) << dropped[0];
        EXPECT_NE(dropped[0].find(c.field), std::string::npos) << dropped[0];
        EXPECT_EQ(screen.engine.ErrorCount(), 0);
    }
}

// Valid messages of every kind with one value replaced or removed at random (seeded): whatever
// arrives, no handler throws past its reading step and the screen keeps running.
TEST_F(ZoRozMessagesTest, MangledMessagesNeverBreakTheScreen) {
    // One sample per command, eight in all. Numbers appear both plain and as text, such as balance
    // 5 and balance 7.5 in quotes, because the table reads both.
    const std::vector<std::pair<int, MessageDict>> valid = {
        {1002, MessageDict::parse(
                   R"({"period":"p1","banker":{"nickName":"H","balance":1},"canBet":{"t":1,"a":2,"b":3},
             "desk":{"l1":{"userId":3,"avatarIndex":2,"balance":5}},"mine":{"a":10,"t":20}})")},
        {1010, MessageDict::parse(R"({"desk":{"r2":{"userId":"4","avatarIndex":1,"balance":"7.5"}}})")},
        {1014, MessageDict::parse(R"({"success":false,"msg":"no"})")},
        {1016, MessageDict::parse(
                   R"({"period":"p1","betResult":"A","oddNo":"x","betPrice":10,"status":false,"msg":"m"})")},
        {1012,
         MessageDict::parse(R"({"betInfos":[{"userId":3,"chipInfo":{"10":2,"500":1},"type":"T","from":"l1"}],
             "canBet":{"a":1,"b":1,"t":1},"betTotal":{"a":9,"b":9,"t":9}})")},
        {1004,
         MessageDict::parse(
             R"({"periodInfo":{"todayTimes":"p1"},"result":"T","c1":{"t":"1","n":3},"c2":{"t":"2","n":3}})")},
        {1006, MessageDict::parse(
                   R"({"periodInfo":{"todayTimes":"p1"},"mine":{"win":true,"changeAmount":5,"balance":"9",
             "refundA":1},"l1":{"win":true,"changeAmount":-3,"balance":2,"refundB":1},"l2":{},"l3":{},"r1":{},"r2":{},"r3":{}})")},
        {1008, MessageDict::parse(R"({"results":["A","B","T"]})")},
    };
    // Covers each JSON kind and the edges of numbers: the largest signed 64-bit integer, 1e300,
    // which fits no integer type, and the text 12, which can pass for a number, so that some
    // changed messages can still be accepted and acted on.
    const std::vector<MessageDict> replacements = {nullptr,
                                                   0,
                                                   -1,
                                                   9223372036854775807LL,
                                                   1e300,
                                                   -0.5,
                                                   "",
                                                   "x",
                                                   "12",
                                                   true,
                                                   MessageDict::array(),
                                                   MessageDict::object(),
                                                   MessageDict::array({1, 2}),
                                                   MessageDict{{"k", 1}}};
    // The fixed seed gives the same choices on each run; the remainders below keep that true
    // across libraries, which a standard distribution would not promise.
    std::mt19937 random(1234);
    for (int round = 0; round < 1500; ++round) {
        // auto copies the pair, so the changes below leave the samples in valid untouched.
        auto [cmd, data] = valid[random() % valid.size()];
        // Flattening turns the message into paths and end values, such as /banker/nickName, so a
        // value at any depth can be picked. An empty object such as l2 counts as an end value too.
        MessageDict flat = data.flatten();
        auto it = flat.begin();
        std::advance(it, static_cast<long>(random() % flat.size()));
        MessageDict::json_pointer where(it.key());
        // One time in four the value is removed. Elements of an array are not: a path like
        // /results/1 then leaves the message as it was. The root has no parent, and back() would
        // throw on its empty path.
        if (random() % 4 == 0 && !where.empty()) {
            MessageDict& parent = data[where.parent_pointer()];
            if (parent.is_object()) parent.erase(where.back());
        } else {
            data[where] = replacements[random() % replacements.size()];
        }
        Push(cmd, data);
    }
    // Lets delayed effects of the last messages run before errors are counted.
    screen.Advance(6);
    EXPECT_EQ(screen.engine.ErrorCount(), 0);
}

}  // namespace
}  // namespace tabletest

/*
 * Pins the values the Net configuration takes as its switches change. The endpoints, currency and
 * language are global strings rewritten in place, so the tests read them again after a call.
 * SetDevMode swaps production for development endpoints, UseServer picks the development origin,
 * and UseReportedPorts puts a server's own game ports into the socket addresses. This state
 * outlives a test, so the fixture puts it back after each one.
 */
#include <gtest/gtest.h>

#include "core/NetConfig.h"

namespace {

// Restores the switch and the market whatever a test does.
class NetConfigTest : public ::testing::Test {
  protected:
    // SetDevMode comes after UseServer because choosing a server can turn development mode on; in
    // this order the next test starts in production either way.
    void TearDown() override {
        Net::UseServer("");
        Net::SetDevMode(false);
        Net::SetLanguage("English");
    }
};

TEST_F(NetConfigTest, ProductionEndpointsShareTheHostAndTheirPaths) {
    // The expected addresses are built from ProdHost(), so a new host passes here while a changed
    // scheme or path fails.
    const std::string host = Net::ProdHost();
    EXPECT_FALSE(Net::DevMode());
    EXPECT_EQ(Net::MBasePath + "/user/login", "https://" + host + "/user/login");
    EXPECT_EQ(Net::MWebSocketPath, "wss://" + host + "/websocket");
    EXPECT_EQ(Net::MViduVoWebSocketPath, "wss://" + host + "/viduvo_ws");
    EXPECT_EQ(Net::MZaruzUdoWebSocketPath, "wss://" + host + "/zaruzudo_ws");
    EXPECT_EQ(Net::MDodivuZezWebSocketPath, "wss://" + host + "/dodivuzez_ws");
    EXPECT_EQ(Net::MAviatorWebSocketPath, "wss://" + host + "/aviator_ws");
    EXPECT_EQ(Net::saasId, "1");
    EXPECT_FALSE(Net::mIsAesEncrypt);
}

TEST_F(NetConfigTest, DevModeSwitchesAllSixEndpointsAndBack) {
    // Pointers to the globals, so one list reads the current values after either switch; the
    // production values are copied before it. Comparison goes by index, so `dev` must keep this
    // order.
    const std::vector<std::string*> effective{&Net::MBasePath,
                                              &Net::MWebSocketPath,
                                              &Net::MViduVoWebSocketPath,
                                              &Net::MZaruzUdoWebSocketPath,
                                              &Net::MDodivuZezWebSocketPath,
                                              &Net::MAviatorWebSocketPath};
    std::vector<std::string> production;
    for (auto* e : effective) production.push_back(*e);
    const std::string currency = Net::Currency;

    Net::SetDevMode(true);
    EXPECT_TRUE(Net::DevMode());
    const std::vector<std::string> dev{"http://127.0.0.1:8000", "ws://127.0.0.1:10090",
                                       "ws://127.0.0.1:10091",  "ws://127.0.0.1:10092",
                                       "ws://127.0.0.1:10093",  "ws://127.0.0.1:10094"};
    for (size_t i = 0; i < effective.size(); ++i) EXPECT_EQ(*effective[i], dev[i]) << i;
    EXPECT_EQ(Net::Currency, currency);  // the switch touches endpoints only

    Net::SetDevMode(false);
    for (size_t i = 0; i < effective.size(); ++i) EXPECT_EQ(*effective[i], production[i]) << i;
}

TEST_F(NetConfigTest, AChosenServerTakesTheRestOriginAndItsReportedGamePorts) {
    Net::UseServer("http://127.0.0.1:8123");
    EXPECT_TRUE(Net::DevMode());
    EXPECT_EQ(Net::MBasePath, "http://127.0.0.1:8123");
    EXPECT_EQ(Net::MWebSocketPath, "ws://127.0.0.1:10090") << "the catalogue's ports until the report";

    const MessageDict report = MessageDict::parse(
        R"({"code":200,"games":{"zoroz":40001,"viduvo":40002,"zaruzudo":40003,"dodivuzez":40004,"aviator":40005}})");
    ASSERT_TRUE(Net::UseReportedPorts(report));
    EXPECT_EQ(Net::MWebSocketPath, "ws://127.0.0.1:40001");
    EXPECT_EQ(Net::MViduVoWebSocketPath, "ws://127.0.0.1:40002");
    EXPECT_EQ(Net::WebSocketPath(protocol::GameId::Aviator), "ws://127.0.0.1:40005");
    EXPECT_TRUE(Net::WebSocketPath(protocol::GameId::RozadoVe).empty());

    // Each game takes its own entry: one the report gives no port is left without an endpoint (the
    // server runs no such game) and named, and the others take theirs. A reply that is no report
    // changes nothing.
    struct Case {
        const char* report;
        bool readable;
        // Compared as a whole list, so the order of the names counts too.
        std::vector<std::string> withoutPort;
        const char* zoroz;    // MWebSocketPath afterwards
        const char* aviator;  // MAviatorWebSocketPath afterwards
    };
    // Ports end at 65535, so 70000 is refused; "1" is text, and 0, -2, 3.5 and null are no ports
    // either, while aviator beside them still takes 5. The unknown newgame is neither used nor
    // named. When `games` is an array or the reply a bare string, the call returns false and the
    // 4000x ports stay.
    const Case cases[] = {
        {R"({"games":{"zoroz":41001,"viduvo":41002,"zaruzudo":41003,"dodivuzez":41004}})",
         true,
         {"aviator"},
         "ws://127.0.0.1:41001",
         ""},
        {R"({"games":{"zoroz":1,"viduvo":2,"zaruzudo":3,"dodivuzez":4,"aviator":70000}})",
         true,
         {"aviator"},
         "ws://127.0.0.1:1",
         ""},
        {R"({"games":{"zoroz":"1","viduvo":2,"zaruzudo":3,"dodivuzez":4,"aviator":5}})",
         true,
         {"zoroz"},
         "",
         "ws://127.0.0.1:5"},
        {R"({"games":{"zoroz":0,"viduvo":-2,"zaruzudo":3.5,"dodivuzez":null,"aviator":5,"newgame":6}})",
         true,
         {"zoroz", "viduvo", "zaruzudo", "dodivuzez"},
         "",
         "ws://127.0.0.1:5"},
        {R"({"games":{}})", true, {"zoroz", "viduvo", "zaruzudo", "dodivuzez", "aviator"}, "", ""},
        {R"({"games":[1,2,3,4,5]})", false, {}, "ws://127.0.0.1:40001", "ws://127.0.0.1:40005"},
        {R"("ports")", false, {}, "ws://127.0.0.1:40001", "ws://127.0.0.1:40005"},
    };
    for (const Case& c : cases) {
        // Starts each case from the good report. Without it, the unreadable cases would find the
        // endpoints left by the case before them, not 40001 and 40005.
        ASSERT_TRUE(Net::UseReportedPorts(report));
        std::vector<std::string> withoutPort;
        EXPECT_EQ(Net::UseReportedPorts(MessageDict::parse(c.report), &withoutPort), c.readable) << c.report;
        EXPECT_EQ(withoutPort, c.withoutPort) << c.report;
        EXPECT_EQ(Net::MWebSocketPath, c.zoroz) << c.report;
        EXPECT_EQ(Net::MAviatorWebSocketPath, c.aviator) << c.report;
    }
    ASSERT_TRUE(Net::UseReportedPorts(report));

    // Production and back keeps the chosen server; TLS origins get TLS sockets.
    Net::SetDevMode(false);
    Net::SetDevMode(true);
    EXPECT_EQ(Net::MBasePath, "http://127.0.0.1:8123");
    EXPECT_EQ(Net::MAviatorWebSocketPath, "ws://127.0.0.1:40005");
    // Choosing another server drops the reported ports: the zaruzudo socket goes from 40003 back
    // to 10092. The sockets take the origin's host and a scheme to match, but not its port 9443.
    Net::UseServer("https://qa.example:9443");
    EXPECT_EQ(Net::MBasePath, "https://qa.example:9443");
    EXPECT_EQ(Net::MZaruzUdoWebSocketPath, "wss://qa.example:10092");

    // An empty origin forgets the chosen server but leaves development mode on, so the loopback
    // defaults return and not production.
    Net::UseServer("");
    EXPECT_EQ(Net::MBasePath, "http://127.0.0.1:8000");
    EXPECT_EQ(Net::MWebSocketPath, "ws://127.0.0.1:10090");
}

TEST_F(NetConfigTest, AServerOriginIsASchemeAHostAndAPort) {
    struct Case {
        const char* origin;
        bool valid;
    };
    // 0 and 65536 lie just outside the two ends of the port range. An IPv6 host is accepted in
    // brackets, while a path, an empty host, a missing port or a scheme other than http and https
    // is refused.
    for (const Case& c :
         {Case{"http://127.0.0.1:8000", true}, Case{"https://qa.example:443", true},
          Case{"http://[::1]:8000", true}, Case{"http://127.0.0.1", false}, Case{"http://127.0.0.1:", false},
          Case{"http://127.0.0.1:0", false}, Case{"http://127.0.0.1:65536", false},
          Case{"http://127.0.0.1:80/api", false}, Case{"ftp://127.0.0.1:21", false},
          Case{"127.0.0.1:8000", false}, Case{"http://:8000", false}}) {
        EXPECT_EQ(Net::IsServerOrigin(c.origin), c.valid) << c.origin;
    }
    EXPECT_THROW(Net::UseServer("127.0.0.1:8000"), std::invalid_argument);
}

TEST_F(NetConfigTest, LanguageSelectsTheMarket) {
    struct Case {
        const char* language;
        const char* currency;
        const char* areaCode;
    };
    // English must stay last: the check after the refused language expects it to be still in
    // force.
    for (const Case& c : {Case{"Portuguese", "R$ ", "+55"}, Case{"English", "₹ ", "+91"}}) {
        Net::SetLanguage(c.language);
        EXPECT_EQ(Net::_currentLanguage, c.language);
        EXPECT_EQ(Net::Currency, c.currency);
        EXPECT_EQ(Net::MobileAreaCode, c.areaCode);
    }
    EXPECT_THROW(Net::SetLanguage("Klingon"), std::invalid_argument);
    EXPECT_EQ(Net::_currentLanguage, "English");  // a refused language changes nothing
}

}  // namespace

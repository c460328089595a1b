#include <gtest/gtest.h>

#include "core/NetConfig.h"

namespace {

// Restores the switch and the market whatever a test does.
class NetConfigTest : public ::testing::Test {
  protected:
    void TearDown() override {
        Net::SetDevMode(false);
        Net::SetLanguage("English");
    }
};

TEST_F(NetConfigTest, ProductionEndpointsShareTheHostAndTheirPaths) {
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

TEST_F(NetConfigTest, LanguageSelectsTheMarket) {
    struct Case {
        const char* language;
        const char* currency;
        const char* areaCode;
    };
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

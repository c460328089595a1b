// RozadoVe against the development server: the demonstration player bets against a score of the
// first listed match, sees the order waiting, the operator ends the match on another score, and
// the player sees the order won and the stake with its profit back in the balance.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>

#include "DevServerTest.h"
#include "TestClient.h"
#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Utils.h"
#include "games/rozadove/RozadoVeBehaviours.h"
#include "games/rozadove/RozadoVeMatches.h"
#include "games/rozadove/RozadoVeScene.h"
#include "wallet/WalletBehaviours.h"
#include "widgets/WidgetBehaviours.h"

namespace {

constexpr const char* kCode = "135790";

ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterWidgetBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWalletBehaviours(registry);
    RegisterRozadoVeBehaviours(registry);
    return registry;
}

class RozadoVeEndToEnd : public e2e::DevServerTest {
  protected:
    RozadoVeEndToEnd() : DevServerTest(Registry(), kCode) { Net::SetLanguage("English"); }

    // The operator's browser: the key the server printed at start-up opens the page, and the
    // page's cookie and origin go with every form.
    devserver::test::Reply Operator(const std::string& method, const std::string& path,
                                    const std::string& form = "") {
        std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", kForm},
                                                                 {"Origin", Net::MBasePath}};
        if (_mOperatorCookie.empty()) {
            std::string log = server.Log();
            auto at = log.find("/dev/ key: ");
            if (at == std::string::npos) return {};
            std::string key = log.substr(at + 11, log.find('\n', at) - at - 11);
            auto login = _mOperatorBrowser.Send("POST", "/dev/login", "key=" + key, "", headers);
            _mOperatorCookie = login.setCookie.substr(0, login.setCookie.find(';'));
        }
        headers.emplace_back("Cookie", _mOperatorCookie);
        return _mOperatorBrowser.Send(method, path, form, "", headers);
    }
    bool TextIs(const std::string& name, const std::string& text) {
        return RunUntil([&] { return screen.Find(name) && screen.TextOf(name) == text; });
    }
    bool Idle() {
        return RunUntil([&] { return !(screen.Find("Loading") && screen.IsActive("Loading")); });
    }
    static constexpr const char* kForm = "application/x-www-form-urlencoded";
    devserver::test::HttpClient _mOperatorBrowser{server.RestPort()};
    std::string _mOperatorCookie;

    rozadove::RozadoVeScene& Scene() { return *screen.engine.SceneRoot()->Get<rozadove::RozadoVeScene>(); }
    void OpenOrders() {
        screen.Tap("myOrdersButton");
        ASSERT_TRUE(RunUntil([&] { return screen.Find("ordersContent/#0/resultText") != nullptr; }))
            << Failure();
    }
};

TEST_F(RozadoVeEndToEnd, AnOrderAgainstAScoreWaitsThenWinsWhenTheOperatorEndsTheMatchOnAnother) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    screen.Load("Scenes/RozadoVe");
    ASSERT_TRUE(TextIs("balanceText", "1000")) << Failure();
    ASSERT_TRUE(RunUntil([&] {
        return Scene().MatchInfos().size() > 0 && screen.Find("fullScoreContent/#15");
    })) << Failure();
    ASSERT_TRUE(Idle());
    EXPECT_GT(screen.Must("dateDropdown").Get<ui::Dropdown>()->options.size(), 1u);
    EXPECT_EQ(screen.Must("leagueDropdown").Get<ui::Dropdown>()->options.size(), 5u);
    // A match that does not kick off while the test runs, on the server's clock (the system's).
    const auto& matches = Scene().MatchInfos();
    const int64_t soon = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch() + std::chrono::minutes(10))
                             .count();
    size_t pick = 0;
    while (pick < matches.size() && md::Int(matches[pick], "kickOffTimestamp") < soon) ++pick;
    ASSERT_LT(pick, matches.size());
    screen.Select("matchDropdown", static_cast<int>(pick));
    const MessageDict match = matches[pick];
    const std::string matchId = md::AsText(match["matchId"]);
    // The quote in tenths of a percent, as the server keeps it.
    const int64_t rateTenths = std::llround(match["ft"]["1-1"].get<float>() * 10);

    // 1-1 is the sixth full-time option.
    ASSERT_EQ(screen.TextOf("fullScoreContent/#5/optionText"), "1-1");
    screen.Tap("fullScoreContent/#5/selectButton");
    screen.Type("amountInput", "100");
    screen.Tap("submitButton");
    ASSERT_TRUE(Toasted("Your contract is successful completed")) << Failure();
    ASSERT_TRUE(TextIs("balanceText", "900")) << Failure();

    ASSERT_NO_FATAL_FAILURE(OpenOrders());
    EXPECT_EQ(screen.TextOf("ordersContent/#0/resultText"), "<color=#FFA726>Wait</color>");
    EXPECT_EQ(screen.TextOf("ordersContent/#0/selectScoreText"), "<size=18>Full Time</size>\n1-1");
    EXPECT_EQ(screen.TextOf("ordersContent/#0/amountText"), "100");
    EXPECT_EQ(screen.TextOf("pageInfoText"), "Page 1 of 1");

    // The operator ends the match 2-1, 1-0 at half time.
    auto page = Operator("GET", "/dev/");
    ASSERT_EQ(page.status, 200) << page.body << Failure();
    ASSERT_NE(page.body.find("<td>" + matchId + "</td>"), std::string::npos) << page.body;
    auto ended =
        Operator("POST", "/dev/rozadove/end", "id=" + matchId + "&ft_home=2&ft_away=1&ht_home=1&ht_away=0");
    ASSERT_EQ(ended.status, 303) << ended.body << Failure();
    ASSERT_EQ(ended.location, "/dev/");

    screen.Tap("myOrdersDialog/backButton");
    ASSERT_NO_FATAL_FAILURE(OpenOrders());
    // A stake of 100 wins 100 x rate / 100, in hundredths 10 x the rate in tenths.
    const int64_t profitMinor = 10 * rateTenths;
    const std::string won =
        "<color=#00E676>Success: +" + rozadove::GeneralNumber(profitMinor / 100.0) + "</color>";
    ASSERT_TRUE(TextIs("ordersContent/#0/resultText", won)) << screen.TextOf("ordersContent/#0/resultText");
    screen.Tap("ordersContent/#0/viewDetailButton");
    ASSERT_TRUE(TextIs("detailScrollViewContent/#9/valueText", "2-1")) << Failure();
    EXPECT_EQ(screen.TextOf("detailScrollViewContent/#9/labelText"), "Full Time Score");
    EXPECT_EQ(screen.TextOf("detailScrollViewContent/#0/valueText"), matchId);

    // Coming back to the screen reads the balance the server now keeps.
    screen.Load("Scenes/RozadoVe");
    ASSERT_TRUE(TextIs("balanceText", rozadove::GeneralNumber((100000 + profitMinor) / 100.0))) << Failure();
}

}  // namespace

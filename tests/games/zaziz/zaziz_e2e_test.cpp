// A player enters ZazIz from the lobby, bets on a colour, sees the stake taken, and after the draw
// finds the order settled and the history's first record holding the order's result: the screen
// with the client's real HTTP adapter against the development server on loopback, both on the
// same manual clock.
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include "ServerFixture.h"
#include "account/AccountBehaviours.h"
#include "core/CoreBehaviours.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "games/zaziz/ZazIzBehaviours.h"
#include "games/zaziz/ZazIzScene.h"
#include "kit/ScreenTest.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkThread.h"
#include "wallet/WalletBehaviours.h"
#include "widgets/WidgetBehaviours.h"

namespace {

// The server fixture's clock starts here: the first second of a period.
constexpr int64_t kStart = 1'800'000'000;

ui::BehaviourRegistry Registry() {
    ui::BehaviourRegistry registry;
    RegisterCoreBehaviours(registry);
    RegisterAccountBehaviours(registry);
    RegisterWalletBehaviours(registry);
    RegisterWidgetBehaviours(registry);
    RegisterZazIzBehaviours(registry);
    return registry;
}

class ZazIzEndToEnd : public devserver::test::ServerFixture {
  protected:
    void SetUp() override {
        StartServer([](devserver::Options& options) { options.seed = 5; });
        token = LoginDemo();
        core::InstallEngine(&screen.engine);
        screen.driver.toastReader = [](ui::Element& root) { return core::Toast::LiveTexts(root); };
        Net::SetLanguage("English");
        _mSavedBase = Net::MBasePath;
        Net::MBasePath = "http://127.0.0.1:" + std::to_string(server->HttpPort());
        Net::InstallHttpTransport(http);
        auto& s = screen.settings;
        s.SetString(Keys::UserToken, token);
        s.SetString(Keys::UserBalance, "1000");
        s.SetString(Keys::UserSaasId, "1");
        MoveClockTo(kStart);
    }
    void TearDown() override {
        screen.engine.LoadScene("Scenes/Placeholder");
        Net::InstallHttpTransport(nullptr);
        Net::MBasePath = _mSavedBase;
        core::InstallEngine(nullptr);
        ServerFixture::TearDown();
    }

    // The device clock jumps to `second` (and a tenth); the server's follows.
    void MoveClockTo(int64_t second) {
        screen.clock.SetUnixMillis(second * 1000 + 100);
        Sync();
    }
    void Sync() {
        int64_t now = screen.clock.UnixMillis() / 1000;
        if (now > _mServerNow) Advance(now - _mServerNow);
        _mServerNow = std::max(_mServerNow, now);
    }
    // Runs frames, the server's clock on the device clock, until `done` holds or `seconds` have
    // passed both on that clock and on the wall's: a period's end is given its seconds on the clock
    // the server keeps, however far a loaded machine's frames fall behind the wall, and a reply its
    // seconds of real time. Five minutes of wall time end any wait, only as a guard against a hang.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        const int64_t deviceEnd = screen.clock.UnixMillis() + std::llround(seconds * 1000);
        const auto start = std::chrono::steady_clock::now();
        const auto wallEnd = start + std::chrono::duration<double>(seconds);
        const auto guard = start + std::chrono::minutes(5);
        while (screen.clock.UnixMillis() < deviceEnd || std::chrono::steady_clock::now() < wallEnd) {
            if (std::chrono::steady_clock::now() >= guard) break;
            if (done()) return true;
            screen.Frame();
            Sync();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    int CountDown() { return 180 - static_cast<int>((screen.clock.UnixMillis() / 1000) % 180); }
    std::string Failure() { return "toasts: " + testing::PrintToString(screen.driver.Toasts()); }
    std::string Text(const std::string& name) { return screen.TextOf(name); }

    std::string token;
    ui::BehaviourRegistry registry = Registry();
    testkit::Screen screen{registry};
    platform::NetworkThread network;
    std::shared_ptr<platform::HttpClient> http = std::make_shared<platform::HttpClient>(network);

  private:
    int64_t _mServerNow = kStart;
    std::string _mSavedBase;
};

TEST_F(ZazIzEndToEnd, BetOnAColourAndFindItSettledAsTheHistoryShowsTheDraw) {
    MoveClockTo(kStart + 40);
    screen.Load("Scenes/Home");
    // The server's announcement comes up over the lobby of a new device; a player closes it first.
    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("noticeDialogPanel"); }));
    screen.Tap("noticeDialogSubmitButton");
    screen.Tap("zazIzButton");
    ASSERT_TRUE(RunUntil([&] { return screen.engine.SceneName() == "Scenes/ZazIz"; }));
    ASSERT_TRUE(RunUntil([&] { return Text("periodText") == "Period: 20270115161"; })) << Failure();
    ASSERT_TRUE(RunUntil([&] { return screen.Find("periodRecordContent/#9/periodText"); }));
    EXPECT_EQ(Text("periodRecordContent/#0/periodText"), "20270115160");
    EXPECT_EQ(Text("historyPanel/pageInfoText"), "Page 1 of 5");
    EXPECT_EQ(Text("balanceText"), "1000");

    screen.Tap("joinGreenButton");
    screen.Frame();
    screen.Select("contractMoneyDropdown", 1);  // 100
    screen.Type("countInputField", "2");
    EXPECT_EQ(Text("totalText"), "Total: 200");
    screen.Tap("joinSubmitButton");
    ASSERT_TRUE(RunUntil([&] { return Text("balanceText") == "800"; })) << Failure();
    EXPECT_FALSE(screen.IsActive("joinDialog"));
    EXPECT_EQ(Balance(token), 80000);

    screen.Tap("myOrdersButton");
    ASSERT_TRUE(RunUntil([&] { return screen.Find("myOrdersContent/#0/resultText"); })) << Failure();
    EXPECT_EQ(Text("myOrdersContent/#0/periodText"), "20270115161");
    EXPECT_EQ(Text("myOrdersContent/#0/joinText"), "<color=#5AC561>Green</color> ");
    EXPECT_EQ(Text("myOrdersContent/#0/deliveryText"), "196");
    EXPECT_EQ(Text("myOrdersContent/#0/resultText"), "<color=#FFA726>Wait</color>");
    screen.Tap("myOrdersDialog/backButton");

    // The period ends; two seconds into the next one the screen asks for the result.
    MoveClockTo(kStart + 179);
    ASSERT_TRUE(RunUntil([&] { return CountDown() == 178; }));
    auto* scene = screen.engine.SceneRoot()->Get<zaziz::ZazIzScene>();
    ASSERT_TRUE(RunUntil([&] { return scene->OpenEffectObject() != nullptr; })) << Failure();
    std::string drawn = Text("periodRecordContent/#0/numberText");
    EXPECT_EQ(Text("periodRecordContent/#0/periodText"), "20270115161");
    ASSERT_TRUE(RunUntil([&] { return Text("periodText") == "Period: 20270115162"; }));
    // The draw's effect covers the screen for its three seconds.
    ASSERT_TRUE(RunUntil([&] { return scene->OpenEffectObject() == nullptr; })) << Failure();

    screen.Tap("myOrdersButton");
    ASSERT_TRUE(RunUntil([&] {
        return Text("myOrdersContent/#0/resultText").find("Wait") == std::string::npos;
    })) << Failure();
    bool green = drawn == "1" || drawn == "3" || drawn == "5" || drawn == "7" || drawn == "9";
    EXPECT_EQ(Text("myOrdersContent/#0/resultText"),
              green ? "<color=#00E676>Success: 392</color>" : "<color=#FF5252>Fail: 200</color>");
    screen.Tap("myOrdersContent/#0/viewButton");
    ASSERT_EQ(screen.Must("detailScrollViewContent").children().size(), 11u);
    EXPECT_EQ(Text("detailScrollViewContent/#6/valueText").rfind("<color=#42A5F5>" + drawn + "</color> ", 0),
              0u)
        << Text("detailScrollViewContent/#6/valueText");
    EXPECT_EQ(Balance(token), green ? 80000 + 39200 : 80000);
    ASSERT_TRUE(RunUntil([&] { return Text("balanceText") == (green ? "1192" : "800"); })) << Failure();
}

}  // namespace

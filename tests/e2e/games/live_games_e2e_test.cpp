// The live games against the development server's binary, on a server clock the test starts just
// before the part of a round it needs: a player bets inside a table's window and the round settles
// with the client's balance equal to the server's; and in Aviator bets in the betting window,
// cashes out in flight and finds the win among the wallet's transactions. Each round takes its real
// time on the server's clock, so a wait for a round is bounded by the server's rounds, with the wall
// only as a guard against a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "LiveGameTest.h"
#include "OperatorSession.h"
#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/NetWebSocket.h"
#include "core/SettingsKeys.h"
#include "core/Utils.h"
#include "core/protocol/WsCommands.h"
#include "core/protocol/WsEnvelope.h"
#include "games/aviator/AviatorScene.h"
#include "games/tables/DodivuZezScene.h"
#include "games/tables/RoundClock.h"
#include "games/tables/ZaruzUdoScene.h"
#include "platform/net/WebSocketAdapter.h"

namespace {

constexpr const char* kCode = "246801";
constexpr const char* kLiveOperatorKey = "live-games-operator-key";

class LiveGameEndToEnd : public e2e::LiveGameTest {
  protected:
    // The server's clock starts at `clockStart`, by default round second 3: a table's window opens
    // a second or so after the player is at the table. --qa lets Aviator's test choose its flight.
    explicit LiveGameEndToEnd(int64_t clockStart = e2e::kRoundZero + 3)
        : LiveGameTest(e2e::LiveGameBehaviours(), kCode,
                       {"--seed", "7", "--qa", "--operator-key", kLiveOperatorKey, "--clock",
                        std::to_string(clockStart)}) {
        Net::SetLanguage("English");
        FollowServerClock(clockStart);
    }

    // The stored balance becomes the server's; the server is asked again every half second.
    bool StoredBalanceIsTheServers(double seconds) {
        auto nextAsk = std::chrono::steady_clock::now();
        int64_t server = -2;
        return RunUntil(
            [&] {
                if (std::chrono::steady_clock::now() >= nextAsk) {
                    server = ServerBalance();
                    nextAsk = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
                }
                return e2e::MinorOf(StoredBalance()) == server;
            },
            seconds);
    }
    int RoundSecond() { return tables::RoundClock::RoundSecond(screen.clock.UnixMillis() / 1000); }
};

struct TableCase {
    const char* name;
    const char* button;
    const char* scene;
    tables::TableScreen* (*instance)();
    const char* betButton;  // one tap: one chip of 10
    const char* totalText;
    // Round seconds far enough inside the betting window that a bet sent then arrives inside it.
    int firstSafeSecond, lastSafeSecond;
    const char *winType, *loseType;
};

void PrintTo(const TableCase& table, std::ostream* out) {
    *out << table.name;
}

// The server's clock starts two seconds before the table's safe seconds: the player has them to
// log in and sit down, and a slower start waits for the next round's window.
class TableRoundEndToEnd : public LiveGameEndToEnd, public ::testing::WithParamInterface<TableCase> {
  protected:
    TableRoundEndToEnd() : LiveGameEndToEnd(e2e::kRoundZero + GetParam().firstSafeSecond - 2) {}
};

TEST_P(TableRoundEndToEnd, ABetInsideTheWindowSettlesWithTheServersBalance) {
    const TableCase& table = GetParam();
    UseGameSockets();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const int64_t before = ServerBalance();
    ASSERT_GT(before, 0) << Failure();
    ASSERT_TRUE(OpenFromHome(table.button, table.scene)) << Failure();

    // This round's safe seconds, or the next round's when the player sat down too late for them.
    ASSERT_TRUE(RunUntilServer(
        [&] {
            tables::TableScreen* scene = table.instance();
            return scene && scene->CurrentPeriod() && scene->GameState() == tables::kBettingOpen &&
                   RoundSecond() >= table.firstSafeSecond && RoundSecond() <= table.lastSafeSecond;
        },
        AtRoundSecond(1, table.lastSafeSecond + 1)))
        << "no betting window with the table info" << Failure();
    screen.Tap(table.betButton);
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf(table.totalText) == Net::Currency + "10"; }, 15))
        << "the bet was not accepted" << Failure();

    // The round settles before the next one ends, whatever its draw.
    ASSERT_TRUE(
        RunUntilServer([&] { return table.instance()->GameState() == tables::kIdle; }, AtRoundSecond(2, 0)))
        << "the round did not end" << Failure();
    ASSERT_TRUE(StoredBalanceIsTheServers(20)) << StoredBalance() << Failure();
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf("balanceText") == StoredBalance(); }))
        << screen.TextOf("balanceText") << " shown, " << StoredBalance() << " stored";

    // One settlement row for the round, and the balance moved by exactly it.
    auto [type, amount] = LatestTransaction();
    ASSERT_TRUE(type == table.winType || type == table.loseType) << type << Failure();
    EXPECT_EQ(e2e::MinorOf(StoredBalance()), before + (type == table.winType ? amount : -amount));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableRoundEndToEnd,
    ::testing::Values(
        // Bets open from second 4 to 18.
        TableCase{"ZaruzUdo", "zaruzUdoButton", "Scenes/ZaruzUdo",
                  [] { return static_cast<tables::TableScreen*>(tables::ZaruzUdoScene::Instance()); },
                  "andarAreaButton", "userAndarBetTotalText", 5, 12, "LHW", "LHL"},
        // Bets open from second 2 to 13.
        TableCase{"DodivuZez", "dodivuZezButton", "Scenes/DodivuZez",
                  [] { return static_cast<tables::TableScreen*>(tables::DodivuZezScene::Instance()); },
                  "hondaBetButton", "hondaBetTotalText", 3, 8, "LCW", "LCL"}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

class AviatorEndToEnd : public LiveGameEndToEnd {
  protected:
    aviator::AviatorScene* scene() { return aviator::AviatorScene::Instance(); }
    bool Interactable(const std::string& name) {
        auto info = screen.driver.Get(name);
        return info && info->active && info->interactable.value_or(false);
    }
    double ShownCoefficient() {
        std::string text = screen.TextOf("multiXText");
        return text.empty() ? 0 : std::stod(text);
    }

    e2e::OperatorSession operatorSession{server.RestPort(), kLiveOperatorKey};
};

TEST_F(AviatorEndToEnd, BetInTheWindowCashOutInFlightAndFindTheWinInTheWallet) {
    UseGameSockets();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    screen.settings.SetInt(Keys::AppAviatorFeature, 1);
    ASSERT_TRUE(OpenFromHome("aviatorButton", "Scenes/Aviator")) << Failure();
    screen.Type("betAmountInput", "20");

    // The operator chooses each flight the bet is in to crash at 3x, seven seconds of the server's
    // clock after it passes 1.3x: the cash-out sent then reaches the server first even from a busy
    // machine. One that does not takes the stake, and the next round tries again.
    std::string won;
    int rounds = 0;
    for (; rounds < 3 && won.empty(); ++rounds) {
        // A round lasts its betting, its flight and three seconds; the first round's flight may be
        // any the seed draws.
        ASSERT_TRUE(RunForServerSeconds(
            [&] { return scene() && Interactable("startBetButton") && scene()->BetCountdown() >= 4; }, 90))
            << "no betting window" << Failure();
        screen.Tap("startBetButton");
        ASSERT_TRUE(RunUntil([&] { return scene()->HasBet(); }, 15)) << Failure();
        devserver::test::Reply queued = operatorSession.Post("/dev/qa/next", "game=aviator&crash=3.00");
        ASSERT_EQ(queued.Code(), 0) << queued.body;
        // The take-off comes when the window closes, 1.3x about two seconds later.
        ASSERT_TRUE(RunForServerSeconds(
            [&] {
                return screen.IsActive("flewAwayText") ||
                       (ShownCoefficient() >= 1.3 && Interactable("getCashNowButton"));
            },
            30))
            << "the flight did not start" << Failure();
        if (screen.IsActive("flewAwayText")) continue;
        screen.Tap("getCashNowButton");
        ASSERT_TRUE(RunForServerSeconds(
            [&] { return screen.IsActive("cashOutSuccessDialog") || screen.IsActive("flewAwayText"); }, 30))
            << "neither paid nor flown away" << Failure();
        if (screen.IsActive("cashOutSuccessDialog")) won = screen.TextOf("cashOutSuccessAmountText");
    }
    ASSERT_FALSE(won.empty()) << "no cash-out paid in " << rounds << " rounds" << Failure();
    const int64_t paid = e2e::MinorOf(won);
    EXPECT_GE(paid, 2600);
    EXPECT_LT(paid, 6000) << "paid past the chosen crash";
    EXPECT_NEAR(paid, 2000 * std::stod(screen.TextOf("cashOutSuccessCoefficientText")), 1);
    // The screen reads the balance again when the flight ends, at the chosen 3x.
    ASSERT_TRUE(StoredBalanceIsTheServers(30)) << StoredBalance() << Failure();

    screen.Tap("backButton");
    ASSERT_TRUE(Shows("Scenes/Home")) << Failure();
    screen.Tap("walletButton");
    ASSERT_TRUE(Shows("Scenes/Wallet")) << Failure();
    ASSERT_TRUE(Idle()) << Failure();
    screen.Tap("recordCategoryButtons[2]");
    ASSERT_TRUE(RunUntil([&] {
        return screen.Find("tableContent/#0/text2") &&
               screen.TextOf("tableContent/#0/text2") == "Aviator Win";
    })) << Failure();
    // The win is the profit over the stake, posted once.
    char expected[32];
    std::snprintf(expected, sizeof expected, "+%g", (paid - 2000) / 100.0);
    EXPECT_EQ(screen.TextOf("tableContent/#0/text1"), expected);
}

// A bet sent twice with one serial over a real socket, as a client resending after a lost answer:
// the same answer twice, one stake in the round's result and one ledger row for it. A bet on the
// tie either wins 8:1 or loses the stake, so a stake taken twice shows in the amount.
TEST_F(LiveGameEndToEnd, ATableBetSentTwiceWithOneSerialIsTakenOnce) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    auto ledgerRows = [&] {
        int rows = 0;
        MessageDict reply = Rest("GET", "/user/transactions?p=1&p_size=50");
        for (const auto& row : reply.value("queryset", MessageDict::array()))
            rows += md::Text(row, "type").rfind("ABF", 0) == 0;
        return rows;
    };
    const int rowsBefore = ledgerRows();

    std::mutex mutex;
    std::deque<protocol::Envelope> frames;
    auto socket = platform::MakeWebSocket(
        network, Net::WebSocketUrl("ws://127.0.0.1:" + std::to_string(server.GamePort("zoroz")),
                                   screen.settings.GetString(Keys::UserToken)));
    core::WebSocketEvents events;
    events.onMessage = [&](const std::string& frame) {
        if (auto envelope = protocol::ParseEnvelope(frame)) {
            std::lock_guard<std::mutex> guard(mutex);
            frames.push_back(std::move(*envelope));
        }
    };
    socket->SetEvents(events);
    socket->ConnectAsync();
    std::string period;
    // The next frame of `cmd` that `match` takes by the server's `untilMillis`, keeping the round's
    // period as table infos come.
    auto next = [&](int cmd, const std::function<bool(const MessageDict&)>& match, int64_t untilMillis) {
        std::optional<MessageDict> found;
        RunUntilServer(
            [&] {
                std::lock_guard<std::mutex> guard(mutex);
                while (!frames.empty() && !found) {
                    protocol::Envelope envelope = std::move(frames.front());
                    frames.pop_front();
                    if (envelope.cmd == WsServerMessageCmd::ZoRozTableInfo)
                        period = envelope.payload.value("period", period);
                    if (envelope.cmd == cmd && match(envelope.payload)) found = envelope.payload;
                }
                return found.has_value();
            },
            untilMillis);
        return found;
    };
    auto inSeconds = [&](int seconds) { return ServerMillis() + seconds * 1000; };
    auto any = [](const MessageDict&) { return true; };
    ASSERT_TRUE(next(WsServerMessageCmd::ZoRozTableInfo, any, inSeconds(20))) << Failure();

    // Until a bet lands inside a betting window, each try with a serial of its own: the server's
    // clock starts a second before the window opens.
    std::string bet;
    std::optional<MessageDict> accepted;
    for (int tries = 0; tries < 120 && !accepted; ++tries) {
        std::string serial = Utils::GenerateSn();
        bet = protocol::BuildEnvelope(
            WsClientMessageCmd::ZoRozBet,
            MessageDict{{"period", period}, {"betResult", "T"}, {"oddNo", serial}, {"betPrice", 10}});
        socket->SendAsync(bet);
        auto answer = next(
            WsServerMessageCmd::ZoRozBetResult,
            [&](const MessageDict& m) { return m.value("oddNo", "") == serial; }, inSeconds(10));
        ASSERT_TRUE(answer) << Failure();
        if (answer->value("status", false))
            accepted = answer;
        else
            RunUntil([] { return false; }, 0.5);
    }
    ASSERT_TRUE(accepted) << "no bet inside a window" << Failure();
    const std::string betPeriod = period;
    socket->SendAsync(bet);
    auto again = next(
        WsServerMessageCmd::ZoRozBetResult,
        [&](const MessageDict& m) { return m.value("oddNo", "") == (*accepted)["oddNo"]; }, inSeconds(10));
    ASSERT_TRUE(again) << Failure();
    EXPECT_EQ(*again, *accepted);

    // The round settles before it ends; the next round's end is the bound.
    auto result = next(
        WsServerMessageCmd::ZoRozProfitLossResult,
        [&](const MessageDict& m) { return m["periodInfo"].value("todayTimes", "") == betPeriod; },
        AtRoundSecond(2, 0));
    ASSERT_TRUE(result) << Failure();
    int64_t change = e2e::MinorOf(md::AsText((*result)["mine"]["changeAmount"]));
    EXPECT_TRUE(change == 8000 || change == -1000) << change << " for one stake of 10";
    EXPECT_EQ(ledgerRows(), rowsBefore + 1);
    auto [type, amount] = LatestTransaction();
    EXPECT_EQ(amount, change > 0 ? change : -change) << type;
    socket->CloseAsync();
}

}  // namespace

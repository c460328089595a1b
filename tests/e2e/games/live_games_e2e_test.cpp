// The live games against the development server's binary, on its own clock (the system's): a
// player bets inside a table's window and the round settles with the client's balance equal to
// the server's; and in Aviator bets in the betting window, cashes out in flight and finds the win
// among the wallet's transactions. Each round takes its real time, so every wait is long and bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "LiveGameTest.h"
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

class LiveGameEndToEnd : public e2e::LiveGameTest {
  protected:
    LiveGameEndToEnd() : LiveGameTest(e2e::LiveGameBehaviours(), kCode, {"--seed", "7"}) {
        Net::SetLanguage("English");
        FollowWallClock();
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

class TableRoundEndToEnd : public LiveGameEndToEnd, public ::testing::WithParamInterface<TableCase> {};

TEST_P(TableRoundEndToEnd, ABetInsideTheWindowSettlesWithTheServersBalance) {
    const TableCase& table = GetParam();
    UseGameSockets();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const int64_t before = ServerBalance();
    ASSERT_GT(before, 0) << Failure();
    ASSERT_TRUE(OpenFromHome(table.button, table.scene)) << Failure();

    // A whole round and more may pass before the window's safe seconds come.
    ASSERT_TRUE(RunUntil(
        [&] {
            tables::TableScreen* scene = table.instance();
            return scene && scene->CurrentPeriod() && scene->GameState() == tables::kBettingOpen &&
                   RoundSecond() >= table.firstSafeSecond && RoundSecond() <= table.lastSafeSecond;
        },
        75))
        << "no betting window with the table info" << Failure();
    screen.Tap(table.betButton);
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf(table.totalText) == Net::Currency + "10"; }, 15))
        << "the bet was not accepted" << Failure();

    ASSERT_TRUE(RunUntil([&] { return table.instance()->GameState() == tables::kIdle; }, 45))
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
};

TEST_F(AviatorEndToEnd, BetInTheWindowCashOutInFlightAndFindTheWinInTheWallet) {
    UseGameSockets();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    screen.settings.SetInt(Keys::AppAviatorFeature, 1);
    ASSERT_TRUE(OpenFromHome("aviatorButton", "Scenes/Aviator")) << Failure();
    screen.Type("betAmountInput", "20");

    // Round after round until our bet is cashed out past 1.3x: a flight that ends first, or before
    // the cash-out reaches the server, takes the stake.
    std::string won;
    int rounds = 0;
    for (; rounds < 8 && won.empty(); ++rounds) {
        ASSERT_TRUE(RunUntil(
            [&] { return scene() && Interactable("startBetButton") && scene()->BetCountdown() >= 4; }, 180))
            << "no betting window" << Failure();
        screen.Tap("startBetButton");
        ASSERT_TRUE(RunUntil([&] { return scene()->HasBet(); }, 15)) << Failure();
        ASSERT_TRUE(RunUntil(
            [&] {
                return screen.IsActive("flewAwayText") ||
                       (ShownCoefficient() >= 1.3 && Interactable("getCashNowButton"));
            },
            90))
            << "the flight did not start" << Failure();
        if (screen.IsActive("flewAwayText")) continue;
        screen.Tap("getCashNowButton");
        ASSERT_TRUE(RunUntil(
            [&] { return screen.IsActive("cashOutSuccessDialog") || screen.IsActive("flewAwayText"); }, 90))
            << "neither paid nor flown away" << Failure();
        if (screen.IsActive("cashOutSuccessDialog")) won = screen.TextOf("cashOutSuccessAmountText");
    }
    ASSERT_FALSE(won.empty()) << "no cash-out paid in " << rounds << " rounds" << Failure();
    const int64_t paid = e2e::MinorOf(won);
    EXPECT_GE(paid, 2600);
    EXPECT_NEAR(paid, 2000 * std::stod(screen.TextOf("cashOutSuccessCoefficientText")), 1);
    // The screen reads the balance again when the flight ends, which a high crash point puts far off.
    ASSERT_TRUE(StoredBalanceIsTheServers(180)) << StoredBalance() << Failure();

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
    // The next frame of `cmd` that `match` takes, keeping the round's period as table infos come.
    auto next = [&](int cmd, const std::function<bool(const MessageDict&)>& match, double seconds) {
        std::optional<MessageDict> found;
        RunUntil(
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
            seconds);
        return found;
    };
    auto any = [](const MessageDict&) { return true; };
    ASSERT_TRUE(next(WsServerMessageCmd::ZoRozTableInfo, any, 20)) << Failure();

    // Until a bet lands inside a betting window, each try with a serial of its own.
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
            [&](const MessageDict& m) { return m.value("oddNo", "") == serial; }, 10);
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
        [&](const MessageDict& m) { return m.value("oddNo", "") == (*accepted)["oddNo"]; }, 10);
    ASSERT_TRUE(again) << Failure();
    EXPECT_EQ(*again, *accepted);

    auto result = next(
        WsServerMessageCmd::ZoRozProfitLossResult,
        [&](const MessageDict& m) { return m["periodInfo"].value("todayTimes", "") == betPeriod; }, 45);
    ASSERT_TRUE(result) << Failure();
    int64_t change = e2e::MinorOf(md::AsText((*result)["mine"]["changeAmount"]));
    EXPECT_TRUE(change == 8000 || change == -1000) << change << " for one stake of 10";
    EXPECT_EQ(ledgerRows(), rowsBefore + 1);
    auto [type, amount] = LatestTransaction();
    EXPECT_EQ(amount, change > 0 ? change : -change) << type;
    socket->CloseAsync();
}

}  // namespace

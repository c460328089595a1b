// Chosen outcomes against the development server's binary run with --qa, on a server clock the
// test sets, by whose rounds every wait for a round is bounded: the operator logs in with the key
// as a browser would and queues the next outcome, and the client shows the round that plays it. A ZO Roz tie
// settles as a tie on the table screen; an Aviator crash at 1.00x takes a bet at the take-off; Zaruz Udo
// deals the queued hands and pays Black and the lucky hit; the Dodivu Zez run stops on the queued brand and
// pays it; a ZazIz category draws the queued number and pays a bet on it; a ViduVo match rolls the queued
// dice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LiveGameTest.h"
#include "OperatorSession.h"
#include "core/MessageDictHelpers.h"
#include "core/NetConfig.h"
#include "core/SettingsKeys.h"
#include "games/aviator/AviatorScene.h"
#include "games/tables/DodivuZezRun.h"
#include "games/tables/DodivuZezScene.h"
#include "games/tables/PokerCard.h"
#include "games/tables/RoundClock.h"
#include "games/tables/ZaruzUdoScene.h"
#include "games/tables/ZoRozScene.h"
#include "games/zaziz/ZazIzScene.h"

namespace {

constexpr const char* kQaCode = "135790";
constexpr const char* kQaOperatorKey = "qa-bench-operator-key";
// Round second 1 of a table round (rounds start at Unix seconds divisible by 30).
constexpr int64_t kQaClockStart = 1'800'000'001;

class QaBenchEndToEnd : public e2e::LiveGameTest {
  protected:
    explicit QaBenchEndToEnd(int64_t clockStart = kQaClockStart)
        : LiveGameTest(e2e::LiveGameBehaviours(), kQaCode,
                       {"--seed", "7", "--qa", "--operator-key", kQaOperatorKey, "--clock",
                        std::to_string(clockStart)}) {
        Net::SetLanguage("English");
        FollowServerClock(clockStart);
    }

    // The operator's forms as the README's curl commands send them.
    e2e::OperatorSession operatorSession{server.RestPort(), kQaOperatorKey};
};

TEST_F(QaBenchEndToEnd, AQueuedZoRozTieIsTheNextRoundsResultAndSettlesAsATie) {
    UseGameSockets();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const int64_t before = ServerBalance();
    ASSERT_TRUE(OpenFromHome("zoRozButton", "Scenes/ZORoz")) << Failure();
    auto roundSecond = [&] { return tables::RoundClock::RoundSecond(screen.clock.UnixMillis() / 1000); };
    // This round's window, or the next's when the player sat down too late for it.
    ASSERT_TRUE(RunUntilServer(
        [&] {
            auto* scene = tables::ZoRozScene::Instance();
            return scene && scene->CurrentPeriod() && scene->GameState() == tables::kBettingOpen &&
                   roundSecond() >= 5 && roundSecond() <= 12;
        },
        AtRoundSecond(1, 13)))
        << "no betting window" << Failure();
    screen.Tap("andarAreaButton");  // one chip of 10 on each: Andar comes back, the tie pays 8:1
    screen.Tap("tieAreaButton");
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf("userTieBetTotalText") == Net::Currency + "10"; }, 15))
        << Failure();

    devserver::test::Reply queued = operatorSession.Post("/dev/qa/next", "game=zoroz&result=T");
    ASSERT_EQ(queued.Code(), 0) << queued.body;
    EXPECT_EQ(queued.json["queued"]["result"], "T");

    // Dealt when betting closes, shown before the round ends; the next round's end is the bound.
    ASSERT_TRUE(RunUntilServer([&] { return screen.IsActive("tWinAreaLight"); }, AtRoundSecond(2, 0)))
        << "no tie shown" << Failure();
    EXPECT_FALSE(screen.IsActive("aWinAreaLight"));
    ASSERT_TRUE(RunUntil([&] { return e2e::MinorOf(StoredBalance()) == before + 80 * 100; }, 20))
        << StoredBalance() << Failure();
    EXPECT_EQ(ServerBalance(), before + 80 * 100);
    EXPECT_EQ(LatestTransaction(), (std::pair<std::string, int64_t>("ABFW", 80 * 100)));
}

// In the README's order: the outcome queued for a real player's stake before the client starts
// waits through the rounds only simulated players bet in, and plays in the first one the player
// bets in. The clock starts at round second 10: that round draws its result while the client logs
// in, and the next is the player's.
class QaBenchStakedEndToEnd : public QaBenchEndToEnd {
  protected:
    QaBenchStakedEndToEnd() : QaBenchEndToEnd(kQaClockStart + 9) {}
};

TEST_F(QaBenchStakedEndToEnd, AZoRozTieQueuedForAStakeBeforeTheClientStartsPlaysInTheRoundItsBetIsIn) {
    UseGameSockets();
    devserver::test::Reply queued = operatorSession.Post("/dev/qa/next", "game=zoroz&result=T&for=staked");
    ASSERT_EQ(queued.Code(), 0) << queued.body;
    EXPECT_EQ(queued.json["queued"], (devserver::test::Json{{"result", "T"}, {"for", "staked"}}));

    ASSERT_NO_FATAL_FAILURE(LogIn());
    const int64_t before = ServerBalance();
    ASSERT_TRUE(OpenFromHome("zoRozButton", "Scenes/ZORoz")) << Failure();
    auto roundSecond = [&] { return tables::RoundClock::RoundSecond(screen.clock.UnixMillis() / 1000); };
    auto period = [] {
        auto* scene = tables::ZoRozScene::Instance();
        return scene && scene->CurrentPeriod() ? *scene->CurrentPeriod() : std::string();
    };
    ASSERT_TRUE(RunUntil([&] { return !period().empty(); }, 40)) << Failure();
    const std::string first = period();
    // A whole round of the simulated players' bets goes by with the tie still waiting.
    ASSERT_TRUE(RunUntil(
        [&] {
            auto* scene = tables::ZoRozScene::Instance();
            return scene && period() != first && scene->GameState() == tables::kBettingOpen &&
                   roundSecond() >= 5 && roundSecond() <= 12;
        },
        75))
        << "no later betting window" << Failure();
    devserver::test::Reply waiting = operatorSession.Get("/dev/qa/queue");
    ASSERT_EQ(waiting.Code(), 0) << waiting.body;
    EXPECT_EQ(waiting.json["queued"]["zoroz"].size(), 1u) << waiting.body;
    EXPECT_EQ(waiting.json["played"]["zoroz"], devserver::test::Json::array()) << waiting.body;

    screen.Tap("andarAreaButton");  // one chip of 10 on each: Andar comes back, the tie pays 8:1
    screen.Tap("tieAreaButton");
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf("userTieBetTotalText") == Net::Currency + "10"; }, 15))
        << Failure();
    ASSERT_TRUE(RunUntil([&] { return screen.IsActive("tWinAreaLight"); }, 30))
        << "no tie shown" << Failure();
    ASSERT_TRUE(RunUntil([&] { return e2e::MinorOf(StoredBalance()) == before + 80 * 100; }, 20))
        << StoredBalance() << Failure();
    EXPECT_EQ(LatestTransaction(), (std::pair<std::string, int64_t>("ABFW", 80 * 100)));
    devserver::test::Reply played = operatorSession.Get("/dev/qa/queue");
    EXPECT_EQ(played.json["queued"]["zoroz"], devserver::test::Json::array());
    ASSERT_EQ(played.json["played"]["zoroz"].size(), 1u) << played.body;
    EXPECT_EQ(played.json["played"]["zoroz"][0]["round"], period());
}

TEST_F(QaBenchEndToEnd, AQueuedAviatorCrashAtOneTakesTheBetAtTheTakeOff) {
    UseGameSockets();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    screen.settings.SetInt(Keys::AppAviatorFeature, 1);
    const int64_t before = ServerBalance();
    ASSERT_TRUE(OpenFromHome("aviatorButton", "Scenes/Aviator")) << Failure();
    aviator::AviatorScene* scene = nullptr;
    ASSERT_NO_FATAL_FAILURE(BetOnAviator("20", 6, scene));

    devserver::test::Reply queued = operatorSession.Post("/dev/qa/next", "game=aviator&crash=1.00");
    ASSERT_EQ(queued.Code(), 0) << queued.body;

    // The take-off comes when the window closes, at most twelve seconds of the server's clock on.
    ASSERT_TRUE(RunForServerSeconds([&] { return screen.IsActive("flewAwayText"); }, 20)) << Failure();
    EXPECT_FALSE(screen.IsActive("cashOutSuccessDialog"));
    ASSERT_TRUE(RunUntil([&] { return e2e::MinorOf(StoredBalance()) == before - 2000; }, 20))
        << StoredBalance() << Failure();
    EXPECT_EQ(LatestTransaction(), (std::pair<std::string, int64_t>("AVIL", 2000)));

    // The round's record says the crash point was chosen and offers nothing to verify.
    MessageDict records = Rest("GET", "/aviator/user_records?p=1&p_size=10");
    ASSERT_FALSE(records.value("queryset", MessageDict::array()).empty()) << records.dump();
    const std::string period = md::AsText(records["queryset"][0]["period"]);
    EXPECT_EQ(md::AsText(records["queryset"][0]["open_result"]), "1");
    MessageDict detail = Rest("GET", "/aviator/round_detail?period=" + period)["entity"];
    EXPECT_EQ(detail.value("chosen", 0), 1) << detail.dump();
    EXPECT_EQ(detail.value("hex", "?"), "");
    EXPECT_EQ(detail.value("server_seed", "?"), "");
}

// The betting window of a table's round, with its table info, at round seconds [first, last] of
// the device clock.
bool InTableWindow(tables::TableScreen* scene, int64_t unixMillis, int first, int last) {
    const int second = tables::RoundClock::RoundSecond(unixMillis / 1000);
    return scene && scene->CurrentPeriod() && scene->GameState() == tables::kBettingOpen && second >= first &&
           second <= last;
}

TEST_F(QaBenchEndToEnd, QueuedZaruzUdoHandsAreTheNextRoundsAndPayBlackAndTheLuckyHit) {
    UseGameSockets();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const int64_t before = ServerBalance();
    ASSERT_TRUE(OpenFromHome("zaruzUdoButton", "Scenes/ZaruzUdo")) << Failure();
    // Bets open from second 4 to 18.
    ASSERT_TRUE(RunUntilServer(
        [&] { return InTableWindow(tables::ZaruzUdoScene::Instance(), screen.clock.UnixMillis(), 5, 12); },
        AtRoundSecond(1, 13)))
        << "no betting window" << Failure();
    screen.Tap("andarAreaButton");  // one chip of 10 on Black (1:1) and one on the lucky hit (3:1)
    screen.Tap("tieAreaButton");
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf("userTieBetTotalText") == Net::Currency + "10"; }, 15))
        << Failure();
    ASSERT_EQ(screen.TextOf("userAndarBetTotalText"), Net::Currency + "10");

    // A pair of kings against a nine high: Black wins with the lucky hit.
    devserver::test::Reply queued =
        operatorSession.Post("/dev/qa/next", "game=zaruzudo&winner=B&black=13/1,13/2,5/3&red=2/1,7/2,9/4");
    ASSERT_EQ(queued.Code(), 0) << queued.body;
    EXPECT_EQ(queued.json["queued"]["lucky"], true);

    ASSERT_TRUE(RunUntilServer([&] { return screen.IsActive("aWinAreaLight"); }, AtRoundSecond(2, 0)))
        << "no Black win shown" << Failure();
    EXPECT_TRUE(screen.IsActive("tWinAreaLight"));
    EXPECT_FALSE(screen.IsActive("bWinAreaLight"));
    // Left (Black) then right (Red), as the cards open.
    const std::vector<std::string> faces = {"poker_1_k", "poker_2_k", "poker_3_5",
                                            "poker_1_2", "poker_2_7", "poker_4_9"};
    std::vector<tables::PokerCard*> cards;
    for (const char* side : {"left", "right"})
        for (int i = 1; i <= 3; ++i)
            cards.push_back(screen.Must(side + std::string("CardContainer") + std::to_string(i))
                                .GetInChildren<tables::PokerCard>());
    for (size_t i = 0; i < cards.size(); ++i) {
        ASSERT_TRUE(cards[i]) << i;
        EXPECT_TRUE(cards[i]->IsOpen()) << i;
        EXPECT_EQ(cards[i]->cardFrontImage->sprite, faces[i]) << i;
    }
    ASSERT_TRUE(RunUntil([&] { return e2e::MinorOf(StoredBalance()) == before + 40 * 100; }, 20))
        << StoredBalance() << Failure();
    EXPECT_EQ(ServerBalance(), before + 40 * 100);
    EXPECT_EQ(LatestTransaction(), (std::pair<std::string, int64_t>("LHW", 40 * 100)));
}

TEST_F(QaBenchEndToEnd, AQueuedDodivuZezBrandIsWhereTheRunStopsAndPaysItsStake) {
    UseGameSockets();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const int64_t before = ServerBalance();
    ASSERT_TRUE(OpenFromHome("dodivuZezButton", "Scenes/DodivuZez")) << Failure();
    // Bets open from second 2 to 13.
    ASSERT_TRUE(RunUntilServer(
        [&] { return InTableWindow(tables::DodivuZezScene::Instance(), screen.clock.UnixMillis(), 3, 8); },
        AtRoundSecond(1, 9)))
        << "no betting window" << Failure();
    screen.Tap("lamBetButton");  // one chip of 10 on the brand that comes back 30 times
    ASSERT_TRUE(RunUntil([&] { return screen.TextOf("lamBetTotalText") == Net::Currency + "10"; }, 15))
        << Failure();

    devserver::test::Reply queued = operatorSession.Post("/dev/qa/next", "game=dodivuzez&brand=lam");
    ASSERT_EQ(queued.Code(), 0) << queued.body;

    auto* scene = tables::DodivuZezScene::Instance();
    // The run starts when betting closes and stops before the round ends.
    ASSERT_TRUE(
        RunUntilServer([&] { return scene->Run().Steps() > 0 && scene->Run().Done(); }, AtRoundSecond(2, 0)))
        << "no run" << Failure();
    // The ring holds one icon a brand, in the order vw, bmw, toyota, benz, honda, lam, audi, fer.
    EXPECT_EQ(tables::CarRun::EndIcon(scene->Run().Steps(), 8), 5u);
    EXPECT_EQ(screen.Must("carIconHightLightRunnerImage").Position(),
              screen.Must("carIconHighlight5").Position());
    EXPECT_EQ(scene->resultCarImage->sprite, "car_lam");
    ASSERT_TRUE(RunUntil([&] { return e2e::MinorOf(StoredBalance()) == before + 290 * 100; }, 20))
        << StoredBalance() << Failure();
    EXPECT_EQ(ServerBalance(), before + 290 * 100);
    EXPECT_EQ(LatestTransaction(), (std::pair<std::string, int64_t>("LCW", 290 * 100)));
}

// A ZazIz period ends every 180 s and takes no bets in its last 30: this clock starts 38 s before a
// period ends, which leaves the test a few seconds to bet.
constexpr int64_t kZazIzClockStart = 1'800'000'180 - 38;

class QaBenchZazIzEndToEnd : public QaBenchEndToEnd {
  protected:
    QaBenchZazIzEndToEnd() : QaBenchEndToEnd(kZazIzClockStart) {}
};

TEST_F(QaBenchZazIzEndToEnd, AQueuedNumberIsTheCategorysNextDrawAndABetOnItPays) {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    const int64_t before = ServerBalance();
    ASSERT_TRUE(OpenFromHome("zazIzButton", "Scenes/ZazIz")) << Failure();
    auto* scene = screen.engine.SceneRoot()->Get<zaziz::ZazIzScene>();
    ASSERT_TRUE(scene);
    screen.Tap("periodCategoryButtons[1]");  // the second category, S, not the one the screen opens on
    ASSERT_TRUE(RunUntil([&] { return scene->CurrentCategory() == "S" && !scene->CurrentPeriod().empty(); }))
        << Failure();
    const std::string period = scene->CurrentPeriod();

    devserver::test::Reply queued = operatorSession.Post("/dev/qa/next", "game=zaziz&category=S&number=7");
    ASSERT_EQ(queued.Code(), 0) << queued.body;

    screen.Tap("joinNumberButtons[7]");
    screen.Frame();
    screen.Select("contractMoneyDropdown", 1);  // 100
    screen.Type("countInputField", "1");
    ASSERT_EQ(screen.TextOf("totalText"), "Total: 100");
    screen.Tap("joinSubmitButton");
    ASSERT_TRUE(RunUntil([&] { return ServerBalance() == before - 100 * 100; }, 10)) << Failure();

    // The period ends; the screen shows its draw at the head of the category's history a few
    // seconds of the server's clock later.
    ASSERT_TRUE(RunUntilServer(
        [&] {
            return screen.Find("periodRecordContent/#0/periodText") &&
                   screen.TextOf("periodRecordContent/#0/periodText") == period;
        },
        (kZazIzClockStart + 38 + 15) * 1000))
        << Failure();
    EXPECT_EQ(screen.TextOf("periodRecordContent/#0/numberText"), "7");
    // A number pays nine times the stake less its 2 % fee.
    ASSERT_TRUE(RunUntil([&] { return ServerBalance() == before - 100 * 100 + 9 * 98 * 100; }, 10))
        << ServerBalance() << Failure();
    EXPECT_EQ(LatestTransaction(), (std::pair<std::string, int64_t>("GUW", 9 * 98 * 100)));
}

TEST_F(QaBenchEndToEnd, QueuedDiceAreTheNextRollsTheViduVoMatchShows) {
    UseGameSockets();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // No six among them, so no piece leaves its yard and each roll only passes the turn on; each
    // differs from the one before, so a seat rolling twice in a row shows both.
    devserver::test::Reply queued = operatorSession.Post("/dev/qa/next", "game=viduvo&dice=2,5,3");
    ASSERT_EQ(queued.Code(), 0) << queued.body;

    screen.Load("Scenes/ViduVo");
    auto usable = [&](const std::string& name) {
        auto info = screen.driver.Get(name);
        return info && info->active && info->interactable.value_or(true);
    };
    ASSERT_TRUE(RunUntil([&] { return screen.Find("levelContent/#0") && usable("levelContent/#0"); }))
        << Failure();
    screen.Tap("levelContent/#0");
    ASSERT_TRUE(RunUntil([&] { return screen.engine.SceneName() == "Scenes/ViduVoGame"; })) << Failure();

    // Every face a seat's dice comes to rest on, in order, the player rolling whenever it may.
    std::vector<std::string> images;
    for (const char* seat : {"redSeat", "greenSeat", "yellowSeat", "blueSeat"})
        for (const char* side : {"/leftRollImage", "/rightRollImage"})
            images.push_back(seat + std::string(side));
    std::vector<std::string> shownBefore(images.size()), faces;
    // Three turns, each at most the server's five seconds to roll.
    ASSERT_TRUE(RunForServerSeconds(
        [&] {
            for (size_t i = 0; i < images.size(); ++i) {
                std::string shown =
                    screen.IsActive(images[i]) ? screen.Must(images[i]).Get<ui::Image>()->sprite : "";
                if (!shown.empty() && shown != shownBefore[i]) faces.push_back(shown);
                shownBefore[i] = shown;
            }
            if (usable("redSeat/rightRollBgButton")) screen.Tap("redSeat/rightRollBgButton");
            return faces.size() >= 3;
        },
        60))
        << testing::PrintToString(faces) << Failure();
    EXPECT_EQ(faces, (std::vector<std::string>{"dice_2", "dice_5", "dice_3"}));
}

}  // namespace

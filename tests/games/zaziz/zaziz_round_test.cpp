// The ZazIz screen's period clock, history, result animation, tabs and controls, on the manual
// clock.
#include "ZazIzTest.h"
#include "games/zaziz/ZazIzOpenEffect.h"

namespace zaziztest {
namespace {

// Steps a manual clock through the 180 seconds of a period and answers each request by hand, to
// check what the screen asks for and shows at each moment. The countdown locks the bets, plays the
// ticks and starts reloads at 178, 175 and 170; a reload asks for both the history and the period.
// The history reply fills the rows and can start the result animation, and the period reply sets
// the period and the balance. Because the tests choose when a reply arrives, they can also cover
// replies that come late, out of order or unreadable. Most tests first answer the start-up
// requests so that later counts and texts have a known base.
TEST_F(ZazIzTest, StartUpShowsTheStoredBalanceOpensTheStoredTabAndLoadsItsPeriodAndHistory) {
    screen.settings.SetInt(Keys::ZazIzTabIndex, 2);
    OpenAt(100);
    EXPECT_EQ(screen.TextOf("balanceText"), "1000.5");
    EXPECT_EQ(scene()->CurrentCategory(), "B");
    // Both requests leave on opening, and the history already asks for the stored tab's category,
    // not for the first tab's.
    EXPECT_EQ(Paths(),
              (std::vector<std::string>{"/win/next_period_info", "/win/guesses?category=B&p=1&p_size=10"}));
    EXPECT_EQ(screen.TextOf("periodRecordTitleText"), "Bronze Record");
    EXPECT_EQ(screen.TextOf("myPeriodRecordTitleText"), "My Bronze Record");
    EXPECT_EQ(screen.Must("periodCategoryButtons[2]").Get<ui::Image>()->sprite, "tab_selected");
    EXPECT_EQ(screen.Must("periodCategoryButtons[0]").Get<ui::Image>()->sprite, "tab_normal");
    for (const char* dialog : {"dialogBg", "joinDialog", "gameRuleDialog", "myOrdersDialog"})
        EXPECT_FALSE(screen.IsActive(dialog)) << dialog;
    ASSERT_EQ(Plays("bgm"), 1u);
    // The music is the first sound played, so it is found at position 0.
    EXPECT_FLOAT_EQ(screen.audio.plays[0].volume, 0.6f);
    EXPECT_TRUE(screen.audio.plays[0].loop);
    EXPECT_FLOAT_EQ(screen.Must("countDownSecAudio").Get<ui::AudioSource>()->volume, 0.4f);

    Reply("/win/next_period_info", PeriodReply("20270115161", "876.5"));
    EXPECT_EQ(screen.TextOf("periodText"), "Period: 20270115161");
    EXPECT_EQ(screen.TextOf("balanceText"), "876.5");
    // The new balance is stored as well as shown, so the next screen that reads the setting starts
    // from it.
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "876.5");
    EXPECT_EQ(scene()->CurrentPeriod(), "20270115161");
    Reply("/win/guesses", HistoryReply({Draw("20270115160", 5), Draw("20270115159", 8)}, 3));
    ASSERT_EQ(Rows("periodRecordContent"), 2u);
    EXPECT_EQ(RowText("periodRecordContent", 0, "periodText"), "20270115160");
    EXPECT_EQ(RowText("periodRecordContent", 0, "priceText"), "31235");
    EXPECT_EQ(RowText("periodRecordContent", 0, "numberText"), "5");
    EXPECT_EQ(screen.TextOf("historyPanel/pageInfoText"), "Page 1 of 3");
    // Page 1 of 3 has a page after it but none before it.
    EXPECT_FALSE(Interactable("historyPanel/prevButton"));
    EXPECT_TRUE(Interactable("historyPanel/nextButton"));
    // The marks follow the server's flags: 5 is green and violet.
    EXPECT_TRUE(screen.IsActive("periodRecordContent/#0/greenImage"));
    EXPECT_FALSE(screen.IsActive("periodRecordContent/#0/redImage"));
    EXPECT_TRUE(screen.IsActive("periodRecordContent/#0/violetImage"));
    EXPECT_TRUE(screen.IsActive("periodRecordContent/#1/redImage"));
}

TEST_F(ZazIzTest, AWholePeriodSecondBySecond) {
    // One second before the first step, so the first step already crosses into a new second.
    OpenAt(66);
    Settle();
    struct Step {
        int countdown;
        const char* text;
        // Bets are open down to 31, closed from 30 to 1, and open again at 180 when the next
        // period starts.
        bool betsOpen;
        size_t historyRequests;  // since the screen opened, start-up included
        // One tick for each of the seconds 35 to 31, five in all; the total then stays the same,
        // since the lock at 30 ends them.
        size_t ticks;
    };
    // After 1 the countdown starts over at 180. The history count is 1 from the start-up and grows
    // by one at 178, 175 and 170, which makes 4. The steps next to these seconds show that no
    // neighbour triggers a reload.
    const Step steps[] = {
        {65, "Count down: 01:05", true, 1, 0},  {36, "Count down: 00:36", true, 1, 0},
        {35, "Count down: 00:35", true, 1, 1},  {31, "Count down: 00:31", true, 1, 5},
        {30, "Count down: 00:30", false, 1, 5}, {9, "Count down: 00:09", false, 1, 5},
        {1, "Count down: 00:01", false, 1, 5},  {180, "Count down: 03:00", true, 1, 5},
        {179, "Count down: 02:59", true, 1, 5}, {178, "Count down: 02:58", true, 2, 5},
        {177, "Count down: 02:57", true, 2, 5}, {175, "Count down: 02:55", true, 3, 5},
        {171, "Count down: 02:51", true, 3, 5}, {170, "Count down: 02:50", true, 4, 5},
        {169, "Count down: 02:49", true, 4, 5}, {100, "Count down: 01:40", true, 4, 5},
    };
    for (const Step& step : steps) {
        // Going from 35 straight to 31 must still give four more ticks, so the seconds in between
        // need frames of their own.
        AdvanceTo(step.countdown);
        screen.Advance(0.9);  // many frames within the same second change nothing more
        SCOPED_TRACE(step.countdown);
        EXPECT_EQ(screen.TextOf("countDownText"), step.text);
        for (const char* button : {"joinGreenButton", "joinVioletButton", "joinRedButton",
                                   "joinNumberButtons[0]", "joinNumberButtons[9]"})
            EXPECT_EQ(Interactable(button), step.betsOpen) << button;
        EXPECT_EQ(CountOf("/win/guesses"), step.historyRequests);
        // The same number serves both requests, since a reload sends them as a pair.
        EXPECT_EQ(CountOf("/win/next_period_info"), step.historyRequests);
        EXPECT_EQ(Plays("tick"), step.ticks);
    }
    // Every reload returns to page 1.
    for (auto& url : Paths()) {
        if (url.find("/win/guesses") != std::string::npos) {
            EXPECT_EQ(url, "/win/guesses?category=P&p=1&p_size=10");
        }
    }
}

TEST_F(ZazIzTest, ASecondWithoutAFrameHasNoReload) {
    // The countdown is at 179, so the reload at 178 is the next thing due.
    OpenAt(179);
    Settle();
    // The application paused through second 178.
    screen.clock.SetUnixMillis((kPeriodStart + 3) * 1000 + 100);
    screen.Frame();
    EXPECT_EQ(CountDownNow(), 177);
    // Still only the start-up request: a reload belongs to its exact second and isn't made up
    // later.
    EXPECT_EQ(CountOf("/win/guesses"), 1u);
    AdvanceTo(175);
    // The later points work as usual after the gap, so the total ends at 3 instead of 4.
    EXPECT_EQ(CountOf("/win/guesses"), 2u);
    AdvanceTo(170);
    EXPECT_EQ(CountOf("/win/guesses"), 3u);
}

TEST_F(ZazIzTest, TheResultAnimationPlaysOnlyForThePeriodThatWasOpenWhenTheRequestLeft) {
    struct Case {
        const char* name;
        int reloadAt;                      // 178 or 175 ask for the result, 170 does not
        std::vector<MessageDict> records;  // of the reply to that reload
        bool animation;
    };
    // The period open when the requests leave is the one ending in 161. A reply that starts with
    // 160 has no result for it yet, and a drawn number of 12 has no picture to show. The case at
    // 170 holds the right record but comes from a reload that doesn't ask for the result.
    const Case cases[] = {
        {"the awaited period first", 178, {Draw("20270115161", 7), Draw("20270115160", 2)}, true},
        {"at 175 too", 175, {Draw("20270115161", 0)}, true},
        {"not in yet", 178, {Draw("20270115160", 2)}, false},
        {"the reload at 170", 170, {Draw("20270115161", 7)}, false},
        {"an empty page", 178, {}, false},
        {"a number without a ball", 178, {MessageDict{{"period", "20270115161"}, {"last_num", 12}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case, so no request left open by the case before can be answered by
        // mistake. It has to be installed before the screen opens and sends its first requests.
        http = std::make_shared<testkit::FakeHttp>();
        Net::InstallHttpTransport(http);
        // Sounds are counted over the whole list, so one win sound from an earlier case would
        // spoil the next count.
        screen.audio.plays.clear();
        // Two seconds before the draw, so that the reload points of the next period follow soon.
        OpenAt(2);
        Settle("20270115161", {Draw("20270115160", 2)});
        // The reloads before the one of the case find the result not yet drawn, and a server that
        // still names the period that has ended.
        for (int point : {178, 175, 170}) {
            AdvanceTo(point);
            // Leaves the requests of this reload open; they are answered after the loop with the
            // case's own records.
            if (point == c.reloadAt) break;
            Reply("/win/guesses", HistoryReply({Draw("20270115160", 2)}));
            // Naming the ended period again keeps it the awaited one for the next reload.
            Reply("/win/next_period_info", PeriodReply("20270115161"));
        }
        // The period reply that the reload sends after the history request brings the next period.
        Reply("/win/next_period_info", PeriodReply("20270115162"));
        // By now the screen has moved on to the period ending in 162, yet the result of 161 must
        // still play. This holds only if the awaited period is remembered from the moment the
        // request left.
        Reply("/win/guesses", HistoryReply(c.records));
        ui::Element* effect = scene()->OpenEffectObject();
        EXPECT_EQ(effect != nullptr, c.animation);
        EXPECT_EQ(Plays("win"), c.animation ? 1u : 0u);
        // The rows follow the reply whether or not the animation plays. An empty list clears them,
        // unlike a reply with no list at all.
        EXPECT_EQ(Rows("periodRecordContent"), c.records.size());
        if (c.animation) {
            auto* open = effect->Get<zaziz::ZazIzOpenEffect>();
            int drawn = c.records[0]["last_num"];
            EXPECT_EQ(open->ballImage->sprite, "ball_" + std::to_string(drawn));
            EXPECT_TRUE(effect->Get<ui::Animator>()->enabled);
            // The effect lasts three seconds: it is still there after 2.9 and gone after 3.1.
            screen.Advance(2.9);
            EXPECT_TRUE(scene()->OpenEffectObject());
            screen.Advance(0.2);
            EXPECT_FALSE(scene()->OpenEffectObject());
        }
        // Closes the screen so that its clock and pending work don't run on into the next case.
        screen.engine.LoadScene("Scenes/Placeholder");
        screen.Frame();
    }
}

TEST_F(ZazIzTest, ASecondResultInARowIsShownForItsOwnThreeSeconds) {
    OpenAt(2);
    Settle("20270115161", {Draw("20270115160", 2)});
    // Both replies hold the result of the awaited period, so the second starts an effect just as
    // the first one's time runs out.
    for (int point : {178, 175}) {  // a server that still names the period that has ended
        AdvanceTo(point);
        Reply("/win/guesses", HistoryReply({Draw("20270115161", 4)}));
        Reply("/win/next_period_info", PeriodReply("20270115161"));
        ASSERT_TRUE(scene()->OpenEffectObject()) << point;
    }
    // Were the first effect's end to clear the second as well, it would be missing here. The
    // second has run 2.5 seconds, and 0.6 more takes it past three.
    screen.Advance(2.5);  // past the first one's three seconds
    EXPECT_TRUE(scene()->OpenEffectObject());
    screen.Advance(0.6);
    EXPECT_FALSE(scene()->OpenEffectObject());
    size_t effects = 0;
    // Looks through the scene itself, since the screen's own pointer could be empty while an old
    // effect is still there.
    for (auto& child : screen.engine.SceneRoot()->children()) effects += child->name == "ZazIzOpenEffect";
    EXPECT_EQ(effects, 0u);
}

TEST_F(ZazIzTest, PagingStaysWithinTheTotalOfTheLastReply) {
    OpenAt(100);
    Reply("/win/next_period_info", PeriodReply("20270115161"));
    Reply("/win/guesses", HistoryReply({Draw("20270115160", 1)}, 2));
    // Called directly because the button is disabled on page 1; the request must name page 1 again
    // and not page 0.
    scene()->PrevButtonClick();  // page 1 is the first
    EXPECT_EQ(LastPath(), "/win/guesses?category=P&p=1&p_size=10");
    Reply("/win/guesses", HistoryReply({Draw("20270115160", 1)}, 2));
    screen.Tap("historyPanel/nextButton");
    EXPECT_EQ(LastPath(), "/win/guesses?category=P&p=2&p_size=10");
    Reply("/win/guesses", HistoryReply({Draw("20270115150", 1)}, 2));
    EXPECT_EQ(screen.TextOf("historyPanel/pageInfoText"), "Page 2 of 2");
    EXPECT_FALSE(Interactable("historyPanel/nextButton"));
    EXPECT_TRUE(Interactable("historyPanel/prevButton"));
    scene()->NextButtonClick();  // the bound holds even when called directly
    EXPECT_EQ(LastPath(), "/win/guesses?category=P&p=2&p_size=10");
    // The total has shrunk to 1 while page 2 is shown. Next stays off, but previous must stay on
    // or the player couldn't get back.
    Reply("/win/guesses", HistoryReply({Draw("20270115150", 1)}, 1));
    EXPECT_FALSE(Interactable("historyPanel/nextButton"));
    EXPECT_TRUE(Interactable("historyPanel/prevButton"));  // page 2 of 1: the list shows what it asked for
    screen.Tap("historyPanel/prevButton");
    EXPECT_EQ(LastPath(), "/win/guesses?category=P&p=1&p_size=10");
    Reply("/win/guesses", HistoryReply({Draw("20270115160", 1)}, 1));
    EXPECT_FALSE(Interactable("historyPanel/nextButton"));
    EXPECT_FALSE(Interactable("historyPanel/prevButton"));
}

TEST_F(ZazIzTest, TabsSwitchTheCategoryAreStoredAndDropTheListOfATabLeftMeanwhile) {
    OpenAt(100);
    Settle("20270115161", {Draw("20270115160", 1)});
    // The request for this tab is left unanswered on purpose and gets its reply only after the
    // next tab is open.
    screen.Tap("periodCategoryButtons[1]");
    EXPECT_EQ(scene()->CurrentCategory(), "S");
    EXPECT_EQ(screen.settings.GetInt(Keys::ZazIzTabIndex), 1);
    EXPECT_EQ(screen.TextOf("periodRecordTitleText"), "Sapphire Record");
    screen.Tap("periodCategoryButtons[3]");
    EXPECT_EQ(scene()->CurrentCategory(), "E");
    // The Sapphire list arrives after the player moved on: the Emerald tab keeps its own.
    ASSERT_TRUE(
        http->Answer("/win/guesses?category=S", 200, HistoryReply({Draw("S1", 1), Draw("S2", 2)}, 4).dump()));
    screen.Frame();
    // The one row is still from the start-up reply, as the Emerald request hasn't been answered
    // yet. The late reply would have made it two rows and four pages.
    EXPECT_EQ(Rows("periodRecordContent"), 1u);
    EXPECT_EQ(screen.TextOf("historyPanel/pageInfoText"), "Page 1 of 1");
    // The late reply isn't passed over in silence: it leaves one line in the log.
    EXPECT_EQ(LogLinesWith("History reply dropped").size(), 1u);
    Reply("/win/guesses?category=E", HistoryReply({Draw("E1", 3)}, 2));
    EXPECT_EQ(RowText("periodRecordContent", 0, "periodText"), "E1");

    // The screen reopens on the last tab; a stored position beyond the tabs opens the first.
    for (auto [stored, category] : {std::pair{3, "E"}, {9, "P"}, {-1, "P"}}) {
        // Written before the screen opens, because that is when the position is read. There are
        // tabs 0 to 3, so 3 opens E, while 9 and -1 both fall back to P.
        screen.settings.SetInt(Keys::ZazIzTabIndex, stored);
        OpenAt(100);
        EXPECT_EQ(scene()->CurrentCategory(), category) << stored;
    }
}

TEST_F(ZazIzTest, RepliesThatCannotBeReadChangeNothing) {
    OpenAt(100);
    // Sets the values that each case must leave alone: this period, balance 876.5, one row, and
    // page 1 of 1.
    Settle("20270115161", {Draw("20270115160", 1)});
    struct Case {
        const char* name;
        const char* urlPart;
        std::string body;
    };
    // Two of the period replies carry a balance of 5 beside a period that can't be used. The
    // balance must then stay too, so such a reply is taken whole or not at all.
    const Case cases[] = {
        {"a period reply without next_period", "/win/next_period_info", R"({"code":200,"balance":5})"},
        {"a period reply with a list for a period", "/win/next_period_info",
         R"({"code":200,"balance":5,"next_period":[1]})"},
        {"a refused period reply", "/win/next_period_info", R"({"code":500,"msg":"busy"})"},
        {"a period reply that is no JSON", "/win/next_period_info", "<html>"},
        {"a history reply without page", "/win/guesses", R"({"code":200,"queryset":[]})"},
        {"a refused history reply", "/win/guesses", R"({"code":403,"queryset":[]})"},
        {"a history reply of text", "/win/guesses", R"("code")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string url = c.urlPart;
        // The part of the address also tells which load to start, since there must be an open
        // request for the answer to reach.
        if (url == "/win/guesses")
            scene()->LoadParityRecordList(1, false);
        else
            scene()->LoadPeriodAndBalance();
        // The HTTP status is 200 each time, so only the body can cause the refusal.
        ASSERT_TRUE(http->Answer(c.urlPart, 200, c.body));
        screen.Frame();
        EXPECT_EQ(screen.TextOf("periodText"), "Period: 20270115161");
        EXPECT_EQ(screen.TextOf("balanceText"), "876.5");
        EXPECT_EQ(Rows("periodRecordContent"), 1u);
        EXPECT_EQ(screen.TextOf("historyPanel/pageInfoText"), "Page 1 of 1");
    }
    // Checked after all the cases: a reply that can't be read must not count as an error of the
    // engine or leave the scene.
    EXPECT_EQ(screen.engine.ErrorCount(), 0);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ZazIz");

    // Without a queryset the rows stay and the page text moves; odd records show what they hold.
    scene()->LoadParityRecordList(2, false);
    Reply("/win/guesses", MessageDict{{"code", 200}, {"page", {{"num_pages", 4}}}});
    EXPECT_EQ(Rows("periodRecordContent"), 1u);
    // The page is the 2 that was asked for, and the total of 4 comes from the reply.
    EXPECT_EQ(screen.TextOf("historyPanel/pageInfoText"), "Page 2 of 4");
    scene()->LoadParityRecordList(1, false);
    Reply("/win/guesses",
          HistoryReply({MessageDict{{"period", 42}, {"is_green", "yes"}}, MessageDict::array(),
                        MessageDict{{"last_num", nullptr}, {"price", {{"x", 1}}}}}));
    // Each record gets a row, even the one that is an empty list.
    ASSERT_EQ(Rows("periodRecordContent"), 3u);
    // A period sent as a number is shown as text, but the text "yes" isn't taken for a true flag,
    // so the green mark stays hidden.
    EXPECT_EQ(RowText("periodRecordContent", 0, "periodText"), "42");
    EXPECT_FALSE(screen.IsActive("periodRecordContent/#0/greenImage"));
    EXPECT_EQ(RowText("periodRecordContent", 2, "numberText"), "");
    EXPECT_EQ(RowText("periodRecordContent", 2, "priceText"), "");
}

TEST_F(ZazIzTest, FocusChangesReloadThePeriodAndTheBalance) {
    OpenAt(100);
    Settle();
    screen.engine.PostApplicationFocus(false);
    screen.Frame();
    // Losing the focus reloads as well as gaining it: one request from the start-up, then 2, then
    // 3. The history isn't part of this and stays at 1.
    EXPECT_EQ(CountOf("/win/next_period_info"), 2u);
    screen.engine.PostApplicationFocus(true);
    screen.Frame();
    EXPECT_EQ(CountOf("/win/next_period_info"), 3u);
    EXPECT_EQ(CountOf("/win/guesses"), 1u);
}

TEST_F(ZazIzTest, TheScreensButtons) {
    screen.settings.SetInt(Keys::ZazIzTabIndex, 1);
    OpenAt(100);
    Settle();
    screen.Tap("trendButton");
    // With no domain stored the address is built on the base path of the requests; t=S is the
    // category of the stored tab 1.
    EXPECT_EQ(screen.platform.opened, (std::vector<std::string>{Net::MBasePath + "/ZazIzTrend/#/?r=7&t=S"}));
    // Set between two taps on the same screen, so the second one shows that the domain is read at
    // each tap and not once on opening.
    screen.settings.SetString(Keys::AppDomain, "play.example.org");
    screen.Tap("trendButton");
    EXPECT_EQ(screen.platform.opened.back(), "https://play.example.org/ZazIzTrend/#/?r=7&t=S");

    // Two presses in one frame, before the dialog is drawn to take the second.
    for (int press = 0; press < 2; ++press) screen.Must("rechargeButton").Get<ui::Button>()->onClick.Invoke();
    screen.Frame();
    size_t dialogs = 0;
    // Dialogs already on their way out are left out of the count, so only those that stay open
    // matter.
    for (auto& child : screen.engine.SceneRoot()->children())
        dialogs += child->Get<wallet::RechargeDialog>() != nullptr && !child->IsDestroying();
    EXPECT_EQ(dialogs, 1u);
    // The dialog asks for the payment channels when it opens; even after a refusal without a
    // message it can be closed.
    Reply("/user/channels?type=pay", {{"code", 500}, {"msg", ""}});
    screen.Tap("panelBg/closeButton");

    screen.Tap("gameRuleButton");
    EXPECT_TRUE(screen.IsActive("gameRuleDialog"));
    EXPECT_TRUE(screen.IsActive("dialogBg"));
    screen.Frame();
    screen.Tap("gameRuleDialog/backButton");
    EXPECT_FALSE(screen.IsActive("gameRuleDialog"));
    EXPECT_FALSE(screen.IsActive("dialogBg"));

    screen.Tap("topBar/backButton");
    // One in total, so none of the buttons tapped earlier in this test played this sound.
    EXPECT_EQ(Plays("tap"), 1u);
    // The screen leaves with a short delay: it is still shown after 0.25 seconds and gone by 0.35.
    screen.Advance(0.25);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ZazIz");
    screen.Advance(0.1);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

}  // namespace
}  // namespace zaziztest

// The bet dialog: opening, the count field and its corrections, the stakes of both markets, the
// request bodies and what the reply does.
#include "ZazIzTest.h"

namespace zaziztest {
namespace {

// Drives the bet dialog with taps, typed text and faked replies, and checks the shown texts, the
// sent requests and which dialogs stay active. A join button fixes what is bet on, the stake list
// and the count field give the total, and submitting posts these as one request whose reply closes
// the dialog or leaves it open. The helpers bring the screen to that dialog and read back the
// count and the last body. The tests share the fixture's screen and fake HTTP, so each one must
// settle the start-up requests before it looks at the newest request.
class ZazIzBetTest : public ZazIzTest {
  protected:
    void Open(const std::string& button) {
        // At 100 seconds the join buttons are open; they lock at 30, so a later start could leave
        // the tap without effect.
        OpenAt(100);
        Settle();
        screen.Tap(button);
        screen.Frame();  // the dialog's first frame
    }
    std::string Count() const { return screen.Must("countInputField").Get<ui::Input>()->text(); }
    // Reads the newest request, so call it only while the bet is the last thing sent; a reload
    // sent after it would be parsed instead.
    MessageDict SentBody() const { return MessageDict::parse(http->Request(http->Count() - 1).body); }
};

TEST_F(ZazIzBetTest, TheBettingButtonsOpenTheDialogForTheirJoinType) {
    Open("joinNumberButtons[7]");
    EXPECT_TRUE(screen.IsActive("joinDialog"));
    EXPECT_TRUE(screen.IsActive("dialogBg"));
    EXPECT_EQ(screen.TextOf("dialogTitleText"), "Join 7");
    EXPECT_EQ(scene()->CurrentJoinType(), "7");
    // Exactly one line per tap shows that the handler ran once.
    EXPECT_EQ(LogLinesWith("Join number action execute, button text: 7").size(), 1u);
    EXPECT_EQ(LogLinesWith("Show join dialog, joinType: 7").size(), 1u);
    // The pointer is used again after the dialog was closed and reopened, which relies on the
    // dialog being hidden and not rebuilt.
    auto* stakes = screen.Must("contractMoneyDropdown").Get<ui::Dropdown>();
    EXPECT_EQ(stakes->options, (std::vector<std::string>{"10", "100", "1000", "10000"}));
    EXPECT_EQ(Count(), "1");
    EXPECT_EQ(screen.TextOf("totalText"), "Total: 10");

    // Another opening starts again from the first stake and one contract.
    screen.Select("contractMoneyDropdown", 2);
    // Stake 1000 times 5 gives 5000. Both inputs now differ from their defaults, so the checks
    // after reopening can't pass on values that never changed.
    screen.Type("countInputField", "5");
    EXPECT_EQ(screen.TextOf("totalText"), "Total: 5000");
    screen.Tap("joinDialog/backButton");
    EXPECT_FALSE(screen.IsActive("joinDialog"));
    EXPECT_FALSE(screen.IsActive("dialogBg"));
    screen.Tap("joinVioletButton");
    EXPECT_EQ(screen.TextOf("dialogTitleText"), "Join Violet");
    // This is the position in the stake list, not an amount: 0 stands for 10.
    EXPECT_EQ(stakes->value(), 0);
    EXPECT_EQ(Count(), "1");
    EXPECT_EQ(screen.TextOf("totalText"), "Total: 10");
}

TEST_F(ZazIzBetTest, TheCountFieldKeepsItsBounds) {
    Open("joinGreenButton");
    struct Case {
        const char* typed;
        const char* field;
        const char* total;
    };
    // The stake stays at 10, so each total is ten times the accepted count: 150 is cut to 100 and
    // gives 1000, while 0 and -3 are raised to 1. Spaces around a number stay in the field but
    // don't hinder reading it.
    const Case cases[] = {
        {"42", "42", "Total: 420"},    {"0", "1", "Total: 10"},       {"-3", "1", "Total: 10"},
        {"150", "100", "Total: 1000"}, {"100", "100", "Total: 1000"}, {" 7 ", " 7 ", "Total: 70"},
        {"", "", "Total: 0"},          {"x", "x", "Total: 0"},  // no whole number: nothing is bet
        {"2.5", "2.5", "Total: 0"},
    };
    for (const Case& c : cases) {
        screen.Type("countInputField", c.typed);
        EXPECT_EQ(Count(), c.field) << c.typed;
        EXPECT_EQ(screen.TextOf("totalText"), c.total) << c.typed;
    }
    struct Step {
        const char* from;
        const char* button;
        const char* to;
    };
    // A step beyond 1 or 100 stays at the bound. Text that is no number isn't replaced by a step,
    // unlike an empty field.
    const Step steps[] = {
        {"1", "countSubButton", "1"},
        {"2", "countSubButton", "1"},
        {"100", "countAddButton", "100"},
        {"99", "countAddButton", "100"},
        {"5", "countAddButton", "6"},
        // An empty field is set to 0 first, which the bounds correct to 1 before the step.
        {"", "countAddButton", "2"},
        {"", "countSubButton", "1"},
        {"x", "countAddButton", "x"},
    };
    for (const Step& s : steps) {
        screen.Type("countInputField", s.from);
        screen.Tap(s.button);
        EXPECT_EQ(Count(), s.to) << s.from << " " << s.button;
    }
}

TEST_F(ZazIzBetTest, ThePortugueseMarketBetsFromOneToAThousand) {
    // The language is set before the screen opens, so the stake list and the texts are built for
    // this market from the start.
    Net::SetLanguage("Portuguese");
    Open("joinRedButton");
    EXPECT_EQ(screen.Must("contractMoneyDropdown").Get<ui::Dropdown>()->options,
              (std::vector<std::string>{"1", "10", "100", "1000"}));
    EXPECT_EQ(screen.TextOf("dialogTitleText"), "Participar Vermelho");
    EXPECT_EQ(screen.TextOf("periodCategoryButtons[0]"), "Platina");
    EXPECT_EQ(scene()->CurrentCategory(), "P");
    // Position 3 is 1000 here, but 10000 in the English list. With 3 contracts the total is 3000.
    screen.Select("contractMoneyDropdown", 3);
    screen.Type("countInputField", "3");
    EXPECT_EQ(screen.TextOf("totalText"), "Total: 3000");
    screen.Tap("joinSubmitButton");
    // The body carries the stake of one contract and the count apart, not their product of 3000.
    EXPECT_EQ(SentBody()["contract_money"], 1000);
    EXPECT_EQ(SentBody()["contract_count"], 3);
    EXPECT_EQ(SentBody()["guess_type"], "R") << "the colour is named for the player only";
}

TEST_F(ZazIzBetTest, BodiesNameTheCategoryStakeCountPeriodAndSelection) {
    struct Case {
        const char* button;
        int stakeIndex;
        const char* count;
        const char* body;
    };
    // A colour bet sends its letter with number -1, and a number bet sends N with the number.
    // Number 0 is included because it is a real choice and must not be taken for "no number".
    const Case cases[] = {
        {"joinGreenButton", 0, "1",
         R"({"category":"P","contract_money":10,"contract_count":1,"period":"20270115161","number":-1,"guess_type":"G"})"},
        {"joinVioletButton", 3, "100",
         R"({"category":"P","contract_money":10000,"contract_count":100,"period":"20270115161","number":-1,"guess_type":"V"})"},
        {"joinRedButton", 1, "12",
         R"({"category":"P","contract_money":100,"contract_count":12,"period":"20270115161","number":-1,"guess_type":"R"})"},
        {"joinNumberButtons[0]", 2, "3",
         R"({"category":"P","contract_money":1000,"contract_count":3,"period":"20270115161","number":0,"guess_type":"N"})"},
    };
    OpenAt(100);
    Settle();
    for (const Case& c : cases) {
        screen.Tap(c.button);
        screen.Frame();
        screen.Select("contractMoneyDropdown", c.stakeIndex);
        screen.Type("countInputField", c.count);
        screen.Tap("joinSubmitButton");
        // This must hold before the next lines read the last request, or they would compare the
        // body of some other call.
        ASSERT_EQ(LastPath(), "/win/add_user_guess") << c.button;
        // The body is compared as text, so the order of the keys counts as well as their values.
        EXPECT_EQ(http->Request(http->Count() - 1).body, c.body);
        EXPECT_EQ(http->Header(http->Count() - 1, "Authorization").value_or(""), "Token tok");
        // A refusal keeps the dialog open and starts no reload of the period, so the back button
        // has to close it before the next case.
        Reply("/win/add_user_guess", {{"code", 400}, {"msg", "no"}});
        screen.Tap("joinDialog/backButton");
    }
    // An emptied count sends nothing.
    screen.Tap("joinGreenButton");
    screen.Type("countInputField", "");
    // Taken just before the tap, so an equal count afterwards proves that submitting sent nothing.
    size_t before = http->Count();
    screen.Tap("joinSubmitButton");
    EXPECT_EQ(http->Count(), before);
}

TEST_F(ZazIzBetTest, TheReplyClosesTheDialogOrLeavesItOpenWithTheReason) {
    Open("joinGreenButton");
    screen.Tap("joinSubmitButton");
    EXPECT_TRUE(LoadingShown());
    // The refusal is a code inside the reply's body; the failure further down is one of the
    // connection. Both must take the loading sign away and keep the dialog.
    Reply("/win/add_user_guess", {{"code", 400}, {"msg", "Betting for period 20270115161 has closed"}});
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(Toasted("Betting for period 20270115161 has closed"));
    EXPECT_TRUE(screen.IsActive("joinDialog"));

    // Submitting again without reopening shows that the dialog stays usable after a refusal.
    screen.Tap("joinSubmitButton");
    FailRequest("/win/add_user_guess", "connection refused");
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(Toasted("connection refused"));
    EXPECT_TRUE(screen.IsActive("joinDialog"));

    size_t periods = CountOf("/win/next_period_info");
    screen.Tap("joinSubmitButton");
    Reply("/win/add_user_guess", {{"code", 200}, {"balance", 990}});
    EXPECT_FALSE(screen.IsActive("joinDialog"));
    EXPECT_FALSE(screen.IsActive("dialogBg"));
    EXPECT_TRUE(Toasted("Your contract is successful completed"));
    // An accepted bet asks once more for the period, which also brings the balance.
    EXPECT_EQ(CountOf("/win/next_period_info"), periods + 1);
    Reply("/win/next_period_info", PeriodReply("20270115161", 990));
    EXPECT_EQ(screen.TextOf("balanceText"), "990");

    // A 401 returns to the login screen.
    screen.Tap("joinRedButton");
    screen.Tap("joinSubmitButton");
    // Here 401 is the HTTP status itself and not a code in the body, so the answer is given
    // directly.
    ASSERT_TRUE(http->Answer("/win/add_user_guess", 401, "{}"));
    screen.Advance(0.1);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Login");
}

TEST_F(ZazIzBetTest, ACountWithoutAWholeNumberIsRefusedWithAToastInTheMarketsLanguage) {
    struct Case {
        const char* language;
        const char* typed;
        const char* toast;
    };
    for (Case c : {Case{"English", "abc", "Please enter a whole number"},
                   Case{"English", "", "Please enter a whole number"},
                   Case{"Portuguese", "2,5", "Por favor, insira um número inteiro"}}) {
        Net::SetLanguage(c.language);
        Open("joinGreenButton");
        // Counted after the start-up requests, so that only a request from the submit button could
        // change it.
        size_t requests = http->Count();
        screen.Type("countInputField", c.typed);
        screen.Tap("joinSubmitButton");
        EXPECT_EQ(http->Count(), requests) << c.typed;
        EXPECT_TRUE(Toasted(c.toast)) << c.typed;
        EXPECT_TRUE(screen.IsActive("joinDialog")) << c.typed;
        // Leaving the scene lets the next case open a new screen in its own language.
        screen.Load("Scenes/Placeholder");
        screen.Frame();
    }
}

TEST_F(ZazIzBetTest, TheBackKeyClosesTheBetDialogThenLeaves) {
    Open("joinGreenButton");
    ASSERT_TRUE(screen.IsActive("joinDialog"));
    screen.Back();
    screen.Frame();
    EXPECT_FALSE(screen.IsActive("joinDialog"));
    EXPECT_FALSE(screen.IsActive("dialogBg"));
    // Leaving through the back button takes up to about a third of a second, so half a second is
    // long enough to notice if the same key press had also left the screen.
    screen.Advance(0.5);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ZazIz");
    screen.Back();
    screen.Advance(0.5);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

TEST_F(ZazIzBetTest, ADialogOpenedBeforeTheLockStillSubmitsAfterIt) {
    // Two seconds before the lock at 30, which leaves time to open the dialog while the button
    // still works.
    OpenAt(32);
    Settle();
    screen.Tap("joinGreenButton");
    AdvanceTo(30);
    // The lock covers the buttons that open the dialog, not the submit button of one already open.
    EXPECT_FALSE(Interactable("joinGreenButton"));
    screen.Tap("joinSubmitButton");
    EXPECT_EQ(LastPath(), "/win/add_user_guess");
}

}  // namespace
}  // namespace zaziztest

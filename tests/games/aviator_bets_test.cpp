// The player's side of an Aviator round: the client seed, the bet and its result, the cash-out
// and its result, the round's players and the player's own bets page by page.
#include "AviatorTest.h"

namespace aviatortest {
namespace {

bool IsClientSeed(const std::string& seed) {
    if (seed.size() != 20) return false;
    // The cast keeps isalnum defined for characters whose plain char value is negative.
    for (char c : seed)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Type 1 selects the fixed seed and type 0 a random seed for every bet. Both settings are written
// before Open, so the scene finds them when it loads.
TEST_F(AviatorTest, SeedSettingsFromTheStoreAndTheirButtons) {
    screen.settings.SetInt(Keys::AviatorClientSeedType, 1);
    screen.settings.SetString(Keys::AviatorFixedSeed, "");
    Open();
    std::string stored = screen.settings.GetString(Keys::AviatorFixedSeed);
    EXPECT_TRUE(IsClientSeed(stored)) << "an empty fixed seed is replaced by a new one: " << stored;
    EXPECT_EQ(screen.TextOf("fixedSeedInput"), stored);
    EXPECT_EQ(SpriteOf("fixedSeedCheckboxImage"), "check");
    EXPECT_EQ(SpriteOf("randomSeedEveryCheckboxImage"), "uncheck");
    EXPECT_TRUE(Interactable("changeFixedSeedButton"));

    // A new seed has to reach both the store and the input; comparing the two catches one being
    // updated without the other.
    screen.Tap("changeFixedSeedButton");
    EXPECT_NE(screen.settings.GetString(Keys::AviatorFixedSeed), stored);
    EXPECT_EQ(screen.TextOf("fixedSeedInput"), screen.settings.GetString(Keys::AviatorFixedSeed));

    // Choosing random seeds also locks the fixed seed's input and change button, so the fixed seed
    // can't be edited while it is not in use.
    screen.Tap("randomSeedEveryButton");
    EXPECT_EQ(screen.settings.GetInt(Keys::AviatorClientSeedType), 0);
    EXPECT_EQ(SpriteOf("randomSeedEveryCheckboxImage"), "check");
    EXPECT_FALSE(Interactable("changeFixedSeedButton"));
    EXPECT_FALSE(Interactable("fixedSeedInput"));
    screen.Tap("fixedSeedButton");
    EXPECT_EQ(screen.settings.GetInt(Keys::AviatorClientSeedType), 1);
}

// BettingWith(6) pushes status 14, which stands for 21 - 14 = 7 seconds, and lets one second pass,
// leaving 6. That keeps the whole test inside the betting window, through two refusals and one
// accepted bet.
TEST_F(AviatorTest, ABetSendsTheRoundTheAmountAndAClientSeed) {
    Open();
    BettingWith(6);
    screen.Type("betAmountInput", "12,5");
    screen.Tap("startBetButton");
    auto sent = SentOf(WsClientMessageCmd::AviatorBet);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["nickName"], "Asha");
    EXPECT_EQ(sent[0]["period"], kPeriod);
    EXPECT_EQ(sent[0]["betPrice"], "12,5") << "sent as typed";
    EXPECT_TRUE(IsClientSeed(sent[0]["seed"].get<std::string>()));
    EXPECT_FALSE(Interactable("startBetButton"));
    EXPECT_EQ(Played("chip"), 1u);

    // Refused: the button takes taps again, and a second bet draws a fresh seed.
    Push(WsServerMessageCmd::AviatorBetResult, {{"status", false}, {"msg", "Insufficient balance"}});
    EXPECT_TRUE(Toasted("Your bet failed, Insufficient balance"));
    EXPECT_TRUE(Interactable("startBetButton"));
    screen.Tap("startBetButton");
    // A refusal without a `msg` still raises the toast, with nothing after the comma, and frees
    // the button for the third bet below.
    Push(WsServerMessageCmd::AviatorBetResult, {{"status", false}});
    EXPECT_TRUE(Toasted("Your bet failed, "));
    // The list is read again because SentOf returns a copy taken at the time of the call; the
    // earlier one still holds a single bet.
    sent = SentOf(WsClientMessageCmd::AviatorBet);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0]["seed"], sent[1]["seed"]);
    // Each bet its own serial, so that the server can tell a resend from a new bet.
    ASSERT_TRUE(sent[0]["oddNo"].is_string());
    EXPECT_FALSE(sent[0]["oddNo"].get<std::string>().empty());
    EXPECT_NE(sent[0]["oddNo"], sent[1]["oddNo"]);

    // With the fixed seed, what the input holds, typed or not.
    screen.Tap("fixedSeedButton");
    screen.Type("fixedSeedInput", "MyOwnSeed");
    screen.Tap("startBetButton");
    // The typed seed goes out with the bet but is not written to the store, as the next check
    // shows.
    EXPECT_EQ(SentOf(WsClientMessageCmd::AviatorBet).back()["seed"], "MyOwnSeed");
    EXPECT_NE(screen.settings.GetString(Keys::AviatorFixedSeed), "MyOwnSeed");

    // Only an accepted result marks the bet as placed and hides the button; the two refusals above
    // left it visible and tappable.
    Push(WsServerMessageCmd::AviatorBetResult, {{"status", true}});
    EXPECT_TRUE(scene()->HasBet());
    EXPECT_FALSE(screen.IsActive("startBetButton"));
    GroupInfo(17);
    EXPECT_FALSE(screen.IsActive("startBetButton")) << "the window's next second keeps it hidden";
}

// The countdown is 21 minus the status, less the local seconds since: status 19 and one second
// give 21 - 19 - 1 = 1. The cases cover one second too early, one second too late, the end of the
// window and a countdown already below zero.
TEST_F(AviatorTest, BetsOutsideTwoToTenSecondsLeftSendNothing) {
    Open();
    struct Case {
        int status;
        int seconds;  // local seconds after it
        int countdown;
    };
    // The click handler is called directly instead of through a tap, so a disabled button can't be
    // the reason that nothing is sent. The handler itself has to check the countdown.
    for (Case c : {Case{10, 0, 11}, Case{19, 1, 1}, Case{21, 0, 0}, Case{21, 2, -2}}) {
        GroupInfo(c.status);
        Seconds(c.seconds);
        ASSERT_EQ(scene()->BetCountdown(), c.countdown);
        scene()->StartBetButtonClick();
    }
    // Checked once after the loop, so a bet sent in any of the four cases fails here.
    EXPECT_TRUE(SentOf(WsClientMessageCmd::AviatorBet).empty());
    // Status 18 gives 3 seconds, and one second later 2 are left, the lowest countdown that still
    // bets.
    BettingWith(2);
    scene()->StartBetButtonClick();
    EXPECT_EQ(SentOf(WsClientMessageCmd::AviatorBet).size(), 1u) << "two seconds left still bets";
}

// The helper takes off without pushing a coefficient, so the first cash-out has no tag to send and
// carries null. Each tap disables the button until a result arrives, and a refusal enables it
// again, which makes the second attempt possible.
TEST_F(AviatorTest, CashOutSendsTheLastTagAndNullBeforeTheFirst) {
    Open();
    AcceptedBetThenTakeOff();
    EXPECT_TRUE(Interactable("getCashNowButton"));
    screen.Tap("getCashNowButton");
    EXPECT_FALSE(Interactable("getCashNowButton"));
    Push(WsServerMessageCmd::AviatorCashOutResult, {{"status", false}, {"msg", "No coefficient yet"}});
    EXPECT_TRUE(Toasted("Your cash out failed, No coefficient yet"));
    EXPECT_TRUE(Interactable("getCashNowButton"));
    // This message supplies the tag that the next cash-out must carry; `flyEnd` 0 keeps the plane
    // in the air.
    Coefficient({{"tag", "p-12"}, {"coefficient", 1.13}, {"flyEnd", 0}});
    screen.Tap("getCashNowButton");
    auto sent = SentOf(WsClientMessageCmd::AviatorCashOut);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0]["tag"].is_null());
    EXPECT_EQ(sent[1]["tag"], "p-12");
    ASSERT_TRUE(sent[0]["oddNo"].is_string());
    EXPECT_FALSE(sent[0]["oddNo"].get<std::string>().empty());
    EXPECT_NE(sent[0]["oddNo"], sent[1]["oddNo"]);

    // Accepted without a cash-out: nothing changes, the button stays disabled.
    Push(WsServerMessageCmd::AviatorCashOutResult, {{"status", true}, {"cashSuccess", 0}});
    // `status` says that the request was handled and `cashSuccess` whether money was paid. Both
    // are needed before the button goes and the dialog opens.
    EXPECT_TRUE(screen.IsActive("getCashNowButton"));
    EXPECT_FALSE(Interactable("getCashNowButton"));
    EXPECT_FALSE(screen.IsActive("cashOutSuccessDialog"));

    Push(WsServerMessageCmd::AviatorCashOutResult,
         {{"status", true}, {"cashSuccess", 1}, {"cashCoefficient", 1.13}, {"cashAmount", 56.5}});
    EXPECT_FALSE(screen.IsActive("getCashNowButton"));
    EXPECT_TRUE(screen.IsActive("cashOutSuccessDialog"));
    EXPECT_TRUE(AnimatorOn("cashOutSuccessDialog"));
    EXPECT_EQ(screen.TextOf("cashOutSuccessCoefficientText"), "1.13x");
    EXPECT_EQ(screen.TextOf("cashOutSuccessAmountText"), "56.5");
    EXPECT_EQ(Played("win"), 1u);
    // The two steps stop at 4.9 and 5.1 seconds, on either side of the dialog's five-second life,
    // so the test doesn't depend on the exact frame that closes it.
    screen.Advance(4.9);
    EXPECT_TRUE(screen.IsActive("cashOutSuccessDialog"));
    screen.Advance(0.2);
    EXPECT_FALSE(screen.IsActive("cashOutSuccessDialog"));

    // The fly-away disables the button; the reset hides it and forgets bet and tag.
    Coefficient({{"tag", "p-30"}, {"coefficient", 3}, {"flyEnd", 1}});
    GroupInfo(600);
    EXPECT_FALSE(scene()->HasBet());
    EXPECT_FALSE(scene()->CoefficientTag());
}

// The header takes the stake off locally when a bet is accepted, and the server's figure replaces
// it at the cash-out or the reset. The test follows one winning and one losing round through both
// steps.
TEST_F(AviatorTest, AnAcceptedStakeLeavesTheBalanceUntilItsRoundSettles) {
    Open();
    // Answers the balance request and runs a frame so that the screen takes in the reply. A failed
    // ASSERT in here leaves only the lambda, and the test goes on after the call.
    auto answerBalance = [&](const char* balance) {
        ASSERT_TRUE(
            http->Answer("/user/get_balance", 200, MessageDict{{"code", 200}, {"balance", balance}}.dump()));
        screen.Frame();
    };
    BettingWith(6);
    screen.Type("betAmountInput", "100");
    screen.Tap("startBetButton");
    Push(WsServerMessageCmd::AviatorBetResult, {{"status", false}, {"msg", "Insufficient balance"}});
    EXPECT_EQ(screen.TextOf("balanceText"), "1000.5") << "a refused stake is not taken";
    screen.Type("betAmountInput", "12,5");
    screen.Tap("startBetButton");
    Push(WsServerMessageCmd::AviatorBetResult, {{"status", true}});
    // 1000.5 - 12.5 = 988: the comma in "12,5" is read as a decimal separator when the stake is
    // taken off, although the bet sends the text unchanged.
    EXPECT_EQ(screen.TextOf("balanceText"), "988");

    // The cash-out settles at once: the server's figure replaces the header's.
    GroupInfo(31);
    screen.Tap("getCashNowButton");
    // Counted before the result is pushed, so the check below sees only the request that the
    // cash-out causes.
    size_t reads = CountOf("/user/get_balance");
    Push(WsServerMessageCmd::AviatorCashOutResult,
         {{"status", true}, {"cashSuccess", 1}, {"cashCoefficient", 2}, {"cashAmount", 25}});
    ASSERT_EQ(CountOf("/user/get_balance"), reads + 1);
    // The server's answer is 988 plus the 25 cashed out.
    answerBalance("1013");
    EXPECT_EQ(screen.TextOf("balanceText"), "1013");

    // A stake lost at the fly-away comes back with the reset's reload.
    GroupInfo(600);
    answerBalance("1013");
    // The reset has cleared the first bet, so a new window can take another one.
    BettingWith(6);
    screen.Type("betAmountInput", "100");
    screen.Tap("startBetButton");
    Push(WsServerMessageCmd::AviatorBetResult, {{"status", true}});
    // 1013 - 100 = 913 before any reply from the server. The reload after the lost round returns
    // the same figure, so the stake is not taken twice.
    EXPECT_EQ(screen.TextOf("balanceText"), "913");
    Coefficient({{"tag", "p-30"}, {"coefficient", 1.5}, {"flyEnd", 1}});
    GroupInfo(600);
    answerBalance("913");
    EXPECT_EQ(screen.TextOf("balanceText"), "913");
}

TEST_F(AviatorTest, RegainingTheFocusReloadsTheBalance) {
    Open();
    ExpectRegainedFocusReloadsTheBalance();
}

// With a bet, the first message would open the dialog and the second would raise a toast. The
// round is in flight here, so the missing bet is what silences both.
TEST_F(AviatorTest, ACashOutResultWithoutABetChangesNothing) {
    Open();
    GroupInfo(31);
    Push(WsServerMessageCmd::AviatorCashOutResult,
         {{"status", true}, {"cashSuccess", 1}, {"cashCoefficient", 2}, {"cashAmount", 100}});
    Push(WsServerMessageCmd::AviatorCashOutResult, {{"status", false}, {"msg", "x"}});
    EXPECT_FALSE(screen.IsActive("cashOutSuccessDialog"));
    EXPECT_TRUE(screen.driver.Toasts().empty());
    EXPECT_FALSE(Interactable("getCashNowButton"));
}

// The server's order is A, B, C and the rows show C, B, A. A player who has not cashed out gets
// dashes in place of a multiplier and an amount.
TEST_F(AviatorTest, ThePlayersListRunsNewestFirst) {
    Open();
    MessageDict players = MessageDict::array();
    players.push_back({{"nickName", "A"}, {"avatarIndex", 1}, {"betAmount", 10}, {"cashOut", 0}});
    players.push_back({{"nickName", "B"},
                       {"avatarIndex", 2},
                       {"betAmount", 20},
                       {"cashOut", 1},
                       {"coefficient", 1.5},
                       {"cashAmount", 30}});
    // The avatar and the stake come as text here and as numbers above; both forms must be
    // readable.
    players.push_back({{"nickName", "C"}, {"avatarIndex", "3"}, {"betAmount", "5.5"}, {"cashOut", 0}});
    Push(WsServerMessageCmd::AviatorPlayerStatusChanged, {{"players", players}});
    EXPECT_EQ(screen.TextOf("totalBetsText"), "3");
    auto rows = Rows("playerStatusTableContainer");
    ASSERT_EQ(rows.size(), 3u);
    // Looks inside one row, because the same element names repeat in every row and a search of the
    // whole screen could not tell them apart.
    auto text = [](ui::Element* row, const char* name) { return row->Find(name)->Get<ui::Text>()->text; };
    auto sprite = [](ui::Element* row, const char* name) {
        return row->Find(name)->Get<ui::Image>()->sprite;
    };
    EXPECT_EQ(text(rows[0], "nickNameText"), "C");
    EXPECT_EQ(text(rows[0], "betAmountText"), "5.5");
    EXPECT_EQ(sprite(rows[0], "avatarImage"), "avatar3");
    EXPECT_EQ(text(rows[0], "multiValueText"), "-");
    EXPECT_EQ(text(rows[0], "cashOutText"), "-");
    EXPECT_EQ(sprite(rows[0], "backgroundImage"), "nocash_bg");
    EXPECT_EQ(text(rows[1], "nickNameText"), "B");
    EXPECT_EQ(text(rows[1], "multiValueText"), "1.5x");
    EXPECT_EQ(text(rows[1], "cashOutText"), "30");
    EXPECT_EQ(sprite(rows[1], "backgroundImage"), "cashsuccess_bg");
    EXPECT_EQ(text(rows[2], "nickNameText"), "A");

    // Amounts follow the market's decimal separator.
    Net::SetLanguage("Portuguese");
    Push(WsServerMessageCmd::AviatorPlayerStatusChanged, {{"players", players}});
    // The rows are fetched again, since the new message may have replaced the elements that the
    // old pointers refer to.
    rows = Rows("playerStatusTableContainer");
    EXPECT_EQ(text(rows[0], "betAmountText"), "5,5");
    EXPECT_EQ(text(rows[1], "multiValueText"), "1,5x");
    // The separator depends on a language held outside the screen. Going back to English and
    // pushing again restores the list before the malformed messages.
    Net::SetLanguage("English");
    Push(WsServerMessageCmd::AviatorPlayerStatusChanged, {{"players", players}});

    // A player that cannot be read drops the message whole: the list stays.
    players.push_back({{"nickName", "D"}, {"avatarIndex", "three"}, {"betAmount", 1}, {"cashOut", 0}});
    Push(WsServerMessageCmd::AviatorPlayerStatusChanged, {{"players", players}});
    // The first three players are valid and only D fails, so a count of 3 instead of 4 shows that
    // nothing from the message was applied.
    EXPECT_EQ(Rows("playerStatusTableContainer").size(), 3u);
    EXPECT_EQ(screen.TextOf("totalBetsText"), "3");
    // Not an array: the list empties and the count is blank.
    Push(WsServerMessageCmd::AviatorPlayerStatusChanged, {{"players", {{"nickName", "A"}}}});
    // The inner braces build an object, not a list, because their single element is a pair that
    // begins with a string.
    EXPECT_TRUE(Rows("playerStatusTableContainer").empty());
    EXPECT_EQ(screen.TextOf("totalBetsText"), "");
}

// Builds a reply that carries the total number of pages but not the current one, so the first
// number in "Page 1 of 3" has to come from the screen's own state.
MessageDict RecordsPage(int pages, const MessageDict& queryset) {
    return {{"code", 200}, {"page", {{"num_pages", pages}}}, {"queryset", queryset}};
}

// Follows the paging state: page 1 on opening the tab, page 2 on tapping next, and page 1 again
// when the round resets. Records keep the server's order, unlike the players' list.
TEST_F(AviatorTest, MyBetsPageByPageAndAgainAtEveryRoundReset) {
    Open();
    screen.Tap("tabMyBetsButton");
    EXPECT_TRUE(screen.IsActive("myBetsBoard"));
    EXPECT_EQ(SpriteOf("tabMyBetsButton"), "tab_selected");
    EXPECT_EQ(SpriteOf("tabBetsButton"), "tab_normal");
    MessageDict records = MessageDict::array();
    records.push_back({{"period", 18000000000LL},
                       {"cash_result", "none"},
                       {"status", "lose"},
                       {"delivery", 50},
                       {"fee", 0},
                       {"open_result", "1.5"},
                       {"change_amount", -50}});
    records.push_back({{"period", 18000000300LL},
                       {"cash_result", "2.1"},
                       {"status", "win"},
                       {"delivery", 98},
                       {"fee", 2},
                       {"open_result", "4.2"},
                       {"change_amount", 110}});
    ASSERT_TRUE(http->Answer("/aviator/user_records?p=1&p_size=10", 200, RecordsPage(3, records).dump()));
    screen.Frame();
    auto rows = Rows("myBetsTableContainer");
    ASSERT_EQ(rows.size(), 2u);
    auto text = [](ui::Element* row, const char* name) { return row->Find(name)->Get<ui::Text>()->text; };
    // Without a cash-out, `cash_result` is "none" and the row falls back to the round's
    // `open_result`. The second row shows its own 2.1 and not the round's 4.2.
    EXPECT_EQ(text(rows[0], "multiValueText"), "1.5x");
    EXPECT_EQ(text(rows[0], "cashOutText"), "-");
    EXPECT_EQ(text(rows[1], "multiValueText"), "2.1x");
    // 210 is the full stake times the multiplier, (98 + 2) * 2.1, while the bet column shows only
    // the 98 left after the fee.
    EXPECT_EQ(text(rows[1], "cashOutText"), "210");
    EXPECT_EQ(text(rows[1], "betAmountText"), "98");
    EXPECT_EQ(screen.TextOf("pageInfoText"), "Page 1 of 3");
    // The first page has nothing before it, and two more pages follow, so only the next button is
    // enabled.
    EXPECT_FALSE(Interactable("prevButton"));
    EXPECT_TRUE(Interactable("nextButton"));

    // A row's detail button opens that round.
    rows[1]->Find("authInfoButton")->Get<ui::Button>()->onClick.Invoke();
    // The period is that of the second record, which shows that each row's button is tied to its
    // own round.
    EXPECT_EQ(CountOf("/aviator/round_detail?period=18000000300"), 1u);

    screen.Tap("nextButton");
    // The total drops from 3 to 2 between replies. Page 2 thus becomes the last one, and the next
    // button must follow the newer total.
    ASSERT_TRUE(http->Answer("/aviator/user_records?p=2&p_size=10", 200, RecordsPage(2, records).dump()));
    screen.Frame();
    EXPECT_EQ(screen.TextOf("pageInfoText"), "Page 2 of 2");
    EXPECT_FALSE(Interactable("nextButton"));
    EXPECT_TRUE(Interactable("prevButton"));

    // The reset comes while page 2 is showing, and the reload asks for page 1 rather than the page
    // on display.
    GroupInfo(600);
    ASSERT_TRUE(http->Answer("/aviator/user_records?p=1&p_size=10", 200, RecordsPage(1, records).dump()));
    screen.Frame();
    EXPECT_EQ(screen.TextOf("pageInfoText"), "Page 1 of 1");
    EXPECT_FALSE(Interactable("prevButton"));
    EXPECT_FALSE(Interactable("nextButton"));

    // Back on the players' tab the board hides and a reset loads nothing.
    screen.Tap("tabBetsButton");
    EXPECT_FALSE(screen.IsActive("myBetsBoard"));
    // Taken after switching tabs, so that requests made while the board was open don't count.
    size_t before = CountOf("/aviator/user_records");
    GroupInfo(5);
    EXPECT_EQ(CountOf("/aviator/user_records"), before);
}

}  // namespace
}  // namespace aviatortest

// The lobby: profile and balance, the game entries, navigation and the dialogs.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "AccountTest.h"
#include "account/HomeScene.h"
#include "core/SettingsKeys.h"
#include "core/protocol/GameCatalog.h"
#include "wallet/RechargeDialog.h"
#include "wallet/WithdrawDialog.h"

namespace accounttest {
namespace {

// The accepted profile reply that the lobby tests start from; they copy it and change or erase one
// field for the case at hand. Its always_use_https is false, so answering with it moves
// Net::_websocketProtocal from the fixture's "wss" to "ws".
MessageDict ProfileReply() {
    return {{"code", 200},
            {"entry", {{"nick_name", "Ravi"}, {"avatar_index", 4}, {"balance", 10.5}}},
            {"viduvo_enable", true},
            {"zaruzudo_feature", true},
            {"dodivuzez_feature", true},
            {"aviator_feature", true},
            {"event_gift_enable", true},
            {"always_use_https", false},
            {"contact_url", "https://chat.example.org/wa"},
            {"livechat_url", "https://chat.example.org/live"}};
}

// Stores a logged-in session before any scene loads. The cached values differ on purpose from
// those in ProfileReply (nickname Cached against Ravi, avatar 2 against 4, balance 99 against
// 10.5), so a check can tell whether the screen shows the store or the server's answer. Keep them
// different when changing either side.
class HomeSceneTest : public AccountTest {
  protected:
    // The folder is a parameter so that HomeNavigationTest can run the same session on its own
    // asset tree.
    explicit HomeSceneTest(const std::string& assetFolder = ASSET_DIR) : AccountTest(assetFolder) {
        screen.settings.SetString(Keys::UserToken, "tok-1");
        screen.settings.SetString(Keys::UserNickName, "Cached");
        screen.settings.SetString(Keys::UserImgUrl, "2");
        screen.settings.SetString(Keys::UserBalance, "99");
        screen.settings.SetString(Keys::UserId, "42");
        screen.settings.SetString(Keys::UserInviteCode, "QWERTY");
        screen.settings.SetString(Keys::DeviceId, "dev-1");
        // The lobby is loaded here without passing through the login screen, which is what writes
        // the first-start volumes, so the fixture has to store them itself.
        screen.settings.SetFloat(Keys::BgmVolume, 0.7);
        screen.settings.SetFloat(Keys::SfxVolume, 0.5);
    }
    // Loads the lobby; its profile and notice requests stay open for the test to answer.
    void Open() {
        // The frame after the load is needed before requests are looked up or answered; the tests
        // rely on them being recorded by then.
        screen.Load("Scenes/Home");
        screen.Frame();
    }
    // Loads the lobby and answers its start-up requests with an unchanged notice.
    void OpenSettled() {
        // Once this returns, the cached profile has been replaced: the nickname is Ravi, the
        // avatar 4 and the balance 10.5, on screen and in the settings.
        Open();
        Reply("/user/profile", ProfileReply());
        Reply("/user/notice", {{"code", 200}, {"notice_changed_ts", ""}, {"notice_content", ""}});
    }
    // Reads the interactable flag only; a button can be visible and still not usable, so
    // visibility is checked apart with IsActive.
    bool Usable(const std::string& button) const {
        return screen.Must(button).Get<ui::Button>()->interactable;
    }
    std::string Sprite(const std::string& name) const { return screen.Must(name).Get<ui::Image>()->sprite; }
    // Counts the tap clips played at a point since the recording began. The total carries over
    // from one scene load to the next, so callers compare it before and after a press.
    size_t TapSounds() const {
        size_t n = 0;
        for (auto& play : screen.audio.plays) n += play.atPoint && play.clip == "tap";
        return n;
    }
};

// The cached values must be on screen while the profile request is still open, and the reply must
// then replace both the shown and the stored ones.
TEST_F(HomeSceneTest, ShowsTheCachedProfileThenTheServersReply) {
    Open();
    EXPECT_EQ(screen.TextOf("nicknameText"), "Cached");
    EXPECT_EQ(Sprite("profileButton"), "avatar2");
    EXPECT_EQ(screen.TextOf("balanceText"), "99");
    EXPECT_EQ(screen.TextOf("userIdText"), "ID: 42");
    EXPECT_EQ(screen.TextOf("versionText"), "Version 1.0.0");
    // The code is wrapped in a colour tag inside the caption, so the whole marked-up string is
    // compared.
    EXPECT_EQ(screen.TextOf("myInviteCodeText"), "My Invite Code: <color=#FFA726>QWERTY</color>");
    // Index 0 is the first request sent after the load; it already carries the stored token behind
    // the word "Token".
    EXPECT_EQ(http->Header(0, "Authorization"), "Token tok-1");

    Reply("/user/profile", ProfileReply());
    EXPECT_EQ(screen.TextOf("nicknameText"), "Ravi");
    EXPECT_EQ(Sprite("profileButton"), "avatar4");
    EXPECT_EQ(screen.TextOf("balanceText"), "10.5");
    // The reply holds the balance as the number 10.5, while the store keeps it as text.
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "10.5");
    // The boolean false is stored as "NO" and at once selects the plain "ws" protocol, replacing
    // the "wss" set by the fixture.
    EXPECT_EQ(screen.settings.GetString(Keys::AppAlwaysUseHttps), "NO");
    EXPECT_EQ(Net::_websocketProtocal, "ws");
    EXPECT_EQ(screen.settings.GetString(Keys::ContactLiveChatUrl), "https://chat.example.org/live");
}

// Only the return of the focus asks for the balance. The count is checked after the loss as well,
// because a handler that ignored its argument would send two requests.
TEST_F(HomeSceneTest, RegainingTheFocusReloadsTheBalance) {
    OpenSettled();
    screen.engine.PostApplicationFocus(false);
    screen.Frame();
    EXPECT_EQ(CountOf("/user/get_balance"), 0u) << "losing the focus reads nothing";
    screen.engine.PostApplicationFocus(true);
    screen.Frame();
    ASSERT_EQ(CountOf("/user/get_balance"), 1u);
    // The balance arrives as a string here and as a number in WithdrawalReportRefreshesTheBalance;
    // the lobby has to take both forms.
    Reply("/user/get_balance", {{"code", 200}, {"balance", "958.83"}});
    EXPECT_EQ(screen.TextOf("balanceText"), "958.83");
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "958.83");
}

// The same number 10.5 is shown as "10.5" in English and as "10,5" in Portuguese, next to the
// translated captions.
TEST_F(HomeSceneTest, BalanceAndPlacedTextsFollowTheLanguage) {
    struct Case {
        std::string language, balance, walletCaption, inviteCaption;
    };
    for (const Case& c : std::vector<Case>{{"English", "10.5", "Wallet", "My Invite Code: "},
                                           {"Portuguese", "10,5", "Carteira", "Meu código de convite: "}}) {
        SCOPED_TRACE(c.language);
        // The language is chosen before the load, so this covers a lobby that starts in that
        // language, not a switch while it is open.
        Net::SetLanguage(c.language);
        Open();
        Reply("/user/profile", ProfileReply());
        EXPECT_EQ(screen.TextOf("balanceText"), c.balance);
        EXPECT_EQ(screen.TextOf("walletButton/Text"), c.walletCaption);
        // rfind with position 0 can match only at the start, which makes this a prefix test; the
        // invitation code and its colour tag follow the caption.
        EXPECT_EQ(screen.TextOf("myInviteCodeText").rfind(c.inviteCaption, 0), 0u);
    }
}

// The top bar's buttons are small: a label drawn across the icon hides both.
TEST_F(HomeSceneTest, TopBarButtonsKeepTheirLabelOffTheirIcon) {
    Open();
    // Shared edges count as inside, so a label may reach right to the border of its button.
    auto inside = [](const ui::Rect& a, const ui::Rect& b) {
        return a.x0 >= b.x0 && a.x1 <= b.x1 && a.y0 >= b.y0 && a.y1 <= b.y1;
    };
    // The comparisons are strict, so rectangles that merely touch do not overlap: for spans 0 to
    // 10 and 10 to 20, the test 10 < 10 fails.
    auto overlap = [](const ui::Rect& a, const ui::Rect& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    for (const char* name : {"noticeButton", "eventGiftButton", "contactUsButton", "settingButton"}) {
        ui::Element& button = screen.Must(name);
        ui::Text* label = button.Get<ui::Button>()->Label();
        ASSERT_TRUE(label) << name;
        std::vector<const ui::Element*> icons;
        // A std::function is used because the lambda has to call itself by name to walk the whole
        // tree below the button, the button included.
        std::function<void(const ui::Element&)> collect = [&](const ui::Element& e) {
            // Only sprites whose name begins with "icon_" are collected; a background image would
            // otherwise be taken for a second icon.
            if (auto* img = e.Get<ui::Image>(); img && img->sprite.starts_with("icon_")) icons.push_back(&e);
            for (auto& child : e.children()) collect(*child);
        };
        collect(button);
        // One icon exactly is required, and the ASSERT ends the test otherwise, since icons[0] is
        // read right after.
        ASSERT_EQ(icons.size(), 1u) << name;
        // World rectangles are used because the label and the icon may sit under different
        // parents, whose local coordinates can't be compared.
        ui::Rect b = button.WorldRect(), l = label->element().WorldRect(), i = icons[0]->WorldRect();
        EXPECT_FALSE(overlap(l, i)) << name;
        EXPECT_TRUE(inside(l, b) && inside(i, b)) << name;
    }
}

// A stored flag decides what is shown before the server answers, and the reply then overrides both
// the button and the store. Each of the four flags is tried from both stored states, which makes
// eight loads of the lobby.
TEST_F(HomeSceneTest, GameEntriesFollowTheStoredFlagsAndTheProfileReply) {
    struct Flag {
        const char* key;
        const char* field;
        const char* button;
    };
    const std::vector<Flag> flags{{Keys::AppViduVoEnable, "viduvo_enable", "viduVoButton"},
                                  {Keys::AppZaruzUdoFeature, "zaruzudo_feature", "zaruzUdoButton"},
                                  {Keys::AppDodivuZezFeature, "dodivuzez_feature", "dodivuZezButton"},
                                  {Keys::AppAviatorFeature, "aviator_feature", "aviatorButton"}};
    for (const Flag& flag : flags) {
        for (bool stored : {false, true}) {
            SCOPED_TRACE(std::string(flag.field) + (stored ? " stored on" : " stored off"));
            // The four flags are switched on first and then the tested one is set, so a round does
            // not inherit the value that the previous round's reply stored.
            for (const Flag& other : flags) screen.settings.SetInt(other.key, 1);
            screen.settings.SetInt(flag.key, stored ? 1 : 0);
            Open();
            EXPECT_EQ(screen.IsActive(flag.button), stored);
            // These three games have no flag in the list above, so they have to show in every
            // round.
            for (const char* always : {"zazIzButton", "zoRozButton", "rozadoVeButton"})
                EXPECT_TRUE(screen.IsActive(always));

            MessageDict reply = ProfileReply();
            // The reply holds the opposite of the stored value. With 1 stored, the button starts
            // visible, the reply says false, and afterwards the button is hidden and the store
            // holds 0.
            reply[flag.field] = !stored;
            Reply("/user/profile", reply);
            EXPECT_EQ(screen.IsActive(flag.button), !stored);
            EXPECT_EQ(screen.settings.GetInt(flag.key), stored ? 0 : 1);
            // Changing one field must not touch the other games. The keys are compared as
            // pointers, which works because both sides come from the same list.
            for (const Flag& other : flags)
                if (other.key != flag.key) {
                    EXPECT_TRUE(screen.IsActive(other.button)) << other.button;
                }
        }
    }
}

// The shown button and the stored switch are checked apart, because they part ways when the reply
// lacks the field.
TEST_F(HomeSceneTest, GiftButtonFollowsTheStoredSwitchAndThePresentField) {
    struct Case {
        std::string stored;
        std::optional<bool> field;
        bool shownAtStart, shownAfter;
        std::string storedAfter;
    };
    // In the first row the field is absent: the button stays as it was for this visit, yet "NO" is
    // stored, which hides it at the next start. In the last two rows a present field sets both
    // together.
    for (const Case& c : std::vector<Case>{{"YES", std::nullopt, true, true, "NO"},
                                           {"NO", std::nullopt, false, false, "NO"},
                                           {"YES", false, true, false, "NO"},
                                           {"NO", true, false, true, "YES"}}) {
        SCOPED_TRACE(c.stored + " then " + (c.field ? (*c.field ? "true" : "false") : "absent"));
        screen.settings.SetString(Keys::AppEventGiftEnable, c.stored);
        Open();
        EXPECT_EQ(screen.IsActive("eventGiftButton"), c.shownAtStart);
        MessageDict reply = ProfileReply();
        // The base reply contains the field, so the absent case has to erase it; a null value
        // would be a different case.
        if (c.field)
            reply["event_gift_enable"] = *c.field;
        else
            reply.erase("event_gift_enable");
        Reply("/user/profile", reply);
        EXPECT_EQ(screen.IsActive("eventGiftButton"), c.shownAfter);
        EXPECT_EQ(screen.settings.GetString(Keys::AppEventGiftEnable), c.storedAfter);
    }
}

// A profile reply is taken whole or not at all. The last two replies have code 200 and lack a
// single field, yet the nickname Ravi that they do contain must not be shown or stored.
TEST_F(HomeSceneTest, RefusedOrIncompleteProfileChangesNothing) {
    MessageDict noFlag = ProfileReply();
    noFlag.erase("aviator_feature");
    MessageDict noBalance = ProfileReply();
    noBalance["entry"].erase("balance");
    for (const MessageDict& reply : {MessageDict{{"code", 500}, {"msg", "busy"}}, noFlag, noBalance}) {
        SCOPED_TRACE(reply.dump());
        Open();
        Reply("/user/profile", reply);
        EXPECT_EQ(screen.TextOf("nicknameText"), "Cached");
        EXPECT_EQ(screen.settings.GetString(Keys::UserNickName), "Cached");
        EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "99");
        // The fixture does not store this flag, so it reads 0; the incomplete replies carry true
        // for it, and a partial write would show up here as 1.
        EXPECT_EQ(screen.settings.GetInt(Keys::AppViduVoEnable), 0);
        // A bad profile reply is passed over silently: no toast, and the player stays in the lobby
        // on the cached values.
        EXPECT_TRUE(Toasts().empty());
        EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
    }
}

// HTTP status 401 is treated differently from a refusal in the body's code, which leaves the
// session alone: here the user keys are removed and the login screen opens.
TEST_F(HomeSceneTest, UnauthorizedProfileEndsTheSession) {
    Open();
    Reply("/user/profile", {{"detail", "Invalid token"}}, 401);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Login");
    for (const char* key : Keys::UserKeys) EXPECT_FALSE(screen.settings.HasKey(key)) << key;
    // The device id is not one of the user keys and must outlive the session, because the login
    // request sends it along.
    EXPECT_EQ(screen.settings.GetString(Keys::DeviceId), "dev-1");
}

// The lobby's own layout with stand-ins for the screens it leads to, so that navigation is tested
// whichever of those screens are built yet (their controllers are not registered here).
class HomeNavigationTest : public HomeSceneTest {
  protected:
    // Assets() and Folder() are static because they run before the base class is constructed.
    HomeNavigationTest() : HomeSceneTest(Assets()) {}
    // The folder serves the whole suite and is removed once at its end. remove_all deletes
    // symbolic links without following them, so the real assets behind them stay.
    static void TearDownTestSuite() { std::filesystem::remove_all(Folder()); }

    // The process id keeps test processes that run at the same time out of each other's folder.
    static std::filesystem::path Folder() {
        return std::filesystem::temp_directory_path() / ("lobby-navigation-" + std::to_string(getpid()));
    }
    // Builds an asset tree with the real lobby, prefabs and translations linked in, and a small
    // generated scene for each screen that an entry leads to.
    static std::string Assets() {
        namespace fs = std::filesystem;
        fs::path root = Folder();
        // A second fixture in the same process has to return here: creating a link that already
        // exists would throw.
        if (fs::exists(root / "Scenes" / "Home.json")) return root.string();
        fs::create_directories(root / "Scenes");
        fs::path assets = ASSET_DIR;
        fs::create_directory_symlink(assets / "Prefabs", root / "Prefabs");
        fs::create_directory_symlink(assets / "i18n", root / "i18n");
        fs::create_symlink(assets / "Scenes" / "Home.json", root / "Scenes" / "Home.json");
        // Bonus and Wallet are no games, so they are not in the catalogue and are named by hand.
        std::vector<std::string> scenes{"Bonus", "Wallet"};
        // Cuts the folder prefix, seven characters long, so that "Scenes/Wallet" would become
        // "Wallet", the name of the file.
        for (const protocol::GameEntry& row : protocol::kGames)
            scenes.emplace_back(row.scene.substr(std::string_view("Scenes/").size()));
        for (const std::string& scene : scenes) {
            // The stream is a temporary, closed at the end of the statement, so the file is
            // complete before a scene is loaded. The scene's name goes into titleText, where the
            // navigation test reads it back.
            std::ofstream(root / "Scenes" / (scene + ".json"))
                << R"({"name": "canvas", "behaviours": [{"class": "PlaceholderScene", "refs": {"tapClip": "tap"}}],)"
                << R"( "children": [{"name": "titleText", "type": "Text", "text": ")" << scene << R"("},)"
                << R"( {"name": "backButton", "type": "Button", "size": [180, 64], "text": "Back"}]})";
        }
        return root.string();
    }
};

// The games come from the catalogue, so a game added there is covered without a change here,
// provided the lobby has its button.
TEST_F(HomeNavigationTest, EveryEntryPlaysTheTapAndLoadsItsSceneShortlyAfter) {
    // Every game of the catalogue, switched on, and the lobby's other two entries.
    std::vector<std::pair<std::string, std::string>> entries{{"bonusButton", "Scenes/Bonus"},
                                                             {"walletButton", "Scenes/Wallet"}};
    for (const protocol::GameEntry& row : protocol::kGames) {
        entries.emplace_back(row.lobbyButton, row.scene);
        // Flagged games are switched on in the store; OpenSettled then answers with a profile that
        // must keep them on, or their buttons would vanish before the tap.
        if (row.HasFlag()) screen.settings.SetInt(std::string(row.flagKey), 1);
    }
    for (auto& [button, scene] : entries) {
        SCOPED_TRACE(button);
        OpenSettled();
        size_t before = TapSounds();
        screen.Tap(button);
        EXPECT_EQ(TapSounds(), before + 1);
        // The scene change is delayed: the lobby must still be there after 0.25 seconds and gone
        // by 0.35, which leaves the tap sound time to be heard.
        screen.Advance(0.25);
        EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
        screen.Advance(0.1);
        EXPECT_EQ(screen.engine.SceneName(), scene);

        // The scene name alone would not show which file was read; the title proves that this
        // entry's own placeholder was loaded.
        EXPECT_EQ(screen.TextOf("titleText"), scene.substr(std::string("Scenes/").size()));

        // Screens not built yet lead back to the lobby.
        screen.Frame();
        screen.Tap("backButton");
        screen.Advance(0.4);
        EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
    }
}

TEST_F(HomeSceneTest, EntriesNotYetOfferedSayComingSoon) {
    for (const char* button :
         {"cricketGoButton", "luckyFruitButton", "rummyButton", "abPairingButton", "teenPattiButton"}) {
        SCOPED_TRACE(button);
        OpenSettled();
        screen.Tap(button);
        // Half a second is longer than the 0.35 within which a working entry has left the lobby,
        // so a delayed scene change would be noticed.
        screen.Advance(0.5);
        EXPECT_EQ(Toasts(), std::vector<std::string>{"Coming soon"});
        EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
    }
}

// The contact button prefers the live chat link and falls back to the other contact link. Both
// come from the profile reply.
TEST_F(HomeSceneTest, CopiesTheInvitationCodeAndOpensTheContactLink) {
    OpenSettled();
    screen.Tap("copyInviteCodeButton");
    EXPECT_EQ(screen.platform.clipboard, "QWERTY");
    EXPECT_TRUE(Toasted("The invitation code has been copied"));
    screen.Tap("contactUsButton");
    // The setting is changed without a reload, so the second press shows that the link is read at
    // the time of the press. The opened list keeps the order of the two presses.
    screen.settings.SetString(Keys::ContactLiveChatUrl, "");
    screen.Tap("contactUsButton");
    EXPECT_EQ(screen.platform.opened,
              (std::vector<std::string>{"https://chat.example.org/live", "https://chat.example.org/wa"}));
}

// The stamp, not the text, decides whether an announcement is new.
TEST_F(HomeSceneTest, AnnouncementOpensOncePerNewStampWithContent) {
    struct Case {
        std::string storedStamp, stamp, content;
        bool opens;
        std::string storedNotice;
    };
    // In the first row the stamps match, so the different content is ignored and "previous" stays
    // stored. In the second the new stamp opens the dialog and stores the text. In the third a new
    // stamp with no content clears the stored notice without opening anything.
    for (const Case& c : std::vector<Case>{{"100", "100", "Old news", false, "previous"},
                                           {"100", "200", "Tables open at 9", true, "Tables open at 9"},
                                           {"100", "300", "", false, ""}}) {
        SCOPED_TRACE("stamp " + c.stamp);
        screen.settings.SetString(Keys::AppNoticeChangedTs, c.storedStamp);
        screen.settings.SetString(Keys::AppNotice, "previous");
        Open();
        Reply("/user/notice", {{"code", 200}, {"notice_changed_ts", c.stamp}, {"notice_content", c.content}});
        EXPECT_EQ(screen.IsActive("noticeDialogPanel"), c.opens);
        EXPECT_EQ(screen.settings.GetString(Keys::AppNoticeChangedTs), c.stamp);
        EXPECT_EQ(screen.settings.GetString(Keys::AppNotice), c.storedNotice);
        if (c.opens) {
            EXPECT_EQ(screen.TextOf("noticeDialogContentText"), c.content);
        }
    }
    // The notice button shows what is stored, or says there is nothing.
    screen.Tap("noticeButton");
    // This relies on the last row above having cleared the stored notice; with a text left in the
    // store the button would show that instead.
    EXPECT_EQ(screen.TextOf("noticeDialogContentText"), "There are currently no announcements");
    screen.Tap("noticeDialogSubmitButton");
    EXPECT_FALSE(screen.IsActive("noticeDialogPanel"));
}

// Follows one dialog from opening through the list of time windows to an accepted join, a refused
// join and closing.
TEST_F(HomeSceneTest, GiftEventListsItsWindowsAndJoins) {
    screen.settings.SetString(Keys::AppEventGiftEnable, "YES");
    screen.settings.SetString(Keys::EventGiftExplain, "Stored explanation");
    OpenSettled();
    screen.Tap("eventGiftButton");
    EXPECT_TRUE(screen.IsActive("dialogBg"));
    EXPECT_TRUE(screen.IsActive("eventGiftDialog"));
    // Until the list has arrived there is no event id to join with, so the button is blocked and
    // its caption greyed.
    EXPECT_FALSE(Usable("joinEventGiftButton"));
    EXPECT_EQ(screen.TextOf("joinEventGiftButton/Text"), "PLEASE WAIT");
    EXPECT_EQ(screen.Must("joinEventGiftButton/Text").Get<ui::Text>()->color,
              (ui::Color{188 / 255.0f, 188 / 255.0f, 188 / 255.0f, 1}));
    EXPECT_EQ(screen.TextOf("eventExplainText"), "Stored explanation");

    MessageDict windows = MessageDict::array();
    // The server sends seconds and the dialog drops them: "09:00:00" becomes "09:00". Four windows
    // are used so that the endings 1st, 2nd, 3rd and 4th are covered.
    for (auto [start, end] : {std::pair{"09:00:00", "10:00:00"}, std::pair{"12:30:00", "13:00:00"},
                              std::pair{"18:00:00", "19:15:00"}, std::pair{"21:00:00", "22:00:00"}})
        windows.push_back({{"start_time", start}, {"end_time", end}});
    Reply("/user/gift_events",
          {{"code", 200}, {"available_event_id", 7}, {"explain", "Daily gift"}, {"queryset", windows}});
    // Four spaces follow each window, the last one included, so the expected text ends in spaces
    // that must not be trimmed.
    EXPECT_EQ(
        screen.TextOf("activityTimeText"),
        "Activity time:\n1st: 09:00-10:00    2nd: 12:30-13:00    3rd: 18:00-19:15    4th: 21:00-22:00    ");
    EXPECT_TRUE(Usable("joinEventGiftButton"));
    EXPECT_EQ(screen.TextOf("joinEventGiftButton/Text"), "JOIN NOW");
    EXPECT_EQ(screen.Must("joinEventGiftButton/Text").Get<ui::Text>()->color, (ui::Color{1, 1, 1, 1}));
    EXPECT_EQ(screen.TextOf("eventExplainText"), "Daily gift");
    EXPECT_EQ(screen.settings.GetString(Keys::EventGiftExplain), "Daily gift");

    screen.Tap("joinEventGiftButton");
    screen.Frame();
    EXPECT_TRUE(LoadingShown());
    // The id 7 is the available_event_id of the list reply, handed back unchanged.
    EXPECT_EQ(http->Request(http->Count() - 1).body, R"({"id":7})");
    Reply("/user/join_gift_event", {{"code", 200}, {"price", 50}});
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(Toasted("Congratulations! You got 50"));
    EXPECT_TRUE(screen.IsActive("eventGiftDialog"));

    // The dialog stays open and the button stays usable after a success, so a second press reaches
    // the server, which is the one to refuse it.
    screen.Tap("joinEventGiftButton");
    screen.Frame();
    Reply("/user/join_gift_event", {{"code", 400}, {"msg", "Already received"}});
    EXPECT_TRUE(Toasted("Already received"));

    screen.Tap("closeEventGiftButton");
    EXPECT_FALSE(screen.IsActive("eventGiftDialog"));
    EXPECT_FALSE(screen.IsActive("dialogBg"));
}

TEST_F(HomeSceneTest, GiftEventWithoutAJoinableEventOrInPortugueseKeepsTheExplanation) {
    struct Case {
        std::string language;
        int eventId;
        bool usable;
    };
    // In English the event id 0 means nothing can be joined, so the reply's explanation is
    // dropped. In Portuguese the id 7 enables the button, but the server's explanation is neither
    // shown nor stored.
    for (const Case& c : std::vector<Case>{{"English", 0, false}, {"Portuguese", 7, true}}) {
        SCOPED_TRACE(c.language);
        Net::SetLanguage(c.language);
        screen.settings.SetString(Keys::AppEventGiftEnable, "YES");
        screen.settings.SetString(Keys::EventGiftExplain, "");
        OpenSettled();
        // Captured before an explanation is stored, to serve as the expected text for Portuguese.
        std::string sceneText = screen.TextOf("eventExplainText");
        // Stored only after the load, which shows that the dialog reads the setting when it opens.
        screen.settings.SetString(Keys::EventGiftExplain, "Stored explanation");
        screen.Tap("eventGiftButton");
        EXPECT_EQ(screen.TextOf("eventExplainText"),
                  c.language == "English" ? "Stored explanation" : sceneText);
        Reply("/user/gift_events", {{"code", 200},
                                    {"available_event_id", c.eventId},
                                    {"explain", "Daily gift"},
                                    {"queryset", MessageDict::array()}});
        EXPECT_EQ(Usable("joinEventGiftButton"), c.usable);
        EXPECT_EQ(screen.settings.GetString(Keys::EventGiftExplain), "Stored explanation");
        EXPECT_NE(screen.TextOf("eventExplainText"), "Daily gift");
    }
}

// Goes through the editor's limits first, then a refused and an accepted save, on the same open
// dialog.
TEST_F(HomeSceneTest, ProfileEditorCutsTheNicknameAndSavesTheChoice) {
    OpenSettled();
    screen.Tap("profileButton");
    EXPECT_TRUE(screen.IsActive("userInfoDialog"));
    EXPECT_TRUE(screen.IsActive("dialogBg"));
    EXPECT_EQ(screen.Must("avatarDropdown").Get<ui::Dropdown>()->value(), 3);  // stored avatar 4
    EXPECT_EQ(screen.TextOf("nickNameInput"), "Ravi");

    // Twenty-five letters go in and the first twenty stay.
    screen.Type("nickNameInput", "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(screen.TextOf("nickNameInput"), "abcdefghijklmnopqrst");
    // The limit counts characters, not bytes: these 22 characters lose their last two, although
    // many of the kept ones take three bytes in UTF-8.
    screen.Type("nickNameInput", "ñandú日本語のニックネームです、長い名前");
    EXPECT_EQ(screen.TextOf("nickNameInput"), "ñandú日本語のニックネームです、長い");

    // A name of blanks counts as empty once trimmed and is stopped before any request is made.
    screen.Type("nickNameInput", "   ");
    screen.Tap("userInfoDialogSubmitButton");
    EXPECT_TRUE(Toasted("Nick name can't be empty"));
    EXPECT_EQ(CountOf("/user/change_nick_name"), 0u);

    screen.Type("nickNameInput", " Star ");
    // Dropdown positions start at 0 and avatars at 1, so position 5 is sent as avatar_index 6. The
    // name goes out trimmed.
    screen.Select("avatarDropdown", 5);
    screen.Tap("userInfoDialogSubmitButton");
    screen.Frame();
    EXPECT_EQ(http->Request(http->Count() - 1).body, R"({"avatar_index":6,"nick_name":"Star"})");
    // After a refusal the dialog keeps its input, so the next submit needs no retyping.
    Reply("/user/change_nick_name", {{"code", 400}, {"msg", "Nickname taken"}});
    EXPECT_TRUE(Toasted("Nickname taken"));
    EXPECT_TRUE(screen.IsActive("userInfoDialog"));

    screen.Tap("userInfoDialogSubmitButton");
    screen.Frame();
    // The accepted reply carries no profile data; the new name and avatar shown and stored below
    // are the ones that were submitted.
    Reply("/user/change_nick_name", {{"code", 200}});
    EXPECT_TRUE(Toasted("User info updated"));
    EXPECT_EQ(Sprite("profileButton"), "avatar6");
    EXPECT_EQ(screen.TextOf("nicknameText"), "Star");
    EXPECT_EQ(screen.settings.GetString(Keys::UserImgUrl), "6");
    EXPECT_EQ(screen.settings.GetString(Keys::UserNickName), "Star");
    EXPECT_FALSE(screen.IsActive("userInfoDialog"));
    EXPECT_FALSE(screen.IsActive("dialogBg"));
}

// Moving a slider is heard at once but written only on closing.
TEST_F(HomeSceneTest, SettingsSaveTheVolumesOnlyWhenClosed) {
    OpenSettled();
    screen.Tap("settingButton");
    EXPECT_FLOAT_EQ(screen.Must("bgmSlider").Get<ui::Slider>()->value(), 0.7f);
    EXPECT_FLOAT_EQ(screen.Must("sfxSlider").Get<ui::Slider>()->value(), 0.5f);
    screen.Slide("bgmSlider", 0.2f);
    // The last recorded play is the lobby music at the new volume, while the stored value below is
    // still 0.7.
    EXPECT_FLOAT_EQ(screen.audio.plays.back().volume, 0.2f);
    EXPECT_EQ(screen.audio.plays.back().clip, "bgm_lobby");
    screen.Slide("sfxSlider", 0.9f);
    EXPECT_DOUBLE_EQ(screen.settings.GetFloat(Keys::BgmVolume), 0.7);
    screen.Tap("settingCloseButton");
    EXPECT_FALSE(screen.IsActive("settingDialog"));
    // The slider holds a float and the store a double, so 0.2f does not come back as exactly 0.2
    // and a tolerance is needed.
    EXPECT_NEAR(screen.settings.GetFloat(Keys::BgmVolume), 0.2, 1e-6);
    EXPECT_NEAR(screen.settings.GetFloat(Keys::SfxVolume), 0.9, 1e-6);

    // Opening and closing without a change stores the same values again.
    screen.Tap("settingButton");
    screen.Tap("settingCloseButton");
    EXPECT_NEAR(screen.settings.GetFloat(Keys::BgmVolume), 0.2, 1e-6);
    EXPECT_NEAR(screen.settings.GetFloat(Keys::SfxVolume), 0.9, 1e-6);
}

// The local session ends on the confirmation, without waiting for the server's answer.
TEST_F(HomeSceneTest, LogoutEndsTheSessionWhateverTheServerSays) {
    OpenSettled();
    screen.Tap("settingButton");
    screen.Tap("logoutButton");
    EXPECT_TRUE(screen.IsActive("confirmDialogPanel"));
    EXPECT_EQ(screen.TextOf("confirmDialogTitleText"), "Confirm Logout");
    EXPECT_EQ(screen.TextOf("confirmDialogContentText"), "Are you sure you want to logout?");
    screen.Tap("confirmDialogCloseButton");
    EXPECT_FALSE(screen.IsActive("confirmDialogPanel"));
    // Closing the question keeps the session, and the settings dialog behind it stays open for the
    // second press.
    EXPECT_EQ(screen.settings.GetString(Keys::UserToken), "tok-1");

    screen.Tap("logoutButton");
    screen.Tap("confirmDialogSubmitButton");
    screen.Frame();
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Login");
    // The request is still unanswered although the login screen is already showing.
    size_t logout = static_cast<size_t>(http->FindOpen("/user/logout"));
    EXPECT_EQ(http->Request(logout).body, "{}");
    // The token is gone from the settings by now, so it must have been put on the request before
    // the user keys were removed.
    EXPECT_EQ(http->Header(logout, "Authorization"), "Token tok-1");
    for (const char* key : Keys::UserKeys) EXPECT_FALSE(screen.settings.HasKey(key)) << key;
    EXPECT_EQ(screen.settings.GetString(Keys::DeviceId), "dev-1");
    EXPECT_NEAR(screen.settings.GetFloat(Keys::BgmVolume), 0.7, 1e-6);
    // A late failure, arriving after the scene has changed, must have no effect.
    http->Answer(logout, 500, "{}");
    screen.Frame();
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Login");
}

TEST_F(HomeSceneTest, BackKeyAsksBeforeClosingTheApp) {
    OpenSettled();
    screen.Back();
    screen.Frame();
    EXPECT_TRUE(screen.IsActive("confirmDialogPanel"));
    EXPECT_EQ(screen.TextOf("confirmDialogTitleText"), "Confirm Close");
    EXPECT_EQ(screen.TextOf("confirmDialogContentText"), "Are you sure you want to close the app?");
    // The back key by itself must not quit; only the confirmation does. Closing the app is not a
    // logout, so the token is kept.
    EXPECT_FALSE(screen.platform.quitRequested);
    screen.Tap("confirmDialogSubmitButton");
    EXPECT_TRUE(screen.platform.quitRequested);
    EXPECT_EQ(screen.settings.GetString(Keys::UserToken), "tok-1");
}

// The first press closes the settings, the second asks about closing the app, and the third
// withdraws that question instead of confirming it.
TEST_F(HomeSceneTest, TheBackKeyClosesAnOpenDialogBeforeItAsksToCloseTheApp) {
    OpenSettled();
    screen.Tap("settingButton");
    ASSERT_TRUE(screen.IsActive("settingDialog"));
    screen.Back();
    screen.Frame();
    EXPECT_FALSE(screen.IsActive("settingDialog"));
    EXPECT_FALSE(screen.IsActive("confirmDialogPanel"));
    screen.Back();
    screen.Frame();
    EXPECT_TRUE(screen.IsActive("confirmDialogPanel"));
    screen.Back();
    screen.Frame();
    EXPECT_FALSE(screen.IsActive("confirmDialogPanel"));
    EXPECT_FALSE(screen.platform.quitRequested);
}

TEST_F(HomeSceneTest, MoneyButtonsKeepOneDialogOfEachKind) {
    OpenSettled();
    // Presses that land before the first dialog is drawn: once it shows, its backdrop takes them.
    for (const char* button : {"rechargeButton", "rechargePigButton", "withdrawalButton", "withdrawalButton"})
        screen.Must(button).Get<ui::Button>()->onClick.Invoke();
    // onClick is invoked directly above because a tap would land on the first dialog's backdrop;
    // the frame then lets the dialogs appear before they are counted.
    screen.Frame();
    // Each dialog is found by its behaviour among the direct children of the scene root. Two
    // deposit buttons and two withdrawal presses may leave one dialog of each kind.
    size_t deposits = 0, withdrawals = 0;
    for (auto& child : screen.engine.SceneRoot()->children()) {
        deposits += child->Get<wallet::RechargeDialog>() != nullptr;
        withdrawals += child->Get<wallet::WithdrawDialog>() != nullptr;
    }
    EXPECT_EQ(deposits, 1u);
    EXPECT_EQ(withdrawals, 1u);
    EXPECT_EQ(screen.engine.ErrorCount(), 0);
}

TEST_F(HomeSceneTest, WithdrawalReportRefreshesTheBalance) {
    OpenSettled();
    // The controller sits on the scene root and is called directly here, in place of going through
    // the withdrawal dialog.
    auto* home = screen.engine.SceneRoot()->Get<account::HomeScene>();
    ASSERT_NE(home, nullptr);
    home->WithdrawSubmitted();
    screen.Frame();
    EXPECT_TRUE(Toasted("Your withdrawal application has been submitted successfully"));
    Reply("/user/get_balance", {{"code", 200}, {"balance", 75.25}});
    EXPECT_EQ(screen.TextOf("balanceText"), "75.25");
    EXPECT_EQ(screen.settings.GetString(Keys::UserBalance), "75.25");
    home->ReloadUserBalance();
    screen.Frame();
    // The refused reply still carries a balance of 1, which must be ignored; the body's code is
    // checked before the value is used.
    Reply("/user/get_balance", {{"code", 500}, {"balance", 1}});
    EXPECT_EQ(screen.TextOf("balanceText"), "75.25");
}

}  // namespace
}  // namespace accounttest

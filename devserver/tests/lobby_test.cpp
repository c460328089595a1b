/*
 * Asks a running server for what the lobby shows and compares the JSON that comes back: version,
 * profile, notices, deposit channels, gifts and the player's nickname. Tests of a signed-in player
 * take a token from LoginDemo or Register and hand it on with their requests. Steps within a test
 * build on each other, since a claimed gift or a changed name is stored and read back by the
 * requests after it. AsMinor turns the amounts in replies into minor units.
 */
#include "ServerFixture.h"

namespace devserver::test {
namespace {

class LobbyTest : public ServerFixture {};

TEST_F(LobbyTest, VersionProfileAndNoticeCarryWhatTheClientReads) {
    Json version = http().Get("/user/get_app_version?saas_id=1").json;
    EXPECT_EQ(version["app_version"], CLIENT_VERSION);
    EXPECT_EQ(version["domain"], "");
    EXPECT_EQ(version["always_use_https"], false);
    // Only the type is checked, so the texts may change freely; a missing key reads as null and
    // fails.
    for (const char* key : {"contact_url", "livechat_url", "landing_page", "version_update_content"})
        EXPECT_TRUE(version[key].is_string()) << key;
    EXPECT_EQ(http().Get("/user/get_app_version?saas_id=2").Code(), 400);

    std::string token = LoginDemo();
    Json profile = http().Get("/user/profile", token).json;
    EXPECT_EQ(profile["entry"]["nick_name"], "Demo Player");
    EXPECT_EQ(AsMinor(profile["entry"]["balance"]), 100000);
    // Every game the lobby shows behind a switch is switched on.
    for (const protocol::GameEntry& game : protocol::kGames)
        if (game.HasFlag()) {
            // Walking kGames covers a newly flagged game without a change here, and the key in the
            // message names the one that failed.
            EXPECT_EQ(profile[std::string(game.flagField)], true) << game.key;
        }

    Json notice = http().Get("/user/notice", token).json;
    EXPECT_TRUE(notice["notice_changed_ts"].is_string());
    EXPECT_FALSE(notice["notice_content"].get<std::string>().empty());
}

TEST_F(LobbyTest, TheAnnouncementAndTheDepositChannelsFollowThePlayersMarket) {
    struct Case {
        const char* mobile;
        const char* notice;          // the start of the announcement
        const char* rechargeNotice;  // ... and of the deposit dialog's notice
        std::vector<std::string> channels;
    };
    const Case cases[] = {
        {"+919000000401",
         "Welcome to the development server.",
         "Complete the payment",
         {"upi_express", "pix_fast"}},
        {"+5511987654321",
         "Bem-vindo ao servidor de desenvolvimento.",
         "Conclua o pagamento",
         {"pix_fast", "upi_express"}},
        // Only the area code decides: 55 further on in an Indian number is no Brazilian one.
        {"+915500000402",
         "Welcome to the development server.",
         "Complete the payment",
         {"upi_express", "pix_fast"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mobile);
        std::string token = Register(c.mobile);
        Json notice = http().Get("/user/notice", token).json;
        EXPECT_TRUE(notice["notice_content"].get<std::string>().starts_with(c.notice))
            << notice["notice_content"];
        // The time travels as decimal text, so a JSON number would fail here.
        EXPECT_EQ(notice["notice_changed_ts"], std::to_string(Now()));
        Json pay = http().Get("/user/channels?type=pay", token).json;
        EXPECT_TRUE(pay["recharge_notice"].get<std::string>().starts_with(c.rechargeNotice))
            << pay["recharge_notice"];
        std::vector<std::string> keys;
        for (const Json& channel : pay["queryset"]) keys.push_back(channel["key"]);
        // Order counts in this comparison: both markets get the same two channels, but +91 must
        // see upi_express first and +55 pix_fast.
        EXPECT_EQ(keys, c.channels);
    }
}

TEST_F(LobbyTest, AppVersionOptionIsReported) {
    // Without this option the server reports CLIENT_VERSION, as the first test expects.
    StartServer([](Options& options) { options.appVersion = "1.0.10"; });
    EXPECT_EQ(http().Get("/user/get_app_version?saas_id=1").json["app_version"], "1.0.10");
}

TEST_F(LobbyTest, TheGiftIsPaidOncePerTimeWindow) {
    std::string token = LoginDemo();
    Json events = http().Get("/user/gift_events", token).json;
    ASSERT_EQ(events["queryset"].size(), 4u);
    EXPECT_EQ(events["queryset"][0]["start_time"], "00:00:00");
    std::int64_t id = events["available_event_id"];
    // An id of 0 means that nothing can be claimed now, and the requests below would then prove
    // nothing.
    ASSERT_GT(id, 0);
    // A refused id must not use up the window: the proper claim that follows still succeeds.
    EXPECT_EQ(http().Post("/user/join_gift_event", {{"id", 99}}, token).Code(), 400);
    Reply joined = http().Post("/user/join_gift_event", {{"id", id}}, token);
    ASSERT_EQ(joined.Code(), 200) << joined.body;
    EXPECT_EQ(AsMinor(joined.json["price"]), 500);
    EXPECT_NE(http().Post("/user/join_gift_event", {{"id", id}}, token).Msg().find("already"),
              std::string::npos);
    EXPECT_EQ(http().Get("/user/gift_events", token).json["available_event_id"], 0);
    // 100000 at the start plus one gift of 500; the repeated claim added nothing.
    EXPECT_EQ(Balance(token), 100500);
    EXPECT_EQ(http().Get("/user/transactions?p=1", token).json["queryset"][0]["type"], "REG");
    Advance(6 * 3600);  // the next window
    // The same id is on offer again, so a claim has to be remembered together with its window, not
    // by id alone.
    EXPECT_EQ(http().Get("/user/gift_events", token).json["available_event_id"], id);
    EXPECT_EQ(http().Post("/user/join_gift_event", {{"id", id}}, token).Code(), 200);
    EXPECT_EQ(LedgerSum(token), Balance(token));
}

TEST_F(LobbyTest, NicknameAndAvatarChanges) {
    std::string token = LoginDemo();
    struct Case {
        Json avatar;
        std::string nick;
        bool accepted;
    };
    // Avatars run from 1 to 20 and names to 20 characters, counted as letters rather than bytes:
    // the accented name has 20 letters but takes 40 bytes in UTF-8. A name of spaces alone counts
    // as empty.
    const Case cases[] = {
        {2, "  Ravi  ", true},
        {20, std::string(20, 'n'), true},
        {2, "ÁÉÍÓÚáéíóúÁÉÍÓÚáéíóú", true},
        {2, std::string(21, 'n'), false},
        {2, "   ", false},
        {0, "Ravi", false},
        {21, "Ravi", false},
    };
    for (const auto& c : cases) {
        Reply reply =
            http().Post("/user/change_nick_name", {{"avatar_index", c.avatar}, {"nick_name", c.nick}}, token);
        EXPECT_EQ(reply.Code() == 200, c.accepted) << c.nick << " " << reply.body;
    }
    // The third case is the last accepted one, so finding its name and avatar here also shows that
    // the four refused changes stored nothing.
    Json entry = http().Get("/user/profile", token).json["entry"];
    EXPECT_EQ(entry["nick_name"], "ÁÉÍÓÚáéíóúÁÉÍÓÚáéíóú");
    EXPECT_EQ(entry["avatar_index"], 2);
}

}  // namespace
}  // namespace devserver::test

#include "accounts/Accounts.h"

#include <ctime>

#include "TimeText.h"
#include "accounts/Market.h"
#include "accounts/Secrets.h"
#include "core/protocol/GameCatalog.h"
#include "wallet/Ledger.h"

namespace devserver {

namespace {

constexpr std::string_view kHex = "0123456789abcdef";
constexpr std::string_view kInviteAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr std::size_t kMinPassword = 6;
constexpr std::size_t kMaxPassword = 32;
constexpr int kAvatarCount = 20;
constexpr std::size_t kMaxNickName = 20;
constexpr std::size_t kMinMobileDigits = 6;
// Counts the digits alone, without a leading plus.
constexpr std::size_t kMaxMobileDigits = 15;

// The bytes of the blank that text begins with: a space, or one of the no-break spaces (U+00A0,
// U+2007, U+202F) that a number copied from a contact card or a page carries. 0 for none.
std::size_t BlankAt(std::string_view text) {
    if (text.starts_with(' ')) return 1;
    for (std::string_view blank : {"\xc2\xa0", "\xe2\x80\x87", "\xe2\x80\xaf"})
        if (text.starts_with(blank)) return blank.size();
    return 0;
}

std::string ReadMobile(Call& call) {
    return CheckMobile(call.BodyText("mobile_number"));
}

// Counts the bytes that do not continue a character, which in UTF-8 have the top bits 10. "é" is
// C3 A9: C3 masked with C0 gives C0 and counts, A9 gives 80 and does not, so the length is 1.
// Malformed text is not detected.
std::size_t Utf8Length(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// Opens a session and returns its token. The store gets the digest alone, so this return value is
// the one chance to hand the token to the client.
std::string NewSession(Call& call, std::int64_t userId) {
    std::string token = NewToken();
    // Expired sessions are refused anyway; a login clears the player's away.
    call.db.Execute("DELETE FROM sessions WHERE user_id = ? AND create_timestamp <= ?", userId,
                    call.Now() - std::int64_t(call.services.options.sessionDays) * 86400);
    call.db.Execute("INSERT INTO sessions(token_digest, user_id, create_timestamp) VALUES (?, ?, ?)",
                    Digest(token), userId, call.Now());
    return token;
}

// Builds the user_info object that registration and login both return. Callers pass NewSession's
// result as the token, so the session has been written by the time this reads the player.
Json UserInfo(Database& db, std::int64_t userId, const std::string& token) {
    auto row = db.Select(
        "SELECT nick_name, avatar_index, balance, is_simulation, mobile, invite_code, father_id FROM users "
        "WHERE id = ?",
        userId);
    if (!row.Next()) Refuse("No such player", 404);
    Json info;
    info["token"] = token;
    info["nick_name"] = row.Text(0);
    info["avatar_index"] = row.Int(1);
    info["balance"] = MoneyJson(row.Int(2));
    info["is_simulation"] = row.Int(3) != 0;
    info["mobile"] = row.Text(4);
    info["r_code"] = row.Text(5);
    info["father_id"] = row.Int(6);
    info["saas_id"] = 1;
    info["id"] = userId;
    return info;
}

// A stored hash in form, with the cost of the real ones, that matches no password: its expected
// value is zeros, which the derivation does not give for any password anyone can find.
std::string UnknownPlayerHash(int iterations) {
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + std::string(32, '0') + "$" +
           std::string(64, '0');
}

// Accepts the form that Login itself gives out: 32 lowercase hex digits. Uppercase letters do not
// pass.
bool IsDeviceId(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of(kHex) == std::string::npos;
}

constexpr TryLimit kCodeGuesses{"code", 10, 3600, "Too many wrong verification codes; please try again in "};
constexpr TryLimit kPasswordGuesses{"password", 5, 15 * 60, "Too many wrong passwords; please try again in "};
constexpr TryLimit kPaymentGuesses{"payment", 5, 15 * 60,
                                   "Too many wrong payment passwords; please try again in "};

// ---- public ----

Json GetAppVersion(Call& call) {
    if (call.QueryText("saas_id") != "1") Refuse("Unknown saas_id");
    const std::string& origin = call.services.origin;
    Json reply;
    reply["app_version"] = call.services.options.appVersion;
    reply["domain"] = "";  // links are built on the REST origin
    reply["contact_url"] = origin + "/support";
    reply["livechat_url"] = origin + "/support";
    reply["landing_page"] = origin + "/download";
    reply["event_gift_enable"] = true;
    reply["always_use_https"] = false;
    reply["version_update_content"] =
        "Version " + call.services.options.appVersion + " of the development server.";
    return reply;
}

Json SendVerifyCode(Call& call) {
    std::string mobile = ReadMobile(call);
    std::string type = call.BodyText("verify_type");
    RegisteredMobile player = FindPlayer(call.db, call.BodyText("mobile_number"));
    std::int64_t userId = player.id;
    // The code goes under the number as stored, where the request that takes it looks it up.
    if (userId) mobile = player.mobile;
    if (type == "register") {
        if (userId) Refuse("This mobile number is already registered");
    } else if (type == "reset_password") {
        if (!userId) Refuse("This mobile number is not registered");
    } else if (type == "edit_bankcard") {
        // The card editor sends this one with its token; the code goes to the player's own phone only.
        std::int64_t caller = UserForToken(call.services, TokenFromHeader(call.request.authorization));
        if (!caller) Refuse("Please log in again", 401);
        if (caller != userId) Refuse("The code can only be sent to your own mobile number");
    } else {
        Refuse("Unknown verify_type: " + type);
    }
    SendCode(call.services, mobile);
    return Json::object();
}

Json Register(Call& call) {
    std::string mobile = ReadMobile(call);
    std::string password = ReadNewPassword(call, "password", "The password must have 6 to 32 characters");
    std::string code = Trim(call.BodyText("verify_code"));
    std::string inviteCode = Trim(call.BodyTextOr("r_code", ""));
    // An early answer for the usual case. It does not settle the matter, since the store is let go
    // during the hashing below; CreatePlayer looks again inside the transaction.
    if (PlayerByMobile(call.db, mobile)) Refuse("This mobile number is already registered");
    // Stays 0 for a player who came without an invitation.
    std::int64_t fatherId = 0;
    if (!inviteCode.empty()) {
        fatherId = call.db.ScalarInt(0, "SELECT id FROM users WHERE invite_code = ?", inviteCode);
        if (!fatherId) Refuse("Invalid invitation code");
    }
    // Comes after the other checks because a right code is used up here: a mistyped invitation
    // code must not cost the player the verification code.
    UseCode(call.services, mobile, code);
    int iterations = call.services.options.hashIterations;
    // Hashing is slow on purpose, so the store is released while it runs and other requests can go
    // on.
    std::string hash = call.Unlocked([&] { return HashPassword(password, iterations); });
    // The player and the first session are written together, so a failure does not leave an
    // account behind whose owner got no token.
    return call.db.InTransaction([&] {
        std::int64_t userId = CreatePlayer(call.db, NewPlayer{mobile, hash, "", fatherId, ""}, call.Now());
        return Json{{"user_info", UserInfo(call.db, userId, NewSession(call, userId))}};
    });
}

Json Login(Call& call) {
    std::string typed = call.BodyText("mobile_number");
    std::string password = ReadPassword(call, "password");
    std::string code = Trim(call.BodyTextOr("verify_code", ""));
    std::string deviceId = Trim(call.BodyTextOr("device_id", ""));
    RegisteredMobile player = FindPlayer(call.db, typed);
    std::int64_t userId = player.id;
    // Wrong tries count per number, whichever spelling of it they came in.
    std::string mobile = player.mobile;
    if (!userId) {
        try {
            mobile = CheckMobile(typed);
        } catch (const Refusal&) {
            mobile = Trim(typed);
        }
    }
    std::string hash;
    if (userId) {
        auto row = call.db.Select("SELECT password_hash FROM users WHERE id = ?", userId);
        if (row.Next()) hash = row.Text(0);
    }
    // Unknown numbers are counted and locked alike, so that the answer tells nothing about them; and
    // hashed alike, against a record no password opens, so that neither does the time it takes.
    if (!userId) hash = UnknownPlayerHash(call.services.options.hashIterations);
    if (!CheckPassword(call, PasswordKind::Login, mobile, password, hash) || !userId)
        Refuse("Wrong mobile number or password");

    if (!IsDeviceId(deviceId)) deviceId.clear();
    bool known = !deviceId.empty() &&
                 call.db.ScalarInt(0, "SELECT verified FROM devices WHERE device_id = ? AND user_id = ?",
                                   deviceId, userId) == 1;
    if (!known) {
        if (deviceId.empty()) deviceId = RandomText(32, kHex);
        if (code.empty()) {
            call.db.Execute("INSERT OR IGNORE INTO devices(device_id, user_id, verified) VALUES (?, ?, 0)",
                            deviceId, userId);
            SendCode(call.services, mobile);
            return Json{{"code", 403},
                        {"msg", "New device: enter the verification code sent to your mobile"},
                        {"device_id", deviceId}};
        }
        UseCode(call.services, mobile, code);
    }
    return call.db.InTransaction([&] {
        call.db.Execute(
            "INSERT INTO devices(device_id, user_id, verified) VALUES (?, ?, 1) "
            "ON CONFLICT(device_id, user_id) DO UPDATE SET verified = 1",
            deviceId, userId);
        return Json{{"user_info", UserInfo(call.db, userId, NewSession(call, userId))},
                    {"device_id", deviceId}};
    });
}

Json ResetPassword(Call& call) {
    ReadMobile(call);
    std::string password = ReadNewPassword(call, "password", "The password must have 6 to 32 characters");
    std::string code = Trim(call.BodyText("verify_code"));
    RegisteredMobile player = FindPlayer(call.db, call.BodyText("mobile_number"));
    std::int64_t userId = player.id;
    const std::string& mobile = player.mobile;
    if (!userId) Refuse("This mobile number is not registered");
    UseCode(call.services, mobile, code);
    int iterations = call.services.options.hashIterations;
    std::string hash = call.Unlocked([&] { return HashPassword(password, iterations); });
    call.db.InTransaction([&] {
        call.db.Execute("UPDATE users SET password_hash = ? WHERE id = ?", hash, userId);
        // Whoever knew the old password is logged out everywhere.
        call.db.Execute("DELETE FROM sessions WHERE user_id = ?", userId);
    });
    return Json::object();
}

// ---- with a token ----

Json Logout(Call& call) {
    // Ends the session of this token; the player's other devices stay logged in.
    call.db.Execute("DELETE FROM sessions WHERE token_digest = ?", call.TokenDigest());
    return Json::object();
}

Json Profile(Call& call) {
    auto row =
        call.db.Select("SELECT nick_name, avatar_index, balance, mobile, invite_code FROM users WHERE id = ?",
                       call.UserId());
    if (!row.Next()) Refuse("No such player", 404);
    Json entry;
    entry["id"] = call.UserId();
    entry["nick_name"] = row.Text(0);
    entry["avatar_index"] = row.Int(1);
    entry["balance"] = MoneyJson(row.Int(2));
    entry["mobile"] = row.Text(3);
    entry["r_code"] = row.Text(4);
    const std::string& origin = call.services.origin;
    Json reply{{"entry", entry}};
    // Every game with a switch is offered.
    for (const protocol::GameEntry& game : protocol::kGames)
        if (game.HasFlag()) reply[std::string(game.flagField)] = true;
    reply["event_gift_enable"] = true;
    reply["always_use_https"] = false;
    reply["contact_url"] = origin + "/support";
    reply["livechat_url"] = origin + "/support";
    return reply;
}

Json GetBalance(Call& call) {
    return Json{{"balance", MoneyJson(BalanceOf(call.db, call.UserId()))}};
}

Json Notice(Call& call) {
    auto row =
        call.db.Select("SELECT content, changed_ts FROM notices WHERE market = ? ORDER BY id DESC LIMIT 1",
                       MarketOfMobile(MobileOf(call.db, call.UserId())));
    if (!row.Next()) return Json{{"notice_changed_ts", ""}, {"notice_content", ""}};
    return Json{{"notice_changed_ts", std::to_string(row.Int(1))}, {"notice_content", row.Text(0)}};
}

// Times of day as text, in the form HH:MM:SS that CurrentWindow compares with.
struct Window {
    std::string start, end;
};

// Splits text such as "10:00:00-11:00:00;20:00:00-21:00:00" into two windows. An item without a
// dash is left out and takes no index. The index matters beyond this call: it is stored as the
// slot in gift_joins, so reordering an event's windows during a day changes which gifts count as
// received.
std::vector<Window> ParseWindows(const std::string& text) {
    std::vector<Window> windows;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        auto dash = item.find('-');
        if (dash != std::string::npos) windows.push_back({item.substr(0, dash), item.substr(dash + 1)});
        // Steps over the semicolon. After the last item this lies past the end, and a trailing
        // semicolon adds no empty window.
        start = end + 1;
    }
    return windows;
}

// The day and the window of the event that the server's local time falls in; -1 when none.
int CurrentWindow(const std::vector<Window>& windows, std::int64_t now, std::string& day) {
    day = LocalTimeText(now, "%Y-%m-%d");
    const std::string clock = LocalTimeText(now, "%H:%M:%S");
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i].start <= clock && clock <= windows[i].end) return static_cast<int>(i);
    return -1;
}

// A gift is received once per player, event, day and slot, so the same window opens again the next
// day.
bool Joined(Database& db, std::int64_t userId, std::int64_t eventId, const std::string& day, int slot) {
    return db.ScalarInt(
               0, "SELECT 1 FROM gift_joins WHERE user_id = ? AND event_id = ? AND day = ? AND slot = ?",
               userId, eventId, day, slot) == 1;
}

// Offers the enabled event with the lowest id. An available_event_id of 0 tells the client that
// there is nothing to collect now, either because no window is open or because this one's gift has
// been received; the windows are listed regardless.
Json GiftEvents(Call& call) {
    auto row =
        call.db.Select("SELECT id, explain, windows FROM gift_events WHERE enabled = 1 ORDER BY id LIMIT 1");
    if (!row.Next()) return Json{{"available_event_id", 0}, {"explain", ""}, {"queryset", Json::array()}};
    std::int64_t eventId = row.Int(0);
    std::string explain = row.Text(1);
    auto windows = ParseWindows(row.Text(2));
    row.Done();
    std::string day;
    int slot = CurrentWindow(windows, call.Now(), day);
    bool available = slot >= 0 && !Joined(call.db, call.UserId(), eventId, day, slot);
    Json list = Json::array();
    for (const auto& window : windows)
        list.push_back(Json{{"start_time", window.start}, {"end_time", window.end}});
    return Json{{"available_event_id", available ? eventId : 0}, {"explain", explain}, {"queryset", list}};
}

Json JoinGiftEvent(Call& call) {
    std::int64_t eventId = call.BodyInt("id");
    // The id comes from the client, so the event is looked up again here and must still be
    // enabled.
    auto row = call.db.Select("SELECT prize, windows FROM gift_events WHERE id = ? AND enabled = 1", eventId);
    if (!row.Next()) Refuse("There is no such event");
    Minor prize = row.Int(0);
    auto windows = ParseWindows(row.Text(1));
    row.Done();
    std::string day;
    int slot = CurrentWindow(windows, call.Now(), day);
    if (slot < 0) Refuse("The event is not open now");
    // The check, the join and the credit share one transaction: a repeated request finds the join
    // and is refused, and a credit that fails takes the join back with it.
    return call.db.InTransaction([&] {
        if (Joined(call.db, call.UserId(), eventId, day, slot))
            Refuse("You have already received this gift; come back in the next time window");
        call.db.Execute("INSERT INTO gift_joins(user_id, event_id, day, slot) VALUES (?, ?, ?, ?)",
                        call.UserId(), eventId, day, slot);
        PostTransaction(call.db, call.UserId(), "REG", prize, call.Now());
        return Json{{"price", MoneyJson(prize)}};
    });
}

Json ChangeNickName(Call& call) {
    std::int64_t avatar = call.BodyInt("avatar_index");
    std::string nick = Trim(call.BodyText("nick_name"));
    // Avatars are numbered from 1 to kAvatarCount, both included.
    if (avatar < 1 || avatar > kAvatarCount) Refuse("Please choose one of the avatars");
    CheckNickName(nick);
    call.db.Execute("UPDATE users SET nick_name = ?, avatar_index = ? WHERE id = ?", nick, avatar,
                    call.UserId());
    return Json::object();
}

}  // namespace

// Returns if another try is allowed and refuses otherwise. Callers run it before they look at the
// answer, so a locked number learns nothing from a right one.
void RefuseWhileLocked(Services& services, const TryLimit& limit, const std::string& mobile) {
    std::int64_t now = services.now();
    // The oldest failure whose ageing out brings the count below the limit.
    std::int64_t freed = services.db.ScalarInt(
        0,
        "SELECT at FROM failed_tries WHERE kind = ?1 AND mobile = ?2 AND at > ?3 ORDER BY at DESC "
        "LIMIT 1 OFFSET ?4 - 1",
        limit.kind, mobile, now - limit.windowSeconds, limit.most);
    // With fewer failures than the limit the offset runs past the last row and the default 0 comes
    // back. For a limit of 5 and failures at 100, 200, 300, 400 and 500, newest first, offset 4
    // picks 100.
    if (freed == 0) return;
    // Continuing that example with a window of 900 seconds: at 600 the wait is 100 + 900 - 600 =
    // 400 seconds, and (400 + 59) / 60 gives 7, rounded up so that the player is not told to
    // return too early.
    std::int64_t wait = freed + limit.windowSeconds - now;
    Refuse(limit.refusal + std::to_string((wait + 59) / 60) + " minutes");
}

// Outside a transaction, so that the failure is kept although the request is refused.
void CountFailure(Services& services, const TryLimit& limit, const std::string& mobile) {
    // A text longer than any number that could register is no account's: it is not kept.
    if (mobile.size() > kMaxMobileDigits + 1) return;
    std::int64_t now = services.now();
    // Clears the aged failures of every number, not just this one, so the table does not keep
    // numbers that are never tried again.
    services.db.Execute("DELETE FROM failed_tries WHERE kind = ? AND at <= ?", limit.kind,
                        now - limit.windowSeconds);
    services.db.Execute("INSERT INTO failed_tries(kind, mobile, at) VALUES (?, ?, ?)", limit.kind, mobile,
                        now);
}

void ClearFailures(Services& services, const TryLimit& limit, const std::string& mobile) {
    services.db.Execute("DELETE FROM failed_tries WHERE kind = ? AND mobile = ?", limit.kind, mobile);
}

// Keeps one code per mobile number and sends a new one when the last is old enough. Who may ask
// for a code is for the caller to check.
void SendCode(Services& services, const std::string& mobile) {
    // A code younger than a minute stays as it is: sending again must not hand out fresh tries. One
    // voided by wrong tries stays too, until the minute is over.
    auto row = services.db.Select("SELECT expires - ?, tries_left FROM codes WHERE mobile = ?",
                                  kCodeLifetimeSeconds, mobile);
    if (row.Next()) {
        // expires minus the lifetime is the moment of sending, so no column is needed for it. If a
        // code went out at 1000 and the resend wait is 60, then at 1020 there are 1000 + 60 - 1020
        // = 40 seconds left.
        std::int64_t wait = row.Int(0) + kCodeResendSeconds - services.now();
        bool voided = row.Int(1) <= 0;
        row.Done();
        if (wait > 0 && voided)
            Refuse("Please wait " + std::to_string(wait) +
                   " seconds before asking for a new verification code");
        // Returns without an error: to the caller this looks like a code sent, and the earlier one
        // still works.
        if (wait > 0) return;
    }
    row.Done();
    const std::string& fixed = services.options.otp;
    // A fixed code from the options takes the place of the random six digits, and is not written
    // to the log.
    std::string code = fixed.empty() ? RandomText(6, "0123456789") : fixed;
    // Replaces the number's earlier code, if there is one, so that one stops working. The tries
    // start afresh, but the failures counted in failed_tries stay.
    services.db.Execute(
        "INSERT INTO codes(mobile, code_digest, expires, tries_left) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(mobile) DO UPDATE SET code_digest = excluded.code_digest, expires = excluded.expires, "
        "tries_left = excluded.tries_left",
        mobile, Digest(code), services.now() + kCodeLifetimeSeconds, kCodeTries);
    // Nothing delivers text messages here: the log is the phone.
    if (fixed.empty()) services.log("one-time code for " + mobile + ": " + code);
}

// Checks a code and uses it up, or refuses. Two limits apply: tries_left belongs to the one code,
// while failed_tries counts across codes, so asking for new codes does not bring endless guesses.
// Run it outside a transaction, since a refusal would otherwise undo both counts.
void UseCode(Services& services, const std::string& mobile, const std::string& code) {
    Database& db = services.db;
    if (code.empty()) Refuse("Please enter the verification code");
    // Comes before the code is read, so a right code is refused too while the number is locked.
    RefuseWhileLocked(services, kCodeGuesses, mobile);
    auto row = db.Select("SELECT code_digest, expires, tries_left FROM codes WHERE mobile = ?", mobile);
    if (!row.Next()) Refuse("Please request a verification code first");
    std::string digest = row.Text(0);
    std::int64_t expires = row.Int(1);
    bool voided = row.Int(2) <= 0;
    row.Done();
    if (voided) Refuse("Too many wrong tries; please request a new verification code");
    // At the exact second of expires the code is already too old. Its row is deleted, so the next
    // try is told to request a code.
    if (services.now() >= expires) {
        db.Execute("DELETE FROM codes WHERE mobile = ?", mobile);
        Refuse("The verification code has expired; please request a new one");
    }
    // Digests are compared because the code itself is not stored. The row goes at once, so a code
    // works one time; earlier failures are not cleared by it.
    if (Digest(code) == digest) {
        db.Execute("DELETE FROM codes WHERE mobile = ?", mobile);
        return;
    }
    CountFailure(services, kCodeGuesses, mobile);
    // A voided code is kept until the next is sent, so that the resend wait still holds.
    db.Execute("UPDATE codes SET tries_left = tries_left - 1 WHERE mobile = ?", mobile);
    // Reads the count after the decrement: a code with 1 try left is now at 0, and the player is
    // told to request a new one rather than to try again.
    if (db.ScalarInt(0, "SELECT tries_left FROM codes WHERE mobile = ?", mobile) <= 0)
        Refuse("Too many wrong tries; please request a new verification code");
    Refuse("Wrong verification code");
}

// Reads a password that is to be compared with a stored one. It has no length rule, so a wrong
// length simply fails as a wrong password, and nothing is trimmed, because spaces may be part of
// it.
std::string ReadPassword(Call& call, const char* key) {
    std::string password = call.BodyText(key);
    if (password.find_first_of("\t\r\n") != std::string::npos)
        Refuse("Control or invisible characters are not allowed");
    return password;
}

std::string ReadNewPassword(Call& call, const char* key, const char* refusal) {
    std::string password = call.BodyText(key);
    CheckNewPassword(password, refusal);
    return password;
}

void CheckNewPassword(const std::string& password, const char* refusal) {
    if (password.find_first_of("\t\r\n") != std::string::npos)
        Refuse("Control or invisible characters are not allowed");
    // Both limits are allowed lengths: 6 and 32 pass, 5 and 33 do not.
    if (password.size() < kMinPassword || password.size() > kMaxPassword) Refuse(refusal);
}

std::string CheckMobile(const std::string& text) {
    std::string_view rest = text;
    std::string digits;
    bool plus = false;
    while (!rest.empty()) {
        if (std::size_t blank = BlankAt(rest)) {
            rest.remove_prefix(blank);
            continue;
        }
        char c = rest.front();
        rest.remove_prefix(1);
        if (c == '+' && !plus && digits.empty()) {
            plus = true;
        } else if (c >= '0' && c <= '9') {
            if (c != '0' || !digits.empty()) digits.push_back(c);
            // Zeros before the country code are a dialling prefix, not part of the number.
        } else {
            Refuse("Please enter a valid mobile number");
        }
    }
    if (digits.size() < kMinMobileDigits || digits.size() > kMaxMobileDigits)
        Refuse("Please enter a valid mobile number");
    return "+" + digits;
}

RegisteredMobile FindPlayer(Database& db, const std::string& typed) {
    std::string asTyped = Trim(typed);
    Json spellings = Json::array({asTyped});
    std::string kept;
    try {
        kept = CheckMobile(asTyped);
    } catch (const Refusal&) {
        // Not a number: only a row stored with exactly this text could match, and none is.
    }
    if (!kept.empty()) {
        // What an earlier server could have stored for it: an optional "+", zeros, the digits.
        std::string digits = kept.substr(1);
        for (std::string zeros; zeros.size() + digits.size() <= kMaxMobileDigits; zeros += '0') {
            spellings.push_back(zeros + digits);
            spellings.push_back("+" + zeros + digits);
        }
    }
    auto row = db.Select(
        "SELECT id, mobile FROM users WHERE mobile IN (SELECT value FROM json_each(?1)) "
        "ORDER BY mobile = ?2 DESC, mobile = ?3 DESC, id LIMIT 1",
        spellings.dump(), asTyped, kept);
    if (!row.Next()) return {};
    return {row.Int(0), row.Text(1)};
}

// The length is counted in characters, not bytes, so twenty accented letters fit.
void CheckNickName(const std::string& nick) {
    if (ShowsNothing(nick)) Refuse("Nick name can't be empty");
    if (Utf8Length(nick) > kMaxNickName) Refuse("The nick name can have at most 20 characters");
}

std::int64_t PlayerByMobile(Database& db, const std::string& mobile) {
    return FindPlayer(db, mobile).id;
}

// Adds a player and returns the new id. The password arrives already hashed, and the number must
// have been through CheckMobile. Callers with several writes, such as Register, wrap it in a
// transaction.
std::int64_t CreatePlayer(Database& db, const NewPlayer& player, std::int64_t now) {
    if (PlayerByMobile(db, player.mobile)) Refuse("This mobile number is already registered");
    std::string invite = player.inviteCode;
    // Draws until a code is free. A code that was passed in is kept if nobody has it, and is
    // otherwise replaced by a random one without an error.
    while (invite.empty() || db.ScalarInt(0, "SELECT 1 FROM users WHERE invite_code = ?", invite))
        invite = RandomText(6, kInviteAlphabet);
    // Without a nick name, "123456" becomes "Player3456". This needs at least four characters in
    // the number, since a shorter one would make the subtraction wrap and substr throw;
    // CheckMobile guarantees six digits.
    std::string nick =
        player.nickName.empty() ? "Player" + player.mobile.substr(player.mobile.size() - 4) : player.nickName;
    // The payment password starts empty, and an empty hash matches no password in CheckPassword.
    db.Execute(
        "INSERT INTO users(mobile, password_hash, payment_hash, nick_name, invite_code, father_id, "
        "create_timestamp) VALUES (?, ?, '', ?, ?, ?, ?)",
        player.mobile, player.passwordHash, nick, invite, player.fatherId, now);
    // Must follow the insert directly, as any other insert in between would change the id it
    // returns.
    return db.LastInsertId();
}

bool CheckPassword(Call& call, PasswordKind kind, const std::string& mobile, const std::string& password,
                   const std::string& hash) {
    const TryLimit& limit = kind == PasswordKind::Login ? kPasswordGuesses : kPaymentGuesses;
    RefuseWhileLocked(call.services, limit, mobile);
    // Counted while the store is held, before it is let go for the hashing.
    CountFailure(call.services, limit, mobile);
    bool right = !hash.empty() && call.Unlocked([&] { return VerifyPassword(password, hash); });
    if (right) ClearFailures(call.services, limit, mobile);
    return right;
}

// Gives an empty string when there is no such player.
std::string MobileOf(Database& db, std::int64_t userId) {
    auto row = db.Select("SELECT mobile FROM users WHERE id = ?", userId);
    return row.Next() ? row.Text(0) : std::string();
}

void AddAccountRoutes(Router& router) {
    router.AddJson("GET", "/user/get_app_version", Access::Public, GetAppVersion);
    router.AddJson("POST", "/user/send_verify_code", Access::Public, SendVerifyCode);
    // Routes that hash passwords are marked Work::Hashing, which is how the server knows to run
    // them on its hashing pool. A new route that hashes needs the mark too, or it would occupy a
    // network thread for the length of the hash.
    router.AddJson("POST", "/user/login", Access::Public, Login, Work::Hashing);
    router.AddJson("POST", "/user/register", Access::Public, Register, Work::Hashing);
    router.AddJson("PUT", "/user/reset_password", Access::Public, ResetPassword, Work::Hashing);

    // From here on the routes need a logged-in player, so the handlers can use UserId() and
    // TokenDigest() without checking the token themselves.
    router.AddJson("POST", "/user/logout", Access::Player, Logout);
    router.AddJson("GET", "/user/profile", Access::Player, Profile);
    router.AddJson("GET", "/user/get_balance", Access::Player, GetBalance);
    router.AddJson("GET", "/user/notice", Access::Player, Notice);
    router.AddJson("GET", "/user/gift_events", Access::Player, GiftEvents);
    router.AddJson("POST", "/user/join_gift_event", Access::Player, JoinGiftEvent);
    router.AddJson("POST", "/user/change_nick_name", Access::Player, ChangeNickName);
}

}  // namespace devserver

#pragma once
#include "http/Api.h"

namespace devserver {

// Registration, login, password reset, sessions, profile and the lobby's notice, gift event and
// nickname: everything under /user/ that is not money.
void AddAccountRoutes(Router& router);

// One-time codes: one live code per mobile number, replaced by the next one sent a minute or more
// later; it lasts five minutes and five wrong tries void it. Wrong tries also count per mobile
// number over an hour, across codes, and too many lock the number's codes for the rest of it.
inline constexpr std::int64_t kCodeLifetimeSeconds = 300;
inline constexpr std::int64_t kCodeResendSeconds = 60;
inline constexpr int kCodeTries = 5;
void SendCode(Services& services, const std::string& mobile);
// Uses up the code when it matches; otherwise refuses with the reason (and counts the try). Must
// run outside a transaction, so that a wrong try is counted even though the request is refused.
void UseCode(Services& services, const std::string& mobile, const std::string& code);

std::string MobileOf(Database& db, std::int64_t userId);

// A number is kept in one spelling: "+", then the country code and the number, digits only. The
// client sends the area code it pre-fills ("+91", "+55") followed by what the player typed, so
// that spelling is the one it already sends. Also taken, as the same number:
// - blanks anywhere (a number pasted as "+91 98765 43210"), also no-break spaces;
// - no "+": the digits still begin with the country code ("919876543210");
// - zeros before the country code, which no country code begins with: the international call
//   prefix "00" ("00919876543210") or a stray trunk zero ("+0919876543210").
// From 6 to 15 digits once the zeros are gone; refused otherwise. Returns the kept spelling.
std::string CheckMobile(const std::string& text);

// An earlier server kept the number as typed ("+" optional, zeros before the country code
// included), so a store may hold rows under other spellings of one number. The player a number
// reaches: the row stored with exactly the text as typed (trimmed) first, so that each of two old
// accounts of one phone still logs in as it always did; then the row under the kept spelling;
// then the oldest under another old spelling of it. id 0 when nobody has the number.
struct RegisteredMobile {
    std::int64_t id = 0;
    std::string mobile;  // as stored: the key of its codes and wrong tries
};
RegisteredMobile FindPlayer(Database& db, const std::string& typed);
// 0 when nobody has registered the number, under any spelling.
std::int64_t PlayerByMobile(Database& db, const std::string& mobile);
// Something that shows, and at most 20 characters.
void CheckNickName(const std::string& nick);

// A new player, as registration makes one: an invitation code of its own, no payment password, and
// "Player" with the last four digits as the nick name when none is given. fatherId is the inviter
// (0: nobody). Refuses a number that is registered already; run inside a transaction.
struct NewPlayer {
    std::string mobile;
    std::string passwordHash;  // HashPassword's
    std::string nickName;
    std::int64_t fatherId = 0;
    std::string inviteCode;  // a fresh one when empty
};
std::int64_t CreatePlayer(Database& db, const NewPlayer& player, std::int64_t now);

// A password is hashed and compared exactly as sent, blanks included, wherever it is set or
// checked: the stored hashes were all made of the text as sent. Line breaks and tabs, which no
// input field types, are refused.
std::string ReadPassword(Call& call, const char* key);
// A new one also has 6 to 32 characters; refusal says so otherwise.
std::string ReadNewPassword(Call& call, const char* key, const char* refusal);
void CheckNewPassword(const std::string& password, const char* refusal);

// Wrong tries of one kind per mobile number (or other subject) over a sliding window: a subject
// that has used them up is refused, right answer or not, until the oldest of them has aged out.
struct TryLimit {
    const char* kind;
    int most;
    std::int64_t windowSeconds;
    const char* refusal;  // followed by "<n> minutes"
};
void RefuseWhileLocked(Services& services, const TryLimit& limit, const std::string& subject);
// Outside a transaction, so that the failure is kept although the request is refused.
void CountFailure(Services& services, const TryLimit& limit, const std::string& subject);
void ClearFailures(Services& services, const TryLimit& limit, const std::string& subject);

// Five wrong passwords of one kind in 15 minutes lock that kind for the mobile number. The try is
// counted before the hash is compared, so that guesses sent at once are held to the limit as
// well; a right password clears the count. Runs outside a transaction (see UseCode).
enum class PasswordKind { Login, Payment };
bool CheckPassword(Call& call, PasswordKind kind, const std::string& mobile, const std::string& password,
                   const std::string& hash);

}  // namespace devserver

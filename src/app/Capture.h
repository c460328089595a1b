#pragma once
// A session's capture: what crossed the network layer, in order, as one append-only file of JSON
// lines, written by the Recorder (`client --record FILE`) and played by the Player
// (`client --replay FILE`). One object a line; every line has "t", milliseconds of a monotonic
// clock since the client started, and "ev", what happened:
//
//   {"t":0,"ev":"start","format":1,"level":"redacted",           level: "redacted" or "full"
//          "server":"http://127.0.0.1:8000","dev":true,"lang":"English",   the options that chose them
//          "version":"1.0.0","commit":"0123abcd4567"}           the client that wrote it
//   {"t":3,"ev":"clock","unix":1766682000123}                    the device clock read this then
//   {"t":5,"ev":"request","id":1,"method":"POST","path":"/user/login","query":"",
//          "auth":"<redacted>","body":"{...}"}                   auth: the Authorization header, if any
//   {"t":9,"ev":"reply","id":1,"status":200,"reason":"OK","body":"{...}"}
//   {"t":9,"ev":"failure","id":1,"error":"connection refused"}
//   {"t":20,"ev":"open","socket":1,"url":"ws://127.0.0.1:10090/"} the client connects (no query: no token)
//   {"t":22,"ev":"opened","socket":1,"text":"..."}
//   {"t":30,"ev":"send","socket":1,"frame":"{\"cmd\":...}"}     a frame the client sends
//   {"t":31,"ev":"frame","socket":1,"frame":"{\"cmd\":...}"}    a frame the server sends
//   {"t":40,"ev":"close","socket":1}                             the client asks for a close
//   {"t":41,"ev":"error","socket":1,"message":"..."}
//   {"t":41,"ev":"closed","socket":1,"reason":"..."}
//   {"t":50,"ev":"command","line":"tap loginButton"}             a console command that acts
//   {"t":60,"ev":"end","reason":"quit"}                          the session ended (or: "size limit")
//
// A file holds one session: the recorder refuses a file that exists and the player a second start
// line. A clock line is written when the device clock's offset from the monotonic clock moves (the
// first reading, a changed system time), so the player can give the device clock its recorded
// readings. Redacted captures replace the values of secret and personal fields (see
// IsSecretField, IsPersonalField) in every body and frame, the Authorization header and such a
// field in a query by kRedacted; a redacted value in a recorded request matches any value the
// client sends.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace app::capture {

using Json = nlohmann::ordered_json;

inline constexpr int kFormat = 1;
inline constexpr char kRedacted[] = "<redacted>";

// The most --record-limit allows. A recording stops at its limit with one end line after it.
inline constexpr int kMaxRecordMb = 4096;
// The longest line the player reads. The longest the recorder writes is a reply: the HTTP
// adapter takes at most 8 MiB, and JSON escaping makes a byte at most six.
inline constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

// Tokens, passwords, one-time codes and card numbers, by field name.
bool IsSecretField(std::string_view name);
// What names a player or a device: mobile numbers, nicknames, the device id (which lets a login
// skip the new device's one-time code).
bool IsPersonalField(std::string_view name);
// `text` with the secret fields' values replaced, or as it was when it holds none (or is not JSON).
std::string RedactJsonText(const std::string& text);
// A query string ("a=1&token=x") with the secret parameters' values replaced.
std::string RedactQuery(const std::string& query);
// A console command; `type NAME TEXT` into an input whose name says it holds a secret (password,
// otp, code, card, pin) or a mobile number or nickname types a fixed placeholder instead, one the
// screens take as they took the real text (see kTypedPlaceholders in Capture.cpp), so that a
// replay goes the same way. An empty text stays empty.
std::string RedactCommand(const std::string& line);

// Why `line` is not a line the player can play (a missing or wrongly typed field, an unknown
// event), or "" when it is one.
std::string LineFault(const Json& line);

// The path and the query (without "?") of an absolute or origin-relative URL.
struct UrlParts {
    std::string path;
    std::string query;
};
UrlParts SplitUrl(const std::string& url);
// The URL up to its query: a socket's address without the session token.
std::string WithoutQuery(const std::string& url);

// True when `actual` is `recorded`, where a recorded kRedacted stands for any value. Texts that are
// JSON are compared as JSON (members in any order).
bool SameText(const std::string& recorded, const std::string& actual);
bool SameJson(const Json& recorded, const Json& actual);

}  // namespace app::capture

/*
 * Replaces secret and personal values in what a capture records, checks the lines a replay reads,
 * and compares a recorded message with the one the client sends now. Redaction and comparison both
 * parse JSON and go on into strings that hold JSON, which is why RedactIn and RedactJsonText call
 * each other, as SameJson and SameText do. LineFault checks a parsed line against a table of
 * events and their fields. The functions share constant tables and no changing state, so they can
 * be called in any order.
 */
#include "app/Capture.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/NetConfig.h"

namespace app::capture {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for a negative char, which a
// byte of UTF-8 text can be.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// JSON members and query parameters both go through this test, so a field is treated alike in a
// body and in a URL.
bool Redacted(std::string_view name) {
    return IsSecretField(name) || IsPersonalField(name);
}

// True when something was replaced.
bool RedactIn(Json& value) {
    bool changed = false;
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            // A number or boolean under such a name also becomes the text kRedacted:
            // {"otp":123456} turns into {"otp":"<redacted>"}. Null stays null, and an object or
            // array is walked for the names inside it.
            if (Redacted(key) && !member.is_null() && !member.is_object() && !member.is_array()) {
                member = kRedacted;
                changed = true;
            } else {
                // `|=` still calls RedactIn once `changed` is true; `changed = changed ||
                // RedactIn(member)` would skip the members after the first hit and leave their
                // values in place.
                changed |= RedactIn(member);
            }
        }
    } else if (value.is_array()) {
        for (auto& item : value) changed |= RedactIn(item);
    } else if (value.is_string()) {
        // A socket frame carries its data as text inside the envelope at times: look inside.
        const std::string& text = value.get_ref<const std::string&>();
        // Looking at the first character spares ordinary strings a JSON parse.
        if (!text.empty() && (text.front() == '{' || text.front() == '[')) {
            std::string redacted = RedactJsonText(text);
            if (redacted != text) {
                // `text` refers into `value`, so it must not be read after this assignment.
                value = redacted;
                changed = true;
            }
        }
    }
    return changed;
}

}  // namespace

bool IsSecretField(std::string_view name) {
    const std::string key = Lower(name);
    // Here "access_token" matches by its ending, while a name that only contains "token" elsewhere
    // does not.
    if (key == "token" || key.ends_with("_token") || key == "authorization") return true;
    // "paymentPwd" is the payment password of the reset form.
    if (key.find("password") != std::string::npos || key.find("pwd") != std::string::npos) return true;
    // Unlike the password words above, these must equal the whole lowercased name: "otp" matches,
    // "otp_length" does not. New entries have to be in lower case.
    static constexpr std::string_view kNamed[] = {"otp",      "verify_code", "verification_code",
                                                  "code_otp", "card_number", "account_number",
                                                  "card_no",  "cvv",         "pix_key"};
    return std::find(std::begin(kNamed), std::end(kNamed), key) != std::end(kNamed);
}

bool IsPersonalField(std::string_view name) {
    const std::string key = Lower(name);
    if (key == "device_id" || key == "deviceid") return true;
    // mobile, mobile_number, pay_mobile; nick_name, nickName, player_nickname1, red_nick_name
    for (std::string_view word : {"mobile", "phone", "nick"})
        if (key.find(word) != std::string::npos) return true;
    return false;
}

// Text that isn't JSON, or in which nothing was replaced, comes back byte for byte, with its own
// spacing. Otherwise the document is written anew without blanks, its members still in their order
// because Json is an ordered type.
std::string RedactJsonText(const std::string& text) {
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !RedactIn(doc)) return text;
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string RedactQuery(const std::string& query) {
    std::string out;
    size_t start = 0;
    // `<=` gives a query that ends in '&' one last empty pair: for "a=1&" the second pass starts
    // at 4, the size, and puts the '&' back.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(start, end - start);
        size_t eq = pair.find('=');
        // The '=' and the name stay, so "token=x&b=2" becomes "token=<redacted>&b=2" and SameText
        // can still compare the names. A pair without '=' is copied as it is.
        if (eq != std::string::npos && Redacted(pair.substr(0, eq)))
            pair = pair.substr(0, eq + 1) + kRedacted;
        // `start > 0` covers a query that begins with '&', where `out` is still empty at the
        // second pair but the separator has to be kept.
        if (!out.empty() || start > 0) out += '&';
        out += pair;
        start = end + 1;
    }
    return out;
}

namespace {

// What a replay types in place of a redacted input's text, by a word of the input's name, the
// first that matches. Each passes what the screens and the server check: a code of six digits, a
// password of 6 to 32 characters, a mobile number of 6 to 15 digits after the area code, a
// nickname of at most 20 characters; the client itself only refuses an empty field.
struct TypedPlaceholder {
    std::string_view word;
    std::string_view text;
};
// Order matters for a name that holds two of the words: "mobileOtpInput" finds "otp" first and
// gets the six digits, not a mobile number. The words are in lower case because RedactCommand
// lowers the name before searching. An empty text tells it to build a mobile number.
constexpr TypedPlaceholder kTypedPlaceholders[] = {
    {"otp", "000000"},   {"code", "000000"},       {"pin", "000000"}, {"card", "0000000000000000"},
    {"pwd", "redacted"}, {"password", "redacted"}, {"mobile", ""},    {"phone", ""},
    {"nick", "Player"},
};
// A mobile number keeps the market's area code, which names nobody.
constexpr std::string_view kAreaCodes[] = {"+91", "+55"};
constexpr std::string_view kMobileDigits = "0000000000";

}  // namespace

// Rewrites only the text of a `type` command and returns other lines unchanged, as it does for an
// input whose name holds none of the words.
std::string RedactCommand(const std::string& line) {
    if (line.rfind("type ", 0) != 0) return line;
    size_t nameStart = line.find_first_not_of(' ', 5);
    if (nameStart == std::string::npos) return line;
    size_t nameEnd = line.find(' ', nameStart);
    // Covers both "type NAME" and "type NAME " with nothing after the blank: there is no text to
    // hide, and a placeholder would make the replay fill a field that was left empty.
    if (nameEnd == std::string::npos || nameEnd + 1 == line.size()) return line;
    const std::string name = Lower(line.substr(nameStart, nameEnd - nameStart));
    const auto* placeholder =
        std::find_if(std::begin(kTypedPlaceholders), std::end(kTypedPlaceholders),
                     [&](const TypedPlaceholder& p) { return name.find(p.word) != std::string::npos; });
    if (placeholder == std::end(kTypedPlaceholders)) return line;
    // The view is taken from `line` itself, which outlives it; a view of line.substr(...) would
    // point into a destroyed temporary.
    const std::string_view typed = std::string_view(line).substr(nameEnd + 1);
    std::string text(placeholder->text);
    if (text.empty()) {
        // A text beginning with "+55" gives "+550000000000"; one with neither area code gives the
        // ten zeros alone.
        for (std::string_view code : kAreaCodes)
            if (typed.starts_with(code)) text = code;
        text += kMobileDigits;
    }
    return line.substr(0, nameEnd + 1) + text;
}

namespace {

enum class FieldKind { Text, Id, Integer, Bool };
// The table below fills this by position, so the order of the members matters; the defaults let a
// rule stop after its kind.
struct FieldRule {
    const char* name;
    FieldKind kind;
    bool required = true;
    std::int64_t min = 0, max = 0;  // Integer only
};
// Only the listed fields are checked: LineFault accepts a line with further fields.
struct EventRule {
    std::string_view ev;
    std::vector<FieldRule> fields;
};

// About 31 years of a session, and the device clock's readings up to the year 9999: the player's
// arithmetic on them stays far from overflow.
constexpr std::int64_t kMaxMillis = 1'000'000'000'000;
constexpr std::int64_t kMaxUnixMillis = 253'402'300'799'999;

// Built on the first call and shared afterwards. An event has to be listed here to be playable,
// since LineFault refuses names it does not find. A `false` after the kind marks a field that may
// be absent. "format" is only held to the range of an int here, not compared with kFormat.
const std::vector<EventRule>& EventRules() {
    static const std::vector<EventRule> rules = {
        {"start",
         {{"format", FieldKind::Integer, true, 0, std::numeric_limits<int>::max()},
          {"level", FieldKind::Text, false},
          {"server", FieldKind::Text, false},
          {"dev", FieldKind::Bool, false},
          {"lang", FieldKind::Text, false},
          {"version", FieldKind::Text, false},
          {"commit", FieldKind::Text, false}}},
        {"clock", {{"unix", FieldKind::Integer, true, 0, kMaxUnixMillis}}},
        {"request",
         {{"id", FieldKind::Id},
          {"method", FieldKind::Text},
          {"path", FieldKind::Text},
          {"query", FieldKind::Text},
          {"auth", FieldKind::Text, false},
          {"body", FieldKind::Text}}},
        {"reply",
         {{"id", FieldKind::Id},
          {"status", FieldKind::Integer, true, 0, 999},
          {"reason", FieldKind::Text},
          {"body", FieldKind::Text}}},
        {"failure", {{"id", FieldKind::Id}, {"error", FieldKind::Text}}},
        {"open", {{"socket", FieldKind::Id}, {"url", FieldKind::Text}}},
        {"opened", {{"socket", FieldKind::Id}, {"text", FieldKind::Text}}},
        {"send", {{"socket", FieldKind::Id}, {"frame", FieldKind::Text}}},
        {"frame", {{"socket", FieldKind::Id}, {"frame", FieldKind::Text}}},
        {"close", {{"socket", FieldKind::Id}}},
        {"error", {{"socket", FieldKind::Id}, {"message", FieldKind::Text}}},
        {"closed", {{"socket", FieldKind::Id}, {"reason", FieldKind::Text}}},
        {"command", {{"line", FieldKind::Text}}},
        {"end", {{"reason", FieldKind::Text}}},
    };
    return rules;
}

// Needs a `max` that is not negative, since it is cast to unsigned. Fractions are refused, even
// 3.0, which the parser keeps as a floating-point number.
bool IntegerWithin(const Json& value, std::int64_t min, std::int64_t max) {
    // The reader keeps a non-negative number as unsigned, and one past the signed range only so.
    if (value.is_number_unsigned()) {
        const std::uint64_t n = value.get<std::uint64_t>();
        // A `min` of 0 or less holds for every unsigned value and is not cast, because a negative
        // one would turn into a huge number.
        return n <= static_cast<std::uint64_t>(max) && (min <= 0 || n >= static_cast<std::uint64_t>(min));
    }
    if (!value.is_number_integer()) return false;
    std::int64_t n = value.get<std::int64_t>();
    return n >= min && n <= max;
}

// Returns "" for a field in order. An optional field may be absent, but once present it must have
// its type: "lang":null is reported as not a text.
std::string FieldFault(const Json& line, const FieldRule& rule) {
    auto found = line.find(rule.name);
    const std::string quoted = std::string("\"") + rule.name + "\"";
    if (found == line.end()) return rule.required ? quoted + " is missing" : "";
    switch (rule.kind) {
        case FieldKind::Text:
            return found->is_string() ? "" : quoted + " is not a text";
        case FieldKind::Bool:
            return found->is_boolean() ? "" : quoted + " is not true or false";
        case FieldKind::Id:
            // Ids count from 1; 0 stands for "none" in the player.
            return IntegerWithin(*found, 1, std::int64_t{1} << 53) ? ""
                                                                   : quoted + " is not a whole number from 1";
        case FieldKind::Integer:
            return IntegerWithin(*found, rule.min, rule.max)
                       ? ""
                       : quoted + " is not a whole number from " + std::to_string(rule.min) + " to " +
                             std::to_string(rule.max);
    }
    return "";
}

}  // namespace

// Reports the first fault found. The steps build on each other: the event's name selects the rule,
// and the rule's type checks come before the options of a start line are read.
std::string LineFault(const Json& line) {
    if (!line.is_object()) return "not a JSON object";
    auto t = line.find("t");
    if (t == line.end()) return "\"t\" is missing";
    if (!IntegerWithin(*t, 0, kMaxMillis))
        return "\"t\" is not a whole number of milliseconds from 0 to " + std::to_string(kMaxMillis);
    auto ev = line.find("ev");
    if (ev == line.end()) return "\"ev\" is missing";
    if (!ev->is_string()) return "\"ev\" is not a text";
    const std::string& name = ev->get_ref<const std::string&>();
    const auto& rules = EventRules();
    auto rule = std::find_if(rules.begin(), rules.end(), [&](const EventRule& r) { return r.ev == name; });
    // The cut to 40 bytes keeps the message short however long the unknown name is.
    if (rule == rules.end()) return "unknown event \"" + name.substr(0, 40) + "\"";
    for (const FieldRule& field : rule->fields)
        if (std::string fault = FieldFault(line, field); !fault.empty()) return fault;
    // Json::value throws when a member exists with a type that doesn't convert, so these reads
    // depend on the field loop having found the options to be texts. A missing level counts as
    // "redacted"; a missing or empty server or lang passes.
    if (name == "start") {
        // The options a replay takes from it, checked as the command line checks them.
        const std::string level = line.value("level", "redacted");
        if (level != "redacted" && level != "full") return "\"level\" is neither redacted nor full";
        const std::string server = line.value("server", "");
        if (!server.empty() && !Net::IsServerOrigin(server)) return "\"server\" is not http://HOST:PORT";
        const std::string lang = line.value("lang", "");
        if (!lang.empty() && lang != "English" && lang != "Portuguese")
            return "\"lang\" is neither English nor Portuguese";
    }
    return "";
}

// "/user/login?a=1" gives the path "/user/login" and the query "a=1". With a scheme, the search
// for the path starts after the three characters of "://", so their slashes are not taken for it.
UrlParts SplitUrl(const std::string& url) {
    size_t pathStart = 0;
    if (size_t scheme = url.find("://"); scheme != std::string::npos) {
        pathStart = url.find('/', scheme + 3);
        // A bare host leaves `rest` empty, and the path then becomes "/" below.
        if (pathStart == std::string::npos) pathStart = url.size();
    }
    std::string rest = url.substr(pathStart);
    size_t q = rest.find('?');
    UrlParts parts;
    parts.path = rest.substr(0, q);
    if (parts.path.empty()) parts.path.push_back('/');
    if (q != std::string::npos) parts.query = rest.substr(q + 1);
    return parts;
}

std::string WithoutQuery(const std::string& url) {
    return url.substr(0, url.find('?'));
}

// The marker counts on the recorded side only; a kRedacted in `actual` is compared like other
// text.
bool SameJson(const Json& recorded, const Json& actual) {
    if (recorded.is_string() && recorded.get_ref<const std::string&>() == kRedacted) return true;
    if (recorded.is_object()) {
        // Equal sizes, together with each recorded key being found, mean that `actual` has no
        // extra member. Looking members up by key is needed because `==` on this ordered type also
        // compares their order.
        if (!actual.is_object() || recorded.size() != actual.size()) return false;
        for (auto& [key, member] : recorded.items()) {
            auto other = actual.find(key);
            if (other == actual.end() || !SameJson(member, *other)) return false;
        }
        return true;
    }
    if (recorded.is_array()) {
        if (!actual.is_array() || recorded.size() != actual.size()) return false;
        for (size_t i = 0; i < recorded.size(); ++i)
            if (!SameJson(recorded[i], actual[i])) return false;
        return true;
    }
    if (recorded.is_string() && actual.is_string()) {
        const auto& r = recorded.get_ref<const std::string&>();
        const auto& a = actual.get_ref<const std::string&>();
        // Text inside text (a redacted query, an envelope's data) compares part by part.
        return r == a || (r.find(kRedacted) != std::string::npos && SameText(r, a));
    }
    return recorded == actual;
}

// Tries equality, then JSON, then a query.
bool SameText(const std::string& recorded, const std::string& actual) {
    if (recorded == actual || recorded == kRedacted) return true;
    Json r = Json::parse(recorded, nullptr, false);
    Json a = Json::parse(actual, nullptr, false);
    // A recorded number or plain word may parse as JSON too, but only an object or array is
    // compared that way.
    if (!r.is_discarded() && !a.is_discarded() && (r.is_object() || r.is_array())) return SameJson(r, a);
    // A query: the same parameters in the same order, a redacted value matching any.
    if (recorded.find(kRedacted) == std::string::npos) return false;
    // Splits as RedactQuery does, empty pairs included, so a stray '&' must be present on both
    // sides.
    auto pairs = [](const std::string& text) {
        std::vector<std::string> out;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('&', start);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return out;
    };
    auto rp = pairs(recorded), ap = pairs(actual);
    // Equal counts also keep `ap[i]` within range in the loop.
    if (rp.size() != ap.size()) return false;
    for (size_t i = 0; i < rp.size(); ++i) {
        if (rp[i] == ap[i]) continue;
        size_t eq = rp[i].find('=');
        // "token=<redacted>" matches "token=abc", but not "tok=abc", as the name is compared up to
        // and including '='. The marker must be the whole value.
        if (eq == std::string::npos || rp[i].substr(eq + 1) != kRedacted ||
            ap[i].substr(0, eq + 1) != rp[i].substr(0, eq + 1))
            return false;
    }
    return true;
}

}  // namespace app::capture

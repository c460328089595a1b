/*
 * Hides secrets in what a capture stores and compares stored text with live text, treating a
 * hidden value as a match for anything. Both halves recurse through pairs of functions:
 * RedactJsonText parses and hands the tree to RedactIn, which goes back to RedactJsonText for
 * strings that look like JSON, while SameText and SameJson call each other in the same way. The
 * functions keep no state, and the field-name rule in IsSecretField serves JSON bodies and queries
 * alike.
 */
#include "app/Capture.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace app::capture {

namespace {

// The lambda takes an unsigned char because tolower on a negative char, as a UTF-8 byte can be, is
// undefined.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// True when something was replaced.
bool RedactIn(Json& value) {
    bool changed = false;
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            // Numbers and booleans under a secret name become the text kRedacted too, while null
            // stays null, so an absent value can still be told from a hidden one.
            if (IsSecretField(key) && !member.is_null() && !member.is_object() && !member.is_array()) {
                member = kRedacted;
                changed = true;
            } else {
                // The |= form calls RedactIn even when changed is already true; a short-circuiting
                // || would leave the later members as they were.
                changed |= RedactIn(member);
            }
        }
    } else if (value.is_array()) {
        for (auto& item : value) changed |= RedactIn(item);
    } else if (value.is_string()) {
        // A socket frame carries its data as text inside the envelope at times: look inside.
        const std::string& text = value.get_ref<const std::string&>();
        if (!text.empty() && (text.front() == '{' || text.front() == '[')) {
            std::string redacted = RedactJsonText(text);
            if (redacted != text) {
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
    if (key == "token" || key.ends_with("_token") || key == "authorization") return true;
    if (key.find("password") != std::string::npos) return true;
    static constexpr std::string_view kNamed[] = {"otp",      "verify_code", "verification_code",
                                                  "code_otp", "card_number", "account_number",
                                                  "card_no",  "cvv",         "pix_key"};
    // Whole names are compared here, so otp is secret but otp_length is not.
    return std::find(std::begin(kNamed), std::end(kNamed), key) != std::end(kNamed);
}

std::string RedactJsonText(const std::string& text) {
    Json doc = Json::parse(text, nullptr, false);
    // Without a replacement the original text goes back, not a dump of it, so its spacing and
    // number format survive.
    if (doc.is_discarded() || !RedactIn(doc)) return text;
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string RedactQuery(const std::string& query) {
    std::string out;
    size_t start = 0;
    // Running up to and including size() keeps a trailing empty pair: for "a=1&" the second round
    // starts at 4, appends & and an empty pair, and the result is "a=1&" again.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(start, end - start);
        size_t eq = pair.find('=');
        if (eq != std::string::npos && IsSecretField(pair.substr(0, eq)))
            pair = pair.substr(0, eq + 1) + kRedacted;
        // The start > 0 test keeps a leading &, where out is still empty after an empty first
        // pair.
        if (!out.empty() || start > 0) out += '&';
        out += pair;
        start = end + 1;
    }
    return out;
}

std::string RedactCommand(const std::string& line) {
    if (line.rfind("type ", 0) != 0) return line;
    size_t nameStart = line.find_first_not_of(' ', 5);
    if (nameStart == std::string::npos) return line;
    size_t nameEnd = line.find(' ', nameStart);
    if (nameEnd == std::string::npos) return line;
    const std::string name = Lower(line.substr(nameStart, nameEnd - nameStart));
    static constexpr std::string_view kSecretInputs[] = {"password", "otp", "code", "card", "pin"};
    // Part of the name is enough, so loginPasswordInput and inviteCodeInput both count; "type
    // loginOtpInput 12ab-3" then becomes "type loginOtpInput 00xx-0".
    if (std::none_of(std::begin(kSecretInputs), std::end(kSecretInputs),
                     [&](std::string_view word) { return name.find(word) != std::string::npos; }))
        return line;
    std::string out = line;
    for (size_t i = nameEnd + 1; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (std::isdigit(c))
            out[i] = '0';
        else if (std::isalpha(c))
            out[i] = 'x';
    }
    return out;
}

UrlParts SplitUrl(const std::string& url) {
    size_t pathStart = 0;
    if (size_t scheme = url.find("://"); scheme != std::string::npos) {
        pathStart = url.find('/', scheme + 3);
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

bool SameJson(const Json& recorded, const Json& actual) {
    if (recorded.is_string() && recorded.get_ref<const std::string&>() == kRedacted) return true;
    if (recorded.is_object()) {
        // Equal sizes, with every recorded key found in actual, mean the same set of keys, so
        // extra members in actual fail without a second loop.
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

bool SameText(const std::string& recorded, const std::string& actual) {
    if (recorded == actual || recorded == kRedacted) return true;
    Json r = Json::parse(recorded, nullptr, false);
    Json a = Json::parse(actual, nullptr, false);
    // Bare scalars such as 12 parse as JSON too, but are left to the text rules below.
    if (!r.is_discarded() && !a.is_discarded() && (r.is_object() || r.is_array())) return SameJson(r, a);
    // A query: the same parameters in the same order, a redacted value matching any.
    if (recorded.find(kRedacted) == std::string::npos) return false;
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
    if (rp.size() != ap.size()) return false;
    for (size_t i = 0; i < rp.size(); ++i) {
        if (rp[i] == ap[i]) continue;
        size_t eq = rp[i].find('=');
        // The name up to and including = must agree, and the recorded value must be kRedacted as a
        // whole: a redacted token then accepts token=abc but not tok=abc.
        if (eq == std::string::npos || rp[i].substr(eq + 1) != kRedacted ||
            ap[i].substr(0, eq + 1) != rp[i].substr(0, eq + 1))
            return false;
    }
    return true;
}

}  // namespace app::capture

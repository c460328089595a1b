/*
 * Turns raw HTTP text into plain values: targets and form bodies into decoded maps, cookie and
 * host headers into answers, and text into a form fit for HTML. SplitTarget cuts a target at its
 * question mark and hands the query to ParseForm, which splits it and then decodes each key and
 * value. The functions keep no state between calls and meet malformed input with an empty or
 * literal result instead of an error.
 */
#include "http/Http.h"

#include <cctype>

namespace devserver {

namespace {

// An incomplete or malformed escape stays as it is: "%4" and "%zz" come out unchanged, while "%41"
// gives 4 * 16 + 1 = 65, the letter A.
std::string PercentDecode(const std::string& text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

std::map<std::string, std::string> ParseForm(const std::string& body) {
    std::map<std::string, std::string> pairs;
    std::size_t start = 0;
    while (start <= body.size()) {
        auto end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        // Cut out before decoding, so that an escaped %26 or %3D stays inside its key or value.
        std::string pair = body.substr(start, end - start);
        if (!pair.empty()) {
            // The first equals sign divides: "a=b=c" gives the key a and the value "b=c".
            auto eq = pair.find('=');
            if (eq == std::string::npos)
                pairs[PercentDecode(pair)] = "";
            else
                pairs[PercentDecode(pair.substr(0, eq))] = PercentDecode(pair.substr(eq + 1));
        }
        start = end + 1;
    }
    return pairs;
}

std::pair<std::string, std::map<std::string, std::string>> SplitTarget(const std::string& target) {
    auto question = target.find('?');
    // The path goes back as sent, escapes included; only the query is decoded.
    if (question == std::string::npos) return {target, {}};
    return {target.substr(0, question), ParseForm(target.substr(question + 1))};
}

std::string Trim(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Both kinds of quote are replaced too, so the result also fits inside a quoted attribute.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string CookieValue(const std::string& header, const std::string& name) {
    std::size_t start = 0;
    while (start < header.size()) {
        auto end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        std::string pair = Trim(header.substr(start, end - start));
        auto eq = pair.find('=');
        // The first cookie of that name wins, and its value is neither unquoted nor decoded.
        if (eq != std::string::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
        start = end + 1;
    }
    return {};
}

bool IsOwnHost(const std::string& host) {
    // An IPv6 name holds colons itself, so it ends at its bracket: "[::1]:8080" gives "[::1]".
    // Without a closing bracket the name comes out empty and the host is refused below.
    std::string name =
        host.starts_with('[') ? host.substr(0, host.find(']') + 1) : host.substr(0, host.find(':'));
    if (host.size() > name.size() &&
        (host[name.size()] != ':' || host.size() == name.size() + 1 ||
         host.find_first_not_of("0123456789", name.size() + 1) != std::string::npos))
        return false;  // anything after the name but a port
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

}  // namespace devserver

#pragma once
// What the application sees of HTTP: plain values, so that only HttpServer.cpp knows Beast.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // path and query as sent
    std::string authorization;
    std::string contentType;
    std::string origin;
    std::string host;    // as sent, port included; empty when absent
    std::string cookie;  // the whole header
    std::string accept;
    std::string body;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Splits "/a/b?x=1&y=%20" into the path and the decoded query pairs (the last of a repeated key wins).
std::pair<std::string, std::map<std::string, std::string>> SplitTarget(const std::string& target);
// Decodes application/x-www-form-urlencoded text, as the HTML pages post it.
std::map<std::string, std::string> ParseForm(const std::string& body);
std::string HtmlEscape(const std::string& text);
// Without the blanks and line breaks around it, as typed text is compared.
std::string Trim(const std::string& text);
// The value of one cookie of a Cookie header; empty when it is not there.
std::string CookieValue(const std::string& header, const std::string& name);
// Whether a Host header names this server: 127.0.0.1, localhost or [::1], with any port.
bool IsOwnHost(const std::string& host);

}  // namespace devserver

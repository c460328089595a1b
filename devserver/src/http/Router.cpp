/*
 * Turns one HTTP request into one response through a table of routes keyed by path and then by
 * method. Dispatch checks host, path and method before it takes the store's lock, then builds a
 * Call and runs a JSON or a page handler with it. Handlers read their input through the Call,
 * whose body accessors refuse bad fields, and RunJson and RunPage turn a Refusal into a reply of
 * their own format. The text checks keep invisible characters out of body fields.
 */
#include <chrono>
#include <span>

#include "accounts/Secrets.h"
#include "http/Api.h"

namespace devserver {

Call::Call(const HttpRequest& request, Services& services, std::unique_lock<std::mutex>& lock)
    : services(services), db(services.db), request(request), _mLock(lock) {
    auto [path, query] = SplitTarget(request.target);
    _mPath = std::move(path);
    _mQuery = std::move(query);
}

std::string Call::QueryText(const std::string& key) const {
    auto it = _mQuery.find(key);
    return it == _mQuery.end() ? std::string() : it->second;
}

namespace {

// One code point of valid UTF-8 at text[i]; i moves past it.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    auto byte = static_cast<unsigned char>(text[i]);
    int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // The lead byte keeps its low bits and each following byte adds six. For 0xE2 0x80 0x8B the
    // length is 3 and 0xE2 & 0x0F is 2; adding 0x00 gives 0x80, and adding 0x0B gives 0x200B, the
    // zero width space, which is in kHidden.
    char32_t c = length == 1 ? byte : byte & (0x7F >> length);
    // The bound keeps a sequence cut short at the end of the text from being read past it.
    for (int k = 1; k < length && i + k < text.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    return c;
}

struct CodeRange {
    char32_t first, last;
};

bool InRanges(char32_t c, std::span<const CodeRange> ranges) {
    for (const CodeRange& range : ranges)
        if (c >= range.first && c <= range.last) return true;
    return false;
}

// Control and format characters, the line and paragraph separators, and whatever is drawn as
// nothing at all (fillers, variation selectors, joiners and the code points kept for more of
// them): invisible or reordering, they make a text show otherwise than it is stored.
constexpr CodeRange kHidden[] = {
    {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},
    {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x200B, 0x200F},   {0x2028, 0x202E},
    {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

// Blanks of every script and the blank Braille pattern: shown as space, so a name of nothing else
// shows as no name.
constexpr CodeRange kBlank[] = {
    {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A},
    {0x202F, 0x202F}, {0x205F, 0x205F}, {0x2800, 0x2800}, {0x3000, 0x3000},
};

// The text has passed the JSON parser, so it is valid UTF-8.
bool HasHiddenCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size();)
        if (InRanges(NextCodePoint(text, i), kHidden)) return true;
    return false;
}

}  // namespace

// The value must hold a string, or get_ref throws. Only the trimmed text is checked, so what Trim
// removes at the ends is no reason to refuse, yet the text is returned untrimmed. The reference
// points into value and lives no longer than it.
const std::string& CheckedText(const Json& value) {
    const auto& text = value.get_ref<const std::string&>();
    if (HasHiddenCharacters(Trim(text))) Refuse("Control or invisible characters are not allowed");
    return text;
}

// Looks for one code point outside both tables. The empty text has none and so shows nothing, as
// do two spaces, while " a" shows something.
bool ShowsNothing(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = NextCodePoint(text, i);
        if (!InRanges(c, kBlank) && !InRanges(c, kHidden)) return false;
    }
    return true;
}

namespace {

// "http://" and one of the server's host names with the server's own port.
bool IsOwnOrigin(const std::string& origin, const std::string& serverOrigin) {
    const std::string port = serverOrigin.substr(serverOrigin.rfind(':'));
    for (const char* host : {"127.0.0.1", "localhost", "[::1]"})
        if (origin == std::string("http://") + host + port) return true;
    return false;
}

}  // namespace

const Json& Call::Body() {
    // The flag is set before parsing so that a bad body is parsed only once; later calls refuse it
    // again from the stored result. An empty body is invalid JSON too.
    if (!_mBodyParsed) {
        _mBodyParsed = true;
        _mBody = Json::parse(request.body, nullptr, /*allow_exceptions=*/false);
    }
    if (_mBody.is_discarded()) Refuse("The request body is not valid JSON");
    if (!_mBody.is_object()) Refuse("The request body must be a JSON object");
    return _mBody;
}

std::string Call::BodyText(const char* key) {
    const Json& body = Body();
    auto it = body.find(key);
    if (it == body.end()) Refuse(std::string("Missing field: ") + key);
    if (!it->is_string()) Refuse(std::string("Field must be text: ") + key);
    return CheckedText(*it);
}

// A missing field and null both give the fallback, which is returned without the checks; an empty
// string counts as given.
std::string Call::BodyTextOr(const char* key, std::string fallback) {
    const Json& body = Body();
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return fallback;
    if (!it->is_string()) Refuse(std::string("Field must be text: ") + key);
    return CheckedText(*it);
}

std::int64_t Call::BodyInt(const char* key) {
    const Json& body = Body();
    auto it = body.find(key);
    if (it == body.end()) Refuse(std::string("Missing field: ") + key);
    // The parser holds 9223372036854775808 as unsigned, and converting it would wrap to a negative
    // number, so it is refused first.
    if (it->is_number_integer()) {
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            Refuse(std::string("Field out of range: ") + key);
        return it->get<std::int64_t>();
    }
    // Whole numbers written as 1e3 or 12.0 are parsed as floating point and give 1000 and 12; 12.5
    // falls through to the refusal at the end.
    if (it->is_number_float()) {
        double value = it->get<double>();
        if (value == static_cast<double>(static_cast<std::int64_t>(value)) && value > -1e15 && value < 1e15)
            return static_cast<std::int64_t>(value);
    }
    if (it->is_string()) {
        const auto& text = it->get_ref<const std::string&>();
        // Digits only, so "007" gives 7 and "-5" is refused. Fifteen digits always fit into 64
        // bits, so stoll cannot overflow.
        if (!text.empty() && text.size() <= 15 && text.find_first_not_of("0123456789") == std::string::npos)
            return std::stoll(text);
    }
    Refuse(std::string("Field must be a whole number: ") + key);
}

Clock MillisOf(const Services& services) {
    if (services.millis) return services.millis;
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

// Bytes that are not valid UTF-8, such as those of a request path repeated in a 404, are replaced,
// where the default handler would throw.
HttpResponse JsonResponse(int status, const Json& body) {
    HttpResponse response;
    response.status = status;
    response.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    return response;
}

// Only the title is escaped. bodyHtml goes in as markup, so callers must escape whatever text they
// put into it.
HttpResponse HtmlResponse(int status, const std::string& title, const std::string& bodyHtml) {
    HttpResponse response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    response.body =
        "<!doctype html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
        "content=\"width=device-width,initial-scale=1\"><title>" +
        HtmlEscape(title) +
        "</title><style>body{font-family:sans-serif;margin:2em;max-width:60em}"
        "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:.3em .6em}"
        "button{font-size:1.1em;margin:.3em;padding:.4em 1.2em}form{display:inline}</style></head><body>" +
        bodyHtml + "</body></html>";
    return response;
}

std::string TokenFromHeader(const std::string& authorization) {
    constexpr std::string_view scheme = "Token ";
    if (authorization.compare(0, scheme.size(), scheme) != 0) return {};
    return authorization.substr(scheme.size());
}

// Returns 0 for a token of the wrong length, an unknown one or an expired one, and writes
// digestOut only on success. With sessionDays 7 the session must have been created less than
// 604800 seconds ago.
std::int64_t UserForToken(Services& services, const std::string& token, std::string* digestOut) {
    if (token.size() != 64) return 0;
    std::string digest = Digest(token);
    std::int64_t oldest = services.now() - std::int64_t(services.options.sessionDays) * 86400;
    std::int64_t userId = services.db.ScalarInt(
        0, "SELECT user_id FROM sessions WHERE token_digest = ? AND create_timestamp > ?", digest, oldest);
    if (userId && digestOut) *digestOut = std::move(digest);
    return userId;
}

// Registering a path and method again replaces the earlier route. A route carries either a JSON or
// a page handler and leaves the other null, and Dispatch picks the runner by that.
void Router::AddJson(const std::string& method, const std::string& path, Access access, JsonHandler handler,
                     Work work) {
    _mRoutes[path][method] = Route{access, work, std::move(handler), nullptr};
}

void Router::AddPage(const std::string& method, const std::string& path, PageHandler handler) {
    _mRoutes[path][method] = Route{Access::Public, Work::Quick, nullptr, std::move(handler)};
}

// Reads only the route table and takes no store lock; an unknown path or method counts as not
// hashing.
bool Router::Hashes(const HttpRequest& request) const {
    auto byPath = _mRoutes.find(SplitTarget(request.target).first);
    if (byPath == _mRoutes.end()) return false;
    auto byMethod = byPath->second.find(request.method);
    return byMethod != byPath->second.end() && byMethod->second.work == Work::Hashing;
}

std::vector<std::pair<std::string, std::string>> Router::Routes(Access access) const {
    std::vector<std::pair<std::string, std::string>> routes;
    for (const auto& [path, byMethod] : _mRoutes)
        for (const auto& [method, route] : byMethod)
            if (route.json && route.access == access) routes.emplace_back(method, path);
    return routes;
}

HttpResponse Router::Dispatch(const HttpRequest& request) {
    // A page of another site whose name resolves to this machine must get nothing from it.
    if (!request.host.empty() && !IsOwnHost(request.host))
        return JsonResponse(
            421, Json{{"code", 421}, {"msg", "This server answers only as 127.0.0.1, localhost or [::1]"}});
    auto [path, query] = SplitTarget(request.target);
    auto byPath = _mRoutes.find(path);
    if (byPath == _mRoutes.end())
        return JsonResponse(404, Json{{"code", 404}, {"msg", "No such path: " + path}});
    auto byMethod = byPath->second.find(request.method);
    if (byMethod == byPath->second.end()) {
        std::string allow;
        for (const auto& [method, route] : byPath->second) allow += (allow.empty() ? "" : ", ") + method;
        HttpResponse response = JsonResponse(
            405, Json{{"code", 405}, {"msg", request.method + " is not allowed here; use " + allow}});
        response.headers.emplace_back("Allow", allow);
        return response;
    }
    // Taken after the checks above, so a request that matches no route never waits for the store.
    auto lock = _mServices.db.Lock();
    Call call(request, _mServices, lock);
    try {
        return byMethod->second.page ? RunPage(byMethod->second, call) : RunJson(byMethod->second, call);
    } catch (const std::exception& error) {
        // A fault of ours, not of the request: the transaction has been rolled back already.
        _mServices.log.Write(LogLevel::error, std::string("error on ") + path + ": " + error.what());
        return JsonResponse(500, Json{{"code", 500}, {"msg", "Internal server error"}});
    }
}

HttpResponse Router::RunJson(const Route& route, Call& call) {
    if (route.access == Access::Player) {
        std::string digest;
        std::int64_t userId =
            UserForToken(call.services, TokenFromHeader(call.request.authorization), &digest);
        if (!userId) return JsonResponse(401, Json{{"code", 401}, {"msg", "Please log in again"}});
        call.SetUser(userId, std::move(digest));
    }
    try {
        // The handler must return an object. {"a":1} is sent with "code" 200 added, and a result
        // with its own "code" is sent unchanged. For any other JSON type update throws, which
        // Dispatch answers with 500.
        Json result = route.json(call);
        if (result.contains("code")) return JsonResponse(200, result);
        Json reply{{"code", 200}};
        reply.update(result);
        return JsonResponse(200, reply);
    } catch (const Refusal& refusal) {
        // Refusals travel as status 200 so that the client reads "msg" and shows it; only a missing
        // session is a status of its own, which sends the client back to its login screen.
        Json reply{{"code", refusal.code}, {"msg", refusal.msg}};
        return JsonResponse(refusal.code == 401 ? 401 : 200, reply);
    }
}

// An absent Origin arrives as an empty string and matches no own origin, so a POST without the
// header gets 403 as well.
HttpResponse Router::RunPage(const Route& route, Call& call) {
    // A page posted from another site must not move money in the operator's or player's name.
    // Browsers send Origin with every POST; "null" is what a sandboxed cross-site form sends.
    if (call.request.method == "POST" && !IsOwnOrigin(call.request.origin, _mServices.origin))
        return HtmlResponse(403, "Refused",
                            "<p>Forms of this server are accepted only from its own pages.</p>");
    try {
        return route.page(call);
    } catch (const Refusal& refusal) {
        return HtmlResponse(400, "Refused", "<p>" + HtmlEscape(refusal.msg) + "</p>");
    }
}

}  // namespace devserver

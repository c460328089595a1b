#pragma once
// The request pipeline the endpoint modules share: services, the call a handler sees, refusals
// and the router that finds the handler, checks the token and writes the envelope.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Log.h"
#include "Options.h"
#include "http/Http.h"
#include "store/Database.h"

namespace devserver {

using Json = nlohmann::ordered_json;
using Clock = std::function<std::int64_t()>;  // Unix seconds

struct Services {
    Options options;
    Database db;
    Clock now;
    LogSink log;
    std::string origin;  // "http://127.0.0.1:<port>", known once the REST port is bound
    Clock millis;        // Unix milliseconds of the game clock (GameClock.h); set by the server
};

// The lock order, everywhere: a game's own mutex, then the store's (Database::Lock), then a leaf
// mutex a game keeps for what its REST routes read. Nothing takes an earlier lock while holding a
// later one.

// The game clock of services in milliseconds; the system's when the services have none.
Clock MillisOf(const Services& services);

// A refusal the player sees: the envelope's "code" and "msg".
struct Refusal {
    int code;
    std::string msg;
};
[[noreturn]] inline void Refuse(std::string msg, int code = 400) {
    throw Refusal{code, std::move(msg)};
}

// Whether a text would show as nothing: empty, or only blanks of any script and invisible
// characters. Such a name is no name.
bool ShowsNothing(std::string_view text);
// A JSON string as every text a player sends is taken: refused when it holds control or invisible
// characters (the blanks and line breaks around it are trimmed where it is read).
const std::string& CheckedText(const Json& value);

class Call {
  public:
    Call(const HttpRequest& request, Services& services, std::unique_lock<std::mutex>& lock);

    Services& services;
    Database& db;
    const HttpRequest& request;

    const std::string& Path() const { return _mPath; }
    std::int64_t Now() const { return services.now(); }
    std::int64_t UserId() const { return _mUserId; }
    void SetUser(std::int64_t userId, std::string tokenDigest) {
        _mUserId = userId;
        _mTokenDigest = std::move(tokenDigest);
    }
    const std::string& TokenDigest() const { return _mTokenDigest; }

    // Query values; a missing one reads as empty.
    std::string QueryText(const std::string& key) const;
    const std::map<std::string, std::string>& QueryMap() const { return _mQuery; }

    // The body as a JSON object; anything else is refused.
    const Json& Body();
    // Texts with control or format characters are refused.
    std::string BodyText(const char* key);                          // a JSON string, required
    std::string BodyTextOr(const char* key, std::string fallback);  // a JSON string when present
    std::int64_t BodyInt(
        const char* key);  // an integer, or a text of digits (the client sends ids both ways)
    std::map<std::string, std::string> Form() const { return ParseForm(request.body); }

    // Runs slow work that needs no store (password hashing) without holding the store, so other
    // requests go on meanwhile. Whatever was read before may have changed when it returns.
    template <typename Work>
    auto Unlocked(Work&& work) -> decltype(work()) {
        struct Relock {
            std::unique_lock<std::mutex>& lock;
            ~Relock() { lock.lock(); }
        } relock{_mLock};
        _mLock.unlock();
        return work();
    }

  private:
    std::unique_lock<std::mutex>& _mLock;
    std::string _mPath;
    std::map<std::string, std::string> _mQuery;
    std::int64_t _mUserId = 0;
    std::string _mTokenDigest;
    bool _mBodyParsed = false;
    Json _mBody;
};

enum class Access {
    Public,  // no token needed
    Player,  // a valid token or status 401
};

// Where a route runs: most on the network thread that read the request; those that hash a
// password on the hashing threads (see HashPool), which a crowd of them cannot starve the rest.
enum class Work {
    Quick,
    Hashing,
};

class Router {
  public:
    using JsonHandler = std::function<Json(Call&)>;
    using PageHandler = std::function<HttpResponse(Call&)>;

    explicit Router(Services& services) : _mServices(services) {}

    void AddJson(const std::string& method, const std::string& path, Access access, JsonHandler handler,
                 Work work = Work::Quick);
    // HTML pages for the browser (payment page, operator page): no token, no envelope.
    void AddPage(const std::string& method, const std::string& path, PageHandler handler);

    HttpResponse Dispatch(const HttpRequest& request);
    // Whether the request's route hashes a password; false for unknown routes.
    bool Hashes(const HttpRequest& request) const;
    // (method, path) of every JSON route with that access.
    std::vector<std::pair<std::string, std::string>> Routes(Access access) const;

  private:
    struct Route {
        Access access = Access::Public;
        Work work = Work::Quick;
        JsonHandler json;
        PageHandler page;
    };

    HttpResponse RunJson(const Route& route, Call& call);
    HttpResponse RunPage(const Route& route, Call& call);

    Services& _mServices;
    std::map<std::string, std::map<std::string, Route>> _mRoutes;  // path, then method
};

HttpResponse JsonResponse(int status, const Json& body);
HttpResponse HtmlResponse(int status, const std::string& title, const std::string& bodyHtml);

// The user behind an "Authorization: Token <hex>" header or a bare token; 0 when none or when the
// session is older than its lifetime.
std::int64_t UserForToken(Services& services, const std::string& token, std::string* digestOut = nullptr);
std::string TokenFromHeader(const std::string& authorization);

}  // namespace devserver

/*
 * Turns REST calls into transport requests and settles their pending responses on the UI thread.
 * Post and Put pass through SendRest, which serialises the JSON and enciphers it when the switch
 * is on, while Get goes straight to Send. Send adds the headers and hands the request to the
 * installed transport, whose completion is posted to the dispatcher, where Settle resolves or
 * rejects it. The default error handler recognises a 401 by the text that StatusLine produces and
 * returns the user to the login scene.
 */
#include "core/NetRest.h"

#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/Runtime.h"
#include "core/SettingsKeys.h"
#include "core/Utils.h"
#include "ui/Engine.h"

namespace Net {

namespace {

std::shared_ptr<core::HttpTransport> gTransport;
std::chrono::milliseconds gTimeout{15000};

// Gives null for a status outside the table, so the caller must test the result; StatusLine writes
// "Unknown" in that case.
const char* ReasonPhrase(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 407:
            return "Proxy Authentication Required";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 411:
            return "Length Required";
        case 412:
            return "Precondition Failed";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 416:
            return "Range Not Satisfiable";
        case 417:
            return "Expectation Failed";
        case 421:
            return "Misdirected Request";
        case 422:
            return "Unprocessable Entity";
        case 425:
            return "Too Early";
        case 426:
            return "Upgrade Required";
        case 428:
            return "Precondition Required";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 451:
            return "Unavailable For Legal Reasons";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        case 505:
            return "HTTP Version Not Supported";
        case 511:
            return "Network Authentication Required";
        default:
            return nullptr;
    }
}

// The lead byte fixes the length, and each continuation byte adds 6 bits. For E2 82 B9 the lead
// gives 2, then 2 * 64 + 2 = 130, then 130 * 64 + 57 = 8377, which is U+20B9. An empty string is
// valid.
bool IsValidUtf8(const std::string& s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0)
            len = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            len = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            len = 4, cp = c & 0x07;
        else
            return false;
        // Must precede the inner loop, which would otherwise read past the end when a sequence is
        // cut short.
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms (C0 80 decodes to 0, which fits in one byte), values above
        // U+10FFFF and the surrogate range.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// Runs on the UI thread, whether or not a step will run: a log at debug shows every response.
void Settle(PendingResponse pending, const std::string& method, const std::string& url,
            const core::HttpOutcome& o) {
    ui::Engine& engine = core::GetEngine();
    if (!o.completed) {
        engine.Log("HTTP failure: " + method + " " + url + ": " + o.error);
        pending.Reject(RestError(o.error));
        return;
    }
    engine.Log(ui::LogLevel::debug, "HTTP response: " + method + " " + url + " " + std::to_string(o.status));
    // The status is tested before the body, so an error reply is rejected with its status line and
    // its body is not passed on. Statuses below 400, redirects included, go on to the body checks.
    if (o.status >= 400) {
        pending.Reject(RestError(StatusLine(o.status), o.status));
    } else if (o.body.size() > kMaxReplyBytes) {
        pending.Reject(RestError("reply larger than 8 MiB"));
    } else if (!IsValidUtf8(o.body)) {
        pending.Reject(RestError("reply body is not valid UTF-8"));
    } else {
        pending.Resolve(HttpResponse{o.status, o.body});
    }
}

// MBasePath and url are joined without a separator, so url has to bring its own leading slash. A
// null body leaves the request's body unset.
PendingResponse Send(const std::string& method, const std::string& url, const std::string* body,
                     bool appendToken) {
    ui::Engine& engine = core::GetEngine();
    core::HttpRequest request;
    request.method = method;
    request.url = MBasePath + url;
    request.timeout = gTimeout;
    request.headers.emplace_back("Content-Type", "application/json");
    if (appendToken)
        request.headers.emplace_back("Authorization",
                                     "Token " + engine.settings().GetString(Keys::UserToken));
    if (body) request.body = *body;

    PendingResponse pending;
    engine.Log(ui::LogLevel::debug, "HTTP request: " + request.url);
    // Fetched on the calling thread so that the completion needs just the captured pointer; the
    // dispatcher must outlive the request.
    ui::Dispatcher* dispatcher = &engine.dispatcher();
    std::string fullUrl = request.url;
    // A missing transport takes the same dispatcher and Settle route as a real completion, so
    // callers handle it like other failures.
    if (!gTransport) {
        core::HttpOutcome none;
        none.error = "no HTTP transport installed";
        dispatcher->Post([pending, method, fullUrl, none] { Settle(pending, method, fullUrl, none); });
        return pending;
    }
    // The completion may come on the network thread: settle on the UI thread.
    gTransport->Send(std::move(request), [pending, method, fullUrl, dispatcher](core::HttpOutcome outcome) {
        dispatcher->Post([pending, method, fullUrl, outcome = std::move(outcome)] {
            Settle(pending, method, fullUrl, outcome);
        });
    });
    return pending;
}

void DefaultCommonCach(const RestError& error) {
    if (error.message() != "HTTP/1.1 401 Unauthorized") return;
    core::GetEngine().Log("Unauthorized error:" + error.message());
    Utils::ClearUserCache();
    LoadLogin();
}

}  // namespace

std::function<void(const RestError&)> commonCach = DefaultCommonCach;

void InstallHttpTransport(std::shared_ptr<core::HttpTransport> transport) {
    gTransport = std::move(transport);
}

PendingResponse Get(const std::string& url, bool appendToken) {
    return Send("GET", url, nullptr, appendToken);
}

PendingResponse Post(const std::string& url, const MessageDict& dataDict, bool appendToken) {
    return SendRest("post", url, dataDict, appendToken);
}

PendingResponse Put(const std::string& url, const MessageDict& dataDict, bool appendToken) {
    return SendRest("put", url, dataDict, appendToken);
}

// The method test is case-sensitive: "post" gives POST and any other value gives PUT. Serialising
// and enciphering happen before a pending response exists, so an exception from either reaches the
// caller directly and not the failure step.
PendingResponse SendRest(const std::string& method, const std::string& url, const MessageDict& dataDict,
                         bool appendToken) {
    std::string text = dataDict.dump();
    if (mIsAesEncrypt) text = Encrypt(text);
    return Send(method == "post" ? "POST" : "PUT", url, &text, appendToken);
}

// Throws FieldError so that a reply of the wrong shape, such as an array, fails in the same way as
// one with a missing field.
MessageDict DictionaryFromJObject(const MessageDict& jo) {
    if (!jo.is_object()) throw md::FieldError("expected a JSON object, got " + std::string(jo.type_name()));
    return jo;
}

void LoadLogin() {
    core::GetEngine().LoadScene("Scenes/Login");
}

std::chrono::milliseconds RequestTimeout() {
    return gTimeout;
}
// Send copies the timeout into each request, so a change affects later requests and not those
// already sent.
void SetRequestTimeout(std::chrono::milliseconds timeout) {
    gTimeout = timeout;
}

// The prefix is fixed and not taken from the reply: 404 gives "HTTP/1.1 404 Not Found", and 418,
// which is not in the table, gives "HTTP/1.1 418 Unknown".
std::string StatusLine(int status) {
    const char* reason = ReasonPhrase(status);
    return "HTTP/1.1 " + std::to_string(status) +
           (reason ? std::string(" ") + reason : std::string(" Unknown"));
}

}  // namespace Net

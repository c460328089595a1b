#pragma once
// The REST request layer: every request a screen makes to the server goes through Get, Post and
// Put, which return a PendingResponse whose steps run on the UI thread.
//
//   Net::Get("/user/profile", true)
//       .Then(this, [this](const core::HttpResponse& r) { MessageDict body =
//       Net::DecryptRespBodyIfNeeded(r.body); ... }) .Catch(this, [this](const core::RestError& e) { ...;
//       Net::commonCach(e); });
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "core/HttpTransport.h"
#include "core/MessageDict.h"
#include "core/PendingResponse.h"

namespace Net {

using core::HttpResponse;
using core::PendingResponse;
using core::RestError;

// The app installs the real adapter once at start-up; tests install FakeHttp. Passing null
// uninstalls (requests then fail with a clear message).
void InstallHttpTransport(std::shared_ptr<core::HttpTransport> transport);

PendingResponse Get(const std::string& url, bool appendToken);
PendingResponse Post(const std::string& url, const MessageDict& dataDict, bool appendToken);
PendingResponse Put(const std::string& url, const MessageDict& dataDict, bool appendToken);
// POST when `method` is "post", PUT for any other text.
PendingResponse SendRest(const std::string& method, const std::string& url, const MessageDict& dataDict,
                         bool appendToken);

// A JSON object found inside a MessageDict, as a MessageDict; throws md::FieldError otherwise.
MessageDict DictionaryFromJObject(const MessageDict& jo);

void LoadLogin();

// The shared failure step: a 401 status line ends the session and shows the login screen; any
// other error is dropped.
extern std::function<void(const RestError&)> commonCach;

// The time-out handed to the transport with every request (15 s); tests shorten it.
std::chrono::milliseconds RequestTimeout();
void SetRequestTimeout(std::chrono::milliseconds timeout);

// Replies larger than this fail.
inline constexpr std::size_t kMaxReplyBytes = 8u << 20;

// "HTTP/1.1 <code> <reason>" with the standard reason phrase of the code.
std::string StatusLine(int status);

}  // namespace Net

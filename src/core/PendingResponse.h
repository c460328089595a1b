#pragma once
// What every REST call returns. It later resolves with an HttpResponse or rejects with a
// RestError; the steps run on the UI thread, and only while the behaviour named as their owner is
// alive: a result for a screen that has been left is dropped.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "ui/Object.h"

namespace ui {
class Behaviour;
}

namespace core {

// HTTP status code and body text (UTF-8).
struct HttpResponse {
    int statusCode = 0;
    std::string body;
};

// A rejection. For an HTTP error status the message is the status line, "HTTP/1.1 401
// Unauthorized"; status() is then the code, and 0 for transport failures and errors raised in a
// success step.
class RestError : public std::runtime_error {
  public:
    explicit RestError(const std::string& message, int status = 0)
        : std::runtime_error(message), _mStatus(status) {}
    std::string message() const { return what(); }
    int status() const { return _mStatus; }

  private:
    int _mStatus;
};

class PendingResponse {
  public:
    using SuccessStep = std::function<void(const HttpResponse&)>;
    using FailureStep = std::function<void(const RestError&)>;

    PendingResponse();

    // The success step. An exception it throws rejects and reaches the failure step.
    PendingResponse& Then(ui::Behaviour* owner, SuccessStep step);
    // The failure step: rejections, and errors raised in the success step.
    PendingResponse& Catch(ui::Behaviour* owner, FailureStep step);

    // For the REST layer (UI thread): settles once; later calls are ignored.
    void Resolve(HttpResponse response);
    void Reject(RestError error);
    bool IsSettled() const;

  private:
    struct State;
    void Run();
    std::shared_ptr<State> _mState;
};

}  // namespace core

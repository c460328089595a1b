#pragma once
// The HTTP transport of screen tests: records every request; the test answers it or fails it.
// Answers reach the screen through the UI thread's dispatcher, so advance a frame to see them.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/HttpTransport.h"

namespace testkit {

class FakeHttp : public core::HttpTransport {
  public:
    void Send(core::HttpRequest request, Completion done) override;

    // Every request sent so far, in order.
    size_t Count() const;
    core::HttpRequest Request(size_t index) const;
    std::vector<std::string> Urls() const;
    // The value of a header of request `index`, if it was sent.
    std::optional<std::string> Header(size_t index, const std::string& name) const;
    // Requests not yet answered or failed.
    size_t OpenCount() const;

    // Answer or fail request `index` (each once).
    void Answer(size_t index, int status, const std::string& body, const std::string& reason = "");
    void Fail(size_t index, const std::string& error);
    // The oldest open request whose URL contains `urlPart`; false when there is none.
    bool Answer(const std::string& urlPart, int status, const std::string& body);
    bool Fail(const std::string& urlPart, const std::string& error);
    // The oldest open request whose URL contains `urlPart`, or -1.
    int FindOpen(const std::string& urlPart) const;

  private:
    struct Call {
        core::HttpRequest request;
        Completion done;
        bool open = true;
    };
    Completion Take(size_t index);

    mutable std::mutex _mMutex;
    std::vector<Call> _mCalls;
};

}  // namespace testkit

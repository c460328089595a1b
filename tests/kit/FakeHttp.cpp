/*
 * Keeps the requests in the order sent, each with its completion, until the test settles them by
 * index or by a part of the URL. Both ways end in Take, which marks the call as settled and hands
 * out its completion. One mutex guards the list and is released before a completion runs, so a
 * completion may send another request without deadlock.
 */
#include "kit/FakeHttp.h"

#include <stdexcept>

namespace testkit {

void FakeHttp::Send(core::HttpRequest request, Completion done) {
    std::lock_guard lock(_mMutex);
    _mCalls.push_back({std::move(request), std::move(done), true});
}

size_t FakeHttp::Count() const {
    std::lock_guard lock(_mMutex);
    return _mCalls.size();
}

// Returns a copy, since a later Send can move the stored calls.
core::HttpRequest FakeHttp::Request(size_t index) const {
    std::lock_guard lock(_mMutex);
    if (index >= _mCalls.size()) throw std::out_of_range("FakeHttp: no request " + std::to_string(index));
    return _mCalls[index].request;
}

std::vector<std::string> FakeHttp::Urls() const {
    std::lock_guard lock(_mMutex);
    std::vector<std::string> urls;
    for (auto& c : _mCalls) urls.push_back(c.request.url);
    return urls;
}

// Request takes the lock itself, so this must not hold it. Names are compared case by case, and
// the first match wins.
std::optional<std::string> FakeHttp::Header(size_t index, const std::string& name) const {
    core::HttpRequest r = Request(index);
    for (auto& [key, value] : r.headers)
        if (key == name) return value;
    return std::nullopt;
}

size_t FakeHttp::OpenCount() const {
    std::lock_guard lock(_mMutex);
    size_t n = 0;
    for (auto& c : _mCalls) n += c.open ? 1 : 0;
    return n;
}

// Throws for an unknown index and for a second settling of the same call.
FakeHttp::Completion FakeHttp::Take(size_t index) {
    std::lock_guard lock(_mMutex);
    if (index >= _mCalls.size()) throw std::out_of_range("FakeHttp: no request " + std::to_string(index));
    if (!_mCalls[index].open)
        throw std::logic_error("FakeHttp: request " + std::to_string(index) + " was already settled");
    _mCalls[index].open = false;
    return std::move(_mCalls[index].done);
}

void FakeHttp::Answer(size_t index, int status, const std::string& body, const std::string& reason) {
    core::HttpOutcome outcome;
    outcome.completed = true;
    outcome.status = status;
    outcome.reason = reason;
    outcome.body = body;
    Take(index)(std::move(outcome));
}

void FakeHttp::Fail(size_t index, const std::string& error) {
    core::HttpOutcome outcome;
    outcome.error = error;
    Take(index)(std::move(outcome));
}

// The index stays valid after the lock is released, because calls are never removed. With requests
// 0 and 2 matching and 0 settled, the result is 2.
int FakeHttp::FindOpen(const std::string& urlPart) const {
    std::lock_guard lock(_mMutex);
    for (size_t i = 0; i < _mCalls.size(); ++i)
        if (_mCalls[i].open && _mCalls[i].request.url.find(urlPart) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

bool FakeHttp::Answer(const std::string& urlPart, int status, const std::string& body) {
    int i = FindOpen(urlPart);
    if (i < 0) return false;
    Answer(static_cast<size_t>(i), status, body);
    return true;
}

bool FakeHttp::Fail(const std::string& urlPart, const std::string& error) {
    int i = FindOpen(urlPart);
    if (i < 0) return false;
    Fail(static_cast<size_t>(i), error);
    return true;
}

}  // namespace testkit

#include "ui/Dispatcher.h"

namespace ui {

void Dispatcher::Post(std::function<void()> job) {
    std::lock_guard lock(_mMutex);
    _mJobs.push_back(std::move(job));
    if (_mWake) _mWake();
}

size_t Dispatcher::Drain(const std::function<void(const std::function<void()>&)>& guard) {
    std::vector<std::function<void()>> jobs;
    {
        std::lock_guard lock(_mMutex);
        jobs.swap(_mJobs);
    }
    for (auto& job : jobs) guard(job);
    return jobs.size();
}

void Dispatcher::SetWake(std::function<void()> wake) {
    std::lock_guard lock(_mMutex);
    _mWake = std::move(wake);
}

// Called under the lock, so that a loop removing its wake never sees a call in flight after it.
void Dispatcher::Wake() {
    std::lock_guard lock(_mMutex);
    if (_mWake) _mWake();
}

size_t Dispatcher::PendingCount() const {
    std::lock_guard lock(_mMutex);
    return _mJobs.size();
}

}  // namespace ui

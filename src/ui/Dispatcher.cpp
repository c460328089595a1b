#include "ui/Dispatcher.h"

namespace ui {

void Dispatcher::Post(std::function<void()> job) {
    std::lock_guard lock(_mMutex);
    _mJobs.push_back(std::move(job));
}

void Dispatcher::Drain(const std::function<void(const std::function<void()>&)>& guard) {
    std::vector<std::function<void()>> jobs;
    {
        std::lock_guard lock(_mMutex);
        jobs.swap(_mJobs);
    }
    for (auto& job : jobs) guard(job);
}

size_t Dispatcher::PendingCount() const {
    std::lock_guard lock(_mMutex);
    return _mJobs.size();
}

}  // namespace ui

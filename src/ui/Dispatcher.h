#pragma once
// Work handed to the UI thread from other threads (completed network calls).
#include <functional>
#include <mutex>
#include <vector>

namespace ui {

class Dispatcher {
  public:
    void Post(std::function<void()> job);
    // Runs the jobs posted so far, in order; jobs posted meanwhile wait for the next drain.
    void Drain(const std::function<void(const std::function<void()>&)>& guard);
    size_t PendingCount() const;

  private:
    mutable std::mutex _mMutex;
    std::vector<std::function<void()>> _mJobs;
};

}  // namespace ui

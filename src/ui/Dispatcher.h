#pragma once
// Work handed to the UI thread from other threads (completed network calls).
#include <functional>
#include <mutex>
#include <vector>

namespace ui {

class Dispatcher {
  public:
    // Queues a job and wakes the UI thread's loop.
    void Post(std::function<void()> job);
    // Runs the jobs posted so far, in order; jobs posted meanwhile wait for the next drain.
    // Returns how many ran.
    size_t Drain(const std::function<void(const std::function<void()>&)>& guard);
    size_t PendingCount() const;

    // A loop that sleeps while nothing happens installs how it is woken (null removes it); any
    // thread may then wake it: for a posted job, or work queued elsewhere for the next frame (a
    // socket frame for a live screen).
    void SetWake(std::function<void()> wake);
    void Wake();

  private:
    mutable std::mutex _mMutex;
    std::vector<std::function<void()>> _mJobs;
    std::function<void()> _mWake;
};

}  // namespace ui

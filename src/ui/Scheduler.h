#pragma once
// Named delayed calls keyed by (owner, name).
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace ui {

class Scheduler {
  public:
    // `owner` identifies the caller; the call never runs once `alive` has expired.
    void Schedule(const void* owner, std::weak_ptr<char> alive, std::string name, double due,
                  std::function<void()> call);
    void Cancel(const void* owner, const std::string& name);
    void CancelAll(const void* owner);
    bool IsPending(const void* owner, const std::string& name) const;
    size_t PendingCount() const { return _mCalls.size(); }
    // When the earliest pending call is due; infinity when none is.
    double NextDue() const;

    // Runs every call due at `now` that was scheduled before this run began: earliest due first,
    // then in the order scheduled. Calls scheduled while it runs wait for the next run. `guard`
    // runs each call (the engine uses it to contain exceptions). Returns how many ran.
    size_t RunDue(double now,
                  const std::function<void(const std::string&, const std::function<void()>&)>& guard);

  private:
    struct Call {
        const void* owner;
        std::weak_ptr<char> alive;
        std::string name;
        std::function<void()> call;
    };
    std::map<std::pair<double, uint64_t>, Call> _mCalls;
    uint64_t _mNextSeq = 0;
};

}  // namespace ui

/*
 * Keeps delayed calls in a map ordered by due time, then by sequence number, so the first entry is
 * the earliest. Schedule adds entries, the cancel methods erase them by owner, and RunDue takes
 * them out one at a time.
 */
#include "ui/Scheduler.h"

namespace ui {

void Scheduler::Schedule(const void* owner, std::weak_ptr<char> alive, std::string name, double due,
                         std::function<void()> call) {
    // The sequence number keeps keys distinct: two calls due at 5.0 both stay, the first scheduled
    // in front.
    _mCalls.emplace(std::make_pair(due, _mNextSeq++),
                    Call{owner, std::move(alive), std::move(name), std::move(call)});
}

void Scheduler::Cancel(const void* owner, const std::string& name) {
    std::erase_if(_mCalls,
                  [&](auto& entry) { return entry.second.owner == owner && entry.second.name == name; });
}

void Scheduler::CancelAll(const void* owner) {
    std::erase_if(_mCalls, [&](auto& entry) { return entry.second.owner == owner; });
}

// Calls whose `alive` has expired stay in the map until due or cancelled, so they are filtered
// here.
bool Scheduler::IsPending(const void* owner, const std::string& name) const {
    for (auto& [key, call] : _mCalls)
        if (call.owner == owner && call.name == name && !call.alive.expired()) return true;
    return false;
}

double Scheduler::NextDue() const {
    return _mCalls.empty() ? std::numeric_limits<double>::infinity() : _mCalls.begin()->first.first;
}

size_t Scheduler::RunDue(double now,
                         const std::function<void(const std::string&, const std::function<void()>&)>& guard) {
    // Calls added during this run are numbered from here up and get skipped; otherwise one that
    // reschedules itself for `now` would loop forever.
    const uint64_t limit = _mNextSeq;
    size_t ran = 0;
    // Each pass takes the earliest eligible call out before running it, so a call may cancel or
    // schedule others (itself included) safely.
    for (;;) {
        // Starts over each pass, because the call just run may have erased any entry an iterator
        // pointed to.
        auto it = _mCalls.begin();
        while (it != _mCalls.end() && it->first.first <= now && it->first.second >= limit) ++it;
        if (it == _mCalls.end() || it->first.first > now) return ran;
        Call call = std::move(it->second);
        _mCalls.erase(it);
        if (call.alive.expired()) continue;
        ++ran;
        guard(call.name, call.call);
    }
}

}  // namespace ui

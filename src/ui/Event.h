#pragma once
#include <functional>
#include <vector>

namespace ui {

// A list of listeners; firing walks a copy so that a listener may add or remove listeners.
template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener listener) { _mListeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _mListeners.clear(); }
    bool Empty() const { return _mListeners.empty(); }
    void Invoke(Args... args) const {
        auto copy = _mListeners;
        for (auto& l : copy) l(args...);
    }

  private:
    std::vector<Listener> _mListeners;
};

}  // namespace ui

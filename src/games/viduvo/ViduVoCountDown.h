#pragma once
// A seat's turn countdown, counted down once per second of the device clock: a countdown of 5
// shows 5, 4, 3, 2, 1; one of 10 shows nothing at first (it does not fit) and then 9 down to 1.
#include <cstdint>
#include <optional>

namespace viduvo {

class ViduVoCountDown {
  public:
    static constexpr int kLargestShown = 9;

    void Start(int countDown) {
        _mCountDown = countDown;
        if (countDown <= kLargestShown)
            _mShown = countDown;
        else
            _mShown.reset();
    }
    void Hide() {
        _mCountDown = 0;
        _mShown.reset();
    }
    // Once a frame with the device clock's second.
    void Tick(int64_t second) {
        if (second == _mCurrentSec) return;
        _mCurrentSec = second;
        if (_mCountDown >= 2)
            _mShown = --_mCountDown;
        else
            _mShown.reset();
    }
    std::optional<int> Shown() const { return _mShown; }

  private:
    int64_t _mCurrentSec = 0;
    int _mCountDown = 0;
    std::optional<int> _mShown;
};

}  // namespace viduvo

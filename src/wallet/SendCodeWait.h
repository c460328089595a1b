#pragma once
// The minute a player waits between two one-time codes. One wait serves both send-code buttons of
// the withdrawal dialog; the button that started it counts down on its label.
#include <cstdint>

#include "ui/Controls.h"

namespace wallet {

class SendCodeWait {
  public:
    static constexpr int kSeconds = 60;

    // Starts the wait on `button`: disabled and labelled "60s". A wait still running on another
    // button gives that button back, so that it is never left disabled for good.
    void Start(ui::Button& button);
    // Once a frame: relabels the button when the second changes, frees it when the time is up.
    void Update();
    bool otpWaitStarted() const { return _mOtpWaitStarted; }

  private:
    void Label(const char* text);
    void Release();

    ui::Ref<ui::Button> _mButton;
    int32_t _mResetOTPSec = 0;
    int32_t _mCurrentOTPCountDown = 0;
    int32_t _mCurrentSec = 0;
    bool _mOtpWaitStarted = false;
};

}  // namespace wallet

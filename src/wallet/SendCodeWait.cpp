/*
 * Start fixes the end time in whole clock seconds and Update compares the clock with it, so the
 * countdown follows real time and not the number of frames.
 */
#include "wallet/SendCodeWait.h"

#include <string>

#include "core/Utils.h"

namespace wallet {

void SendCodeWait::Start(ui::Button& button) {
    if (_mOtpWaitStarted && _mButton && _mButton.get() != &button) Release();
    _mButton = &button;
    _mResetOTPSec = Utils::CurrentTimestampSeconds() + kSeconds;
    _mCurrentOTPCountDown = kSeconds;
    button.interactable = false;
    Label((std::to_string(kSeconds) + "s").c_str());
    _mOtpWaitStarted = true;
}

void SendCodeWait::Update() {
    if (!_mOtpWaitStarted) return;
    int32_t now = Utils::CurrentTimestampSeconds();
    // Many frames fall within one second; only the first of them goes further.
    if (now == _mCurrentSec) return;
    _mCurrentSec = now;
    if (now >= _mResetOTPSec) {
        _mOtpWaitStarted = false;
        Release();
        return;
    }
    // Started at second 1000, the wait ends at 1060, so at 1015 the label becomes "45s".
    if (_mResetOTPSec - now != _mCurrentOTPCountDown) {
        _mCurrentOTPCountDown = _mResetOTPSec - now;
        Label((std::to_string(_mCurrentOTPCountDown) + "s").c_str());
    }
}

void SendCodeWait::Label(const char* text) {
    if (!_mButton) return;
    if (ui::Text* label = _mButton->Label()) label->text = text;
}

void SendCodeWait::Release() {
    Label("OTP");
    if (_mButton) _mButton->interactable = true;
}

}  // namespace wallet

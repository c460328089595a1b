/*
 * A named timer and the per-frame update share the work: the timer takes the next target from the
 * queue, and the update glides the element towards the current one. The glide stays on after the
 * queue runs empty, so the piece can still settle on its last target until StopAnimation ends it.
 */
#include "games/viduvo/ViduVoPiece.h"

#include "ui/Engine.h"
#include "ui/Smoothing.h"

namespace viduvo {

namespace {

// A step lasts the smoothing time and as long again, so that the piece settles before it goes on.
constexpr double kStepPauseSeconds = 0.3;

}  // namespace

void ViduVoPiece::Bind(ui::Binder& b) {
    b.Field("selfImage", selfImage);
    b.Value("red", red);
    b.Value("green", green);
    b.Value("yellow", yellow);
    b.Value("blue", blue);
}

void ViduVoPiece::SetColor(const std::string& color) {
    if (color == "red") selfImage->sprite = red;
    if (color == "green") selfImage->sprite = green;
    if (color == "yellow") selfImage->sprite = yellow;
    if (color == "blue") selfImage->sprite = blue;
}

void ViduVoPiece::StartMoveAnimation(std::deque<ui::Vec3> steps) {
    _mSteps = std::move(steps);
    // A timer left from an earlier walk would otherwise fire as well and take a step from the new
    // queue too soon.
    CancelInvoke("StepComplete");
    ExecuteStep();
}

void ViduVoPiece::ExecuteStep() {
    if (_mSteps.empty()) return AllStepComplete();
    _mTarget = _mSteps.front();
    _mSteps.pop_front();
    _mIsPlayAnimation = true;
    Invoke("StepComplete", _mSmoothTime + kStepPauseSeconds, [this] { StepComplete(); });
}

void ViduVoPiece::StepComplete() {
    ExecuteStep();
}

void ViduVoPiece::StopAnimation() {
    _mIsPlayAnimation = false;
}

void ViduVoPiece::Update() {
    if (!_mIsPlayAnimation) return;
    ui::Element& self = element();
    // _mVelocity is kept between frames and steps, so a new target bends the running glide instead
    // of restarting it from rest.
    self.SetPosition(ui::SmoothDamp(self.Position(), _mTarget, _mVelocity, _mSmoothTime,
                                    static_cast<float>(engine().DeltaTime())));
}

}  // namespace viduvo

#pragma once
// One piece on the ViduVo board: it walks a queue of board positions one step every 0.6 seconds,
// gliding to each by critically damped smoothing.
#include <deque>
#include <string>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "ui/Vec.h"

namespace viduvo {

class ViduVoPiece : public ui::Behaviour {
  public:
    static constexpr float kSmoothTime = 0.3f;

    void Bind(ui::Binder& b) override;
    void Update() override;

    // Picks the colour's sprite; any other colour leaves it as it is.
    void SetColor(const std::string& color);
    // Replaces whatever is left of an earlier walk at once.
    void StartMoveAnimation(std::deque<ui::Vec3> steps);
    void StopAnimation();

    bool IsPlayAnimation() const { return _mIsPlayAnimation; }
    const ui::Vec3& Target() const { return _mTarget; }
    size_t StepsLeft() const { return _mSteps.size(); }

    ui::Ref<ui::Image> selfImage;
    std::string red, green, yellow, blue;

  private:
    void ExecuteStep();
    void StepComplete();
    void AllStepComplete() {}

    float _mSmoothTime = kSmoothTime;
    ui::Vec3 _mTarget;
    bool _mIsPlayAnimation = false;
    ui::Vec3 _mVelocity;
    std::deque<ui::Vec3> _mSteps;
};

}  // namespace viduvo

#pragma once
// A chip: one of the chip buttons under the table, or a chip on the table that flies between the
// players, the areas and the banker. A move is a critically damped approach; a refused chip
// finishes its first move before it turns back.
#include <string>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "ui/Vec.h"

namespace tables {

class AbChip : public ui::Behaviour {
  public:
    static constexpr float kSmoothTime = 0.3f;

    void Bind(ui::Binder& b) override;
    void Update() override;

    void SetNumber(int number);
    void SetChipStyle(const std::string& style);
    void SetHighlightActive(bool active);
    int GetChipNumber() const { return _mNumber; }
    const std::string& GetChipStyle() const { return _mChipStyle; }

    void StartMoveAnimation(const ui::Vec3& target);
    void AnimationComplete();
    void StartMoveRevertAnimation();
    void DestroySelf();

    bool IsMoving() const { return _mIsPlayAnimation; }
    const ui::Vec3& Target() const { return _mTarget; }

    std::string chipAtlas;
    ui::Ref<ui::Element> highlight;
    ui::Ref<ui::Image> image;
    ui::Ref<ui::Text> label;
    ui::Ref<ui::Button> button;

  private:
    ui::Vec3 LocalOf(const ui::Vec3& world);

    int _mNumber = 0;
    std::string _mChipStyle;
    float _mSmoothTime = kSmoothTime;
    ui::Vec3 _mTarget;
    ui::Vec3 _mLocalTarget;  // _mTarget in the parent's space
    ui::Vec3 _mVelocity;
    ui::Vec3 _mAnimationStartAt;
    bool _mIsPlayAnimation = false;
    bool _mAnimationCompleted = false;
    bool _mIsNeedRevert = false;
};

}  // namespace tables

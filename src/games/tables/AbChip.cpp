#include "games/tables/AbChip.h"

#include "games/tables/ChipSet.h"
#include "ui/Engine.h"
#include "ui/Smoothing.h"

namespace tables {

void AbChip::Bind(ui::Binder& b) {
    b.Value("chipAtlas", chipAtlas);
    b.Field("highlight", highlight);
    b.Field("label", label);
    image = element().Get<ui::Image>();
    button = element().Get<ui::Button>();
}

void AbChip::SetNumber(int number) {
    _mNumber = number;
    if (label) label->text = ChipLabel(number);
}

void AbChip::SetChipStyle(const std::string& style) {
    _mChipStyle = style;
    if (image) image->sprite = style;
}

void AbChip::SetHighlightActive(bool active) {
    if (highlight) highlight->SetActive(active);
}

void AbChip::StartMoveAnimation(const ui::Vec3& target) {
    _mAnimationStartAt = element().Position();
    _mTarget = target;
    _mLocalTarget = LocalOf(target);
    _mIsPlayAnimation = true;
    // The approach is close enough to its end after one smooth time more.
    Invoke("AnimationComplete", _mSmoothTime + 0.3, [this] { AnimationComplete(); });
}

void AbChip::AnimationComplete() {
    _mAnimationCompleted = true;
}

void AbChip::StartMoveRevertAnimation() {
    _mIsNeedRevert = true;
}

void AbChip::DestroySelf() {
    engine().Destroy(&element());
}

// A chip's container never moves while the chip flies, so the step runs in the container's space:
// the same path, without walking up the tree for every chip in every frame.
ui::Vec3 AbChip::LocalOf(const ui::Vec3& world) {
    ui::Vec3 saved = element().localPosition;
    element().SetPosition(world);
    ui::Vec3 local = element().localPosition;
    element().localPosition = saved;
    return local;
}

void AbChip::Update() {
    if (_mIsPlayAnimation) {
        ui::Vec3& now = element().localPosition;
        if (!(now == _mLocalTarget))
            now = ui::SmoothDamp(now, _mLocalTarget, _mVelocity, _mSmoothTime,
                                 static_cast<float>(engine().DeltaTime()));
    }
    if (_mIsNeedRevert && _mAnimationCompleted) {
        _mIsNeedRevert = false;
        _mTarget = _mAnimationStartAt;
        _mLocalTarget = LocalOf(_mTarget);
        Invoke("DestroySelf", _mSmoothTime + 0.2, [this] { DestroySelf(); });
    }
}

}  // namespace tables

/*
 * Fills one row of a promotion list and passes a click on its detail button, with the row's index,
 * to the scene set as delegate.
 */
#include "promotion/BonusContentCell.h"

#include "promotion/BonusScene.h"

namespace promotion {

void BonusContentCell::Bind(ui::Binder& b) {
    b.Field("text1", text1);
    b.Field("text2", text2);
    b.Field("text3", text3);
    b.Field("buttonGroup", buttonGroup);
    b.Field("viewDetailButton", viewDetailButton);
}

void BonusContentCell::Awake() {
    // Delegate and index are read when the click comes, so they may be set or changed after Awake;
    // without a delegate the click does nothing.
    viewDetailButton->onClick.AddListener([this] {
        if (_mViewDetailDelegate) _mViewDetailDelegate->BonusViewDetailButtonClick(_mViewDetailIndex);
    });
}

void BonusContentCell::SetTexts(const std::vector<std::string>& texts) {
    if (texts.size() < 3) return;
    text1->text = texts[0];
    text2->text = texts[1];
    text3->text = texts[2];
}

void BonusContentCell::SetButtonGroupHidden(bool isHidden) {
    buttonGroup->SetActive(!isHidden);
}

void BonusContentCell::SetViewDetailDelegate(BonusScene* deleg) {
    _mViewDetailDelegate = deleg;
}

void BonusContentCell::SetViewDetailIndex(int index) {
    _mViewDetailIndex = index;
}

}  // namespace promotion

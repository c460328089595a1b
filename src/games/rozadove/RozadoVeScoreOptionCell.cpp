/*
 * Shows one score option and, when tapped, hands its whole record to the scene.
 */
#include "games/rozadove/RozadoVeScoreOptionCell.h"

#include "games/rozadove/RozadoVeMatches.h"
#include "games/rozadove/RozadoVeOrderTexts.h"
#include "games/rozadove/RozadoVeScene.h"

namespace rozadove {

void RozadoVeScoreOptionCell::Bind(ui::Binder& b) {
    b.Field("optionText", optionText);
    b.Field("profitText", profitText);
    b.Field("availableAmountText", availableAmountText);
    b.Field("selectButton", selectButton);
}

void RozadoVeScoreOptionCell::Awake() {
    selectButton->onClick.AddListener([this] { SelectButtonClick(); });
}

void RozadoVeScoreOptionCell::SetDelegate(RozadoVeScene* target) {
    _mDelegate = target;
}

void RozadoVeScoreOptionCell::Show(const MessageDict& data) {
    // The full record is kept, not just the two texts, because the scene needs its "index" to find
    // the match.
    _mMatchData = data;
    optionText->text = OrderField(data, "option");
    profitText->text = ProfitPercent(OrderField(data, "profit"));
}

void RozadoVeScoreOptionCell::SelectButtonClick() {
    // A tap before SetDelegate does nothing.
    if (_mDelegate) _mDelegate->ScoreOptionCellSelected(_mMatchData);
}

}  // namespace rozadove

#pragma once
// One score option of a match: the score, the profit rate quoted for betting against it, and the
// tap that tells the screen which option was picked.
#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace rozadove {

class RozadoVeScene;

class RozadoVeScoreOptionCell : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Awake() override;

    void SetDelegate(RozadoVeScene* target);
    void Show(const MessageDict& data);
    void SelectButtonClick();

    const MessageDict& Data() const { return _mMatchData; }

    ui::Ref<ui::Text> optionText;
    ui::Ref<ui::Text> profitText;
    ui::Ref<ui::Text> availableAmountText;
    ui::Ref<ui::Button> selectButton;

  private:
    MessageDict _mMatchData;
    ui::Ref<RozadoVeScene> _mDelegate;
};

}  // namespace rozadove

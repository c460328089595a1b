#pragma once
// A row of the promotion lists; commission records also offer a view of where they came from.
#include <string>
#include <vector>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace promotion {

class BonusScene;

class BonusContentCell : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Awake() override;

    // Sets the three texts when given at least three.
    void SetTexts(const std::vector<std::string>& texts);
    void SetButtonGroupHidden(bool isHidden);
    void SetViewDetailDelegate(BonusScene* deleg);
    void SetViewDetailIndex(int index);

    ui::Ref<ui::Text> text1;
    ui::Ref<ui::Text> text2;
    ui::Ref<ui::Text> text3;
    ui::Ref<ui::Element> buttonGroup;
    ui::Ref<ui::Button> viewDetailButton;

  private:
    ui::Ref<BonusScene> _mViewDetailDelegate;
    int _mViewDetailIndex = 0;
};

}  // namespace promotion

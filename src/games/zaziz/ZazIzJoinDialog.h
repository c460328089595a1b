#pragma once
// The bet dialog: the stake per contract from the market's list, the count of contracts from 1
// to 100 with plus and minus, and the total. The screen's submit button sends the bet.
#include <array>
#include <string>

#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace zaziz {

class ZazIzScene;

class ZazIzJoinDialog : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Start() override;

    // Prepares the dialog for a join type ("Green", "Violet", "Red" or a number's label).
    void Show(const std::string& joinType);
    void IncrOrDecrCount(bool incr);
    void CountAddAction();
    void CountSubAction();
    void CountValueChanged(const std::string& value);
    void ContractMoneyDropDownValueChanged(int value);
    void CalculateTotal();
    void BackAction();

    ui::Ref<ZazIzScene> zazIzScene;
    ui::Ref<ui::Button> backButton;
    ui::Ref<ui::Text> dialogTitleText;
    ui::Ref<ui::Dropdown> contractMoneyDropdown;
    ui::Ref<ui::Input> countInputField;
    ui::Ref<ui::Button> countAddButton, countSubButton;
    ui::Ref<ui::Text> totalText;

  private:
    std::array<int, 4> _mContractMoneyOptions{10, 100, 1000, 10000};
};

}  // namespace zaziz

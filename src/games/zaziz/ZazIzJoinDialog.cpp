#include "games/zaziz/ZazIzJoinDialog.h"

#include <algorithm>

#include "core/LangSupport.h"
#include "core/NetConfig.h"
#include "games/zaziz/ZazIzBet.h"
#include "games/zaziz/ZazIzScene.h"

namespace zaziz {

void ZazIzJoinDialog::Bind(ui::Binder& b) {
    // The screen is the scene's root.
    b.Field("canvas", zazIzScene);
    b.Field("backButton", backButton);
    b.Field("dialogTitleText", dialogTitleText);
    b.Field("contractMoneyDropdown", contractMoneyDropdown);
    b.Field("countInputField", countInputField);
    b.Field("countAddButton", countAddButton);
    b.Field("countSubButton", countSubButton);
    b.Field("totalText", totalText);
}

void ZazIzJoinDialog::Start() {
    if (Net::_currentLanguage == "Portuguese") _mContractMoneyOptions = StakeOptions("Portuguese");
    std::vector<std::string> options;
    for (int stake : _mContractMoneyOptions) options.push_back(std::to_string(stake));
    int selected = contractMoneyDropdown->value();
    contractMoneyDropdown->ClearOptions();
    contractMoneyDropdown->AddOptions(options);
    contractMoneyDropdown->SetValueWithoutNotify(selected);
    CalculateTotal();
    backButton->onClick.AddListener([this] { BackAction(); });
    countAddButton->onClick.AddListener([this] { CountAddAction(); });
    countSubButton->onClick.AddListener([this] { CountSubAction(); });
    contractMoneyDropdown->onValueChanged.AddListener(
        [this](int value) { ContractMoneyDropDownValueChanged(value); });
    countInputField->onValueChanged.AddListener(
        [this](const std::string& value) { CountValueChanged(value); });
}

void ZazIzJoinDialog::Show(const std::string& joinType) {
    // A colour is named in the display language; a number button's joinType is its digit.
    dialogTitleText->text = LangSupport::GetText("Join") + " " + LangSupport::GetText(joinType);
    contractMoneyDropdown->SetValue(0);
    countInputField->SetText("1");
    CalculateTotal();
}

void ZazIzJoinDialog::CountValueChanged(const std::string& value) {
    std::optional<int> n = ReadWholeNumber(value);
    if (!n) {
        CalculateTotal();
        return;
    }
    // Setting the text raises this handler again, which then totals the corrected count.
    if (std::optional<std::string> corrected = CountCorrection(value))
        countInputField->SetText(*corrected);
    else
        CalculateTotal();
}

void ZazIzJoinDialog::IncrOrDecrCount(bool incr) {
    // An empty field becomes "0" first, which the change handler corrects to "1" before the step.
    if (countInputField->text().find_first_not_of(" \t") == std::string::npos) countInputField->SetText("0");
    if (std::optional<std::string> next = SteppedCount(countInputField->text(), incr ? 1 : -1))
        countInputField->SetText(*next);
}

void ZazIzJoinDialog::CountAddAction() {
    IncrOrDecrCount(true);
}

void ZazIzJoinDialog::CountSubAction() {
    IncrOrDecrCount(false);
}

void ZazIzJoinDialog::ContractMoneyDropDownValueChanged(int) {
    CalculateTotal();
}

void ZazIzJoinDialog::CalculateTotal() {
    // A field without a whole number bets nothing (submit refuses it), and the total says so.
    std::optional<int> count = ReadWholeNumber(countInputField->text());
    size_t index = static_cast<size_t>(std::clamp(contractMoneyDropdown->value(), 0, 3));
    totalText->text = TotalText(_mContractMoneyOptions[index], count.value_or(0));
}

void ZazIzJoinDialog::BackAction() {
    if (zazIzScene) zazIzScene->DeactiveAllDialog();
}

}  // namespace zaziz

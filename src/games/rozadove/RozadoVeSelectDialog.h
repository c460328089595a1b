#pragma once
// The bet dialog: one score option of one match, the amount with its shortcuts, and the order
// placed against that score. The screen hears the outcome through SelectSubmitCompleted.
#include <cstdint>
#include <string>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace rozadove {

class RozadoVeScene;

class RozadoVeSelectDialog : public ui::Behaviour {
  public:
    void Bind(ui::Binder& b) override;
    void Awake() override;

    void SetDelegate(RozadoVeScene* target);
    void Show(const MessageDict& data);
    void SetAmount(int64_t amount);
    void SetAmountAllIn();
    void SetAmountClear();
    void SubmitButtonClick();
    void BackButtonClick();

    ui::Ref<ui::Text> kickOffDateText;
    ui::Ref<ui::Text> matchText;
    ui::Ref<ui::Text> scoreText;
    ui::Ref<ui::Input> amountInput;
    ui::Ref<ui::Button> setAmount100Button;
    ui::Ref<ui::Button> setAmount1000Button;
    ui::Ref<ui::Button> setAmount10000Button;
    ui::Ref<ui::Button> setAmountAllInButton;
    ui::Ref<ui::Button> setAmountClearButton;
    ui::Ref<ui::Button> submitButton;
    ui::Ref<ui::Button> backButton;
    ui::Ref<RozadoVeScene> rozadoVeScene;  // set by SetDelegate
    ui::Ref<ui::Element> canvas;
    std::string loadingPrefab;

  private:
    void DropLoadingDialog();

    MessageDict _mData;
    MessageDict _mMatchInfo;
    ui::Ref<ui::Element> _mLoadingDialog;
};

}  // namespace rozadove

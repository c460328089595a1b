#pragma once
// The ViduVo level screen: the levels the server offers for two or four players, each with its
// stake; choosing one stores it and opens the match screen, which joins a table at that level. A
// player still seated at a table goes straight back to it.
#include <string>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "widgets/Screen.h"

namespace viduvo {

class ViduVoScene : public widgets::Screen<> {
  public:
    static constexpr float kLevelWidth = 284;
    static constexpr float kContentMargin = 136;
    static constexpr float kContentHeight = 380;

    void Bind(ui::Binder& b) override;
    void Start() override;
    // Money may have moved while the app was in the background (a round settled, a deposit).
    void LevelButtonClick(const MessageDict& data);

    // Timed calls.
    void LoadViduVoGame();

    int CurrentTabLevelPlayers() const { return _mCurrentTabLevelPlayers; }

    ui::Ref<ui::Button> backButton;
    ui::Ref<ui::Text> balanceText;
    ui::Ref<ui::Button> rechargeButton;
    std::string rechargeDialogPrefab;
    ui::Ref<ui::Button> gameRuleButton, gameRuleCloseButton;
    ui::Ref<ui::Element> gameRulePanel;
    ui::Ref<ui::Button> twoPlayerButton, fourPlayerButton;
    std::string tabNormalImage, tabSelectedImage;
    ui::Ref<ui::Element> levelContent;
    std::string levelButtonPrefab;
    ui::Ref<ui::AudioSource> bgmAudio;
    std::string tapClip;

  private:
    void SelectTab(int players);
    void ReloadLevels(int players);
    void ShowLevels(const MessageDict& queryset);
    void RemoveLevelButtons();
    void ReloadUserBalance() override;
    void BackButtonClick();
    void RechargeButtonClick();
    void ShowRules(bool show);
    void TapSound();

    int _mCurrentTabLevelPlayers = 2;
    ui::Ref<ui::Element> _mRechargeDialog;
};

}  // namespace viduvo

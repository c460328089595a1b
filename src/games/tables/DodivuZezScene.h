#pragma once
// The Dodivu Zez table: eight car brands to bet on in a short window, a highlight that runs
// around the ring of brand icons and stops on the drawn brand, and the chips gathered and handed
// out by the server's result. No seats, no banker, no cards.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "games/tables/DodivuZezRun.h"
#include "games/tables/TableArea.h"
#include "games/tables/TableScreen.h"
#include "games/tables/TableSettlement.h"

namespace tables {

class DodivuZezScene : public core::LiveScreenOf<DodivuZezScene, TableScreen> {
  public:
    static constexpr char kSceneKey[] = "dodivuzez";

    DodivuZezScene();
    void Bind(ui::Binder& b) override;
    void Start() override;

    // Server messages.
    void HandleTableInfo(const MessageDict& data);
    void HandleBetResult(const MessageDict& data) { HandleBetResultMessage(data); }
    void HandlePlayersBetInfo(const MessageDict& data);
    void HandleLotteryResult(const MessageDict& data);
    void HandleProfitLossResult(const MessageDict& data);
    void HandleLotteryResultList(const MessageDict& data);

    void RuleButtonClick();
    void RuleDialogCloseButtonClick();

    // Timed calls.
    void HandleFinalChipsResult();
    void SetGameIdle();

    // The runner's current run (tests read it).
    const CarRun& Run() const { return _mRun; }

    struct BrandControls {
        TableArea area;  // its chips go to allChipContainer with every other brand's
        std::string carSprite;
    };
    // In the order of kDodivuZezBrands.
    std::array<BrandControls, 8> brands;

    ui::Ref<ui::Element> userChipButtonContainer;
    ui::Ref<ui::Element> allChipContainer;
    ui::Ref<ui::Element> endChipArea;
    ui::Ref<ui::Image> countDownBgImage;
    std::string waitCountDownSprite, betCountDownSprite;
    ui::Ref<ui::Text> countDownStatusText;
    ui::Ref<ui::Text> countDownLeftNumberText, countDownRightNumberText;
    ui::Ref<ui::Text> totalBetText;
    ui::Ref<ui::Element> carIconHighlightSequence;
    ui::Ref<ui::Image> carIconHightLightRunnerImage;
    ui::Ref<ui::Image> resultCarImage;
    ui::Ref<ui::Element> carOpenResultAnimationGroup;
    ui::Ref<ui::Element> historyOpenCarGroup;
    std::string carBrandPrefab;
    ui::Ref<ui::Element> latestCarBrandHightlightGroup;
    ui::Ref<ui::Element> startBetAnimationGroup, stopBetAnimationGroup;
    ui::Ref<ui::Element> rulePanel;
    ui::Ref<ui::AudioSource> carRunningAudio, carStopAudio;

  protected:
    std::shared_ptr<core::WebSocketClient>& TableSocket() override { return _mWebSocket; }
    void OnRoundSecond(const RoundClock::Tick& tick) override;
    void SetBetControlsEnabled(bool enabled) override;

  private:
    void BindMessages();
    void ShowBanner(ui::Element& banner);
    void StartRun(int brand);
    void TakeRunStep(unsigned run);
    void ShowTableTotals(const std::array<std::string, 8>& totals);

    CarRun _mRun;
    unsigned _mRunNumber = 0;  // a new run stops the steps of the one before
    std::vector<ui::Vec3> _mCarIconPositions;
    HandOutList _mCurrentResult;
};

}  // namespace tables

#pragma once
// The Zaruz Udo table: the ZO Roz table's seats, round clock, chips and popups, with two hands
// of three cards (Black's on the left, Red's on the right), the areas "B", "R" and the lucky hit
// "L", and a settlement that gathers every chip in the middle before it hands them out.
#include <array>
#include <memory>
#include <string>

#include "games/tables/PokerCard.h"
#include "games/tables/SeatedTableScene.h"

namespace tables {

class ZaruzUdoScene : public core::LiveScreenOf<ZaruzUdoScene, SeatedTableScene> {
  public:
    static constexpr char kSceneKey[] = "zaruzudo";

    ZaruzUdoScene();
    void Bind(ui::Binder& b) override;
    void Start() override;

    // Server messages.
    void HandleTableInfo(const MessageDict& data);
    void HandlePlayersBetInfo(const MessageDict& data);
    void HandleLotteryResult(const MessageDict& data);
    void HandleProfitLossResult(const MessageDict& data) { HandleProfitLossMessage(data); }
    void HandleLotteryResultList(const MessageDict& data);

    void HandleZoRozProfitLossResult() override;

    ui::Ref<ui::Element> trendPanel;
    ui::Ref<ui::Element> vsImage;
    ui::Ref<ui::Element> betTimeGroup;
    std::array<ui::Ref<ui::Element>, 3> leftCardContainers, rightCardContainers;
    ui::Ref<ui::Element> endChipArea;

  protected:
    std::shared_ptr<core::WebSocketClient>& TableSocket() override { return _mWebSocket; }
    void OnRoundSecond(const RoundClock::Tick& tick) override;
    void OnMissedRound() override { ReloadSixCards(); }

  private:
    void BindMessages();
    void ReloadSixCards();
    void HandleGameResult();
    std::vector<AbChip*> AllChips() const;

    // Left 1 to 3, then right 1 to 3: the order they open in.
    std::array<ui::Ref<PokerCard>, 6> _mCards;
    bool _mLotteryResultIsBlackWin = false;
    bool _mLotteryResultIsTriggerZaruzUdo = false;
};

}  // namespace tables

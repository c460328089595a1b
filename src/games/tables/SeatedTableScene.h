#pragma once
// The tables with six seats and three areas (ZO Roz and Zaruz Udo): the seats and the requests
// for them, the rules dialog, the round's panels, the cards' template, the strip of recent
// results, the profit and loss held back until the cards have opened, the win lights and the
// popups over the player and the seated players.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "games/tables/TableArea.h"
#include "games/tables/TableScreen.h"
#include "games/tables/TableSeats.h"
#include "games/tables/TableSettlement.h"

namespace tables {

class SeatedTableScene : public TableScreen {
  public:
    void Bind(ui::Binder& b) override;

    void HandleSeatChanged(const MessageDict& data);
    void HandleSitDownResult(const MessageDict& data);
    void HandleBetResult(const MessageDict& data) { HandleBetResultMessage(data); }

    void JoinSite(const std::string& site);
    void RuleButtonClick();
    void RuleDialogCloseButtonClick();
    // The settlement, when the profit and loss of the round is in and the cards have opened.
    virtual void HandleZoRozProfitLossResult() = 0;

    bool JoinSeatAvailable() const { return _mJoinSeatAvailable; }
    const HandOutList& CurrentResultList() const { return _mCurrentResult; }

    ui::Ref<ui::Element> dialogBg;
    ui::Ref<ui::Element> ruleDialog;
    ui::Ref<ui::Button> trendButton;
    ui::Ref<ui::Text> countdownText;
    ui::Ref<ui::Element> panelAVsBAndStartBetting;
    ui::Ref<ui::Element> panelStopBetting;
    std::string cardPrefab;
    TableSeats seats;
    ui::Ref<ui::Element> lotteryResultContainer;
    std::string lotteryResultPrefab;
    std::string smallA, smallB;

    ui::Ref<ui::Element> chipContainer;
    // The left, right and middle areas (ZO Roz's Andar, Bahar and tie), as the scenes name them.
    TableArea andar, bahar, tie;

  protected:
    struct SeatedCommands {
        TableCommands table;
        int sitDown;
        bool capacityTexts;  // the areas show what may still be bet
    };
    SeatedTableScene(std::string sceneKey, SeatedCommands commands);

    // Everything up to the socket: bets on the three areas (the keys the table's messages use
    // for the Andar, Bahar and tie places; other keys go to the third), the controls, the
    // rules hidden, the header and profile.
    void StartSeatedTable(const std::array<const char*, 3>& areaKeys);
    // After the socket: the seat requests, the music.
    void StartSeats();

    // The round start's panels: the stop panel goes, the start panel shows for 4 seconds.
    void ShowRoundStartPanels();
    virtual void HideStartBettingPanel();
    // The first second out of the betting window: the stop panel, and no seat requests.
    void CloseBetting();

    // The profit and loss of the current round, kept and settled once the cards have opened.
    void HandleProfitLossMessage(const MessageDict& data);
    // A table's own fields of the profit and loss: read with the rest (a bad one drops the whole
    // message), kept only when the message is this round's.
    virtual void ReadProfitLossExtras(const MessageDict& data) { (void)data; }
    virtual void KeepProfitLossExtras() {}
    // The first `length` results, drawn with the first one last; `spriteOf` says an entry's
    // icon (empty: the template's own).
    void DrawResultStrip(const std::vector<std::string>& results, size_t length,
                         const std::function<std::string(const std::string&)>& spriteOf);
    // Andar, Bahar and tie table totals.
    void ShowTableTotals(const std::array<std::string, 3>& totals);
    ui::Element* PlaceOfSeatOrOutside(const std::string& from) const;

    void BuildWinnersList();
    void LightArea(ui::Element& light);
    void AvatarWinOrLoseAnimation();
    void ResetAreaLightAnimation();

    void SetBetControlsEnabled(bool enabled) override;
    // The table info lists the player's stakes under the keys of the bet totals.
    std::vector<std::string> OwnStakeKeys() override { return {"a", "b", "t"}; }

    bool _mJoinSeatAvailable = true;
    int64_t _mCardOpenTimestampSecond = 0;
    std::vector<std::string> _mHistoryLotty;
    HandOutList _mCurrentResult;

  private:
    SeatedCommands _mSeatedCommands;
    std::string _mSettledPeriod;
};

}  // namespace tables

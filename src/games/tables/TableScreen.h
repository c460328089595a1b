#pragma once
// What the three live tables share: the socket to the table, the round clock kept from the
// device clock, the player's header, the rules and the way out, the chip buttons and the bets
// with their answers, and the settlement's popups and idle phase. Each table derives from this
// (through core::LiveScreenOf) and adds only what it does differently.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LiveScreen.h"
#include "games/tables/RoundClock.h"
#include "games/tables/TableBets.h"
#include "games/tables/TableChips.h"
#include "games/tables/TableHeader.h"
#include "games/tables/TableMessages.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "widgets/Screen.h"

namespace tables {

class TableScreen : public widgets::Screen<core::LiveScreen> {
  public:
    void Bind(ui::Binder& b) override;
    // Money may have moved while the app was in the background (a round settled, a deposit).
    void BackButtonClick();
    void ShowUserInfoFromCache();
    // A tap on a bet area (or a brand's bet button): one chip, one bet command.
    void PlaceBet(const std::string& areaKey);

    // The draws of chip landing points and winners' shares (tests script them).
    void SetRandom(std::shared_ptr<TableRandom> random) { _mChips.SetRandom(std::move(random)); }
    int GameState() const { return _mRoundClock.GameStateValue(); }
    const std::optional<std::string>& CurrentPeriod() const { return _mCurrentPeriod; }
    TableBets& bets() { return _mBets; }

    TableHeader header;
    ui::Ref<ui::Button> backButton;
    ui::Ref<ui::Button> ruleButton;
    ui::Ref<ui::Button> ruleDialogCloseButton;
    ui::Ref<ui::Button> playersButton;
    std::string chipPrefab;
    std::string zoRozWinOrLosePrefab;
    ui::Ref<ui::AudioSource> bgmAudio, gameStartAudio, gameOverAudio, playersBetAudio, myselfBetAudio;
    std::string tapClip;

  protected:
    // What a table tells the shared steps: its bet command and the name its messages carry in
    // the log ("ZoRoz" for "ZoRozBetResult dropped: ...").
    struct TableCommands {
        int bet;
        const char* name;
    };
    TableScreen(std::string sceneKey, TableCommands commands, RoundClock clock);

    // The round clock's second, ahead of the action queue (and once at start-up).
    void OnNewSecond(int64_t unixSeconds) override;

    // A table keeps its connection: while it reconnects, no chip, bet or seat request goes out.
    bool ReconnectsWhenLost() const override { return true; }
    void OnConnectionLost() override { SetBetControlsEnabled(false); }
    // The balance is read as soon as the socket is back: a session the server no longer knows
    // shows there (a 401 goes to the login screen) even when its socket says nothing.
    void OnReconnected() override {
        SetBetControlsEnabled(true);
        ReloadUserBalance();
    }
    // The controls that send a bet or a seat request; the chip buttons here.
    virtual void SetBetControlsEnabled(bool enabled);
    // The keys of the player's own stakes in the table info ("mine"), in the order of the areas;
    // by default the areas' own keys.
    virtual std::vector<std::string> OwnStakeKeys();
    // What a table info sent on connect says of the player: read with the rest of the message.
    std::optional<std::vector<int64_t>> ReadOwnStakes(const MessageDict& data) {
        return tables::ReadOwnStakes(data, OwnStakeKeys());
    }
    // Before a table info's period is taken: after a reconnection a round the screen missed is
    // cleared away (OnMissedRound), and the player's stakes, when the message lists them, replace
    // the ones shown, so that a bet whose answer was lost with the connection counts as the
    // server took it.
    void ResyncRound(const std::string& period, const std::optional<std::vector<int64_t>>& mine);
    // The table's own picture of a round start (cards face down), for a round missed while away.
    virtual void OnMissedRound() {}
    virtual std::shared_ptr<core::WebSocketClient>& TableSocket() = 0;
    // A new second of the round clock, after the shared steps (the round start's balance reload
    // and clearing, and the phase) have run.
    virtual void OnRoundSecond(const RoundClock::Tick& tick) = 0;

    // The language, the chip set and the areas; the chip buttons go into `chipButtons`.
    void StartBets(std::vector<std::pair<BetArea, bool>> areas, ui::Element& chipButtons);
    // The header from the cache, then the profile.
    void ReloadUserInfo();
    void ReloadUserBalance() override;
    // Background music and the effects' volume, with the table's own effects.
    void StartAudio(std::vector<ui::AudioSource*> moreEffects = {});
    static void ShowPanel(ui::Element& panel, bool show);
    static void SetAnimator(ui::Element& element, bool on);
    // The name a command's log line carries: "ZoRoz" + "BetResult".
    std::string CommandName(const char* message) const { return std::string(_mCommands.name) + message; }

    // The bet result message, read and applied (a refusal's toast included).
    void HandleBetResultMessage(const MessageDict& data);
    void SetGameIdle();

    RoundClock _mRoundClock;
    TableChips _mChips;
    TableBets _mBets;
    bool _mStarted = false;
    std::optional<std::string> _mCurrentPeriod;
    std::string _mCurrentUserId;
    std::optional<ProfitLoss> _mLotteryResultData;

  private:
    TableCommands _mCommands;
};

}  // namespace tables

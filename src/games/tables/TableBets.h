#pragma once
// The player's side of a table's betting: the chip buttons and the chosen chip, the player's own
// chips by the bet's serial number, the player's accepted stake per area, the answers to bets,
// and the chips other players put on the table.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/MessageDict.h"
#include "games/tables/ChipSet.h"
#include "games/tables/TableChips.h"
#include "games/tables/TableMessages.h"
#include "ui/Behaviour.h"
#include "ui/Controls.h"

namespace tables {

struct BetArea {
    std::string key;                  // what bets and results carry
    ui::Ref<ui::Element> area;        // where chips land
    ui::Ref<ui::Element> container;   // what holds them
    ui::Ref<ui::Text> userTotalText;  // inside a frame shown while the total is above 0
    ui::Ref<ui::Text> tableTotalText;
    int64_t userTotal = 0;
};

class TableBets {
  public:
    void Setup(ui::Behaviour& owner, TableChips& chips, ChipSet chipSet,
               ui::Ref<ui::AudioSource> myselfBetAudio, ui::Ref<ui::AudioSource> playersBetAudio);
    // Keys the areas do not name fall back to this area (the tie area); none when npos.
    void AddArea(BetArea area, bool fallback = false);
    std::vector<BetArea>& areas() { return _mAreas; }
    // The area of a key, the fallback area for another key when `orFallback`, else null.
    BetArea* AreaFor(const std::string& key, bool orFallback);

    void CreateChipButtons(ui::Element& container, const std::string& chipPrefab);
    void SelectChip(size_t index);
    size_t SelectedChip() const { return _mHighlightChipIndex; }
    const std::vector<ui::Ref<AbChip>>& ChipButtons() const { return _mChip; }
    const ChipSet& chipSet() const { return _mChipSet; }

    // A bet of the selected chip on an area: the chip flies there at once and stays while the bet
    // is pending; the payload of the bet command {period, betResult, oddNo, betPrice}.
    MessageDict PlaceBet(const std::string& areaKey, const std::optional<std::string>& period);
    // The toast for a refusal of a chip on the table, if any. A result of another round, or
    // before any round is known, is dropped.
    std::optional<std::string> HandleBetResult(const BetResult& result,
                                               const std::optional<std::string>& currentPeriod);
    // Other players' chips fly in from where they sit (`startOf(from)`), in order; the player's
    // own entries are on the table already.
    void HandlePlayerBets(const std::vector<PlayerBet>& bets, const std::string& currentUserId,
                          const std::function<const ui::Element*(const std::string& from)>& startOf,
                          bool drawUnknownTypes = true);

    // The player's stakes by area (the order of areas()) as the server lists them: the player's
    // chips, answered or not, give way to chips of those amounts and the totals show them.
    void ReplaceOwnStakes(const std::vector<int64_t>& stakes);

    void SetUserTotal(BetArea& area, int64_t value);
    void ResetUserTotals();
    // Round start: the player's chips are forgotten and every chip leaves the table.
    void ClearRound();
    size_t PendingBets() const { return _mUserBetChipInfo.size(); }

  private:
    ui::Behaviour* _mOwner = nullptr;
    TableChips* _mChips = nullptr;
    ChipSet _mChipSet;
    ui::Ref<ui::AudioSource> _mMyselfBetAudio;
    ui::Ref<ui::AudioSource> _mPlayersBetAudio;
    std::vector<BetArea> _mAreas;
    size_t _mFallbackArea = static_cast<size_t>(-1);
    std::vector<ui::Ref<AbChip>> _mChip;
    size_t _mHighlightChipIndex = 0;
    std::map<std::string, ui::Ref<AbChip>> _mUserBetChipInfo;
};

}  // namespace tables

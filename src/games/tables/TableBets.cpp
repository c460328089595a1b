/*
 * Tracks the player's bets from the click to the server's answer and draws the other players'
 * chips. PlaceBet flies a chip at once and files it under a serial number; HandleBetResult later
 * raises the area's total or uses that number to send the chip back. Setup must run before chips
 * are made, and the areas must be added before bets find a place to land. ClearRound drops chips
 * but leaves the totals, which ResetUserTotals clears separately.
 */
#include "games/tables/TableBets.h"

#include <algorithm>

#include "core/LangSupport.h"
#include "core/NetConfig.h"
#include "core/Utils.h"
#include "ui/Engine.h"

namespace tables {

namespace {
// The chip buttons sit in one row, centred in their container.
constexpr float kChipButtonSpacing = 104;
// A players' entry asks for count chips of a value; a count beyond this would only stall the
// frame, so the picture stops there (the server's totals still show the whole stake).
constexpr int64_t kMaxChipsPerValue = 100;
// Chip numbers are int while messages carry int64_t; this bound stays below the 32-bit maximum of
// 2,147,483,647, so the narrowing cast cannot overflow.
constexpr int64_t kMaxChipValue = 2'000'000'000;
}  // namespace

void TableBets::Setup(ui::Behaviour& owner, TableChips& chips, ChipSet chipSet,
                      ui::Ref<ui::AudioSource> myselfBetAudio, ui::Ref<ui::AudioSource> playersBetAudio) {
    _mOwner = &owner;
    _mChips = &chips;
    _mChipSet = std::move(chipSet);
    _mMyselfBetAudio = myselfBetAudio;
    _mPlayersBetAudio = playersBetAudio;
}

void TableBets::AddArea(BetArea area, bool fallback) {
    // The fallback is kept as an index, taken before the push, because a pointer would dangle when
    // the vector grows. The pointers AreaFor returns have the same limit: do not hold them across
    // AddArea.
    if (fallback) _mFallbackArea = _mAreas.size();
    _mAreas.push_back(std::move(area));
}

BetArea* TableBets::AreaFor(const std::string& key, bool orFallback) {
    for (auto& area : _mAreas)
        if (area.key == key) return &area;
    if (orFallback && _mFallbackArea < _mAreas.size()) return &_mAreas[_mFallbackArea];
    return nullptr;
}

void TableBets::CreateChipButtons(ui::Element& container, const std::string& chipPrefab) {
    _mChip.clear();
    for (size_t i = 0; i < ChipSet::kCount; ++i) {
        ui::Element* made = _mOwner->engine().Instantiate(chipPrefab, &container);
        // Index 2 sits at the centre: index 0 lands at x = -208, index 1 at -104 and index 3 at
        // 104.
        made->localPosition = {(static_cast<float>(i) - 2.0f) * kChipButtonSpacing, 0, 0};
        AbChip* chip = made->Get<AbChip>();
        // Stored even when null, so that positions in _mChip keep matching those in the chip set.
        _mChip.emplace_back(chip);
        if (!chip) continue;
        chip->SetNumber(_mChipSet.numbers[i]);
        chip->SetChipStyle(_mChipSet.styles[i]);
        chip->SetHighlightActive(i == 0);
        // The listener captures this, so the TableBets object must stay in place for as long as
        // the buttons can be clicked.
        if (chip->button) chip->button->onClick.AddListener([this, i] { SelectChip(i); });
    }
    _mHighlightChipIndex = 0;
}

void TableBets::SelectChip(size_t index) {
    // An index outside the row leaves the selection as it was, which keeps PlaceBet's lookups in
    // the chip set within range.
    if (index >= _mChip.size()) return;
    for (auto& chip : _mChip)
        if (chip) chip->SetHighlightActive(false);
    if (_mChip[index]) _mChip[index]->SetHighlightActive(true);
    _mHighlightChipIndex = index;
}

// Does not touch the user total: the stake counts only once HandleBetResult sees it accepted. The
// payload carries areaKey as given, even if the chip lands on the fallback area.
MessageDict TableBets::PlaceBet(const std::string& areaKey, const std::optional<std::string>& period) {
    int value = _mChipSet.numbers[_mHighlightChipIndex];
    const std::string& style = _mChipSet.styles[_mHighlightChipIndex];
    if (_mMyselfBetAudio) _mMyselfBetAudio->Play();
    ui::Ref<AbChip> button = _mHighlightChipIndex < _mChip.size() ? _mChip[_mHighlightChipIndex] : nullptr;
    ui::Vec3 startAt = button ? button->element().Position() : ui::Vec3{};
    BetArea* area = AreaFor(areaKey, true);
    AbChip* chip = nullptr;
    if (area && area->area && area->container)
        chip = _mChips->CreateChip(value, style, startAt, *area->area, *area->container);
    std::string sn = Utils::GenerateSn();
    MessageDict payload = MessageDict::object();
    payload["period"] = period ? MessageDict(*period) : MessageDict(nullptr);
    payload["betResult"] = areaKey;
    payload["oddNo"] = sn;
    payload["betPrice"] = value;
    // Filed even when no chip could be drawn, so that a refusal still finds the serial number and
    // produces its toast.
    _mUserBetChipInfo[sn] = chip;
    return payload;
}

std::optional<std::string> TableBets::HandleBetResult(const BetResult& result,
                                                      const std::optional<std::string>& currentPeriod) {
    if (!currentPeriod || *currentPeriod != result.period) return std::nullopt;
    if (result.status) {
        // No fallback here: an accepted bet with an unknown key must not raise the total of
        // another area.
        if (BetArea* area = AreaFor(result.betResult, false))
            SetUserTotal(*area, area->userTotal + result.betPrice);
        return std::nullopt;
    }
    auto it = _mUserBetChipInfo.find(result.oddNo);
    if (it == _mUserBetChipInfo.end()) return std::nullopt;
    if (it->second) it->second->StartMoveRevertAnimation();
    // With a price of 50 and a message "limit", the untranslated text reads "Your bet 50 failed,
    // limit".
    std::string text =
        LangSupport::GetText("Your bet ") + std::to_string(result.betPrice) + LangSupport::GetText(" failed");
    if (result.msg) text += ", " + *result.msg;
    return text;
}

void TableBets::HandlePlayerBets(const std::vector<PlayerBet>& bets, const std::string& currentUserId,
                                 const std::function<const ui::Element*(const std::string& from)>& startOf,
                                 bool drawUnknownTypes) {
    for (const PlayerBet& bet : bets) {
        if (bet.userId == currentUserId) continue;
        BetArea* area = AreaFor(bet.type, drawUnknownTypes);
        if (!area || !area->area || !area->container) continue;
        const ui::Element* start = startOf(bet.from);
        ui::Vec3 startAt = start ? start->Position() : ui::Vec3{};
        for (auto [value, count] : bet.chips) {
            if (count <= 0) continue;
            // The style is chosen from the full value; only the number shown on the chip is
            // clamped.
            const std::string& style = _mChipSet.StyleFor(value);
            int shown = static_cast<int>(std::clamp<int64_t>(value, -kMaxChipValue, kMaxChipValue));
            for (int64_t k = 0; k < std::min(count, kMaxChipsPerValue); ++k)
                _mChips->CreateChip(shown, style, startAt, *area->area, *area->container);
            // Plays once per chip value, not once per chip.
            if (_mPlayersBetAudio) _mPlayersBetAudio->Play();
        }
    }
}

void TableBets::ReplaceOwnStakes(const std::vector<int64_t>& stakes) {
    // The old chips must go before the map is cleared, since the map is what finds them among the
    // other players' chips.
    for (auto& [sn, chip] : _mUserBetChipInfo)
        if (chip) _mOwner->engine().Destroy(&chip->element());
    _mUserBetChipInfo.clear();
    for (size_t i = 0; i < _mAreas.size() && i < stakes.size(); ++i) {
        BetArea& area = _mAreas[i];
        SetUserTotal(area, stakes[i]);
        if (!area.area || !area.container) continue;
        // The largest chips first, as a player would stack the amount.
        int64_t left = stakes[i];
        // Counts down from the last chip, which relies on the set being in ascending order. With
        // chips of 10, 5 and 1, a stake of 27 becomes two tens, one five and two ones. A value
        // that reaches its cap passes the remainder on to smaller chips; whatever is left at the
        // end is not drawn, though the total still shows it.
        for (size_t c = ChipSet::kCount; c-- > 0 && left > 0;) {
            int value = _mChipSet.numbers[c];
            if (value <= 0) continue;
            for (int64_t k = 0; k < kMaxChipsPerValue && left >= value; ++k, left -= value) {
                AbChip* chip = _mChips->CreateChip(value, _mChipSet.styles[c], area.area->Position(),
                                                   *area.area, *area.container);
                // These chips have no serial number. The map only grows in this loop, so its size
                // makes each key unique: "server 0 0", then "server 0 1".
                _mUserBetChipInfo["server " + std::to_string(i) + " " +
                                  std::to_string(_mUserBetChipInfo.size())] = chip;
            }
        }
    }
}

void TableBets::SetUserTotal(BetArea& area, int64_t value) {
    // Stored before the text check, so that later accepted bets add up even in an area without a
    // text.
    area.userTotal = value;
    if (!area.userTotalText) return;
    // Hides the text's parent, so the frame disappears with the number; a text without a parent is
    // hidden itself.
    ui::Element* frame = area.userTotalText->element().parent();
    if (!frame) frame = &area.userTotalText->element();
    if (value <= 0) {
        frame->SetActive(false);
        return;
    }
    area.userTotalText->text = Net::Currency + std::to_string(value);
    frame->SetActive(true);
}

void TableBets::ResetUserTotals() {
    for (auto& area : _mAreas) SetUserTotal(area, 0);
}

void TableBets::ClearRound() {
    _mUserBetChipInfo.clear();
    for (auto& area : _mAreas)
        if (area.container) TableChips::DestroyChipsIn(*area.container);
}

}  // namespace tables

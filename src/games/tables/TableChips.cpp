/*
 * Creates table chips and sends them between places: from a bettor to an area, from an area to a
 * target, or from the banker to match the chips already there. New chips go through MakeChip, and
 * group moves first take a list from ChipsIn. Setup must run first, since the owner, prefab and
 * random source are used without checks.
 */
#include "games/tables/TableChips.h"

#include <cmath>
#include <utility>

#include "ui/Engine.h"

namespace tables {

// From the starting cursor of 1 a draw of 5 moves the cursor to 6; a next draw of 10 moves it to
// 16. Each index is therefore larger than the one before, which HandOut depends on.
void HandOutList::Add(TableRandom& random, ui::Element* place) {
    int idx = random.Range(cursor + 3, cursor + 7);
    indexs.push_back(idx);
    places.emplace_back(place);
    cursor += idx;
}

void TableChips::Setup(ui::Behaviour& owner, std::string chipPrefab, std::shared_ptr<TableRandom> random,
                       ui::Ref<ui::AudioSource> chipMoveAudio) {
    _mOwner = &owner;
    _mChipPrefab = std::move(chipPrefab);
    // A null source is replaced by a fresh one, so random() can be dereferenced after Setup.
    _mRandom = random ? std::move(random) : std::make_shared<TableRandom>();
    _mChipMoveAudio = chipMoveAudio;
}

AbChip* TableChips::CreateChip(int number, const std::string& style, const ui::Vec3& startAt,
                               const ui::Element& area, ui::Element& container) {
    return MakeChip(number, style, startAt, LandingRect(area.WorldRect(), container), container);
}

AbChip* TableChips::MakeChip(int number, const std::string& style, const ui::Vec3& startAt,
                             const ui::Rect& landing, ui::Element& container) {
    ui::Element* made = _mOwner->engine().Instantiate(_mChipPrefab, &container);
    AbChip* chip = made->Get<AbChip>();
    if (!chip) return nullptr;
    chip->SetNumber(number);
    chip->SetChipStyle(style);
    // The same AbChip class serves as the selectable buttons; a chip lying on the table must not
    // react to clicks.
    if (chip->button) chip->button->interactable = false;
    made->size = {kChipSize, kChipSize};
    made->scale = {kChipScale, kChipScale, 1};
    made->anchorMin = made->anchorMax = {0.5f, 0.5f};
    // Placed before the animation begins, so that the flight starts at startAt.
    made->SetPosition(startAt);
    chip->StartMoveAnimation(RandomPointIn(landing));
    return chip;
}

// A chip's centre drawn anywhere in the area would leave up to half the chip outside it, over the
// neighbouring area and its totals.
ui::Rect TableChips::LandingRect(const ui::Rect& area, const ui::Element& container) {
    ui::Vec3 scale = container.WorldScale();
    // With a world scale of 1 this is 120 * 0.4 * 0.5 = 24. The absolute value keeps the margin
    // positive in a mirrored container.
    float hw = kChipSize * kChipScale * std::abs(scale.x) * 0.5f;
    float hh = kChipSize * kChipScale * std::abs(scale.y) * 0.5f;
    auto span = [](float lo, float hi, float half) {
        // With a half of 24, a span from 0 to 200 gives 24 to 176; one from 0 to 40 is too narrow
        // and collapses to 20.
        return hi - lo >= 2 * half ? std::pair{lo + half, hi - half}
                                   : std::pair{(lo + hi) / 2, (lo + hi) / 2};
    };
    auto [x0, x1] = span(area.x0, area.x1, hw);
    auto [y0, y1] = span(area.y0, area.y1, hh);
    return {x0, y0, x1, y1};
}

ui::Vec3 TableChips::RandomPointIn(const ui::Rect& r) {
    return {_mRandom->Uniform(r.x0, r.x1), _mRandom->Uniform(r.y0, r.y1), 0};
}

std::vector<AbChip*> TableChips::ChipsIn(const ui::Element& container) {
    std::vector<AbChip*> chips;
    chips.reserve(container.children().size());
    for (auto& child : container.children())
        if (!child->IsDestroying())
            if (auto* chip = child->Get<AbChip>()) chips.push_back(chip);
    return chips;
}

void TableChips::DestroyChipsIn(ui::Element& container) {
    // Works on a separate list, so destroying chips does not disturb a walk over the container's
    // children.
    for (AbChip* chip : ChipsIn(container)) chip->DestroySelf();
}

void TableChips::PlayChipSounds() {
    for (int step = 1; step <= 4; ++step)
        _mOwner->Invoke("PlayChipsMoveAudio", 0.12 * step, [audio = _mChipMoveAudio] {
            if (audio) audio->Play();
        });
}

void TableChips::MoveAllChips(const ui::Element& container, const ui::Element& target, bool random) {
    auto chips = ChipsIn(container);
    if (chips.empty()) return;
    PlayChipSounds();
    ui::Vec3 point = target.Position();
    // Measured with the container's scale, not the target's, because the chips stay children of
    // their container while they move.
    ui::Rect rect = LandingRect(target.WorldRect(), container);
    for (AbChip* chip : chips) chip->StartMoveAnimation(random ? RandomPointIn(rect) : point);
}

void TableChips::HandOut(const std::vector<AbChip*>& chips, const HandOutList& list,
                         const ui::Element& rest) {
    if (chips.empty()) return;
    PlayChipSounds();
    ui::Vec3 restPoint = rest.Position();
    size_t j = 0;
    for (size_t i = 0; i < chips.size(); ++i) {
        if (j < list.indexs.size()) {
            const ui::Element* place = list.places[j].get();
            chips[i]->StartMoveAnimation(place ? place->Position() : restPoint);
            // The chip at the index itself still goes to place j; the next one starts the next
            // place. With indexes 5 and 15, chips 0 to 5 go to the first place, 6 to 15 to the
            // second and 16 onwards to the rest. If the chips run out early, later places get
            // none.
            if (static_cast<int>(i) == list.indexs[j]) ++j;
        } else {
            chips[i]->StartMoveAnimation(restPoint);
        }
    }
}

void TableChips::CreateChipsFromBanker(const ui::Element& banker, const ui::Element& area,
                                       ui::Element& container, int multiple) {
    // The list is taken before any chip is made, so the new chips are not multiplied in turn.
    auto chips = ChipsIn(container);
    if (chips.empty()) return;
    PlayChipSounds();
    ui::Vec3 from = banker.Position();
    ui::Rect rect = LandingRect(area.WorldRect(), container);
    for (AbChip* chip : chips) {
        int number = chip->GetChipNumber();
        std::string style = chip->GetChipStyle();
        for (int k = 0; k < multiple; ++k) MakeChip(number, style, from, rect, container);
    }
}

}  // namespace tables

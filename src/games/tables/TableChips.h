#pragma once
// The chips on a table: each is its own element that flies from where it comes from to where it
// goes, and is destroyed when it leaves. Nothing is pooled.
#include <memory>
#include <string>
#include <vector>

#include "games/tables/AbChip.h"
#include "games/tables/TableRandom.h"
#include "ui/Behaviour.h"
#include "ui/Controls.h"

namespace tables {

// Who gets which chips at a settlement: place j receives the chips after place j-1's last index
// up to its own (the first place from chip 0); the chips after the last place go to the rest.
struct HandOutList {
    std::vector<int> indexs;
    std::vector<ui::Ref<ui::Element>> places;
    int cursor = 1;

    // One more place, its last index drawn from cursor + 3 to cursor + 7. The cursor grows by
    // the whole index, so later places get more and more chips.
    void Add(TableRandom& random, ui::Element* place);
    void Clear() { *this = HandOutList(); }
};

class TableChips {
  public:
    static constexpr double kHandOutSeconds = 0.8;
    // A table chip's size and scale in its container.
    static constexpr float kChipSize = 120, kChipScale = 0.4f;

    void Setup(ui::Behaviour& owner, std::string chipPrefab, std::shared_ptr<TableRandom> random,
               ui::Ref<ui::AudioSource> chipMoveAudio);
    TableRandom& random() { return *_mRandom; }
    void SetRandom(std::shared_ptr<TableRandom> random) { _mRandom = std::move(random); }

    // A table chip of that value and style, starting at `startAt` (world) and flying to a random
    // point of `area`, inside `container`.
    AbChip* CreateChip(int number, const std::string& style, const ui::Vec3& startAt, const ui::Element& area,
                       ui::Element& container);
    // Where the centre of a chip held by `container` may land so that the whole chip lies in
    // `area` (world): the area less half a chip on every side, or its centre line where the area
    // is narrower than a chip.
    static ui::Rect LandingRect(const ui::Rect& area, const ui::Element& container);
    ui::Vec3 RandomPointIn(const ui::Rect& landing);
    // The chips of a container that are not on their way out, in order.
    static std::vector<AbChip*> ChipsIn(const ui::Element& container);
    static void DestroyChipsIn(ui::Element& container);

    // The chip sound four times in quick steps.
    void PlayChipSounds();
    // Every chip of the container to the target's position, or each to its own point of it.
    void MoveAllChips(const ui::Element& container, const ui::Element& target, bool random);
    void HandOut(const std::vector<AbChip*>& chips, const HandOutList& list, const ui::Element& rest);
    // For every chip in the container now, `multiple` new chips of its value and style from the
    // banker's place onto the area.
    void CreateChipsFromBanker(const ui::Element& banker, const ui::Element& area, ui::Element& container,
                               int multiple);

  private:
    AbChip* MakeChip(int number, const std::string& style, const ui::Vec3& startAt, const ui::Rect& landing,
                     ui::Element& container);

    ui::Behaviour* _mOwner = nullptr;
    std::string _mChipPrefab;
    std::shared_ptr<TableRandom> _mRandom;
    ui::Ref<ui::AudioSource> _mChipMoveAudio;
};

}  // namespace tables

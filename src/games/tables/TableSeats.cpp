/*
 * Shows each of the six seats either as an empty-seat button or as an avatar with a balance. The
 * control arrays share the index order of kSeatKeys, so one index reaches every control of a seat.
 * IndexOf turns a key into that index, and its answer for an unknown key, kCount, is ignored by
 * the methods that take an index.
 */
#include "games/tables/TableSeats.h"

#include "core/LangSupport.h"

namespace tables {

namespace {

// Switches the text's parent, so that the frame goes with it. A text without a parent is switched
// itself.
void SetFrameActive(const ui::Ref<ui::Text>& text, bool active) {
    if (!text) return;
    ui::Element* frame = text->element().parent();
    (frame ? frame : &text->element())->SetActive(active);
}

}  // namespace

void TableSeats::Bind(ui::Binder& b) {
    for (size_t i = 0; i < kCount; ++i) {
        std::string key = kSeatKeys[i];
        // The two seats that cannot be asked for have control names of their own. The others
        // follow their key, so index 1 binds "l2JoinSitButton".
        std::string empty = i == 0   ? "l1BillNullButton"
                            : i == 3 ? "r1MasterNullButton"
                                     : key + "JoinSitButton";
        b.Field(empty, emptySeatButtons[i]);
        b.Field(key + "AvatarButton", avatarButtons[i]);
        b.Field(key + "BalanceText", balanceTexts[i]);
    }
}

size_t TableSeats::IndexOf(const std::string& key) {
    for (size_t i = 0; i < kCount; ++i)
        if (key == kSeatKeys[i]) return i;
    return kCount;
}

void TableSeats::HandleSeat(size_t index, const SeatInfo& seat) {
    if (index >= kCount) return;
    bool empty = seat.IsEmpty();
    emptySeatButtons[index]->element().SetActive(empty);
    avatarButtons[index]->element().SetActive(!empty);
    SetFrameActive(balanceTexts[index], !empty);
    // An emptied seat keeps its last picture and balance while hidden, and the next player's data
    // replaces them.
    if (empty) return;
    if (ui::Image* avatar = avatarButtons[index]->Graphic()) avatar->sprite = "avatar" + seat.avatarIndex;
    balanceTexts[index]->text = LangSupport::formatDecimal(seat.balance);
}

void TableSeats::SetBalanceText(size_t index, const std::string& text) {
    if (index < kCount) balanceTexts[index]->text = text;
}

ui::Element* TableSeats::AvatarPlace(size_t index) const {
    return index < kCount ? &avatarButtons[index]->element() : nullptr;
}

}  // namespace tables

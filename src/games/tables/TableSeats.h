#pragma once
// The six seats around a table, three a side, as the server fills them. Two of each side's seats
// can be asked for; "l1" and "r1" are the server's.
#include <array>
#include <string>

#include "games/tables/TableMessages.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace tables {

class TableSeats {
  public:
    static constexpr size_t kCount = 6;

    void Bind(ui::Binder& b);
    void HandleSeat(size_t index, const SeatInfo& seat);
    // The balance as plain text, without the display language's decimal form.
    void SetBalanceText(size_t index, const std::string& text);
    ui::Element* AvatarPlace(size_t index) const;
    // The seat of a key, or kCount.
    static size_t IndexOf(const std::string& key);
    // Whether a player may ask for the seat.
    static bool CanBeAskedFor(size_t index) { return index != 0 && index != 3; }

    std::array<ui::Ref<ui::Button>, kCount> emptySeatButtons;
    std::array<ui::Ref<ui::Button>, kCount> avatarButtons;
    std::array<ui::Ref<ui::Text>, kCount> balanceTexts;
};

}  // namespace tables

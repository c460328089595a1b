#pragma once
// The parts of a settlement every table draws the same way: who gets which chips, and the gain
// or loss popups over the player and the seated players with the balances that follow them.
#include <functional>
#include <string>

#include "games/tables/TableChips.h"
#include "games/tables/TableHeader.h"
#include "games/tables/TableMessages.h"
#include "games/tables/TableSeats.h"
#include "ui/Behaviour.h"

namespace tables {

// The player first when the player won, then each seat with a change that won, in seat order.
HandOutList WinnersList(TableRandom& random, const ProfitLoss& result, ui::Element* player,
                        const TableSeats* seats);

// Settles the header's round with the player's new balance; popups for every change that is not
// 0; the header (`showUserInfo`) and the seat balances (plain text) 1.1 seconds later.
void ShowWinOrLose(ui::Behaviour& owner, const ProfitLoss& result, TableHeader& header, TableSeats* seats,
                   const std::string& popupPrefab, std::function<void()> showUserInfo);

}  // namespace tables

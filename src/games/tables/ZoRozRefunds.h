#pragma once
// ZO Roz's tie: the Andar and Bahar chips go back to the players the profit and loss message
// marks with "refundA" and "refundB" (1 when set).
#include <array>

#include "core/MessageDict.h"
#include "games/tables/TableChips.h"
#include "games/tables/TableSeats.h"

namespace tables {

struct RefundFlags {
    bool a = false;
    bool b = false;
};
struct ZoRozRefunds {
    RefundFlags mine;
    std::array<RefundFlags, TableSeats::kCount> seats;
};
// Throws md::FieldError like the other readers, so that the message is dropped whole.
ZoRozRefunds ReadZoRozRefunds(const MessageDict& data);

// Who gets the Andar chips back (list A) and who the Bahar chips (list B): the player first,
// then the seats in order.
void ZoRozRefundLists(TableRandom& random, const ZoRozRefunds& refunds, ui::Element* player,
                      const TableSeats* seats, HandOutList& refundA, HandOutList& refundB);

}  // namespace tables

/*
 * Reads which players a tie refunds from the profit and loss message and turns those flags into
 * two hand-out lists, one for each pile of chips.
 */
#include "games/tables/ZoRozRefunds.h"

#include <string>

#include "games/tables/TableMessages.h"

namespace tables {

namespace {

RefundFlags ReadFlags(const MessageDict& result) {
    // Only the value 1 asks for a refund; the fallback 0 means none.
    return {md::IntOr(result, "refundA", 0) == 1, md::IntOr(result, "refundB", 0) == 1};
}

}  // namespace

ZoRozRefunds ReadZoRozRefunds(const MessageDict& data) {
    ZoRozRefunds refunds;
    const MessageDict& mine = ObjectField(data, "mine");
    refunds.mine = Within("mine", [&] { return ReadFlags(mine); });
    for (size_t i = 0; i < kSeatKeys.size(); ++i) {
        const MessageDict& seat = ObjectField(data, kSeatKeys[i]);
        refunds.seats[i] = Within(kSeatKeys[i], [&] { return ReadFlags(seat); });
    }
    return refunds;
}

void ZoRozRefundLists(TableRandom& random, const ZoRozRefunds& refunds, ui::Element* player,
                      const TableSeats* seats, HandOutList& refundA, HandOutList& refundB) {
    // Emptied first, because the caller keeps the same lists from round to round.
    refundA.Clear();
    refundB.Clear();
    auto refund = [&](const RefundFlags& one, ui::Element* place) {
        if (one.a) refundA.Add(random, place);
        if (one.b) refundB.Add(random, place);
    };
    refund(refunds.mine, player);
    // Without seats, only the player's own flags can fill the lists.
    if (seats)
        for (size_t i = 0; i < TableSeats::kCount; ++i) refund(refunds.seats[i], seats->AvatarPlace(i));
}

}  // namespace tables

/*
 * Turns one profit and loss message into the list of winners who receive chips and into the popups
 * and balances that follow. WinnersList only builds the list, while ShowWinOrLose changes the
 * screen: header and popups at once, the refreshed texts by timers on the owner. Passing no seats
 * limits both to the player.
 */
#include "games/tables/TableSettlement.h"

#include "games/tables/WinOrLosePopup.h"
#include "ui/Engine.h"

namespace tables {

namespace {

// The balances change just before a popup removes itself at 1.2 seconds.
constexpr double kBalanceRefreshSeconds = 1.1;

void PopupUnder(ui::Engine& engine, ui::Element& place, const std::string& prefab, double change) {
    ui::Element* popup = engine.Instantiate(prefab, &place);
    if (auto* widget = popup->Get<WinOrLosePopup>()) widget->StartAnimation(static_cast<float>(change));
}

}  // namespace

HandOutList WinnersList(TableRandom& random, const ProfitLoss& result, ui::Element* player,
                        const TableSeats* seats) {
    HandOutList list;
    // The player needs only the win flag, whereas a seat must also carry a change.
    if (result.mine.win) list.Add(random, player);
    if (seats)
        for (size_t i = 0; i < TableSeats::kCount; ++i)
            if (result.seats[i].hasChange && result.seats[i].win) list.Add(random, seats->AvatarPlace(i));
    return list;
}

void ShowWinOrLose(ui::Behaviour& owner, const ProfitLoss& result, TableHeader& header, TableSeats* seats,
                   const std::string& popupPrefab, std::function<void()> showUserInfo) {
    ui::Engine& engine = owner.engine();
    double change = result.mine.hasChange ? result.mine.changeAmount : 0;
    header.RoundSettled(engine, result.mine.balance);
    // Without a change for the player there is no popup, and showUserInfo is not called.
    // RoundSettled has already run in either case.
    if (change != 0) {
        PopupUnder(engine, header.avatarImage->element(), popupPrefab, change);
        owner.Invoke("ShowUserInfoFromCache", kBalanceRefreshSeconds, std::move(showUserInfo));
    }
    if (!seats) return;
    for (size_t i = 0; i < TableSeats::kCount; ++i)
        if (result.seats[i].hasChange && result.seats[i].changeAmount != 0)
            PopupUnder(engine, *seats->AvatarPlace(i), popupPrefab, result.seats[i].changeAmount);
    // The seats' results are copied, because `result` is a reference that may be gone when the
    // timer fires. The seats are held by pointer and must still exist then. A seat without a
    // balance in the message keeps its text.
    owner.Invoke("LoadSeatUserBalance", kBalanceRefreshSeconds, [seats, balances = result.seats] {
        for (size_t i = 0; i < TableSeats::kCount; ++i)
            if (balances[i].balance) seats->SetBalanceText(i, *balances[i].balance);
    });
}

}  // namespace tables

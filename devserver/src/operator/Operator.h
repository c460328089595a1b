#pragma once
#include "http/Api.h"

namespace devserver {

// The operator's page at /dev/: pending deposits, withdrawals and commission transfers, with the
// buttons that settle them, for whoever has given the operator key: the sign-in is a random
// session the server holds for eight hours or until "Sign out" (its token in an HttpOnly,
// SameSite=Strict cookie), and five wrong keys in fifteen minutes refuse the key for the rest of
// them. No page of /dev/ may be shown in a frame. Also the small support and download pages the
// client links to. The
// games' parts of the page come from `sections` (the store is held when it runs).
using OperatorSections = std::function<std::string(Services&)>;
// Cuts the sockets of the game with that catalogue key for `seconds` (SocketSwitch in
// http/Listeners.h); false for a key without a socket.
using SocketCut = std::function<bool(const std::string& gameKey, int seconds)>;
// The page also has the form that posts to /dev/sockets/cut (fields `game` and `seconds`).
void AddOperatorRoutes(Router& router, OperatorSections sections, SocketCut cut);
// A game's operator form, behind the same key: without the key's cookie a GET asks for the key and
// a POST is refused.
Router::PageHandler WithOperatorKey(Router::PageHandler handler);

bool ApproveWithdrawal(Services& services, std::int64_t id);
bool PayOutWithdrawal(Services& services, std::int64_t id);
// Refunds the held amount ("WDR") while the withdrawal is waiting for review or for payout.
bool RejectWithdrawal(Services& services, std::int64_t id);
// Moves the commission into the balance ("GUP").
bool ApproveProfitTransfer(Services& services, std::int64_t id);
// Gives the held commission back.
bool RejectProfitTransfer(Services& services, std::int64_t id);

}  // namespace devserver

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
// Until when (server seconds) the sockets of that game are refused; 0 when they are not.
using SocketCutUntil = std::function<std::int64_t(const std::string& gameKey)>;
// The page also has the form that posts to /dev/sockets/cut (fields `game` and `seconds`) and shows
// each game's cut.
void AddOperatorRoutes(Router& router, OperatorSections sections, SocketCut cut, SocketCutUntil cutUntil);
// A game's operator form, behind the same key: without the key's cookie a GET asks for the key and
// a POST is refused.
Router::PageHandler WithOperatorKey(Router::PageHandler handler);

// A browser's form post, which lands back on the page (its Accept names HTML and not JSON); a
// script, or anything asking for JSON, gets the route's own answer.
bool FromBrowserPage(const HttpRequest& request);
// The one line the operator page shows once, on this operator session's next view of it: kept by
// the server, so that nothing a link carries is ever shown. The store is held.
void FlashOperator(Call& call, const std::string& line, bool error = false);
// 303 to the page, with `line` flashed.
HttpResponse BackToPage(Call& call, const std::string& line, bool error = false);
// The catalogue's title of a game key ("ZO Roz"); the key itself when no game has it.
std::string GameTitle(const std::string& key);
// The server clock's time of day, HH:MM:SS, as the operator reads it.
std::string ClockText(std::int64_t seconds);

bool ApproveWithdrawal(Services& services, std::int64_t id);
bool PayOutWithdrawal(Services& services, std::int64_t id);
// Refunds the held amount ("WDR") while the withdrawal is waiting for review or for payout.
bool RejectWithdrawal(Services& services, std::int64_t id);
// Moves the commission into the balance ("GUP").
bool ApproveProfitTransfer(Services& services, std::int64_t id);
// Gives the held commission back.
bool RejectProfitTransfer(Services& services, std::int64_t id);

}  // namespace devserver

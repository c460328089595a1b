#pragma once
#include "Api.h"

namespace devserver {

// The operator's page at /dev/: pending deposits, withdrawals and commission transfers, with the
// buttons that settle them, for whoever has given the operator key (kept in an HttpOnly,
// SameSite=Strict cookie). Also the small support and download pages the client links to.
// `gameSections` adds the games' own tables at the end of the page; the store is held.
using OperatorSections = std::function<std::string(Database& db, std::int64_t now)>;
void AddOperatorRoutes(Router& router, OperatorSections gameSections);
// An operator page of another module, behind the same key: without the key's cookie a GET asks
// for the key and a POST is refused.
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

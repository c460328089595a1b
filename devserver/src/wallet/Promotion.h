#pragma once
#include "http/Api.h"
#include "wallet/Money.h"

namespace devserver {

// The invitation tree on two levels, its commission and the transfers of commission to the balance.
void AddPromotionRoutes(Router& router);

// Commission on a player's first deposit: 10 % to the inviter, 5 % to the inviter's inviter.
// Runs inside the deposit's transaction.
void CreditFirstDepositCommission(Database& db, std::int64_t userId, Minor deposit, std::int64_t now);

}  // namespace devserver

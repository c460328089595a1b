#pragma once
#include "http/Api.h"
#include "wallet/Money.h"

namespace devserver {

// Channels, deposits with their payment page, withdrawals, bank cards, the payment password and
// the three money records.
void AddWalletRoutes(Router& router);

// Credits a waiting deposit exactly once (and the inviters' commission on a first deposit);
// false when it was no longer waiting. Runs its own transaction.
bool PayRecharge(Services& services, std::int64_t rechargeId);
bool CancelRecharge(Services& services, std::int64_t rechargeId);

// The withdrawal fee as the client previews it: a flat fee below the market's threshold, 2 %
// from it on. The market is the one of the player's mobile number.
struct WithdrawalRule {
    Minor threshold;
    Minor flatFee;
    Minor minimum;
};
WithdrawalRule WithdrawalRuleFor(const std::string& mobile);
Minor WithdrawalFee(const WithdrawalRule& rule, Minor amount);

}  // namespace devserver

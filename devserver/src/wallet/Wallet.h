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

// A deposit waiting for its payment, as the deposit form asks for one: refused for an unknown
// channel or a price outside the channel's range.
struct Payer {
    std::string name;
    std::string mobile;
    std::string email;
    std::string upiAccount;
};
struct NewRecharge {
    std::int64_t id = 0;
    std::string orderNo;
};
NewRecharge AddRechargeOrder(Database& db, std::int64_t userId, const std::string& channelKey, Minor price,
                             const Payer& payer, std::int64_t now);

// A bank card as the card form sends it.
inline constexpr int kMaxBankCards = 5;
struct BankCard {
    std::string accountNumber;
    std::string actualName;
    std::string address;
    std::string bankName;
    std::string city;
    std::string email;
    std::string ifscCode;  // "None" on a Brazilian card, whose details upiAccount packs
    std::string mobileNumber;
    std::string province;
    std::string upiAccount;
};
// The market's own details: an Indian IFSC code and UPI account, or the seven Brazilian parts.
void CheckCardDetails(const BankCard& card);
std::int64_t InsertBankCard(Database& db, std::int64_t userId, const BankCard& card, std::int64_t now);

// A withdrawal before its payment password is checked. CheckWithdrawal refuses what the
// withdrawal form is refused (an unknown channel, a bank the channel does not list, a card that is
// not the player's, an amount below the market's minimum), clears a bank code the channel takes
// none of and sets the fee. PostWithdrawal then takes the amount from the balance (refused when
// short) and records the withdrawal waiting for review, in a transaction of its own.
struct WithdrawalOrder {
    std::string channelKey;
    std::int64_t cardId = 0;
    std::string bankCode;
    Minor amount = 0;
    Minor fee = 0;
};
void CheckWithdrawal(Database& db, std::int64_t userId, WithdrawalOrder& order);
std::int64_t PostWithdrawal(Database& db, std::int64_t userId, const WithdrawalOrder& order,
                            std::int64_t now);

// HashPassword's hash of the player's new payment password.
void SetPaymentPassword(Database& db, std::int64_t userId, const std::string& hash);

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

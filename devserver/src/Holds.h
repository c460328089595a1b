#pragma once
// Stakes a game has accepted and not yet settled. They live in the store, not in a table's memory,
// so that the money cannot leave another way before the round settles.
#include <cstdint>
#include <string>

#include "Database.h"
#include "Money.h"

namespace devserver {

// A stake a game has accepted and not yet settled. Held money is not spendable: every debit
// (PostTransaction) and every new hold sees the balance less what is held.
// Inside a transaction. Refuses "Insufficient balance" when the spendable balance is short.
void PlaceHold(Database& db, std::int64_t userId, const std::string& game, const std::string& round,
               Minor amount, std::int64_t now);
// Releases the user's holds for (game, round) and posts one ledger row of `type` for `amount` (>= 0, in the
// type's direction per LedgerSign; 0 posts no row). Returns the balance after.
Minor SettleHolds(Database& db, std::int64_t userId, const std::string& game, const std::string& round,
                  const std::string& type, Minor amount, std::int64_t now);
// Releases every player's holds of (game, round) with no ledger row: a round that cannot settle refunds.
void ReleaseHolds(Database& db, const std::string& game, const std::string& round);
Minor HeldAmount(Database& db, std::int64_t userId);
Minor SpendableBalance(Database& db, std::int64_t userId);

// At start-up: the rounds of a previous run lived in its memory and cannot settle, so their stakes go
// back. Returns how many holds were released.
std::int64_t ReleaseAllHolds(Database& db);

}  // namespace devserver

#pragma once
// The stakes games have taken and not yet settled, by game and round. They live in the store, not
// in a game's memory, so that the money cannot leave another way before the round settles.
//
// A stake is held one of two ways. A hold keeps the money in the balance but not spendable: every
// debit (PostTransaction) and every new stake sees the balance less what is held, and the
// settlement writes one ledger row for the outcome. An escrow is a hold whose money has already
// left the balance with its own ledger row (a table that is joined for a price): it is owed back
// until the round ends, and a refund writes the row that returns it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "games/GameHandler.h"
#include "store/Database.h"
#include "wallet/Money.h"

namespace devserver {

// All inside a transaction. Refuses "Insufficient balance" when the spendable balance is short.
void PlaceHold(Database& db, std::int64_t userId, Game game, const std::string& round, Minor amount,
               std::int64_t now);
// Releases the user's holds for (game, round) and posts one ledger row of `type` for `amount` (>= 0, in the
// type's direction per LedgerSign; 0 posts no row). Returns the balance after.
Minor SettleHolds(Database& db, std::int64_t userId, Game game, const std::string& round,
                  const std::string& type, Minor amount, std::int64_t now);
// Releases every player's holds of (game, round) with no ledger row: a round that cannot settle refunds.
void ReleaseHolds(Database& db, Game game, const std::string& round);

// Takes `amount` with a ledger row of `type` and keeps it as the user's escrow of (game, round).
void PlaceEscrow(Database& db, std::int64_t userId, Game game, const std::string& round,
                 const std::string& type, Minor amount, std::int64_t now);
// Gives the user's escrow of (game, round) back with a row of `type`; false when there is none.
bool RefundEscrow(Database& db, std::int64_t userId, Game game, const std::string& round,
                  const std::string& type, std::int64_t now);
// Ends the escrows of a round whose pot has been paid out: nothing is owed any more.
void CloseEscrows(Database& db, Game game, const std::string& round);
// Refunds every escrow of the game with `type` (matches a stop cut off); returns how many.
std::int64_t RefundAllEscrows(Database& db, Game game, const std::string& type, std::int64_t now);

// What the user's holds keep from the balance (escrows have left it already).
Minor HeldAmount(Database& db, std::int64_t userId);
Minor SpendableBalance(Database& db, std::int64_t userId);

// At start-up: the rounds of a previous run lived in its memory and cannot settle, so their holds are
// released. Returns how many. Escrows stay for their game to refund (RefundAllEscrows).
std::int64_t ReleaseAllHolds(Database& db);

}  // namespace devserver

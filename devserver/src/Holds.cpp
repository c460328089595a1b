/*
 * Keeps stakes as rows of the holds table, so placing one moves no money: what a user can spend is
 * worked out as the balance minus the sum of those rows. A hold ends by settling, which can post a
 * ledger row, or by a release, which posts none.
 */
#include "Holds.h"

#include <stdexcept>

#include "Api.h"
#include "Ledger.h"

namespace devserver {

void PlaceHold(Database& db, std::int64_t userId, const std::string& game, const std::string& round,
               Minor amount, std::int64_t now) {
    if (amount <= 0) throw std::logic_error("bad hold of " + game);
    // With a balance of 1000 and 300 already held, 700 is spendable: a stake of 700 passes and 701
    // is refused.
    if (SpendableBalance(db, userId) < amount) Refuse("Insufficient balance");
    db.Execute("INSERT INTO holds(user_id, game, round, amount, create_timestamp) VALUES (?, ?, ?, ?, ?)",
               userId, game, round, amount, now);
}

Minor SettleHolds(Database& db, std::int64_t userId, const std::string& game, const std::string& round,
                  const std::string& type, Minor amount, std::int64_t now) {
    if (amount < 0) throw std::logic_error("bad settlement of " + game);
    // The holds go first: a debit posted below is checked against the spendable balance, which
    // they would still reduce.
    db.Execute("DELETE FROM holds WHERE user_id = ? AND game = ? AND round = ?", userId, game, round);
    return amount == 0 ? BalanceOf(db, userId) : PostTransaction(db, userId, type, amount, now);
}

void ReleaseHolds(Database& db, const std::string& game, const std::string& round) {
    db.Execute("DELETE FROM holds WHERE game = ? AND round = ?", game, round);
}

Minor HeldAmount(Database& db, std::int64_t userId) {
    return db.ScalarInt(0, "SELECT COALESCE(SUM(amount), 0) FROM holds WHERE user_id = ?", userId);
}

Minor SpendableBalance(Database& db, std::int64_t userId) {
    return BalanceOf(db, userId) - HeldAmount(db, userId);
}

std::int64_t ReleaseAllHolds(Database& db) {
    return db.Execute("DELETE FROM holds");
}

}  // namespace devserver

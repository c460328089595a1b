/*
 * Keeps game stakes as rows of the holds table, where the escrow column tells money still in the
 * balance (0) from money a ledger row has already taken out (1). A hold is checked against the
 * spendable balance when placed and deleted when its round settles. Escrowed money moves through
 * PostTransaction both on the way in and on the way back. The functions here open no transaction
 * themselves, so the caller's must span their separate statements.
 */
#include "wallet/Holds.h"

#include <stdexcept>

#include "http/Api.h"
#include "wallet/Ledger.h"

namespace devserver {

namespace {

// Rows name a game by its catalogue key, so each statement here must bind this same text to find
// them.
std::string KeyOf(Game game) {
    return std::string(protocol::GameRow(game).key);
}

}  // namespace

void PlaceHold(Database& db, std::int64_t userId, Game game, const std::string& round, Minor amount,
               std::int64_t now) {
    // A negative hold would raise the spendable balance, since HeldAmount is subtracted. It is
    // thrown as a caller's error, not refused like a player's mistake.
    if (amount <= 0) throw std::logic_error("bad hold of " + KeyOf(game));
    // With a balance of 1000 and 300 already held, a stake of 700 passes and 701 is refused.
    if (SpendableBalance(db, userId) < amount) Refuse("Insufficient balance");
    db.Execute("INSERT INTO holds(user_id, game, round, amount, create_timestamp) VALUES (?, ?, ?, ?, ?)",
               userId, KeyOf(game), round, amount, now);
}

Minor SettleHolds(Database& db, std::int64_t userId, Game game, const std::string& round,
                  const std::string& type, Minor amount, std::int64_t now) {
    if (amount < 0) throw std::logic_error("bad settlement of " + KeyOf(game));
    // The holds go before the posting because the debit check in PostTransaction subtracts them.
    // With a balance of 500 all held, a loss of 500 would otherwise compute 500 - 500 - 500 and be
    // refused.
    db.Execute("DELETE FROM holds WHERE user_id = ? AND game = ? AND round = ? AND escrow = 0", userId,
               KeyOf(game), round);
    // PostTransaction throws on a zero amount, so a round without an outcome to post only reads
    // the balance.
    return amount == 0 ? BalanceOf(db, userId) : PostTransaction(db, userId, type, amount, now);
}

void ReleaseHolds(Database& db, Game game, const std::string& round) {
    db.Execute("DELETE FROM holds WHERE game = ? AND round = ? AND escrow = 0", KeyOf(game), round);
}

void PlaceEscrow(Database& db, std::int64_t userId, Game game, const std::string& round,
                 const std::string& type, Minor amount, std::int64_t now) {
    if (amount <= 0) throw std::logic_error("bad escrow of " + KeyOf(game));
    // The debit comes first: if it is refused, no escrow row is written.
    PostTransaction(db, userId, type, amount, now);
    db.Execute(
        "INSERT INTO holds(user_id, game, round, amount, create_timestamp, escrow) VALUES (?, ?, ?, ?, ?, 1)",
        userId, KeyOf(game), round, amount, now);
}

bool RefundEscrow(Database& db, std::int64_t userId, Game game, const std::string& round,
                  const std::string& type, std::int64_t now) {
    // Several escrows of the same round are summed and returned as one ledger row; with none the
    // sum is 0.
    Minor owed = db.ScalarInt(0,
                              "SELECT COALESCE(SUM(amount), 0) FROM holds WHERE user_id = ? AND game = ? AND "
                              "round = ? AND escrow = 1",
                              userId, KeyOf(game), round);
    if (owed == 0) return false;
    // Deleting the rows makes a repeated refund find nothing owed and return false.
    db.Execute("DELETE FROM holds WHERE user_id = ? AND game = ? AND round = ? AND escrow = 1", userId,
               KeyOf(game), round);
    PostTransaction(db, userId, type, owed, now);
    return true;
}

void CloseEscrows(Database& db, Game game, const std::string& round) {
    db.Execute("DELETE FROM holds WHERE game = ? AND round = ? AND escrow = 1", KeyOf(game), round);
}

std::int64_t RefundAllEscrows(Database& db, Game game, const std::string& type, std::int64_t now) {
    // The rows are copied out and the query finished before the table is changed. Each escrow then
    // gets its own ledger row, so a user with two is credited twice and counted twice.
    std::vector<std::pair<std::int64_t, Minor>> owed;
    auto row = db.Select("SELECT user_id, amount FROM holds WHERE game = ? AND escrow = 1", KeyOf(game));
    while (row.Next()) owed.emplace_back(row.Int(0), row.Int(1));
    row.Done();
    db.Execute("DELETE FROM holds WHERE game = ? AND escrow = 1", KeyOf(game));
    for (auto [userId, amount] : owed) PostTransaction(db, userId, type, amount, now);
    return static_cast<std::int64_t>(owed.size());
}

Minor HeldAmount(Database& db, std::int64_t userId) {
    return db.ScalarInt(0, "SELECT COALESCE(SUM(amount), 0) FROM holds WHERE user_id = ? AND escrow = 0",
                        userId);
}

Minor SpendableBalance(Database& db, std::int64_t userId) {
    return BalanceOf(db, userId) - HeldAmount(db, userId);
}

std::int64_t ReleaseAllHolds(Database& db) {
    return db.Execute("DELETE FROM holds WHERE escrow = 0");
}

}  // namespace devserver

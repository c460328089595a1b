/*
 * Moves balances and writes the matching ledger rows, and shapes the paged lists that players
 * read. The direction of an entry comes from its type in the game catalogue, so callers pass
 * positive amounts. Balance and ledger row are written by separate statements, which is why a
 * posting needs the caller's transaction.
 */
#include "wallet/Ledger.h"

#include <charconv>

#include "core/protocol/GameCatalog.h"

namespace devserver {

int LedgerSign(const std::string& type) {
    const protocol::LedgerType* known = protocol::FindLedgerType(type);
    return known ? known->sign : 0;
}

Minor PostTransaction(Database& db, std::int64_t userId, const std::string& type, Minor amount,
                      std::int64_t now) {
    int sign = LedgerSign(type);
    // A type missing from the catalogue has sign 0 and would move nothing, so it is thrown as a
    // programming error.
    if (sign == 0 || amount <= 0) throw std::logic_error("bad ledger entry " + type);
    Minor change = sign * amount;
    // A debit may not reach money that games hold for unsettled stakes; a credit is never refused.
    if (db.Execute("UPDATE users SET balance = balance + ? WHERE id = ? AND balance + ? - "
                   "(SELECT COALESCE(SUM(amount), 0) FROM holds WHERE user_id = ? AND escrow = 0) >= 0",
                   change, userId, change, sign < 0 ? userId : std::int64_t(0)) == 0)
        Refuse("Insufficient balance");
    // Read after the update, so that the row records the balance this entry produced.
    Minor after = BalanceOf(db, userId);
    // The amount is stored without its sign; a reader needs the type to know the direction.
    db.Execute(
        "INSERT INTO transactions(user_id, type, change_balance, balance_after, create_timestamp) "
        "VALUES (?, ?, ?, ?, ?)",
        userId, type, amount, after, now);
    return after;
}

Minor BalanceOf(Database& db, std::int64_t userId) {
    return db.ScalarInt(0, "SELECT balance FROM users WHERE id = ?", userId);
}

// The id must be of a row known to exist, as in PayRecharge, which has just updated it.
OwnedAmount ReadOwnedAmount(Database& db, const char* sql, std::int64_t id) {
    auto row = db.Select(sql, id);
    row.Next();
    return OwnedAmount{row.Int(0), row.Int(1)};
}

namespace {

std::int64_t ReadPositive(const Call& call, const char* key, std::int64_t fallback, std::int64_t max) {
    auto text = call.QueryText(key);
    if (text.empty()) return fallback;
    std::int64_t value = 0;
    // The whole text must be a number: "5x" stops before the end and is refused.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > max)
        Refuse(std::string("Invalid ") + key + ": " + text);
    return value;
}

}  // namespace

PageRequest ReadPage(const Call& call) {
    PageRequest page;
    page.number = ReadPositive(call, "p", 1, 1'000'000);
    page.size = ReadPositive(call, "p_size", 10, 50);
    return page;
}

Json PagedReply(const PageRequest& page, std::int64_t count, Json queryset) {
    // Rounds up: 21 rows at 10 a page give 30 / 10 = 3 pages.
    std::int64_t pages = count == 0 ? 1 : (count + page.size - 1) / page.size;
    Json reply;
    reply["page"] =
        Json{{"num_pages", pages}, {"current", page.number}, {"p_size", page.size}, {"count", count}};
    reply["queryset"] = std::move(queryset);
    return reply;
}

}  // namespace devserver

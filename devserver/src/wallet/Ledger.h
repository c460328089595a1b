#pragma once
// Every change of a balance goes through here, so the transaction list is the ledger itself.
#include <string>

#include "http/Api.h"
#include "wallet/Money.h"

namespace devserver {

// +1 for types that add to the balance, -1 for those that take from it, 0 for unknown types.
int LedgerSign(const std::string& type);

// Applies amount (> 0) in the direction of the type and writes the ledger row. Refuses with
// "Insufficient balance" when a debit would take the balance below what games hold (Holds.h). Run
// inside a transaction.
Minor PostTransaction(Database& db, std::int64_t userId, const std::string& type, Minor amount,
                      std::int64_t now);

Minor BalanceOf(Database& db, std::int64_t userId);

// Paging of every list: "p" from 1 and "p_size" from 1 to 50; anything else is refused.
struct PageRequest {
    std::int64_t number = 1;
    std::int64_t size = 10;
    std::int64_t Offset() const { return (number - 1) * size; }
};
PageRequest ReadPage(const Call& call);
// {"page":{"num_pages","current","p_size","count"},"queryset":[...]}; at least one page, even when empty.
Json PagedReply(const PageRequest& page, std::int64_t count, Json queryset);

// One page of the caller's own rows, newest first. countSql binds the user id and then filters;
// pageSql binds the same and then LIMIT and OFFSET. rowJson turns one row into its list entry.
template <typename RowJson, typename... Filters>
Json PlayerPage(Call& call, const char* countSql, const char* pageSql, RowJson rowJson,
                const Filters&... filters) {
    PageRequest page = ReadPage(call);
    std::int64_t count = call.db.ScalarInt(0, countSql, call.UserId(), filters...);
    Json list = Json::array();
    auto row = call.db.Select(pageSql, call.UserId(), filters..., page.size, page.Offset());
    while (row.Next()) list.push_back(rowJson(row));
    return PagedReply(page, count, list);
}

// The owner and amount of one row, read by a statement of the form "SELECT user_id, price ... WHERE id = ?".
struct OwnedAmount {
    std::int64_t userId = 0;
    Minor amount = 0;
};
OwnedAmount ReadOwnedAmount(Database& db, const char* sql, std::int64_t id);

}  // namespace devserver

/*
 * Builds the text of a JSON list reply by adding rows until the whole reply has at least the
 * requested number of bytes, so it ends less than a row above it.
 */
#pragma once
// A paged list reply of about `targetBytes`, rows as the record lists have them.
#include <string>

#include "core/MessageDict.h"

namespace benchdata {

inline std::string ListReply(size_t targetBytes) {
    MessageDict reply;
    reply["code"] = 200;
    reply["msg"] = "ok";
    reply["page"] = {{"num_pages", 12}, {"page", 1}};
    MessageDict rows = MessageDict::array();
    // Measuring means serializing everything again before each row, so keep this call outside
    // timed loops.
    for (int i = 0; reply.dump().size() < targetBytes; ++i) {
        MessageDict row;
        row["id"] = 100000 + i;
        row["period"] = std::to_string(20240101000 + i);
        row["category"] = i % 4;
        row["number"] = std::to_string(i % 10);
        row["amount"] = 10.5 + i;
        row["fee"] = "0.25";
        row["status"] = i % 3 == 0 ? "Completed" : "Waiting for review";
        row["is_win"] = i % 2 == 0;
        row["profit"] = i * 1.25;
        row["created_at"] = 1700000000000LL + i * 1000;
        row["remark"] = "Transação número " + std::to_string(i);
        rows.push_back(row);
        reply["queryset"] = rows;
    }
    return reply.dump();
}

}  // namespace benchdata

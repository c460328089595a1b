/*
 * Reports a player's invited users and commission, and books commission when an invited player
 * first deposits. The tree is stored as father_id on each user, and its two levels are found by
 * following that column once or twice. Each credit raises users.profit and adds a commissions row;
 * the reports sum the rows, while transfer requests draw on the profit. PayRecharge starts the
 * crediting through CreditFirstDepositCommission, and the other functions answer the routes.
 */
#include "wallet/Promotion.h"

#include <cstdio>

#include "wallet/Ledger.h"

namespace devserver {

namespace {

constexpr Minor kLevelOnePercent = 10;
constexpr Minor kLevelTwoPercent = 5;
constexpr Minor kMinimumTransfer = 1 * kMinorPerUnit;

// "+919876543210" as "+9198****3210": enough for the inviter to recognise, not enough to call.
std::string MaskMobile(const std::string& mobile) {
    if (mobile.size() < 8) return mobile;
    return mobile.substr(0, mobile.size() - 8) + mobile.substr(mobile.size() - 8, 2) + "****" +
           mobile.substr(mobile.size() - 4);
}

// Compares the text exactly, so "01" or an empty level is refused too. Refuse does not return,
// which is why no value follows it.
std::int64_t ReadLevel(const Call& call) {
    std::string level = call.QueryText("level");
    if (level == "1") return 1;
    if (level == "2") return 2;
    Refuse("The level must be 1 or 2");
}

std::string SerialNumber(std::int64_t id) {
    char text[24];
    // Zero-padded to ten digits: id 42 becomes "BF0000000042". The buffer also holds the longest
    // 64-bit id.
    std::snprintf(text, sizeof text, "BF%010lld", static_cast<long long>(id));
    return text;
}

// Level 2 counts those invited by the user's own invitees, not the invitees themselves. Any level
// other than 1 is taken as 2, so callers pass only 1 or 2.
std::int64_t CountLevel(Database& db, std::int64_t userId, std::int64_t level) {
    if (level == 1) return db.ScalarInt(0, "SELECT COUNT(*) FROM users WHERE father_id = ?", userId);
    return db.ScalarInt(
        0, "SELECT COUNT(*) FROM users WHERE father_id IN (SELECT id FROM users WHERE father_id = ?)",
        userId);
}

// Sums the commission rows, which a transfer request leaves alone; it does not fall when profit is
// moved out.
Minor Contribution(Database& db, std::int64_t userId, std::int64_t level) {
    return db.ScalarInt(0, "SELECT COALESCE(SUM(money), 0) FROM commissions WHERE user_id = ? AND level = ?",
                        userId, level);
}

Json MyPromotionInfo(Call& call) {
    Database& db = call.db;
    std::int64_t me = call.UserId();
    Json info{{"one_level_user_count", CountLevel(db, me, 1)},
              {"one_level_contribution", MoneyJson(Contribution(db, me, 1))},
              {"two_level_user_count", CountLevel(db, me, 2)},
              {"two_level_contribution", MoneyJson(Contribution(db, me, 2))}};
    // This is what can still be transferred, so it may be less than the two contributions
    // together.
    Minor profit = db.ScalarInt(0, "SELECT profit FROM users WHERE id = ?", me);
    return Json{{"profit", MoneyJson(profit)}, {"info", info}};
}

Json PromotionUsers(Call& call) {
    std::int64_t level = ReadLevel(call);
    PageRequest page = ReadPage(call);
    Database& db = call.db;
    // Both variants use the caller as ?1, so the statement below binds the same three values for
    // either level. They must select the same users as CountLevel, or the page count would not fit
    // the list.
    const char* members =
        level == 1 ? "SELECT id FROM users WHERE father_id = ?1"
                   : "SELECT id FROM users WHERE father_id IN (SELECT id FROM users WHERE father_id = ?1)";
    std::int64_t count = CountLevel(db, call.UserId(), level);
    // The inner query picks the earliest paid recharge, with the id deciding between equal times.
    // It yields null for a user who has no successful one.
    std::string sql = std::string(
                          "SELECT u.id, u.mobile, u.nick_name, u.create_timestamp, "
                          "(SELECT price FROM recharges r WHERE r.user_id = u.id AND r.status = 'Success' "
                          "ORDER BY r.paid_timestamp, r.id LIMIT 1) FROM users u WHERE u.id IN (") +
                      members + ") ORDER BY u.id DESC LIMIT ?2 OFFSET ?3";
    Json list = Json::array();
    auto row = db.Select(sql.c_str(), call.UserId(), page.size, page.Offset());
    while (row.Next()) {
        std::int64_t id = row.Int(0);
        // The null of a user without a paid recharge is shown as 0. The two counts run their own
        // queries for each entry, which the page size limits to 50 entries.
        list.push_back(Json{{"id", id},
                            {"mobile", MaskMobile(row.Text(1))},
                            {"nick_name", row.Text(2)},
                            {"first_recharge_price", MoneyJson(row.IsNull(4) ? 0 : row.Int(4))},
                            {"one_level_user_count", CountLevel(db, id, 1)},
                            {"two_level_user_count", CountLevel(db, id, 2)},
                            {"create_timestamp", row.Int(3)}});
    }
    return PagedReply(page, count, list);
}

Json ProfitTransactions(Call& call) {
    std::int64_t level = ReadLevel(call);
    // PlayerPage binds the caller first and then the level, matching the order of the placeholders
    // in both statements.
    return PlayerPage(
        call, "SELECT COUNT(*) FROM commissions WHERE user_id = ? AND level = ?",
        "SELECT c.id, c.money, c.category, c.create_timestamp, u.nick_name FROM commissions c "
        "JOIN users u ON u.id = c.from_user_id WHERE c.user_id = ? AND c.level = ? ORDER BY c.id DESC "
        "LIMIT ? OFFSET ?",
        [](const Query& row) {
            // The one source of the commission repeats the amount of the entry itself, with the
            // name of the player whose deposit earned it.
            Json source{
                {"nick_name", row.Text(4)}, {"category", row.Text(2)}, {"money", MoneyJson(row.Int(1))}};
            return Json{{"id", row.Int(0)},
                        {"serial_number", SerialNumber(row.Int(0))},
                        {"change", MoneyJson(row.Int(1))},
                        {"create_timestamp", row.Int(3)},
                        {"bonus_infos", Json::array({source})}};
        },
        level);
}

Json ProfitTransfers(Call& call) {
    return PlayerPage(
        call, "SELECT COUNT(*) FROM profit_transfers WHERE user_id = ?",
        "SELECT id, price, status, create_timestamp FROM profit_transfers WHERE user_id = ? ORDER BY id DESC "
        "LIMIT ? OFFSET ?",
        [](const Query& row) {
            return Json{{"id", row.Int(0)},
                        {"price", MoneyJson(row.Int(1))},
                        {"status", row.Text(2)},
                        {"create_timestamp", row.Int(3)}};
        });
}

Json AddProfitTransfer(Call& call) {
    auto amount = ParseAmountText(call.BodyText("apply_bonus"));
    // Unreadable text and an explicit zero get the same answer, before the minimum is looked at.
    if (!amount || *amount == 0) Refuse("Please enter a valid amount");
    // "0.99" parses to 99 and is refused; "1" parses to 100 and passes.
    if (*amount < kMinimumTransfer) Refuse("The minimum transfer is " + MoneyText(kMinimumTransfer));
    return call.db.InTransaction([&] {
        // Held at once, so that two requests cannot both spend the same commission.
        if (call.db.Execute("UPDATE users SET profit = profit - ? WHERE id = ? AND profit >= ?", *amount,
                            call.UserId(), *amount) == 0)
            Refuse("The amount exceeds your available bonus");
        // Only the profit has been reduced at this point. The request is recorded as waiting, and
        // the balance is not credited here.
        call.db.Execute(
            "INSERT INTO profit_transfers(user_id, price, status, create_timestamp) VALUES (?, ?, 'Wait', ?)",
            call.UserId(), *amount, call.Now());
        return Json{{"id", call.db.LastInsertId()}};
    });
}

// Updates the running profit and writes the row that explains it. The two must stay together, so
// this relies on the transaction of the deposit.
void Credit(Database& db, std::int64_t receiver, std::int64_t from, std::int64_t level, Minor money,
            std::int64_t now) {
    // Integer division can round a tiny deposit's share down to nothing: 5 % of 19 is 95 / 100 =
    // 0. Such a share leaves no row.
    if (money <= 0) return;
    db.Execute("UPDATE users SET profit = profit + ? WHERE id = ?", money, receiver);
    db.Execute(
        "INSERT INTO commissions(user_id, from_user_id, level, category, money, create_timestamp) "
        "VALUES (?, ?, ?, 'BFFR', ?, ?)",
        receiver, from, level, money, now);
}

}  // namespace

void CreditFirstDepositCommission(Database& db, std::int64_t userId, Minor deposit, std::int64_t now) {
    std::int64_t father = db.ScalarInt(0, "SELECT father_id FROM users WHERE id = ?", userId);
    // 0 means that nobody invited the player, and then there is no second level either.
    if (!father) return;
    // Multiplying before dividing keeps the precision: a deposit of 50000 gives 500000 / 100 =
    // 5000 here and 2500 on the second level.
    Credit(db, father, userId, 1, deposit * kLevelOnePercent / 100, now);
    std::int64_t grandfather = db.ScalarInt(0, "SELECT father_id FROM users WHERE id = ?", father);
    // The row still names the depositor as its source, not the inviter in between.
    if (grandfather) Credit(db, grandfather, userId, 2, deposit * kLevelTwoPercent / 100, now);
}

void AddPromotionRoutes(Router& router) {
    router.AddJson("GET", "/user/my_promotion_info", Access::Player, MyPromotionInfo);
    router.AddJson("GET", "/user/promotion_users", Access::Player, PromotionUsers);
    router.AddJson("GET", "/user/profit_transactions", Access::Player, ProfitTransactions);
    router.AddJson("GET", "/user/profit_transfers", Access::Player, ProfitTransfers);
    router.AddJson("POST", "/user/add_profit_transfer", Access::Player, AddProfitTransfer);
}

}  // namespace devserver

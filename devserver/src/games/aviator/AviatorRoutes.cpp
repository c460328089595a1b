/*
 * Serves two read-only queries over stored Aviator data. RoundDetail looks up one row of
 * aviator_rounds by its period and lays out the seeds, hash and result from which a player can
 * recompute the crash point. UserRecords hands two SQL statements and a row-to-JSON function to
 * PlayerPage. Both print coefficients from stored hundredths through the helpers of CrashPoint.
 */
#include "games/aviator/AviatorRoutes.h"

#include <algorithm>

#include "games/aviator/CrashPoint.h"
#include "wallet/Ledger.h"

namespace devserver::aviator {

namespace {

Json RoundDetail(Call& call) {
    std::string text = call.QueryText("period");
    std::int64_t period = 0;
    // Eighteen digits at most keep the number below 10^18, which fits a signed 64-bit integer, so
    // std::stoll cannot throw out of range; the digit check rules out signs, spaces and empty text
    // beforehand.
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        Refuse("Invalid period: " + text);
    period = std::stoll(text);
    auto row = call.db.Select(
        "SELECT server_seed, avatar1, nickname1, seed1, avatar2, nickname2, seed2, avatar3, nickname3, "
        "seed3, "
        "sha512hash, hex, decimal, result, chosen FROM aviator_rounds WHERE period = ?",
        period);
    if (!row.Next()) Refuse("This round has not ended yet", 404);
    Json entity{{"period", period}, {"result", CoefficientJson(row.Int(13))}, {"server_seed", row.Text(0)}};
    // The three players' columns follow each other in threes from column 1, so player 2 (i = 1) is
    // read from columns 4, 5 and 6. A change to the SELECT list must keep this stride and the
    // fixed indexes 10 to 14.
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i + 1);
        entity["player_avatar" + n] = row.Int(1 + 3 * i);
        entity["player_nickname" + n] = row.Text(2 + 3 * i);
        entity["player_seed" + n] = row.Text(3 + 3 * i);
    }
    entity["sha512hash"] = row.Text(10);
    entity["hex"] = row.Text(11);
    entity["decimal"] = row.Text(12);
    if (row.Int(14) != 0) {
        // A crash point the operator chose (--qa) comes from no seed: nothing here may pass for a proof.
        entity["chosen"] = 1;
        entity["server_seed"] = "";
        entity["sha512hash"] = "Chosen by the operator (QA bench): not derived from the seeds";
    }
    return Json{{"entity", entity}};
}

Json UserRecords(Call& call) {
    // Both statements join aviator_rounds, so a bet whose round has no row there is missing from
    // the count as well as from the pages, and the two stay in step.
    return PlayerPage(
        call,
        "SELECT COUNT(*) FROM aviator_bets b JOIN aviator_rounds r ON r.period = b.period WHERE b.user_id = "
        "?",
        "SELECT b.period, b.amount, b.cash_hundredths, b.change_amount, r.result FROM aviator_bets b "
        "JOIN aviator_rounds r ON r.period = b.period WHERE b.user_id = ? ORDER BY b.period DESC "
        "LIMIT ? OFFSET ?",
        [](const Query& row) {
            // Zero hundredths mean the player never cashed out, so the bet is shown as lost.
            bool cashed = row.Int(2) != 0;
            return Json{{"period", row.Int(0)},
                        {"cash_result", cashed ? CoefficientText(row.Int(2)) : "none"},
                        {"status", cashed ? "win" : "lose"},
                        {"delivery", MoneyJson(row.Int(1))},
                        {"fee", 0},
                        {"open_result", CoefficientText(row.Int(4))},
                        {"change_amount", MoneyJson(row.Int(3))}};
        });
}

}  // namespace

void AddAviatorRoutes(Router& router) {
    router.AddJson("GET", "/aviator/round_detail", Access::Player, RoundDetail);
    router.AddJson("GET", "/aviator/user_records", Access::Player, UserRecords);
}

}  // namespace devserver::aviator

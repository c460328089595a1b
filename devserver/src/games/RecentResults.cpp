/*
 * Stores and reads back a game's strip of latest results in the recent_results table, one row per
 * result. The order is that of the row ids, not of create_timestamp, so two results stamped with
 * the same time still keep their places.
 */
#include "games/RecentResults.h"

#include "core/protocol/GameCatalog.h"

namespace devserver {

namespace {

// Stored by the catalogue key, as the holds are.
std::string StoredGameKey(Game game) {
    return std::string(protocol::GameRow(game).key);
}

}  // namespace

std::vector<std::string> RecentResults(Database& db, Game game, std::size_t length) {
    std::vector<std::string> results;
    Query rows = db.Select("SELECT entry FROM recent_results WHERE game = ? ORDER BY id DESC LIMIT ?",
                           StoredGameKey(game), static_cast<std::int64_t>(length));
    while (rows.Next()) results.push_back(rows.Text(0));
    return results;
}

void KeepRecentResult(Database& db, Game game, const std::string& round, const std::string& entry,
                      std::size_t length, std::int64_t now) {
    const std::string key = StoredGameKey(game);
    db.InTransaction([&] {
        db.Execute("INSERT INTO recent_results(game, round, entry, create_timestamp) VALUES (?, ?, ?, ?)",
                   key, round, entry, now);
        // Runs in the same transaction as the insert, so the strip is not left overlong between
        // the two: with 60 rows kept, the 61st pushes out the game's lowest id.
        db.Execute(
            "DELETE FROM recent_results WHERE game = ? AND id NOT IN "
            "(SELECT id FROM recent_results WHERE game = ? ORDER BY id DESC LIMIT ?)",
            key, key, static_cast<std::int64_t>(length));
    });
}

}  // namespace devserver

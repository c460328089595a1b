#pragma once
// The strip of a live game's latest results, which a connection is sent when it opens. It is kept in
// the store as well as in the game's memory, so that a restarted server sends the strip it had
// rather than an empty one. Entries are the game's own text (a table's outcome, Aviator's crash in
// hundredths), newest first, at most the strip's length per game.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "games/GameHandler.h"
#include "store/Database.h"

namespace devserver {

// The game's kept results, newest first, at most `length`. The store is held.
std::vector<std::string> RecentResults(Database& db, Game game, std::size_t length);
// Keeps the result of `round` as the game's newest and forgets what lies beyond `length`. The store
// is held.
void KeepRecentResult(Database& db, Game game, const std::string& round, const std::string& entry,
                      std::size_t length, std::int64_t now);

}  // namespace devserver

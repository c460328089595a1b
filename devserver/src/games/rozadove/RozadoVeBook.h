#pragma once
// The RozadoVe book in the store: the fixtures of the coming week with their quotes, the players'
// orders against a score, and their settlement. A stake leaves the balance when the order is
// placed ("SGB"); a winning order pays stake and profit in one row ("SGW"), a losing one pays
// nothing, and a cancelled match gives every stake back ("SGC").
#include <cstdint>

#include "games/GameModule.h"
#include "games/rozadove/RozadoVeRules.h"
#include "http/Api.h"

namespace devserver::rozadove {

inline constexpr Minor kMinimumStake = 10 * kMinorPerUnit;
inline constexpr Minor kMaximumStake = 50'000 * kMinorPerUnit;
// Fixtures are kept for today and the days after it.
inline constexpr int kFixtureDays = 7;

// Creates the book's tables and leagues where they are missing.
void PrepareBook(Database& db);
// Ends an open match on `score` and settles its waiting orders; false when it is not open.
bool EndMatch(Database& db, std::int64_t matchId, const FinalScore& score, std::int64_t now);
// Cancels an open match and refunds its waiting orders; false when it is not open.
bool CancelMatch(Database& db, std::int64_t matchId, std::int64_t now);
// Adds a match of the fixture's league, teams and kick-off to the book, quoted as the day's own
// matches are, with the next free id of its day; returns the id. Refuses an unknown league and a
// day that has no free id left.
std::int64_t AddMatch(Database& db, std::uint64_t seed, Fixture fixture);

class RozadoVeBook {
  public:
    // As the server builds it: under --seed the fixtures follow from the seed and the scores replay;
    // otherwise the fixtures follow from a seed of their own and the scores are drawn securely.
    explicit RozadoVeBook(Services& services);
    // The published fixtures and quotes from `fixtureSeed`, the scores from `scores` alone.
    RozadoVeBook(std::uint64_t fixtureSeed, OutcomeRandom scores);

    // The player's endpoints under /rozadove/.
    void AddRoutes(Router& router);
    // Brings the book to `now`, before anything is answered: the fixtures of the kFixtureDays days
    // from `now` on, a simulated score drawn for every match that has kicked off, and every match
    // whose final whistle has gone ended on it. The store must be held.
    void CatchUp(Database& db, std::int64_t now);
    // The operator page's table of the matches that have waiting orders, with their forms; it
    // catches up first, so the page lists only what is still open.
    std::string OperatorSection(Database& db, std::int64_t now);

  private:
    std::uint64_t _mSeed;    // the fixtures and their quotes, which players see
    OutcomeRandom _mScores;  // the simulated scores, one match after another in kick-off order
};

// The operator's forms, under /dev/rozadove/.
std::vector<OperatorForm> OperatorForms();

}  // namespace devserver::rozadove

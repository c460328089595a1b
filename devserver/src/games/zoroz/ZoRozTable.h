#pragma once
// The development server's ZO Roz table on the shared table engine: bets in round seconds 4 to 18
// on Andar, Bahar and the tie, two cards at second 20, the settlement two seconds later, a banker
// and a limit per area.
#include <string>
#include <utility>
#include <vector>

#include "games/table/TableEngine.h"

namespace devserver::zoroz {

class ZoRozTable : public table::TableEngine {
  public:
    explicit ZoRozTable(Services& services);

    // For tests: the cards of the next rounds (Andar rank, Bahar rank), instead of random ones.
    void QueueCards(int andarRank, int baharRank);

  protected:
    Json DrawResult() override;
    table::Outcome Judge(const std::vector<Minor>& stakes) override;
    std::string ResultEntry() override { return _mOutcome; }
    void AddTableInfo(Json& info) override;
    void AddPlayersBetInfo(Json& info) override;
    void OnSettled(const std::map<std::int64_t, table::Outcome>& outcomes) override;

  private:
    Json CanBetJson() const;

    std::vector<std::pair<int, int>> _mQueuedCards;
    std::string _mOutcome;
    Minor _mBankerBalance = 10'000'000 * kMinorPerUnit;
};

}  // namespace devserver::zoroz

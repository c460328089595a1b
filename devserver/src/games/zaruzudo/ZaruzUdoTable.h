#pragma once
// The development server's Zaruz Udo table on the shared table engine: bets in round seconds 4 to
// 18 on Black, Red and the lucky hit, two hands of three cards at second 20, the settlement two
// seconds later; the six seats as on ZO Roz.
#include <string>
#include <vector>

#include "games/table/TableEngine.h"
#include "games/zaruzudo/ZaruzUdoRules.h"

namespace devserver::zaruzudo {

class ZaruzUdoTable : public table::TableEngine {
  public:
    explicit ZaruzUdoTable(Services& services);

    // For tests: the hands of the next rounds, instead of a shuffled deck's.
    void QueueHands(const Hand& black, const Hand& red);

  protected:
    Json DrawResult() override;
    table::Outcome Judge(const std::vector<Minor>& stakes) override;
    std::string ResultEntry() override { return _mDeal.blackWin ? "B" : "R"; }

  private:
    std::vector<Deal> _mQueued;
    Deal _mDeal;
};

}  // namespace devserver::zaruzudo

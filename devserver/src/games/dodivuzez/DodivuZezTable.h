#pragma once
// The development server's Dodivu Zez table on the shared table engine: bets in round seconds 2 to
// 13 on eight brands, the brand drawn at second 14 and settled at once (the clients show it when
// their ring stops), the result list at second 28 once they have shown the round. No seats.
#include <string>
#include <vector>

#include "games/dodivuzez/DodivuZezRules.h"
#include "games/table/TableEngine.h"

namespace devserver::dodivuzez {

class DodivuZezTable : public table::TableEngine {
  public:
    explicit DodivuZezTable(Services& services);

    // The brands of the next rounds, by index, instead of drawn ones: a chosen outcome as the
    // operator's form queues it.
    void QueueBrand(int brand, const ChosenFor& whose = {});

    // Field `brand`: a brand's key, where the next run stops.
    Json ChooseOutcome(const FormFields& fields, const ChosenFor& whose) override;
    Json ChosenOutcomes() const override { return _mChosen.List(); }
    std::size_t ClearChosenOutcomes() override { return _mChosen.Clear(); }
    ChosenFields ChosenOutcomeFields() const override;

  protected:
    Json DrawResult() override;
    table::Outcome Judge(const std::vector<Minor>& stakes) override;
    std::string ResultEntry() override { return kBrands[_mDrawn].letter; }

  private:
    ChosenQueue<int> _mChosen;
    int _mDrawn = 0;
};

}  // namespace devserver::dodivuzez

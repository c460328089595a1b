#pragma once
// The development server's ZO Roz table on the shared table engine: bets in round seconds 4 to 18
// on Andar, Bahar and the tie, two cards at second 20, the settlement two seconds later, a banker
// and a limit per area.
#include <string>
#include <utility>
#include <vector>

#include "games/table/TableEngine.h"
#include "games/zoroz/ZoRozRules.h"

namespace devserver::zoroz {

class ZoRozTable : public table::TableEngine {
  public:
    explicit ZoRozTable(Services& services);

    // The cards of the next rounds (Andar rank, Bahar rank), instead of random ones: a chosen
    // outcome as the operator's form queues it.
    void QueueCards(int andarRank, int baharRank);

    // Fields `result` (A, B or T) and optionally both `andar` and `bahar`, ranks 1 to 13 that make it.
    Json ChooseOutcome(const FormFields& fields, const ChosenFor& whose) override;
    Json ChosenOutcomes() const override { return _mChosen.List(); }
    std::size_t ClearChosenOutcomes() override { return _mChosen.Clear(); }
    ChosenFields ChosenOutcomeFields() const override;

  protected:
    Json DrawResult() override;
    table::Outcome Judge(const std::vector<Minor>& stakes) override;
    std::string ResultEntry() override { return _mOutcome; }
    void AddTableInfo(Json& info) override;
    void AddPlayersBetInfo(Json& info) override;
    void OnSettled(const std::map<std::int64_t, table::Outcome>& outcomes) override;

  private:
    Json CanBetJson() const;

    struct Choice {
        char result = 'A';
        std::optional<std::pair<int, int>> ranks;
    };
    static Json Shown(const Choice& choice);

    ChosenQueue<Choice> _mChosen;
    std::string _mOutcome;
    Minor _mBankerBalance = 10'000'000 * kMinorPerUnit;
};

}  // namespace devserver::zoroz

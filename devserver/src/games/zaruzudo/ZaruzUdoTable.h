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

    // The hands of the next rounds, instead of a shuffled deck's: a chosen outcome as the
    // operator's form queues it.
    void QueueHands(const Hand& black, const Hand& red);

    // Fields `winner` (B or R) and optionally `lucky` (yes or no), or both hands, `black` and `red`,
    // three cards each written rank/suit ("13/1 13/2 5/3": ranks 1 to 13, suits 1 to 4) that make
    // that winner.
    Json ChooseOutcome(const FormFields& fields, const ChosenFor& whose) override;
    Json ChosenOutcomes() const override { return _mChosen.List(); }
    std::size_t ClearChosenOutcomes() override { return _mChosen.Clear(); }
    ChosenFields ChosenOutcomeFields() const override;

  protected:
    Json DrawResult() override;
    table::Outcome Judge(const std::vector<Minor>& stakes) override;
    std::string ResultEntry() override { return _mDeal.blackWin ? "B" : "R"; }

  private:
    struct Choice {
        bool blackWin = false;
        std::optional<bool> lucky;
        std::optional<Deal> deal;  // the hands, when chosen
    };
    static Json Shown(const Choice& choice);

    ChosenQueue<Choice> _mChosen;
    Deal _mDeal;
};

}  // namespace devserver::zaruzudo

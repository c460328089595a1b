#pragma once
// The development server's ZazIz lottery over REST: the open period, the drawn history of each
// category, the player's orders, bets, and the trend page the client opens in the browser. A
// period is drawn and its orders settled once it has ended: on the game clock's first tick of every
// second, and before any ZazIz request is answered, so a reply never shows an ended period undrawn.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "games/GameModule.h"
#include "games/OutcomeRandom.h"
#include "games/zaziz/ZazIzRules.h"
#include "http/Api.h"

namespace devserver::zaziz {

class ZazIzLottery : public GameModule {
  public:
    // The draws of the last this many periods are kept ready on a fresh store and shown on the trend page.
    static constexpr std::int64_t kTrendLength = 50;

    explicit ZazIzLottery(Services& services);
    ~ZazIzLottery() override;

    void AddRoutes(Router& router) override;
    void Tick(GameTime now) override;

    // Fields `category` (P, S, B or E) and `number` (0 to 9): the first period of that category to
    // end after the call draws a price figure ending in it.
    Json ChooseOutcome(const FormFields& fields, const ChosenFor& whose) override;
    Json ChosenOutcomes() const override;
    std::size_t ClearChosenOutcomes() override;
    ChosenFields ChosenOutcomeFields() const override;

    // Draws every period that has ended by `now` and settles its orders; the store must be held.
    void CatchUp(std::int64_t now);
    // The price figure drawn for a period that has ended, drawing it if needed; the store must be held.
    std::int64_t DrawOf(const std::string& category, std::int64_t close);

  private:
    void ReadDrawnUpTo();
    void SettleWaiting(std::int64_t lastClosed);
    Json NextPeriodInfo(Call& call);
    Json Guesses(Call& call);
    Json MyGuesses(Call& call);
    Json AddUserGuess(Call& call);
    HttpResponse TrendPage(Call& call);

    Services& _mServices;
    // The draws. Under --seed a period's figure is DrawPrice of the seed, the same on every run;
    // otherwise each period is drawn afresh from the secure stream when it ends.
    OutcomeRandom _mDraws;
    std::int64_t _mDrawnUpTo = 0;     // the last period end drawn in every category
    std::int64_t _mTickedSecond = 0;  // the clock's thread only
    struct Chosen {
        int number = 0;
        std::int64_t queuedAt = 0;  // a period that had ended by then is history, not the next one
    };
    std::array<ChosenQueue<Chosen>, kCategories.size()> _mChosen;  // by category
};

}  // namespace devserver::zaziz

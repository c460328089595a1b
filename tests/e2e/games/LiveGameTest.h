#pragma once
// What the live games' tests against the server binary share: the behaviours of every screen they
// open, and a bet placed in Aviator's betting window.
#include <string>

#include "DevServerTest.h"
#include "games/aviator/AviatorScene.h"

namespace e2e {

// The login, lobby and wallet screens with every live game's and ZazIz's.
ui::BehaviourRegistry LiveGameBehaviours();

class LiveGameTest : public DevServerTest {
  protected:
    using DevServerTest::DevServerTest;
    // Types `amount` into Aviator's bet, waits for a betting window with at least `countdown`
    // seconds left and bets; `scene` is the screen once the server holds the bet.
    void BetOnAviator(const std::string& amount, int countdown, aviator::AviatorScene*& scene);
};

}  // namespace e2e

#pragma once
// What the live games' tests against the server binary share: the behaviours of every screen they
// open, and a bet placed in Aviator's betting window.
#include <cstdint>
#include <string>

#include "DevServerTest.h"
#include "games/aviator/AviatorScene.h"

namespace e2e {

// The tables' rounds start at every Unix second divisible by 30; this one is a round's second 0,
// from which a test starts the server's clock (--clock) just before the part of a round it needs.
inline constexpr int64_t kRoundZero = 1'800'000'000;

// The login, lobby and wallet screens with every live game's and ZazIz's.
ui::BehaviourRegistry LiveGameBehaviours();

class LiveGameTest : public DevServerTest {
  protected:
    using DevServerTest::DevServerTest;
    // The server's clock as followed, in Unix milliseconds, at round second `second` of the round
    // `rounds` after the current one: what a wait for a round is bounded by.
    int64_t AtRoundSecond(int rounds, int second);
    // Types `amount` into Aviator's bet, waits for a betting window with at least `countdown`
    // seconds left and bets; `scene` is the screen once the server holds the bet.
    void BetOnAviator(const std::string& amount, int countdown, aviator::AviatorScene*& scene);
};

}  // namespace e2e

#pragma once
// Runs a table's round clock ahead of the table's action queue in every frame. A live screen
// drains its queue in its own Update, so the clock goes in a behaviour listed before the screen
// on the same element: the clock's second is then always the one the frame's messages meet.
#include "ui/Behaviour.h"

namespace tables {

class RoundClockOwner {
  public:
    virtual ~RoundClockOwner() = default;
    virtual void TickRoundClock() = 0;
};

class RoundClockTicker : public ui::Behaviour {
  public:
    void Update() override;
};

}  // namespace tables

/*
 * Ticks the clock of every RoundClockOwner among its own element's components.
 */
#include "games/tables/RoundClockTicker.h"

namespace tables {

void RoundClockTicker::Update() {
    for (auto& component : element().components())
        if (auto* owner = dynamic_cast<RoundClockOwner*>(component.get())) owner->TickRoundClock();
}

}  // namespace tables

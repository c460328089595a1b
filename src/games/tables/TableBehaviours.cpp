#include "games/tables/TableBehaviours.h"

#include "games/tables/AbChip.h"
#include "games/tables/PokerCard.h"
#include "games/tables/ZoRozScene.h"
#include "games/tables/ZoRozTrendPanel.h"
#include "games/tables/ZoRozWinOrLose.h"
#include "ui/Registry.h"

void RegisterTableBehaviours(ui::BehaviourRegistry& registry) {
    registry.Register<tables::AbChip>("AbChip");
    registry.Register<tables::PokerCard>("PokerCard");
    registry.Register<tables::ZoRozWinOrLose>("ZoRozWinOrLose");
    registry.Register<tables::ZoRozTrendPanel>("ZoRozTrendPanel");
    registry.Register<tables::ZoRozScene>("ZoRozScene");
}

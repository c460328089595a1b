/*
 * Ties behaviour names to the classes of the live tables and describes the three table games as
 * one module, which carries the registration function and the scene path of each game.
 */
#include "games/tables/TableBehaviours.h"

#include "games/GameRegistration.h"
#include "games/tables/AbChip.h"
#include "games/tables/DodivuZezBrand.h"
#include "games/tables/DodivuZezScene.h"
#include "games/tables/PokerCard.h"
#include "games/tables/ZaruzUdoScene.h"
#include "games/tables/ZoRozScene.h"
#include "games/tables/ZoRozTrendPanel.h"
#include "games/tables/ZoRozWinOrLose.h"
#include "ui/Registry.h"

// The strings are the lookup keys that layouts use, so renaming one here means renaming it in the
// layouts too.
void RegisterTableBehaviours(ui::BehaviourRegistry& registry) {
    registry.Register<tables::AbChip>("AbChip");
    registry.Register<tables::PokerCard>("PokerCard");
    registry.Register<tables::ZoRozWinOrLose>("ZoRozWinOrLose");
    registry.Register<tables::ZoRozTrendPanel>("ZoRozTrendPanel");
    registry.Register<tables::ZoRozScene>("ZoRozScene");
    registry.Register<tables::ZaruzUdoScene>("ZaruzUdoScene");
    registry.Register<tables::DodivuZezBrand>("DodivuZezBrand");
    registry.Register<tables::DodivuZezScene>("DodivuZezScene");
}

namespace games::tables {

using protocol::GameId;

// A const at namespace scope has internal linkage by default; this extern declaration makes
// kModule reachable from other translation units.
extern const GameModule kModule;
const GameModule kModule{"tables",
                         {GameId::ZoRoz, GameId::ZaruzUdo, GameId::DodivuZez},
                         &RegisterTableBehaviours,
                         {{GameId::ZoRoz, "Scenes/ZORoz"},
                          {GameId::ZaruzUdo, "Scenes/ZaruzUdo"},
                          {GameId::DodivuZez, "Scenes/DodivuZez"}}};

}  // namespace games::tables

/*
 * Creates the card table behind the generic game module interface.
 */
#include "games/zaruzudo/ZaruzUdoTable.h"

namespace devserver::zaruzudo {

std::shared_ptr<GameModule> CreateModule(Services& services) {
    return std::make_shared<ZaruzUdoTable>(services);
}

}  // namespace devserver::zaruzudo

/*
 * Builds the ZO Roz table and hands it out as a GameModule.
 */
#include "games/zoroz/ZoRozTable.h"

namespace devserver::zoroz {

std::shared_ptr<GameModule> CreateModule(Services& services) {
    return std::make_shared<ZoRozTable>(services);
}

}  // namespace devserver::zoroz

/*
 * Creates the Dodivu Zez table as a shared GameModule built on the server's services.
 */
#include "games/dodivuzez/DodivuZezTable.h"

namespace devserver::dodivuzez {

std::shared_ptr<GameModule> CreateModule(Services& services) {
    return std::make_shared<DodivuZezTable>(services);
}

}  // namespace devserver::dodivuzez

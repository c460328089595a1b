/*
 * Creates the Aviator game as a shared GameModule built on the server's services.
 */
#include "games/aviator/AviatorGame.h"

namespace devserver::aviator {

std::shared_ptr<GameModule> CreateModule(Services& services) {
    return std::make_shared<AviatorGame>(services);
}

}  // namespace devserver::aviator

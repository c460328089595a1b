/*
 * Creates the lottery behind the generic game module interface.
 */
#include "games/zaziz/ZazIzLottery.h"

namespace devserver::zaziz {

std::shared_ptr<GameModule> CreateModule(Services& services) {
    return std::make_shared<ZazIzLottery>(services);
}

}  // namespace devserver::zaziz

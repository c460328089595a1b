#include "games/viduvo/ViduVoTables.h"

namespace devserver::viduvo {

std::shared_ptr<GameModule> CreateModule(Services& services) {
    return std::make_shared<ViduVoTables>(services, Timing::Faster(services.options.viduVoSpeed));
}

}  // namespace devserver::viduvo

/*
 * Builds the ViduVo module: the speed option divides the turn waits, while the grace stays in real
 * seconds.
 */
#include "games/viduvo/ViduVoTables.h"

namespace devserver::viduvo {

std::shared_ptr<GameModule> CreateModule(Services& services) {
    Timing timing = Timing::Faster(services.options.viduVoSpeed);
    timing.graceMs = services.options.viduVoGraceSeconds * 1000;
    return std::make_shared<ViduVoTables>(services, timing);
}

}  // namespace devserver::viduvo

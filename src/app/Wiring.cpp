#include "app/Wiring.h"

#include "app/Options.h"
#include "core/Runtime.h"
#include "ui/Engine.h"

namespace app {

void WireServices(const Options& options, ui::Engine& engine, ui::BehaviourRegistry& registry,
                  platform::Driver* driver) {
    core::InstallEngine(&engine);
    // Still to come from the core and the screens: the REST transport and the socket factory on
    // the network thread, Net::SetDevMode(options.dev), Net::SetLanguage(options.language), the
    // toast reader on `driver`, and the registration of every screen's behaviours in `registry`.
    (void)options;
    (void)registry;
    (void)driver;
}

}  // namespace app

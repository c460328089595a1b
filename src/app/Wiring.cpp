#include "app/Wiring.h"

#include "app/Behaviours.h"
#include "app/Options.h"
#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/Toast.h"
#include "core/WebSocketClient.h"
#include "platform/headless/Driver.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkThread.h"
#include "platform/net/WebSocketAdapter.h"
#include "ui/Engine.h"
#include "ui/Registry.h"

namespace app {

struct Wiring::Impl {
    platform::NetworkThread network;
    std::shared_ptr<platform::HttpClient> http;
};

Wiring::~Wiring() {
    core::InstallWebSocketFactory(nullptr);
    Net::InstallHttpTransport(nullptr);
    if (impl) impl->http.reset();  // before its network thread
    impl.reset();
}

std::unique_ptr<Wiring> WireServices(const Options& options, ui::Engine& engine,
                                     ui::BehaviourRegistry& registry, platform::Driver* driver) {
    // The market first: Currency and MobileAreaCode follow the language.
    Net::SetLanguage(options.language);
    Net::SetDevMode(options.dev);
    Net::CheckCipherSettings();
    core::InstallEngine(&engine);

    auto wiring = std::make_unique<Wiring>();
    wiring->impl = std::make_unique<Wiring::Impl>();
    wiring->impl->http = std::make_shared<platform::HttpClient>(wiring->impl->network);
    Net::InstallHttpTransport(wiring->impl->http);
    core::InstallWebSocketFactory(platform::WebSocketFactory(wiring->impl->network));

    RegisterClientBehaviours(registry);
    if (driver) driver->toastReader = &core::Toast::LiveTexts;
    return wiring;
}

}  // namespace app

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

namespace {

// A server chosen with --server may listen on any ports: it says which. The report comes long
// before a player reaches a game; until then the sockets point at the catalogue's ports.
void FollowReportedPorts(ui::Engine& engine) {
    Net::Get(protocol::kDevPortsPath, false)
        .Then(nullptr,
              [&engine](const Net::HttpResponse& response) {
                  if (!Net::UseReportedPorts(Net::DecryptRespBodyIfNeeded(response.body)))
                      engine.Log("server: unreadable report of its game ports, dropped: " +
                                 response.body.substr(0, 200));
              })
        .Catch(nullptr, [&engine](const Net::RestError& error) {
            engine.Log("server: no report of its game ports (" + error.message() + ")");
        });
}

}  // namespace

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
    if (!options.server.empty()) Net::UseServer(options.server);
    Net::CheckCipherSettings();
    core::InstallEngine(&engine);

    auto wiring = std::make_unique<Wiring>();
    wiring->impl = std::make_unique<Wiring::Impl>();
    wiring->impl->http = std::make_shared<platform::HttpClient>(wiring->impl->network);
    Net::InstallHttpTransport(wiring->impl->http);
    core::InstallWebSocketFactory(platform::WebSocketFactory(wiring->impl->network));
    if (!options.server.empty()) FollowReportedPorts(engine);

    RegisterClientBehaviours(registry);
    if (driver) driver->toastReader = &core::Toast::LiveTexts;
    return wiring;
}

}  // namespace app

/*
 * Connects the engine to its network services, which are real adapters, real adapters wrapped by a
 * recorder, or a player answering from a recording. MakeCapture decides which and may change the
 * options, so it has to run before WireServices reads them. WireServices installs the chosen
 * transport and socket factory globally, and StartCapture then links the console and engine to the
 * capture. The Wiring destructor undoes the installation in a fixed order, because sockets, player
 * and HTTP client all depend on something released later.
 */
#include "app/Wiring.h"

#include <nlohmann/json.hpp>

#include "app/Behaviours.h"
#include "app/Console.h"
#include "app/Options.h"
#include "app/Player.h"
#include "app/Recorder.h"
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
    // Both callbacks hold the engine by reference until the answer arrives, so the engine must
    // outlive the request.
    Net::Get(protocol::kDevPortsPath, false)
        .Then(nullptr,
              [&engine](const Net::HttpResponse& response) {
                  std::vector<std::string> withoutPort;
                  if (!Net::UseReportedPorts(Net::DecryptRespBodyIfNeeded(response.body), &withoutPort)) {
                      // The log gets the body as received, before decryption, cut to its first 200
                      // characters.
                      engine.Log("server: unreadable report of its game ports, dropped: " +
                                 response.body.substr(0, 200));
                      return;
                  }
                  for (const std::string& key : withoutPort)
                      engine.Log("server: reports no port for " + key + "; that game cannot be opened");
              })
        .Catch(nullptr, [&engine](const Net::RestError& error) {
            engine.Log("server: no report of its game ports (" + error.message() + ")");
        });
}

}  // namespace

// Members are destroyed in reverse order of declaration, so the network thread must stay declared
// above the adapter that runs on it.
struct Wiring::Impl {
    ui::Engine* engine = nullptr;
    platform::NetworkThread network;
    std::shared_ptr<platform::HttpClient> http;
    std::shared_ptr<Player> player;
    std::shared_ptr<Recorder> recorder;
};

Wiring::~Wiring() {
    // The screens first, while the network thread runs: a live screen closes its socket on the
    // way out, and that close is posted to the thread. After the thread is gone it would reach
    // freed memory; after the engine, a completion would reach a freed dispatcher.
    if (impl && impl->engine) impl->engine->CloseScene();
    if (impl && impl->player) impl->player->Stop();  // its thread posts to the engine's dispatcher
    // Ended only after the scene is down, so the recorder is still open while the screens close
    // their sockets.
    if (impl && impl->recorder) impl->recorder->End("quit");
    core::InstallWebSocketFactory(nullptr);
    // The installed transport was handed a share of the HTTP client, so it is uninstalled before
    // the reset below drops the share held here.
    Net::InstallHttpTransport(nullptr);
    if (impl) impl->http.reset();  // before its network thread
    impl.reset();
}

// A recorder takes precedence over a player. The reference may point into either, so the capture
// must outlive whoever uses the clock.
ui::DeviceClock& SessionCapture::Clock(ui::DeviceClock& device) {
    if (recorder) return recorder->Wrap(device);
    if (player) return player->Clock();
    return device;
}

SessionCapture MakeCapture(Options& options, ui::DebugLog& log) {
    SessionCapture capture;
    // The limit is given in units of 2^20 bytes: 5 becomes 5,242,880. The cast comes before the
    // shift so that a large limit is not shifted as an int.
    if (!options.recordFile.empty())
        capture.recorder = std::make_shared<Recorder>(
            Recorder::Settings{.file = options.recordFile,
                               .full = options.recordFull,
                               .limitBytes = static_cast<std::size_t>(options.recordLimitMb) << 20,
                               .server = options.server,
                               .dev = options.dev,
                               .language = options.language},
            log);
    if (!options.replayFile.empty()) {
        capture.player = Player::Load(
            options.replayFile, options.replayFast ? Player::Speed::Fast : Player::Speed::Recorded, log);
        const capture::Json& start = capture.player->StartLine();
        if (options.server.empty()) options.server = start.value("server", "");
        // The command line can only switch development mode on: a recording made with it replays
        // with it even when the flag is absent.
        options.dev = options.dev || start.value("dev", false);
        // The language needs its own flag because a non-empty value does not show that the user
        // chose it. A recording without "lang" leaves the current one.
        if (!options.languageGiven) options.language = start.value("lang", options.language);
    }
    return capture;
}

void StartCapture(SessionCapture& capture, ui::Engine& engine, ui::Platform& platform, Console* console,
                  bool headless) {
    if (capture.recorder && console) {
        console->SetCommandObserver(
            [recorder = capture.recorder](const std::string& line) { recorder->Command(line); });
    }
    if (!capture.player) return;
    Player::Hooks hooks;
    hooks.dispatcher = &engine.dispatcher();
    if (console) {
        hooks.command = [console](const std::string& line) { console->Inject(line); };
        Player* player = capture.player.get();
        console->SetReplay({[player] { return player->Running(); }, [player] { return player->Failure(); }});
    }
    // With a console, a headless replay that ends without a failure keeps running for further
    // commands; a window stays open in every case.
    hooks.finished = [&platform, headless, withConsole = console != nullptr](const std::string& failure) {
        if (headless && (!failure.empty() || !withConsole)) platform.Quit();
    };
    capture.player->Start(std::move(hooks));
}

std::unique_ptr<Wiring> WireServices(const Options& options, ui::Engine& engine,
                                     ui::BehaviourRegistry& registry, platform::Driver* driver,
                                     SessionCapture& capture) {
    // The market first: Currency and MobileAreaCode follow the language.
    Net::SetLanguage(options.language);
    Net::SetDevMode(options.dev);
    if (!options.server.empty()) Net::UseServer(options.server);
    // Checked before the Wiring exists, so a throw here leaves no adapter installed.
    Net::CheckCipherSettings();
    core::InstallEngine(&engine);

    auto wiring = std::make_unique<Wiring>();
    wiring->impl = std::make_unique<Wiring::Impl>();
    // Set before the adapters are installed: if a later step throws, the destructor can still
    // close the scene and uninstall them.
    wiring->impl->engine = &engine;
    if (capture.player) {
        // No server: the recording answers.
        wiring->impl->player = capture.player;
        Net::InstallHttpTransport(capture.player->Http());
        core::InstallWebSocketFactory(capture.player->Sockets());
    } else {
        wiring->impl->http = std::make_shared<platform::HttpClient>(wiring->impl->network);
        std::shared_ptr<core::HttpTransport> http = wiring->impl->http;
        core::WebSocketFactory sockets = platform::WebSocketFactory(wiring->impl->network);
        if (capture.recorder) {
            wiring->impl->recorder = capture.recorder;
            http = capture.recorder->Wrap(std::move(http));
            sockets = capture.recorder->Wrap(std::move(sockets));
        }
        Net::InstallHttpTransport(std::move(http));
        core::InstallWebSocketFactory(std::move(sockets));
    }
    // Needs the transport installed above. In a replay the server may come from the recording, and
    // the player's transport then receives this request.
    if (!options.server.empty()) FollowReportedPorts(engine);

    RegisterClientBehaviours(registry);
    if (driver) driver->toastReader = &core::Toast::LiveTexts;
    return wiring;
}

}  // namespace app

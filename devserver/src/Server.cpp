/*
 * Assembles the server and runs it. Start prepares the store, makes the game modules, registers
 * the routes, binds the HTTP and game listeners on one io_context, and only then starts the
 * threads that serve them and the game clock. A request is dispatched on a network thread, or on a
 * hashing thread when the router says it hashes, so that slow password work does not hold up the
 * others. Stop takes this down again, threads before modules. The state is in Server::Impl, where
 * the order of the members decides what is built and destroyed first.
 */
#include "Server.h"

#include <boost/asio/io_context.hpp>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "Fixtures.h"
#include "accounts/Accounts.h"
#include "accounts/Secrets.h"
#include "games/GameClock.h"
#include "http/Listeners.h"
#include "operator/Operator.h"
#include "operator/QaBench.h"
#include "store/Schema.h"
#include "wallet/Holds.h"
#include "wallet/Promotion.h"
#include "wallet/Wallet.h"

namespace devserver {

namespace {

// Wall-clock time, so it jumps when the machine's time is changed; the steady clock behind --clock
// does not.
std::int64_t SystemMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Two hashing threads check about twenty default-strength passwords a second together, and leave
// the other cores to the request threads; a burst beyond the queue is told to come back.
constexpr int kHashThreads = 2;
constexpr std::size_t kHashQueue = 64;

// The first argument stays 200 and the refusal travels as `code` 503 in the body. Sent when the
// hashing pool does not take a request.
HttpResponse BusyResponse() {
    return JsonResponse(200,
                        Json{{"code", 503}, {"msg", "The server is busy; please try again in a moment"}});
}

// Milliseconds of the clock the options ask for: the given one (in seconds), or the system's, which
// --clock starts at a chosen second from which it runs on.
Clock MillisClock(const Server::Config& config) {
    // A clock given by the caller wins over --clock. It counts whole seconds, so the milliseconds
    // move in steps of 1000: 5 becomes 5000.
    if (config.clock) return Clock([given = config.clock] { return given() * 1000; });
    if (config.options.clockStart == 0) return Clock(SystemMillis);
    // Time runs from the moment this function is called: with a start of 1000 and 2500 ms gone by,
    // the clock reads 1002500.
    auto origin = std::chrono::steady_clock::now();
    return [origin, start = config.options.clockStart] {
        return start * 1000 + std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - origin)
                                  .count();
    };
}
// Seconds of the same clock.
Clock SecondsClock(const Server::Config& config) {
    // A given clock is in seconds already and is passed on as it is. Otherwise the division drops
    // the fraction: 1999 ms is second 1.
    if (config.clock) return config.clock;
    return [millis = MillisClock(config)] { return millis() / 1000; };
}

}  // namespace

// Members are built in the order declared and destroyed in reverse. The router, the clock and the
// cuts are built from `services`, so it has to stay above them.
struct Server::Impl {
    explicit Impl(Config config)
        : manualTime(static_cast<bool>(config.clock)),
          services{config.options,
                   Database(config.options.dbPath),
                   SecondsClock(config),
                   Serialised(std::move(config.log), config.options.logLevel),
                   "",
                   MillisClock(config)},
          router(services),
          clock(services.millis, services.log) {}

    // The mutex is shared by every copy of the returned sink, so lines from different threads do
    // not mix. It sits in a shared_ptr because a std::function must be copyable and a mutex is
    // not. The sink must not log through the server from inside its own call, as that would lock
    // the mutex twice.
    static LogSink Serialised(LogSink sink, LogLevel level) {
        auto mutex = std::make_shared<std::mutex>();
        if (!sink) sink = [](const std::string& line) { std::cerr << line << '\n'; };
        return LogSink([mutex, sink = std::move(sink)](const std::string& line) {
                   std::lock_guard<std::mutex> guard(*mutex);
                   sink.Report(line);  // the level is checked once, here
               })
            .UpTo(level);
    }

    // One switch object per game: sharing a single one would cut them all together. The listener
    // and the operator's route hold the same object.
    static std::array<std::shared_ptr<SocketSwitch>, kGameCount> MakeCuts(const Clock& now) {
        std::array<std::shared_ptr<SocketSwitch>, kGameCount> cuts;
        for (auto& cut : cuts) cut = std::make_shared<SocketSwitch>(now);
        return cuts;
    }

    // Start calls these three in this order: AttachModules walks every entry of `modules`, and
    // StartSockets needs the module even when another handler answers the socket.
    void MakeModules();
    void AttachModules();
    void StartSockets();

    // True when the caller gave a clock. Start then leaves the game clock unstarted, and ticks
    // come from TickGames.
    bool manualTime;
    Services services;
    Router router;
    GameClock clock;
    // By catalogue row: the game's module, a socket handler given in its place, and whether the
    // caller drives the module's time.
    std::array<std::shared_ptr<GameModule>, kGameCount> modules;
    std::array<std::shared_ptr<GameHandler>, kGameCount> sockets;
    std::array<bool, kGameCount> driven{};
    // Each game's fault switch (the operator's cut), on the server's clock.
    std::array<std::shared_ptr<SocketSwitch>, kGameCount> cuts = MakeCuts(services.now);
    int httpPort = 0;
    // The ports really bound, which matters when a free one was asked for. Zero before Start, and
    // for a game without a socket.
    std::array<int, kGameCount> gamePorts{};
    // Set once every module has been started; while it is false, Stop leaves the modules alone.
    bool started = false;
    boost::asio::io_context io;  // last, so that it goes first and no handler outlives what it uses
    std::vector<std::thread> threads;
    // After io: its work answers through io, so it stops first.
    HashPool hashers{kHashThreads, kHashQueue};
};

void Server::Impl::MakeModules() {
    for (const protocol::GameEntry& game : protocol::kGames) {
        auto i = static_cast<std::size_t>(game.id);
        // A module handed in through SetGameHandler keeps its place.
        if (modules[i]) continue;
        ModuleFactory factory = FactoryOf(game.id);
        if (!factory)
            throw std::logic_error(std::string("no server module for the game ") + GameName(game.id));
        modules[i] = factory(services);
    }
}

void Server::Impl::AttachModules() {
    {
        // The schemas are upgraded under one hold of the store, which ends with this block, before
        // any route is added.
        auto lock = services.db.Lock();
        for (const auto& module : modules) module->UpgradeSchema(services.db);
    }
    // The callbacks below keep copies of this list, so the modules stay alive as long as the
    // callbacks do.
    std::vector<std::shared_ptr<GameModule>> all(modules.begin(), modules.end());
    AddOperatorRoutes(
        router,
        [all](Services& s) {
            std::string html;
            for (const auto& module : all) html += module->OperatorSection(s);
            if (s.options.qa) html += QaSection(s, all);
            return html;
        },
        [this](const std::string& key, int seconds) {
            // False tells the caller that the key names no game with a socket.
            for (const protocol::GameEntry& game : protocol::kGames)
                if (game.HasSocket() && game.key == key) {
                    cuts[static_cast<std::size_t>(game.id)]->Cut(seconds);
                    return true;
                }
            return false;
        },
        [this](const std::string& key) -> std::int64_t {
            // For an unknown key, or a game without a socket, the answer is 0.
            for (const protocol::GameEntry& game : protocol::kGames)
                if (game.HasSocket() && game.key == key)
                    return cuts[static_cast<std::size_t>(game.id)]->Until();
            return 0;
        });
    // Without --qa these routes are not registered at all.
    if (services.options.qa) AddQaRoutes(router, all);
    for (const protocol::GameEntry& game : protocol::kGames) {
        const auto& module = modules[static_cast<std::size_t>(game.id)];
        // A module's own routes come first, then its operator forms: action "a" of the game with
        // key "k" is posted to /dev/k/a, behind the operator key.
        module->AddRoutes(router);
        for (OperatorForm& form : module->OperatorForms())
            router.AddPage("POST", "/dev/" + std::string(game.key) + "/" + form.action,
                           WithOperatorKey(std::move(form.handler)));
    }
}

void Server::Impl::StartSockets() {
    // Takes the store's lock itself, so it must not be called by code that already holds it.
    auto check = [this](const std::string& token) {
        auto lock = services.db.Lock();
        return UserForToken(services, token);
    };
    for (const protocol::GameEntry& game : protocol::kGames) {
        if (!game.HasSocket()) continue;
        // With a first port of 10090, a game with offset 2 gets 10092. With 0 the offsets are
        // ignored and each game asks for a free port of its own.
        int port = services.options.wsPort == 0 ? 0 : services.options.wsPort + game.devPortOffset;
        auto i = static_cast<std::size_t>(game.id);
        const std::shared_ptr<GameModule>& module = modules[i];
        // A replacement handler answers the socket, but the refusal of a token is still worded by
        // the game's module.
        std::shared_ptr<GameHandler> handler = sockets[i] ? sockets[i] : module;
        auto farewell = [module](const std::string& reason) { return module->TokenRefusal(reason); };
        gamePorts[i] =
            StartGameListener(io, port, game.id, handler, check, farewell, cuts[i],
                              std::chrono::milliseconds(services.options.socketCloseMillis), services.log);
    }
}

Server::Server(Config config) : _mImpl(std::make_unique<Impl>(std::move(config))) {}

Server::~Server() {
    Stop();
}

void Server::SetGameHandler(Game game, std::shared_ptr<GameHandler> handler) {
    // Checked before the kind of handler is looked at, so a whole module for a game without a
    // socket is refused too.
    if (!protocol::GameRow(game).HasSocket())
        throw std::invalid_argument(std::string("Server::SetGameHandler: ") + GameName(game) +
                                    " has no socket");
    auto i = static_cast<std::size_t>(game);
    // The cast gives null for a plain handler, and for a null one, which then just clears the
    // replacement so that the module answers again.
    if (auto module = std::dynamic_pointer_cast<GameModule>(handler)) {
        _mImpl->modules[i] = std::move(module);
        _mImpl->driven[i] = true;
        // Drops a plain handler set earlier, which would otherwise still answer the socket in
        // place of this module.
        _mImpl->sockets[i] = nullptr;
    } else {
        _mImpl->sockets[i] = std::move(handler);
    }
}

// The order of the steps matters: schemas before fixtures, and everything that handlers read
// before the threads start. An exception on the way leaves `started` false.
void Server::Start() {
    Impl& impl = *_mImpl;
    Services& services = impl.services;
    PrepareDatabase(services);
    {
        // The rounds of a previous run lived in its memory: they cannot settle, so their stakes go back.
        auto lock = services.db.Lock();
        if (std::int64_t released = ReleaseAllHolds(services.db))
            services.log("holds: released " + std::to_string(released) + " stakes of unfinished rounds");
    }
    impl.MakeModules();
    AddAccountRoutes(impl.router);
    AddWalletRoutes(impl.router);
    AddPromotionRoutes(impl.router);
    impl.AttachModules();
    // After every game's tables exist and before anyone can ask for anything.
    if (!services.options.fixturesPath.empty()) {
        // LoadFixtures expects the store to be held. No port is bound yet, so a bad file stops the
        // start before a client can connect.
        auto lock = services.db.Lock();
        LoadFixtures(services, services.options.fixturesPath);
    }
    // The ports are read when a request comes in, not now: StartSockets fills them further down,
    // before the threads run.
    impl.router.AddJson("GET", protocol::kDevPortsPath, Access::Public, [&impl](Call&) {
        Json games = Json::object();
        for (const protocol::GameEntry& game : protocol::kGames)
            if (game.HasSocket())
                games[std::string(game.key)] = impl.gamePorts[static_cast<std::size_t>(game.id)];
        return Json{{"games", games}};
    });

    impl.httpPort = StartHttpListener(
        impl.io, services.options.httpPort,
        [&impl](HttpRequest request, HttpRespond respond) {
            // Requests that hash go to the pool; the rest are answered right here on the network
            // thread.
            if (!impl.router.Hashes(request)) return respond(impl.router.Dispatch(request));
            // The request is moved but `respond` is copied, because it is needed again below when
            // the pool refuses the work.
            auto shared = std::make_shared<std::pair<HttpRequest, HttpRespond>>(std::move(request), respond);
            if (!impl.hashers.Post([&impl, shared] { shared->second(impl.router.Dispatch(shared->first)); }))
                respond(BusyResponse());
        },
        services.log);
    // Built from the port that was bound, since the option may be 0.
    services.origin = "http://127.0.0.1:" + std::to_string(impl.httpPort);
    if (services.options.operatorKey.empty()) {
        // The alphabet has no l, o, 0 or 1, so these cannot be mistaken for each other when the
        // key is typed by hand.
        services.options.operatorKey = RandomText(20, "abcdefghijkmnpqrstuvwxyz23456789");
        services.log.Report("operator page " + services.origin +
                            "/dev/ key: " + services.options.operatorKey);
    } else {
        // A key given by the operator is not repeated in the output.
        services.log.Report("operator page " + services.origin +
                            "/dev/ key: the one given with --operator-key");
    }
    impl.StartSockets();
    for (const auto& module : impl.modules) module->Start();
    impl.started = true;
    // Modules whose time the caller moves are left out, so TickGames does not reach them either.
    for (std::size_t i = 0; i < kGameCount; ++i)
        if (!impl.driven[i]) impl.clock.Add(impl.modules[i]);
    // Started after all set-up, as handlers may run from here on. The threads share one
    // io_context, so handlers can run at the same time.
    for (int i = 0; i < services.options.threads; ++i) impl.threads.emplace_back([&impl] { impl.io.run(); });
    if (!impl.manualTime) impl.clock.Start(kTickInterval);
}

// The ticks end first, then the hashing, whose answers go through `io`, then the network threads.
// The modules are stopped after the join, when no network thread can call them, in the reverse of
// their starting order. A second call, such as the destructor's after an explicit Stop, finds no
// threads to join and no modules to stop.
void Server::Stop() {
    if (!_mImpl) return;
    Impl& impl = *_mImpl;
    impl.clock.Stop();
    impl.hashers.Stop();
    impl.io.stop();
    for (auto& thread : impl.threads) thread.join();
    impl.threads.clear();
    if (!impl.started) return;
    impl.started = false;
    for (auto module = impl.modules.rbegin(); module != impl.modules.rend(); ++module) (*module)->Stop();
}

// Reaches the modules that Start gave to the clock, so it does nothing for a game before then.
void Server::TickGames() {
    _mImpl->clock.TickAll();
}

// Zero until Start has bound the port.
int Server::HttpPort() const {
    return _mImpl->httpPort;
}

int Server::GamePort(Game game) const {
    return _mImpl->gamePorts[static_cast<std::size_t>(game)];
}

// The same object the router and the modules were given, not a copy; the reference ends with the
// server.
Services& Server::services() {
    return _mImpl->services;
}

const Router& Server::router() const {
    return _mImpl->router;
}

Router& Server::router() {
    return _mImpl->router;
}

}  // namespace devserver

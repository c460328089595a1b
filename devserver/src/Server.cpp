#include "Server.h"

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "Accounts.h"
#include "Holds.h"
#include "Listeners.h"
#include "Operator.h"
#include "Promotion.h"
#include "Schema.h"
#include "Secrets.h"
#include "Wallet.h"
#include "games/aviator/AviatorRoutes.h"
#include "games/rozadove/RozadoVeBook.h"
#include "games/zaziz/ZazIzLottery.h"

namespace devserver {

namespace {

std::int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Two hashing threads check about twenty default-strength passwords a second together, and leave
// the other cores to the request threads; a burst beyond the queue is told to come back.
constexpr int kHashThreads = 2;
constexpr std::size_t kHashQueue = 64;

HttpResponse BusyResponse() {
    return JsonResponse(200,
                        Json{{"code", 503}, {"msg", "The server is busy; please try again in a moment"}});
}

// The clock the options ask for: --clock starts it at a chosen second, from which it runs on.
Clock ClockOf(const Server::Config& config) {
    if (config.clock) return config.clock;
    if (config.options.clockStart == 0) return SystemSeconds;
    auto origin = std::chrono::steady_clock::now();
    return [origin, start = config.options.clockStart] {
        return start +
               std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - origin)
                   .count();
    };
}

// Until a game fills its handler, its endpoint accepts players and answers nothing.
class SilentGame : public GameHandler {};

}  // namespace

struct Server::Impl {
    explicit Impl(Config config)
        : services{config.options, Database(config.options.dbPath), ClockOf(config),
                   Serialised(std::move(config.log)), ""},
          router(services),
          lottery(services),
          book(services) {
        for (auto& handler : handlers) handler = std::make_shared<SilentGame>();
    }

    static LogSink Serialised(LogSink sink) {
        auto mutex = std::make_shared<std::mutex>();
        if (!sink) sink = [](const std::string& line) { std::cerr << line << '\n'; };
        return [mutex, sink = std::move(sink)](const std::string& line) {
            std::lock_guard<std::mutex> guard(*mutex);
            sink(line);
        };
    }

    Services services;
    Router router;
    zaziz::ZazIzLottery lottery;
    rozadove::RozadoVeBook book;
    std::array<std::shared_ptr<GameHandler>, kGameCount> handlers;
    int httpPort = 0;
    std::array<int, kGameCount> gamePorts{};
    boost::asio::io_context io;  // so that it goes before everything above and no handler outlives it
    std::vector<std::thread> threads;
    // After io: its work answers through io, so it stops first.
    HashPool hashers{kHashThreads, kHashQueue};
};

Server::Server(Config config) : _mImpl(std::make_unique<Impl>(std::move(config))) {}

Server::~Server() {
    Stop();
}

void Server::SetGameHandler(Game game, std::shared_ptr<GameHandler> handler) {
    if (!protocol::GameRow(game).HasSocket())
        throw std::invalid_argument(std::string("Server::SetGameHandler: ") + GameName(game) +
                                    " has no socket");
    _mImpl->handlers[static_cast<std::size_t>(game)] = std::move(handler);
}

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
    rozadove::PrepareBook(services.db);
    AddAccountRoutes(impl.router);
    AddWalletRoutes(impl.router);
    AddPromotionRoutes(impl.router);
    AddOperatorRoutes(impl.router,
                      [&impl](Database& db, std::int64_t now) { return impl.book.OperatorSection(db, now); });
    impl.lottery.AddRoutes(impl.router);
    aviator::AddAviatorRoutes(impl.router);
    impl.book.AddRoutes(impl.router);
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
            if (!impl.router.Hashes(request)) return respond(impl.router.Dispatch(request));
            auto shared = std::make_shared<std::pair<HttpRequest, HttpRespond>>(std::move(request), respond);
            if (!impl.hashers.Post([&impl, shared] { shared->second(impl.router.Dispatch(shared->first)); }))
                respond(BusyResponse());
        },
        services.log);
    services.origin = "http://127.0.0.1:" + std::to_string(impl.httpPort);
    if (services.options.operatorKey.empty()) {
        services.options.operatorKey = RandomText(20, "abcdefghijkmnpqrstuvwxyz23456789");
        services.log("operator page " + services.origin + "/dev/ key: " + services.options.operatorKey);
    } else {
        services.log("operator page " + services.origin + "/dev/ key: the one given with --operator-key");
    }
    auto check = [&services](const std::string& token) {
        auto lock = services.db.Lock();
        return UserForToken(services, token);
    };
    for (const protocol::GameEntry& game : protocol::kGames) {
        if (!game.HasSocket()) continue;
        int port = services.options.wsPort == 0 ? 0 : services.options.wsPort + game.devPortOffset;
        auto i = static_cast<std::size_t>(game.id);
        impl.gamePorts[i] = StartGameListener(impl.io, port, game.id, impl.handlers[i], check, services.log);
    }
    for (int i = 0; i < services.options.threads; ++i) impl.threads.emplace_back([&impl] { impl.io.run(); });
    impl.lottery.Start();
}

void Server::Stop() {
    if (!_mImpl) return;
    _mImpl->lottery.Stop();
    _mImpl->hashers.Stop();
    _mImpl->io.stop();
    for (auto& thread : _mImpl->threads) thread.join();
    _mImpl->threads.clear();
}

int Server::HttpPort() const {
    return _mImpl->httpPort;
}

int Server::GamePort(Game game) const {
    return _mImpl->gamePorts[static_cast<std::size_t>(game)];
}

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

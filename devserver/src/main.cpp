#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "Server.h"
#include "store/Schema.h"

namespace {

std::atomic<bool> gStop{false};

void OnSignal(int) {
    // A signal handler may do very little, so it sets the flag and leaves the stopping to main.
    gStop = true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace devserver;
    auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        (parsed.error ? std::cerr : std::cout) << parsed.message;
        return parsed.error ? 2 : 0;
    }
    Options options = *parsed.options;
    try {
        if (options.dbPath != ":memory:") {
            auto dir = std::filesystem::path(options.dbPath).parent_path();
            if (!dir.empty()) std::filesystem::create_directories(dir);
            // Owner-only from the start: the store holds password hashes and sessions. SQLite gives its
            // journal files the same permissions.
            int fd = ::open(options.dbPath.c_str(), O_CREAT | O_RDWR, 0600);
            if (fd >= 0) ::close(fd);
        }
        Server server(Server::Config{options, nullptr, nullptr});
        server.Start();
        // The socket games' ports read as a range only when they follow one another (a fixed
        // --ws-port); free ports are listed one by one below.
        std::vector<int> ports;
        for (const protocol::GameEntry& game : protocol::kGames)
            if (game.HasSocket()) ports.push_back(server.GamePort(game.id));
        bool contiguous = true;
        for (std::size_t i = 1; i < ports.size(); ++i)
            contiguous = contiguous && ports[i] == ports[i - 1] + 1;
        std::string gamePorts = ports.empty() ? "none"
                                : contiguous
                                    ? std::to_string(ports.front()) + "-" + std::to_string(ports.back())
                                    : "the ports below";
        std::cerr << "devserver: REST on http://127.0.0.1:" << server.HttpPort()
                  << " (operator page /dev/, with the key printed above), games on " << gamePorts
                  << ", database " << options.dbPath << "\n"
                  << "devserver: demonstration player " << DemoPlayer::kMobile
                  << (options.otp.empty() ? "; one-time codes are written here"
                                          : "; every one-time code is fixed")
                  << std::endl;
        // The start-up report above is written at every level: tools read where the server listens.
        const bool warnings = LogLevel::warn <= options.logLevel;
        if (options.seed && warnings)
            std::cerr << "devserver: WARNING: the games' outcomes follow --seed " << options.seed
                      << ": cards, dice, draws, scores and crash points replay on every run and anyone "
                         "who knows the seed knows them in advance; never run it so for real players"
                      << std::endl;
        if (options.qa && warnings)
            std::cerr << "devserver: WARNING: chosen outcomes are on (--qa): the operator page and POST "
                         "/dev/qa/next choose the games' next results; never run it so for real players"
                      << std::endl;
        // With --ws-port 0 every socket has a port of its own; tools read them here.
        for (const protocol::GameEntry& game : protocol::kGames)
            if (game.HasSocket())
                std::cerr << "devserver: " << game.key << " socket on port " << server.GamePort(game.id)
                          << std::endl;
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Stop();
    } catch (const std::exception& error) {
        std::cerr << "devserver: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}

// Load program against a running development server (its binary, on loopback): one player opens
// many game sockets as fast as the kernel lets it and never answers the server's close, as a
// runaway client would. It reports how the upgrades were answered, how long the server kept the
// refused ones, the server's resident memory (VmRSS of --pid) before, at the peak and after the
// sockets are gone, and how long another request and another game's socket take meanwhile.
//
//   bench_devserver_sockets --http-port P --pid PID [--sockets N] [--hold SECONDS] [--bad-token]
//                           [--answer-close] [--game aviator] [--token T]
// Without --token it logs the demonstration player in (one-time code 123456); a second process of
// the same player takes the token the first one printed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long VmRssKb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int Dial(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
        ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// One request on a connection of its own; the body of the answer.
std::string Request(int port, const std::string& method, const std::string& target, const std::string& body,
                    const std::string& token = "") {
    int fd = Dial(port);
    if (fd < 0) throw std::runtime_error("cannot connect to the REST port");
    timeval timeout{60, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!token.empty()) request += "Authorization: Token " + token + "\r\n";
    if (!body.empty())
        request +=
            "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    SendAll(fd, request);
    std::string reply;
    char chunk[16384];
    for (ssize_t n; (n = recv(fd, chunk, sizeof chunk, 0)) > 0;)
        reply.append(chunk, static_cast<std::size_t>(n));
    close(fd);
    auto end = reply.find("\r\n\r\n");
    return end == std::string::npos ? "" : reply.substr(end + 4);
}

std::string LoginDemo(int port) {
    Json body{{"mobile_number", "+919876543210"},
              {"password", "demo1234"},
              {"is_app_login", "yes"},
              {"verify_code", ""},
              {"device_id", ""}};
    Json first = Json::parse(Request(port, "POST", "/user/login", body.dump()));
    body["verify_code"] = "123456";
    body["device_id"] = first.value("device_id", "");
    Json second = Json::parse(Request(port, "POST", "/user/login", body.dump()));
    if (second.value("code", 0) != 200) throw std::runtime_error("login refused: " + second.dump());
    return second["user_info"]["token"].get<std::string>();
}

std::string Upgrade(const std::string& token) {
    return "GET /?token=" + token +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

// Seconds until a socket of another game is open for the same token (its 101 read).
double TimeSocketOpen(int port, const std::string& token) {
    auto start = Clock::now();
    int fd = Dial(port);
    if (fd < 0) return -1;
    timeval timeout{60, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    SendAll(fd, Upgrade(token));
    char head[12] = {};
    ssize_t n = recv(fd, head, sizeof head, MSG_WAITALL);
    double seconds = SecondsSince(start);
    close(fd);
    return n == sizeof head && std::strncmp(head + 9, "101", 3) == 0 ? seconds : -1;
}

struct Peer {
    int fd = -1;
    std::string head;  // the answer's first bytes, up to the status
    int status = 0;
    bool closeAnswered = false;
    double sentAt = 0;    // seconds after the start when its upgrade was sent
    double endedAt = -1;  // seconds after the start when the server dropped the connection
};

// A masked close frame with no body, as a client answers the server's close.
const char kCloseReply[] = {'\x88', '\x80', 0, 0, 0, 0};

}  // namespace

int main(int argc, char** argv) {
    int httpPort = 0, pid = 0, count = 3000;
    double hold = 20;
    bool badToken = false, answerClose = false;
    std::string game = "aviator", token;
    CLI::App cli("One player's game sockets against a running development server, and its memory.",
                 "bench_devserver_sockets");
    cli.add_option("--http-port", httpPort, "the server's REST port")
        ->required()
        ->check(CLI::Range(1, 65535));
    cli.add_option("--pid", pid, "the server's process, whose VmRSS is read")
        ->required()
        ->check(CLI::PositiveNumber);
    cli.add_option("--sockets", count, "upgrades to send (default 3000)")->check(CLI::Range(1, 1'000'000));
    cli.add_option("--hold", hold, "seconds to keep the sockets after the last upgrade (default 20)")
        ->check(CLI::Range(0.0, 3600.0));
    cli.add_option("--game", game, "the catalogue key of the game (default aviator)");
    cli.add_option("--token", token, "a player's token (default: the demonstration player logs in)");
    cli.add_flag("--bad-token", badToken, "upgrade with a token nobody has");
    cli.add_flag("--answer-close", answerClose, "answer the server's close, as a well-behaved client");
    CLI11_PARSE(cli, argc, argv);
    Json ports = Json::parse(Request(httpPort, "GET", "/dev/ports", ""))["games"];
    int port = ports.value(game, 0), otherPort = ports.value("zoroz", 0);
    if (token.empty()) token = LoginDemo(httpPort);
    std::string used = badToken ? std::string(64, 'f') : token;
    std::printf("token %s\nserver VmRSS before: %ld kB\n", token.c_str(), VmRssKb(pid));
    std::fflush(stdout);

    std::vector<Peer> peers(static_cast<std::size_t>(count));
    const std::string upgrade = Upgrade(used);
    auto start = Clock::now();
    int dialFailures = 0;
    for (Peer& peer : peers) {
        peer.sentAt = SecondsSince(start);
        peer.fd = Dial(port);
        if (peer.fd < 0 || !SendAll(peer.fd, upgrade)) ++dialFailures;
    }
    std::printf("%d upgrades sent in %.2f s (%d failed to connect)\n", count, SecondsSince(start),
                dialFailures);

    long peak = 0;
    double nextSample = 0, nextProbe = 1;
    std::vector<pollfd> polls;
    while (SecondsSince(start) < hold) {
        polls.clear();
        for (const Peer& peer : peers)
            if (peer.fd >= 0 && peer.endedAt < 0) polls.push_back({peer.fd, POLLIN, 0});
        if (polls.empty()) break;
        poll(polls.data(), polls.size(), 100);
        std::map<int, Peer*> byFd;
        for (Peer& peer : peers) byFd[peer.fd] = &peer;
        for (const pollfd& p : polls) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Peer& peer = *byFd[p.fd];
            char chunk[4096];
            ssize_t n = recv(peer.fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                peer.endedAt = SecondsSince(start);
                continue;
            }
            if (peer.status == 0) {
                peer.head.append(chunk, static_cast<std::size_t>(std::min<ssize_t>(n, 16)));
                if (peer.head.size() >= 12) peer.status = std::atoi(peer.head.c_str() + 9);
            }
            // The server's close frame: answered only when asked to.
            if (answerClose && peer.status == 101 && !peer.closeAnswered &&
                std::memchr(chunk, '\x88', static_cast<std::size_t>(n))) {
                peer.closeAnswered = true;
                SendAll(peer.fd, std::string(kCloseReply, sizeof kCloseReply));
            }
        }
        double now = SecondsSince(start);
        if (now >= nextSample) {
            peak = std::max(peak, VmRssKb(pid));
            nextSample = now + 0.5;
        }
        if (now >= nextProbe && otherPort) {
            // What another client meets meanwhile: a REST request and another game's socket.
            auto asked = Clock::now();
            Request(httpPort, "GET", "/user/get_balance", "", token);
            double rest = SecondsSince(asked);
            std::printf("  at %.1f s: a balance request %.3f s, a ZO Roz socket open %.3f s, server %ld kB\n",
                        now, rest, TimeSocketOpen(otherPort, token), VmRssKb(pid));
            nextProbe = now + 5;
        }
    }
    std::map<int, int> statuses;
    int dropped1 = 0, dropped5 = 0, droppedAll = 0, open = 0;
    for (const Peer& peer : peers) {
        ++statuses[peer.status];
        if (peer.endedAt >= 0) {
            ++droppedAll;
            dropped1 += peer.endedAt - peer.sentAt <= 1;
            dropped5 += peer.endedAt - peer.sentAt <= 5;
        } else if (peer.fd >= 0) {
            ++open;
        }
    }
    for (const auto& [status, n] : statuses) std::printf("answered %d: %d\n", status, n);
    std::printf(
        "dropped by the server: %d within 1 s of their upgrade, %d within 5 s, %d within %.0f s; %d still "
        "open\n",
        dropped1, dropped5, droppedAll, hold, open);
    std::printf("server VmRSS peak: %ld kB\n", peak);
    for (Peer& peer : peers)
        if (peer.fd >= 0) close(peer.fd);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::printf("server VmRSS 3 s after every socket closed: %ld kB\n", VmRssKb(pid));
    return 0;
}

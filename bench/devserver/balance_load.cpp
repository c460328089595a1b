// Load program: N keep-alive clients ask for the balance as fast as the server answers, for a
// fixed time, and the throughput and latency percentiles are printed. Loopback only.
// With --guessers G, G more clients meanwhile send withdrawals confirmed with a payment password
// (hashed with --hash-iterations rounds): wrong ones, or with --right the right one for more than
// the balance, which the lock-out does not stop and which is checked in full every time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "Server.h"
#include "store/Schema.h"

namespace {

using Clock = std::chrono::steady_clock;

// One keep-alive HTTP/1.1 connection; enough of the protocol for this server's answers.
class Connection {
  public:
    explicit Connection(int port) {
        _mFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval timeout{5, 0};
        // A recv that waits five seconds fails, and Exchange then returns an empty body, so a
        // silent server cannot hold a client thread for good.
        setsockopt(_mFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        int one = 1;
        // Small requests go out at once instead of waiting for earlier data to be acknowledged,
        // which would distort the latencies.
        setsockopt(_mFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (connect(_mFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("connect failed");
    }
    ~Connection() { close(_mFd); }

    // The body of the answer, or empty on any failure; status in *status.
    std::string Exchange(const std::string& request, int* status) {
        // send may take only part of the request, so it continues from the first unsent byte.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a signal that ends the
        // program.
        for (std::size_t sent = 0; sent < request.size();) {
            ssize_t n = send(_mFd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return {};
            sent += static_cast<std::size_t>(n);
        }
        // An answer can arrive in pieces. The buffer is examined before each recv, and reading
        // goes on until the headers and the full body are there.
        for (;;) {
            auto end = _mBuffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                auto lengthAt = _mBuffer.find("Content-Length: ");
                // The 16 skips the header name, colon and space. A missing header gives npos,
                // which is not below end, so the length is then 0.
                std::size_t length =
                    lengthAt < end ? std::strtoul(_mBuffer.c_str() + lengthAt + 16, nullptr, 10) : 0;
                // The 4 is the blank line after the headers: with end at 120 and a body of 40
                // bytes, 164 bytes must have arrived.
                if (_mBuffer.size() >= end + 4 + length) {
                    *status = std::atoi(_mBuffer.c_str() + 9);
                    std::string body = _mBuffer.substr(end + 4, length);
                    // Only this answer is removed; bytes after it stay for the next call on the
                    // same connection.
                    _mBuffer.erase(0, end + 4 + length);
                    return body;
                }
            }
            char chunk[16384];
            ssize_t n = recv(_mFd, chunk, sizeof chunk, 0);
            // Zero means the peer closed; a negative value is an error or the timeout. Callers see
            // an empty body for either.
            if (n <= 0) return {};
            _mBuffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

  private:
    int _mFd;
    // Bytes received but not yet returned, kept between calls.
    std::string _mBuffer;
};

// Builds the full request text. An empty token leaves the Authorization line out. The
// Content-Length must match the body's bytes, because on a keep-alive connection it alone marks
// where the request ends.
std::string Post(const std::string& path, const std::string& body, const std::string& token = "") {
    std::string authorization = token.empty() ? "" : "Authorization: Token " + token + "\r\n";
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           authorization + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Logs in twice over one connection: first without code or device, then with the device id taken
// from the first answer and the code that main sets as options.otp. A failed exchange gives an
// empty body, on which the JSON parse throws.
std::string LoginDemo(int port) {
    Connection connection(port);
    int status = 0;
    auto login = [&](const std::string& code, const std::string& device) {
        nlohmann::json body{{"mobile_number", devserver::DemoPlayer::kMobile},
                            {"password", devserver::DemoPlayer::kPassword},
                            {"is_app_login", "yes"},
                            {"verify_code", code},
                            {"device_id", device}};
        return nlohmann::json::parse(connection.Exchange(Post("/user/login", body.dump()), &status));
    };
    auto first = login("", "");
    auto second = login("123456", first.value("device_id", ""));
    return second["user_info"]["token"];
}

// Used both to set the password and to build the --right request, so the two must stay the same.
constexpr const char* kPaymentPassword = "paypass1";

// A payment password and a card, so that withdrawals get as far as the password check; returns the
// card's id.
std::int64_t PrepareWithdrawals(int port, const std::string& token) {
    // Every step here carries the player's token, and the code is requested before the reset that
    // quotes it.
    Connection connection(port);
    int status = 0;
    auto post = [&](const std::string& path, const nlohmann::json& body) {
        return nlohmann::json::parse(connection.Exchange(Post(path, body.dump(), token), &status));
    };
    post("/user/send_reset_payment_pwd_verify_code", nlohmann::json::object());
    post("/user/reset_payment_pwd", {{"otp", "123456"}, {"paymentPwd", kPaymentPassword}});
    auto card = post("/user/edit_bank_card", {{"account_number", "123456789012"},
                                              {"actual_name", "Asha Rao"},
                                              {"address", "1 Main Road"},
                                              {"bank_name", "National Bank"},
                                              {"city", "Pune"},
                                              {"email", "asha@example.org"},
                                              {"ifsc_code", "NATB0001234"},
                                              {"mobile_number", "+919000000001"},
                                              {"province", "Maharashtra"},
                                              {"upi_account", "asha@upi"}});
    // An answer without an id gives 0.
    return card.value("id", std::int64_t{0});
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 5, clients = 8, serverThreads = 4, guessers = 0, hashIterations = 1000;
    bool rightPassword = false;
    CLI::App cli("GET /user/get_balance from keep-alive clients against an in-process development server.",
                 "bench_devserver_balance");
    cli.add_option("--seconds", seconds, "how long the clients ask (default 5)")->check(CLI::Range(1, 60));
    cli.add_option("--clients", clients, "keep-alive clients (default 8)")->check(CLI::Range(1, 1024));
    cli.add_option("--threads", serverThreads, "the server's request threads (default 4)")
        ->check(CLI::Range(1, 64));
    cli.add_option("--guessers", guessers,
                   "clients sending withdrawals with a wrong payment password meanwhile (default none)")
        ->check(CLI::Range(0, 1024));
    cli.add_option("--hash-iterations", hashIterations, "PBKDF2 rounds of the server's hashes (default 1000)")
        ->check(CLI::Range(1, 10'000'000));
    cli.add_flag("--right", rightPassword,
                 "the guessers send the right password, for more than the balance (checked in full)");
    CLI11_PARSE(cli, argc, argv);

    auto dir = std::filesystem::temp_directory_path() / ("devserver-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::atomic<long> logLines{0};
    {
        devserver::Options options;
        options.dbPath = (dir / "bench.sqlite3").string();
        options.otp = "123456";
        options.httpPort = 0;
        options.wsPort = 0;
        options.threads = serverThreads;
        options.hashIterations = hashIterations;
        // Every line is formatted as in production; only the terminal is left out of the measurement.
        devserver::Server server(
            devserver::Server::Config{options, nullptr, [&](const std::string&) { ++logLines; }});
        server.Start();
        {
            auto lock = server.services().db.Lock();
            std::printf("store: %s, journal mode %s\n", options.dbPath.c_str(),
                        server.services().db.JournalMode().c_str());
        }
        const int port = server.HttpPort();
        const std::string token = LoginDemo(port);
        const std::string request =
            "GET /user/get_balance HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
            "application/json\r\nAuthorization: Token " +
            token + "\r\n\r\n";
        const std::int64_t card = guessers ? PrepareWithdrawals(port, token) : 0;
        // More than the demonstration balance: a right password is checked, then the amount refused.
        const std::string guess =
            Post("/user/add_withdrawal",
                 nlohmann::json{{"withdrawal_key", "upi_payout"},
                                {"bank_card_id", card},
                                {"amount", "900000"},
                                {"password", rightPassword ? kPaymentPassword : "wrong-pass"},
                                {"bank_code", ""}}
                     .dump(),
                 token);

        std::vector<std::vector<std::uint32_t>> latencies(clients);
        std::atomic<long> errors{0};
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                Connection connection(port);
                auto& mine = latencies[c];
                mine.reserve(400000);
                while (Clock::now() < deadline) {
                    auto start = Clock::now();
                    int status = 0;
                    std::string body = connection.Exchange(request, &status);
                    auto micros =
                        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
                    if (status != 200 || body.find("\"code\":200") == std::string::npos) {
                        ++errors;
                        if (body.empty()) return;
                        continue;
                    }
                    mine.push_back(static_cast<std::uint32_t>(micros));
                }
            });
        std::atomic<long> guesses{0}, checked{0};
        for (int g = 0; g < guessers; ++g)
            threads.emplace_back([&] {
                Connection connection(port);
                while (Clock::now() < deadline) {
                    int status = 0;
                    std::string body = connection.Exchange(guess, &status);
                    if (body.empty()) return;
                    ++guesses;
                    // What only a finished check answers.
                    if (body.find("Wrong payment password") != std::string::npos ||
                        body.find("Insufficient balance") != std::string::npos)
                        ++checked;
                }
            });
        for (auto& thread : threads) thread.join();
        server.Stop();

        std::vector<std::uint32_t> all;
        for (auto& mine : latencies) all.insert(all.end(), mine.begin(), mine.end());
        std::sort(all.begin(), all.end());
        auto percentile = [&](double p) {
            return all.empty()
                       ? 0.0
                       : all[std::min(all.size() - 1, static_cast<std::size_t>(p * all.size()))] / 1000.0;
        };
        std::printf("GET /user/get_balance, %d keep-alive clients, %d server threads, %d s\n", clients,
                    serverThreads, seconds);
        std::printf("requests %zu, errors %ld, %.0f requests/s\n", all.size(), errors.load(),
                    static_cast<double>(all.size()) / seconds);
        std::printf("latency ms: p50 %.3f  p90 %.3f  p99 %.3f  p99.9 %.3f  max %.3f\n", percentile(0.50),
                    percentile(0.90), percentile(0.99), percentile(0.999),
                    all.empty() ? 0.0 : all.back() / 1000.0);
        if (guessers)
            std::printf(
                "meanwhile %d clients sent %ld %s payment passwords (%d rounds), %ld of them checked\n",
                guessers, guesses.load(), rightPassword ? "right" : "wrong", hashIterations, checked.load());
        std::printf("log lines formatted: %ld\n", logLines.load());
    }
    std::filesystem::remove_all(dir);
    return 0;
}

// Sequential GETs through the real adapter to a loopback server: time per request with connection
// reuse and with a new connection each time, and the client's CPU per request (the calling thread
// plus the network thread; the server's thread is not counted).
#include <benchmark/benchmark.h>
#include <time.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>

#include "LoopbackServer.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkThread.h"

namespace {

// Processor time of the calling thread alone; time spent blocked is not in it.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The thread clock can only be read from the thread itself, so the reading is posted to the
// network thread and awaited. Calling this on the network thread would wait for itself forever.
double NetworkThreadCpu(platform::NetworkThread& network) {
    std::promise<double> cpu;
    boost::asio::post(network.Context(), [&] { cpu.set_value(ThreadCpuSeconds()); });
    return cpu.get_future().get();
}

// A file that cannot be opened gives an empty string.
std::string ReadFile(const char* path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// range(0): reuse connections; range(1): TLS (the loopback certificate, trusted by this client).
void BM_SequentialGet(benchmark::State& state) {
    const bool reuse = state.range(0) != 0;
    const bool tls = state.range(1) != 0;
    const std::string reply = nettest::HttpReply(200, "OK", R"({"code":200,"balance":"1234.50","msg":"ok"})");
    // Just one of the two is created, and both are declared out here so that the server lives
    // through the whole run.
    std::unique_ptr<nettest::LoopbackServer> plainServer;
    std::unique_ptr<nettest::TlsLoopbackServer> tlsServer;
    std::string origin;
    if (tls) {
        tlsServer = std::make_unique<nettest::TlsLoopbackServer>(NET_TEST_CERT, NET_TEST_KEY, reply);
        origin = "https://127.0.0.1:" + std::to_string(tlsServer->Port());
    } else {
        plainServer = std::make_unique<nettest::LoopbackServer>([&](const std::string&) {
            return nettest::LoopbackServer::Response{nettest::LoopbackServer::Response::Reply, reply, !reuse};
        });
        origin = plainServer->Origin();
    }
    platform::NetworkThread network;
    platform::HttpClientOptions options;
    options.reuseConnections = reuse;
    // The system's certificates are left out; the loopback certificate added below is what the
    // client verifies against.
    options.useSystemCaStore = false;
    options.extraCaPem = ReadFile(NET_TEST_CERT);
    auto client = std::make_unique<platform::HttpClient>(network, options);

    std::mutex mutex;
    std::condition_variable cv;
    // Sends one request and blocks until its callback has run, which keeps the locals captured by
    // reference alive and the requests strictly one after another.
    auto get = [&] {
        bool done = false;
        bool ok = false;
        core::HttpRequest request;
        request.method = "GET";
        request.url = origin + "/user/get_balance";
        request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Token abcdef0123456789"}};
        client->Send(std::move(request), [&](core::HttpOutcome outcome) {
            std::lock_guard lock(mutex);
            ok = outcome.completed && outcome.status == 200;
            done = true;
            // Notifying under the lock means the waiting thread cannot return before this call is
            // done.
            cv.notify_one();
        });
        std::unique_lock lock(mutex);
        // The condition also covers a reply that arrives before the wait begins.
        cv.wait(lock, [&] { return done; });
        return ok;
    };
    get();  // warm up: the first connection and the TLS context are not what is measured

    size_t failures = 0;
    // Starting values are taken after the warm-up, so only the measured requests are in the
    // differences.
    double callerCpu0 = ThreadCpuSeconds(), networkCpu0 = NetworkThreadCpu(network);
    size_t opened0 = client->ConnectionsOpened();
    for (auto _ : state)
        if (!get()) ++failures;
    double cpu = (ThreadCpuSeconds() - callerCpu0) + (NetworkThreadCpu(network) - networkCpu0);
    auto n = static_cast<double>(state.iterations());
    // Seconds to microseconds per request: 0.05 s over 1000 requests gives 50.
    state.counters["client_cpu_us_per_req"] = cpu / n * 1e6;
    state.counters["connections"] = static_cast<double>(client->ConnectionsOpened() - opened0);
    state.counters["failures"] = static_cast<double>(failures);
    // Destroyed here, before the mutex and condition variable its callbacks use, which were
    // declared later and would otherwise go first.
    client.reset();
}

// Four runs, each reuse setting with and without TLS. Real time is used because the caller mostly
// sleeps while the network thread works.
BENCHMARK(BM_SequentialGet)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"reuse", "tls"})
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

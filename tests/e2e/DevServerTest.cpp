#include "DevServerTest.h"

#include <chrono>
#include <thread>
#include <utility>

#include "core/NetConfig.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/Toast.h"

namespace e2e {

namespace {

std::vector<std::string> ServerArgs(const std::string& otp, const std::vector<std::string>& extra) {
    std::vector<std::string> args{"--otp", otp,         "--db", ":memory:",          "--port",
                                  "0",     "--ws-port", "0",    "--hash-iterations", "1000"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

}  // namespace

DevServerTest::DevServerTest(ui::BehaviourRegistry behaviours, const std::string& otp,
                             const std::vector<std::string>& serverArgs)
    : registry(std::move(behaviours)), server(DEVSERVER_PATH, ServerArgs(otp, serverArgs)) {
    core::InstallEngine(&screen.engine);
    screen.driver.toastReader = [](ui::Element& root) { return core::Toast::LiveTexts(root); };
    _mSavedBasePath = Net::MBasePath;
    Net::MBasePath = "http://127.0.0.1:" + std::to_string(server.RestPort());
    Net::InstallHttpTransport(http);
}

DevServerTest::~DevServerTest() {
    Net::InstallHttpTransport(nullptr);
    Net::MBasePath = _mSavedBasePath;
    core::InstallEngine(nullptr);
}

bool DevServerTest::RunUntil(const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        screen.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

bool DevServerTest::Toasted(const std::string& text) {
    return RunUntil([&] {
        for (auto& t : screen.driver.Toasts())
            if (t == text) return true;
        return false;
    });
}

std::string DevServerTest::Failure() {
    return "server log:\n" + server.Log() + "\ntoasts: " + testing::PrintToString(screen.driver.Toasts());
}

}  // namespace e2e

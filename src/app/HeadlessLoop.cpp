#include "app/HeadlessLoop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "app/Console.h"
#include "ui/Engine.h"

namespace app {

namespace {

constexpr double kLongestFrame = 0.25;  // a stall must not make delayed calls jump far ahead

class LineReader {
  public:
    // Reads what is there, waiting at most `timeoutMillis`; false at end of input.
    bool Read(int timeoutMillis, Console* console) {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        int ready = poll(&fd, 1, timeoutMillis);
        if (ready < 0) return errno == EINTR;
        if (ready == 0) return true;
        char chunk[4096];
        ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0) return errno == EINTR || errno == EAGAIN;
        if (n == 0) {
            if (!_mBuffer.empty() && console)
                console->Submit(std::move(_mBuffer));  // a last line without '\n'
            _mBuffer.clear();
            return false;
        }
        _mBuffer.append(chunk, static_cast<size_t>(n));
        size_t start = 0;
        for (size_t nl; (nl = _mBuffer.find('\n', start)) != std::string::npos; start = nl + 1)
            if (console) console->Submit(_mBuffer.substr(start, nl - start));
        _mBuffer.erase(0, start);
        return true;
    }

  private:
    std::string _mBuffer;
};

// Answers go to standard output and nothing else does; false once nobody reads them.
bool Emit(const std::vector<std::string>& answers) {
    for (auto& a : answers) {
        if (std::fwrite(a.data(), 1, a.size(), stdout) != a.size() || std::fputc('\n', stdout) == EOF)
            return false;
    }
    return answers.empty() || std::fflush(stdout) == 0;
}

}  // namespace

int RunHeadless(ui::Engine& engine, ui::Platform& platform, Console* console) {
    std::signal(SIGPIPE, SIG_IGN);
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    LineReader reader;
    bool inputOpen = true;
    double last = seconds();
    while (true) {
        double now = seconds();
        engine.RunFrame(std::min(now - last, kLongestFrame));
        last = now;
        if (console && !Emit(console->Pump(seconds()))) return 0;
        if ((console && console->QuitRequested()) || platform.QuitRequested()) return 0;
        if (!inputOpen && (!console || console->Idle())) return 0;

        double next = now + 1.0 / std::max(1, platform.TargetFrameRate());
        for (double remaining; (remaining = next - seconds()) > 0;) {
            if (!inputOpen) {
                std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
                break;
            }
            inputOpen = reader.Read(static_cast<int>(std::ceil(remaining * 1000)), console);
            if (console) {
                if (!Emit(console->Pump(seconds()))) return 0;
                if (console->QuitRequested()) return 0;
            }
        }
    }
}

}  // namespace app

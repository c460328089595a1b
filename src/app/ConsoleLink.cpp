/*
 * Couples a Console to standard input and output for a main loop. A reader thread cuts the input
 * into lines and posts them to the dispatcher, so that Submit runs in the dispatcher's jobs and
 * not on the reader. After a frame the loop calls AfterFrame, which pumps the console, writes the
 * answers and decides whether to go on. The destructor ends the reader through a pipe and joins
 * it.
 */
#include "app/ConsoleLink.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
#include <vector>

#include "app/Console.h"
#include "ui/Dispatcher.h"

namespace app {

namespace {

// Answers go to standard output and nothing else does; false once nobody reads them.
bool Emit(const std::vector<std::string>& answers) {
    for (auto& a : answers) {
        if (std::fwrite(a.data(), 1, a.size(), stdout) != a.size() || std::fputc('\n', stdout) == EOF)
            return false;
    }
    return answers.empty() || std::fflush(stdout) == 0;
}

}  // namespace

ConsoleLink::ConsoleLink(ui::Dispatcher& dispatcher, Console& console)
    : _mDispatcher(dispatcher), _mConsole(console) {
    // With the signal ignored, writing to a closed pipe fails inside Emit and the loop ends in
    // order; its default action would kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (pipe(_mStop) != 0) _mStop[0] = _mStop[1] = -1;
    _mReader = std::thread([this] { Read(); });
}

ConsoleLink::~ConsoleLink() {
    if (_mStop[1] >= 0) {
        char stop = 1;
        while (write(_mStop[1], &stop, 1) < 0 && errno == EINTR) {
        }
    }
    if (_mReader.joinable()) _mReader.join();
    for (int fd : _mStop)
        if (fd >= 0) close(fd);
}

void ConsoleLink::Read() {
    // The jobs run in frames, and frames run only inside the loop this link serves.
    Console* console = &_mConsole;
    auto submit = [this, console](std::string line) {
        _mDispatcher.Post([console, line = std::move(line)]() mutable { console->Submit(std::move(line)); });
    };
    std::string buffer;
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {_mStop[0], POLLIN, 0}};
        int ready = poll(fds, _mStop[0] >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Tested before the input is read, so a stop wins over lines still waiting. Without a pipe
        // this entry is not polled and stays 0.
        if (fds[1].revents) return;  // the loop is over: nothing more is read
        char chunk[4096];
        ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        buffer.append(chunk, static_cast<size_t>(n));
        size_t start = 0;
        for (size_t nl; (nl = buffer.find('\n', start)) != std::string::npos; start = nl + 1)
            submit(buffer.substr(start, nl - start));
        buffer.erase(0, start);
    }
    if (!buffer.empty()) submit(std::move(buffer));  // a last line without '\n'
    // Posted behind the last line, and sharing ownership of the flag, so the job may outlive the
    // link.
    _mDispatcher.Post([closed = _mInputClosed] { closed->store(true); });
}

bool ConsoleLink::AfterFrame(double now) {
    if (!Emit(_mConsole.Pump(now))) return false;
    if (_mConsole.QuitRequested()) return false;
    return !(_mInputClosed->load() && _mConsole.Idle());
}

double ConsoleLink::Deadline() const {
    return _mConsole.WaitDeadline().value_or(std::numeric_limits<double>::infinity());
}

}  // namespace app

/*
 * Runs the development server as a child process and learns its ports by polling the log file that
 * the child writes. The constructor forks, then returns once the REST line with a port appears;
 * GamePort searches the same file for later lines. Stop ends the child and deletes the log. The
 * constructor's failure paths after the fork has succeeded call Stop themselves, since a
 * destructor does not run for an object whose constructor throws.
 */
#include "DevServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

constexpr const char* kRestLine = "REST on http://127.0.0.1:";

}  // namespace

DevServerProcess::DevServerProcess(const std::string& path, const std::vector<std::string>& args,
                                   double startSeconds) {
    char pattern[] = "/tmp/devserver-e2e-XXXXXX";
    // mkstemp fills in the X characters in place, so the pattern must be a writable array;
    // afterwards it holds the real path.
    int logFd = mkstemp(pattern);
    if (logFd < 0) throw std::runtime_error("cannot create the server's log file");
    _mLogPath = pattern;

    // Everything the child needs is prepared before fork: after it only exec-safe calls are made.
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of words, which must not change or go away before
    // execv; the null entry marks the end of the list.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    _mPid = fork();
    if (_mPid < 0) {
        close(logFd);
        throw std::runtime_error("cannot start the development server");
    }
    if (_mPid == 0) {
        dup2(logFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and 127 is the status reported below as a failure to run.
        _exit(127);
    }
    close(logFd);

    // The server writes its log to a file rather than a pipe, so it can never block on a reader.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(startSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string log = Log();
        if (auto at = log.find(kRestLine); at != std::string::npos) {
            // If the digits are not in the file yet, atoi gives 0 and the loop polls again.
            _mRestPort = std::atoi(log.c_str() + at + std::string(kRestLine).size());
            if (_mRestPort > 0) return;
        }
        int status = 0;
        if (waitpid(_mPid, &status, WNOHANG) == _mPid) {
            // waitpid has already reaped the child, so its pid may be reused; with -1, Stop sends
            // no signal and only removes the log.
            _mPid = -1;
            Stop();
            int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            throw std::runtime_error("the development server " + path + " stopped at start with status " +
                                     std::to_string(code) + (code == 127 ? " (could not run it)" : "") +
                                     ":\n" + log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Read before Stop, which deletes the file.
    std::string log = Log();
    Stop();
    throw std::runtime_error("the development server did not report its port:\n" + log);
}

DevServerProcess::~DevServerProcess() {
    Stop();
}

void DevServerProcess::Stop() {
    if (_mPid > 0) {
        kill(_mPid, SIGTERM);
        int status = 0;
        // Allows 250 * 20 ms, about 5 s, for an orderly end. If the loop reaped the child, the
        // next waitpid returns -1 rather than 0, and SIGKILL is not sent.
        for (int i = 0; i < 250 && waitpid(_mPid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waitpid(_mPid, &status, WNOHANG) == 0) {
            kill(_mPid, SIGKILL);
            waitpid(_mPid, &status, 0);
        }
    }
    _mPid = -1;
    if (!_mLogPath.empty()) unlink(_mLogPath.c_str());
    _mLogPath.clear();
}

std::string DevServerProcess::Log() const {
    std::ifstream in(_mLogPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int DevServerProcess::GamePort(const std::string& game) const {
    // The game lines follow the REST line, which the constructor waited for.
    const std::string line = "devserver: " + game + " socket on port ";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (true) {
        std::string log = Log();
        if (auto at = log.find(line); at != std::string::npos)
            return std::atoi(log.c_str() + at + line.size());
        // Tested after the search, so the log is read at least once before 0 is returned.
        if (std::chrono::steady_clock::now() > deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace e2e

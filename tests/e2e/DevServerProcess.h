#pragma once
// The development server as a child process on free loopback ports, stopped with the object.
#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

class DevServerProcess {
  public:
    // Starts `path` with `args` and waits until it reports its REST port; throws with the
    // server's log when it does not within `startSeconds`.
    DevServerProcess(const std::string& path, const std::vector<std::string>& args, double startSeconds = 30);
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    int RestPort() const { return _mRestPort; }
    // The port of a game's socket ("viduvo"), as the server reported it; 0 when it did not.
    int GamePort(const std::string& game) const;
    // Everything the server has written so far.
    std::string Log() const;

  private:
    // Ends the server and removes its log.
    void Stop();

    pid_t _mPid = -1;
    std::string _mLogPath;
    int _mRestPort = 0;
};

}  // namespace e2e

#pragma once
// `client --record FILE`: decorators around the network adapters the app wires in and around the
// device clock, writing one capture line (app/Capture.h) for everything that crosses them, plus the
// console's commands. Any thread may write; lines keep the order in which they were written.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "app/Capture.h"
#include "core/HttpTransport.h"
#include "core/WebSocketClient.h"
#include "ui/Services.h"

namespace app {

class Recorder : public std::enable_shared_from_this<Recorder> {
  public:
    struct Settings {
        std::string file;
        bool full = false;                   // keep secrets: for a developer's own machine
        std::size_t limitBytes = 64u << 20;  // the capture stops, with one log line, past this
        // Written in the start line, so that a replay talks to the same endpoints in the same language.
        std::string server{};
        bool dev = false;
        std::string language{};
    };
    // Creates `file`; throws std::runtime_error when it exists already or cannot be made. Made with
    // make_shared: the decorators keep it alive, since a screen may close its socket after the wiring is
    // gone.
    Recorder(Settings settings, ui::DebugLog& log);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    std::shared_ptr<core::HttpTransport> Wrap(std::shared_ptr<core::HttpTransport> inner);
    core::WebSocketFactory Wrap(core::WebSocketFactory inner);
    // The clock to give the engine in place of `inner`; lives as long as the recorder.
    ui::DeviceClock& Wrap(ui::DeviceClock& inner);
    // A console command that acts on the screens (tap, type, select, slide, key).
    void Command(const std::string& line);
    // Writes the end line and stops: what the client does while it shuts down is not the session.
    void End(const std::string& reason);

    // Used by the decorators.
    // Adds "t" and writes the line, unless the capture has stopped.
    void Write(capture::Json line);
    std::string Secret(const std::string& jsonText) const;
    std::string SecretQuery(const std::string& query) const;
    std::string SecretValue(const std::string& value) const;
    std::int64_t NextId() { return ++_mIds; }
    std::int64_t NextSocketId() { return ++_mSocketIds; }
    std::int64_t Millis() const;
    bool Stopped() const { return _mStopped.load(); }

  private:
    class Clock;
    Settings _mSettings;
    ui::DebugLog& _mLog;
    std::FILE* _mFile = nullptr;
    std::mutex _mMutex;
    std::size_t _mBytes = 0;
    std::atomic<bool> _mStopped{false};
    std::atomic<std::int64_t> _mIds{0};
    std::atomic<std::int64_t> _mSocketIds{0};
    std::int64_t _mStart;
    std::unique_ptr<Clock> _mClock;
};

}  // namespace app

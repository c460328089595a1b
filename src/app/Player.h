#pragma once
// `client --replay FILE`: plays a capture (app/Capture.h) in place of the network adapters. Each
// request the client makes is checked against the next recorded one (method, path, query, body;
// a redacted value matches anything) and answered with its recorded reply; sockets open, receive
// and close as recorded; the device clock gives the recorded readings; the console commands come
// back through a hook. The client's sent frames are checked by their command code, and a text the
// client drew afresh (a bet's serial, a seed) stands in for the recorded one in the frames that
// follow, where the server echoes it. A mismatch is logged with both sides and stops the replay.
//
// The timeline runs on a thread of its own, which takes the network thread's place: recorded
// events come due at their recorded times (or, Fast, as soon as the client has drained the one
// before; a command still keeps its distance, since the screens' timers run in real time), each
// followed by two trips through the UI thread's dispatcher, so the next one comes only after a
// frame has handled it. Waiting for a late request shifts the rest of the timeline. What the
// client asks after the recording's last request or socket is refused, not a mismatch: the
// recording ends where its session quit. Once over, the device clock stands at that end.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Capture.h"
#include "core/HttpTransport.h"
#include "core/WebSocketClient.h"
#include "ui/Services.h"

namespace ui {
class Dispatcher;
}

namespace app {

// What Player::Load reads at most.
struct LoadLimits {
    std::size_t lineBytes = capture::kMaxLineBytes;
    // No more than the recorder writes at its largest --record-limit.
    std::size_t fileBytes = (std::size_t{capture::kMaxRecordMb} << 20) + capture::kMaxLineBytes;
};

class Player : public std::enable_shared_from_this<Player> {
  public:
    enum class Speed { Recorded, Fast };

    // Made with make_shared, since its sockets keep it alive. Reads a line at a time and throws
    // std::runtime_error, "FILE:LINE: why", at the first line that is not a capture line (see
    // capture::LineFault), is longer than the limit, or starts a second session.
    static std::shared_ptr<Player> Load(const std::string& file, Speed speed, ui::DebugLog& log,
                                        LoadLimits limits = {});
    Player(std::vector<capture::Json> lines, Speed speed, ui::DebugLog& log);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The start line: the options the session was recorded with.
    const capture::Json& StartLine() const { return _mLines.front(); }

    std::shared_ptr<core::HttpTransport> Http();
    core::WebSocketFactory Sockets();
    // Lives as long as the player.
    ui::DeviceClock& Clock();

    struct Hooks {
        ui::Dispatcher* dispatcher = nullptr;  // the UI thread's
        // A recorded console command, run on the UI thread; null skips them.
        std::function<void(const std::string& line)> command;
        // The replay is over: `failure` is empty when every line was played. UI thread.
        std::function<void(const std::string& failure)> finished;
    };
    // Starts the timeline. Requests made before it are checked and answered in their turn.
    void Start(Hooks hooks);
    // Ends the timeline thread; nothing is delivered after it. Call before the dispatcher goes.
    void Stop();

    bool Running() const;
    // What did not match, or "".
    std::string Failure() const;

    // Used by the replayed sockets and transport.
    class Socket;
    void OnRequest(core::HttpRequest request, core::HttpTransport::Completion done);
    void OnOpen(const std::shared_ptr<Socket>& socket);
    void OnSend(Socket& socket, const std::string& frame);
    void OnClose(Socket& socket);

  private:
    class ReplayClock;
    enum class State { Running, Done, Failed };

    void Run();
    // The next line of kind `ev` (of `socket` when not 0) not yet matched, from `scan` on.
    std::ptrdiff_t NextUnmatched(std::size_t& scan, const char* ev, std::int64_t socket) const;
    void FailLocked(const std::string& failure);
    void Deliver(const capture::Json& line);
    bool AwaitDrain();
    std::int64_t VirtualMillis() const;
    std::int64_t RealMillis() const;
    std::string WithSerials(std::int64_t socket, const std::string& frame) const;

    std::vector<capture::Json> _mLines;
    std::vector<bool> _mMatched;
    Speed _mSpeed;
    ui::DebugLog& _mLog;
    std::vector<std::pair<std::int64_t, std::int64_t>> _mClockPoints;  // (t, unix)
    std::unique_ptr<ReplayClock> _mClock;
    std::int64_t _mStartMillis;
    std::atomic<std::int64_t> _mStall{0};
    std::atomic<std::int64_t> _mFrozen{-1};  // the virtual time once the replay is over
    // Fast: the virtual time stands at the last event delivered, and runs on in real time (up to
    // the line's time) only while the timeline waits for the client or a command's moment.
    void RunFastClockTo(std::int64_t t);
    void HoldFastClock();
    mutable std::mutex _mFastMutex;
    std::int64_t _mFastNow = 0, _mFastRunSince = -1, _mFastCap = 0;

    mutable std::mutex _mMutex;
    std::condition_variable _mChanged;
    State _mState = State::Running;
    std::string _mFailure;
    bool _mStarted = false;
    bool _mStop = false;
    bool _mPastEndLogged = false;
    std::uint64_t _mDrainAsked = 0, _mDrained = 0;
    Hooks _mHooks;
    std::size_t _mRequestScan = 0, _mOpenScan = 0;
    std::map<std::int64_t, std::size_t> _mSendScan, _mCloseScan;
    std::map<std::int64_t, core::HttpTransport::Completion> _mReplies;     // by recorded request id
    std::map<std::int64_t, std::weak_ptr<Socket>> _mSockets;               // by recorded socket id
    std::map<std::int64_t, std::map<std::string, std::string>> _mSerials;  // recorded -> drawn now
    std::thread _mThread;
};

}  // namespace app

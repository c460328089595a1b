/*
 * Plays a recorded session back to the client in place of the network, standing in for its HTTP
 * transport, its web sockets and its device clock. Load checks the recording, and Start launches a
 * thread that walks the lines in order. Where a line is something the client does, the thread
 * waits until the client's own call has been matched to it; other events are delivered when due,
 * and the thread then waits for the UI thread to work them off. _mMutex guards the matching state
 * and _mChanged wakes the thread; the first mismatch ends the replay. The player has to be owned
 * by a shared_ptr, as Load makes it, because the transports and posted jobs take references to it.
 */
#include "app/Player.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/BuildInfo.h"
#include "core/protocol/JsonReader.h"
#include "core/protocol/WsEnvelope.h"
#include "ui/Dispatcher.h"

namespace app {

namespace {
using Json = capture::Json;
}  // namespace

namespace {

// How long the timeline waits for a request, open, send or close the client has not made yet.
constexpr std::int64_t kClientWaitMillis = 30'000;

// Monotonic, so a change of the system's time of day neither stretches nor shortens a wait.
std::int64_t SteadyMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Ev(const Json& line) {
    return line.value("ev", "");
}

// The split that steers Run: it waits for these four to come from the client, while the other
// events are played to the client or passed over.
bool IsClientEvent(const std::string& ev) {
    return ev == "request" || ev == "open" || ev == "send" || ev == "close";
}

// Written in the same layout as the client's side in OnRequest, for instance "GET /path?query
// body", so that the two halves of a mismatch message can be compared by eye.
std::string Describe(const Json& line) {
    const std::string ev = Ev(line);
    if (ev == "request") {
        std::string query = line.value("query", "");
        std::string body = line.value("body", "");
        return line.value("method", "") + " " + line.value("path", "") + (query.empty() ? "" : "?" + query) +
               (body.empty() ? "" : " " + body);
    }
    if (ev == "open") return "open " + line.value("url", "");
    if (ev == "send") return "send " + line.value("frame", "");
    return ev + " of socket " + std::to_string(line.value("socket", 0));
}

// A recorded frame as JSON, nested no deeper than the client reads a frame (walking and writing
// JSON recurse), or null when it is not such JSON: the client drops that frame as it comes.
Json ReadRecordedJson(const std::string& text) {
    try {
        return protocol::ReadJson(text, protocol::kMaxJsonDepth);
    } catch (const std::exception&) {
        return Json();
    }
}

// An envelope's command code and its data, or nullopt for a frame that is not one.
struct Envelope {
    // Kept as JSON rather than text, so the number 7 and the string "7" count as different
    // commands.
    Json cmd;
    Json data;
};
// `data` may be an object or a string that holds JSON itself. The string is unpacked here so that
// both forms can be walked member by member; one that is not JSON becomes null, from which
// LearnSerials learns nothing.
std::optional<Envelope> ReadEnvelope(const std::string& frame) {
    Json j = ReadRecordedJson(frame);
    if (!j.is_object() || !j.contains("cmd")) return std::nullopt;
    Envelope e{j["cmd"], j.value("data", Json())};
    if (e.data.is_string()) e.data = ReadRecordedJson(e.data.get<std::string>());
    return e;
}

// Texts of `actual` that differ from the recorded ones at the same place: drawn afresh.
void LearnSerials(const Json& recorded, const Json& actual, std::map<std::string, std::string>& serials) {
    // Only members present on both sides are compared, and arrays are not entered.
    if (recorded.is_object() && actual.is_object()) {
        for (auto& [key, member] : recorded.items())
            if (auto other = actual.find(key); other != actual.end()) LearnSerials(member, *other, serials);
    } else if (recorded.is_string() && actual.is_string()) {
        const auto& r = recorded.get_ref<const std::string&>();
        const auto& a = actual.get_ref<const std::string&>();
        // If the recording has "A17" where the client now sends "B42", later frames recorded with
        // "A17" are delivered with "B42". Redacted and empty texts are left out, since one such
        // entry would replace the same text in unrelated places.
        if (r != a && r != capture::kRedacted && !r.empty()) serials[r] = a;
    }
}

// Replaces whole string values, not keys or parts of a text. `|=` keeps the walk going after the
// first hit, and the result lets WithSerials pass on an unchanged frame as recorded.
bool Substitute(Json& value, const std::map<std::string, std::string>& serials) {
    bool changed = false;
    if (value.is_object() || value.is_array()) {
        for (auto& item : value) changed |= Substitute(item, serials);
    } else if (value.is_string()) {
        auto found = serials.find(value.get_ref<const std::string&>());
        if (found != serials.end()) {
            value = found->second;
            changed = true;
        }
    }
    return changed;
}

core::HttpOutcome Failed(const std::string& error) {
    core::HttpOutcome outcome;
    outcome.error = error;
    return outcome;
}

}  // namespace

class Player::ReplayClock : public ui::DeviceClock {
  public:
    explicit ReplayClock(Player& player) : _mPlayer(player) {}
    // Each clock point pairs a replay time with a Unix time, and time runs on from the latest
    // point reached. With points (0, 1000000) and (5000, 1005200), replay time 6000 gives 1005200
    // + 1000 = 1006200. Before the first point it counts back from that one.
    std::int64_t UnixMillis() override {
        const auto& points = _mPlayer._mClockPoints;
        std::int64_t now = _mPlayer.VirtualMillis();
        // A recording without clock lines leaves the client on the computer's own time.
        if (points.empty()) {
            using namespace std::chrono;
            return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        }
        // The binary search relies on the points being in time order; the constructor keeps them
        // in file order and does not sort. It finds the first point later than `now`, so the one
        // before it applies, also when its time equals `now`.
        auto after = std::upper_bound(points.begin(), points.end(), now,
                                      [](std::int64_t t, const auto& point) { return t < point.first; });
        const auto& point = after == points.begin() ? points.front() : *(after - 1);
        return point.second + (now - point.first);
    }

  private:
    Player& _mPlayer;
};

// Passes the client's calls to the player, which calls back through `events`. It holds the player
// by shared_ptr while the player keeps only a weak reference, so there is no cycle. The player's
// thread writes `alive` and the close reason while the client may read them, hence the atomic and
// the mutex; `events` has neither, so SetEvents belongs before ConnectAsync.
class Player::Socket : public core::WebSocketClient, public std::enable_shared_from_this<Socket> {
  public:
    Socket(std::shared_ptr<Player> player, std::string url)
        : _mPlayer(std::move(player)), _mUrl(std::move(url)) {}

    void SetEvents(core::WebSocketEvents e) override { events = std::move(e); }
    void SetEnabledSslProtocols(int protocols) override { _mProtocols = protocols; }
    int EnabledSslProtocols() const override { return _mProtocols; }
    void ConnectAsync() override { _mPlayer->OnOpen(shared_from_this()); }
    void SendAsync(std::string text) override { _mPlayer->OnSend(*this, text); }
    void CloseAsync() override { _mPlayer->OnClose(*this); }
    bool IsAlive() const override { return alive.load(); }
    std::string CloseReason() const override {
        std::lock_guard lock(_mReasonMutex);
        return _mReason;
    }
    void SetCloseReason(std::string reason) {
        std::lock_guard lock(_mReasonMutex);
        _mReason = std::move(reason);
    }

    const std::string& Url() const { return _mUrl; }

    core::WebSocketEvents events;
    std::atomic<bool> alive{false};
    // Stays 0 until OnOpen finds the recorded open line; OnSend and OnClose ignore the socket
    // until then.
    std::int64_t id = 0;  // the recorded socket it plays, once connected

  private:
    std::shared_ptr<Player> _mPlayer;
    std::string _mUrl;
    int _mProtocols = 0;
    mutable std::mutex _mReasonMutex;
    std::string _mReason;
};

namespace {

class ReplayHttp : public core::HttpTransport {
  public:
    explicit ReplayHttp(std::shared_ptr<Player> player) : _mPlayer(std::move(player)) {}
    void Send(core::HttpRequest request, Completion done) override {
        _mPlayer->OnRequest(std::move(request), std::move(done));
    }

  private:
    std::shared_ptr<Player> _mPlayer;
};

}  // namespace

namespace {

// A file a line at a time, each refused once it is longer than the limit, before it is all in
// memory: a device such as /dev/zero never ends a line.
class LineReader {
  public:
    enum class Result { Line, End, TooLong, Failed };
    LineReader(std::FILE* file, std::size_t limit) : _mFile(file), _mLimit(limit) {}

    // A line may span several buffer fills, so pieces are appended until a newline turns up. The
    // newline itself is dropped and does not count toward the limit.
    Result Next(std::string& line) {
        line.clear();
        for (;;) {
            if (_mPos == _mLen) {
                _mLen = std::fread(_mBuffer.data(), 1, _mBuffer.size(), _mFile);
                _mPos = 0;
                // fread returns 0 both at the end and on an error; ferror tells them apart, so a
                // broken read is not taken for a complete file.
                if (_mLen == 0) {
                    if (std::ferror(_mFile)) return Result::Failed;
                    return line.empty() ? Result::End : Result::Line;  // a last line without its end
                }
            }
            const char* from = _mBuffer.data() + _mPos;
            const auto* end = static_cast<const char*>(std::memchr(from, '\n', _mLen - _mPos));
            const std::size_t take = end ? static_cast<std::size_t>(end - from) : _mLen - _mPos;
            // `line` never exceeds the limit, so the subtraction cannot wrap. With a limit of 10
            // and 8 bytes held, 2 more fit and 3 are refused before they are copied.
            if (take > _mLimit - line.size()) return Result::TooLong;
            line.append(from, take);
            _mPos += take + (end ? 1 : 0);
            if (end) return Result::Line;
        }
    }

  private:
    std::FILE* _mFile;
    std::size_t _mLimit;
    std::array<char, 64 * 1024> _mBuffer{};
    std::size_t _mPos = 0, _mLen = 0;
};

std::string Megabytes(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// A capture line is an object of scalars.
constexpr int kLineDepth = 4;

}  // namespace

// Refuses by throwing runtime_error, with the file and line number where a line is at fault. Each
// line is checked as it is read, so a wrong file fails early, and nothing plays until Start.
std::shared_ptr<Player> Player::Load(const std::string& file, Speed speed, ui::DebugLog& log,
                                     LoadLimits limits) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) throw std::runtime_error("cannot read the recording " + file);
    LineReader reader(in.get(), limits.lineBytes);
    std::vector<Json> lines;
    std::size_t number = 0, bytes = 0;
    auto refuse = [&](const std::string& why) {
        return std::runtime_error(file + ":" + std::to_string(number) + ": " + why);
    };
    for (std::string text;;) {
        LineReader::Result read = reader.Next(text);
        if (read == LineReader::Result::End) break;
        if (read == LineReader::Result::Failed) throw std::runtime_error("cannot read the recording " + file);
        ++number;
        if (read == LineReader::Result::TooLong)
            throw refuse("a line longer than " + Megabytes(limits.lineBytes) + ", not a recording line");
        // The 1 stands for the newline. The sum covers the whole file, so endless short lines,
        // blank ones included, hit the limit as well.
        bytes += text.size() + 1;
        if (bytes > limits.fileBytes)
            throw refuse("the file goes on past " + Megabytes(limits.fileBytes) +
                         ", more than a recording holds");
        // Skipped only after it was counted, so the number in a refusal agrees with the line an
        // editor shows.
        if (text.empty()) continue;
        Json line;
        try {
            line = protocol::ReadJson(text, kLineDepth);
        } catch (const std::exception&) {
            throw refuse("not a JSON line");
        }
        if (std::string fault = capture::LineFault(line); !fault.empty()) throw refuse(fault);
        const bool start = Ev(line) == "start";
        if (lines.empty() && !start) throw refuse("a recording begins with its start line");
        // The recorder writes a new file each time; an older one appended session after session.
        if (!lines.empty() && start) throw refuse("a second session starts here, and a recording holds one");
        if (start && line["format"] != capture::kFormat)
            throw refuse("a recording of format " + line["format"].dump() + "; this client reads format " +
                         std::to_string(capture::kFormat));
        lines.push_back(std::move(line));
    }
    if (lines.empty()) throw std::runtime_error(file + ": an empty file, not a recording");
    const Json& start = lines.front();
    log.Write("replay: " + file + " was recorded by the client " +
              start.value("version", "of unknown version") + " (commit " + start.value("commit", "unknown") +
              "); this is " + kClientVersion + " (commit " + kClientCommit + ")");
    return std::make_shared<Player>(std::move(lines), speed, log);
}

// _mMatched takes its size from _mLines after the move, so _mLines has to be declared before it.
// The clock points are gathered here, before any thread runs, and not changed afterwards;
// ReplayClock can therefore read them without a lock.
Player::Player(std::vector<Json> lines, Speed speed, ui::DebugLog& log)
    : _mLines(std::move(lines)),
      _mMatched(_mLines.size(), false),
      _mSpeed(speed),
      _mLog(log),
      _mClock(std::make_unique<ReplayClock>(*this)),
      _mStartMillis(SteadyMillis()) {
    for (const Json& line : _mLines)
        if (Ev(line) == "clock")
            _mClockPoints.emplace_back(line.value("t", std::int64_t{0}), line.value("unix", std::int64_t{0}));
}

// The thread uses a plain `this`, so it has to be joined before the members go.
Player::~Player() {
    Stop();
}

std::shared_ptr<core::HttpTransport> Player::Http() {
    return std::make_shared<ReplayHttp>(shared_from_this());
}

core::WebSocketFactory Player::Sockets() {
    return [self = shared_from_this()](const std::string& url) -> std::shared_ptr<core::WebSocketClient> {
        // The query is dropped here, and OnOpen compares what remains with the recorded url.
        return std::make_shared<Socket>(self, capture::WithoutQuery(url));
    };
}

ui::DeviceClock& Player::Clock() {
    return *_mClock;
}

// A second call does nothing. The hooks are stored before the thread exists, which is why Run and
// Deliver read them without the lock.
void Player::Start(Hooks hooks) {
    std::lock_guard lock(_mMutex);
    if (_mStarted) return;
    _mStarted = true;
    _mHooks = std::move(hooks);
    _mThread = std::thread([this] { Run(); });
}

// The flag is set under the lock so that the thread cannot miss it between testing its condition
// and going to sleep. The join happens outside the lock, because the thread needs the mutex to
// finish. It must not be called on the player's own thread, which would then join itself.
void Player::Stop() {
    {
        std::lock_guard lock(_mMutex);
        _mStop = true;
        _mChanged.notify_all();
    }
    if (_mThread.joinable()) _mThread.join();
}

bool Player::Running() const {
    std::lock_guard lock(_mMutex);
    return _mState == State::Running;
}

std::string Player::Failure() const {
    std::lock_guard lock(_mMutex);
    return _mFailure;
}

std::int64_t Player::RealMillis() const {
    return SteadyMillis() - _mStartMillis;
}

// The replay's time in milliseconds. At recorded speed it is real time less the stalls: 12,000 ms
// elapsed with 2,000 stalled gives 10,000. In fast mode it stands still or runs toward a cap: from
// 500 with cap 800 it reads 700 after 200 ms and 800 after 400. It takes _mFastMutex but not
// _mMutex, so Run may call it while holding the latter.
std::int64_t Player::VirtualMillis() const {
    if (std::int64_t frozen = _mFrozen.load(); frozen >= 0) return frozen;
    if (_mSpeed == Speed::Fast) {
        std::lock_guard lock(_mFastMutex);
        if (_mFastRunSince < 0) return _mFastNow;
        return std::min(_mFastCap, _mFastNow + SteadyMillis() - _mFastRunSince);
    }
    return RealMillis() - _mStall.load();
}

// Finds the next line of this kind that no call has claimed, or -1; socket 0 means any socket.
// `scan` only moves forward, which works because a matched line never becomes free again. It does
// not claim the line: the caller, holding _mMutex, marks it.
std::ptrdiff_t Player::NextUnmatched(std::size_t& scan, const char* ev, std::int64_t socket) const {
    while (scan < _mLines.size() && (_mMatched[scan] || Ev(_mLines[scan]) != ev ||
                                     (socket && _mLines[scan].value("socket", 0) != socket)))
        ++scan;
    return scan < _mLines.size() ? static_cast<std::ptrdiff_t>(scan) : -1;
}

// Call it with _mMutex held. Only the first failure is kept; the notification gets Run out of its
// wait, and Run then reports it.
void Player::FailLocked(const std::string& failure) {
    if (_mState != State::Running) return;
    _mState = State::Failed;
    _mFailure = failure;
    _mLog.Write("replay: mismatch, the replay stops: " + failure);
    _mChanged.notify_all();
}

// The client has to make its requests in recorded order, since each is compared with the next
// unmatched one. A match is completed later by Deliver on the player's thread; a refused request
// is completed at once on the caller's.
void Player::OnRequest(core::HttpRequest request, core::HttpTransport::Completion done) {
    capture::UrlParts url = capture::SplitUrl(request.url);
    std::string actual = request.method + " " + url.path + (url.query.empty() ? "" : "?" + url.query) +
                         (request.body.empty() ? "" : " " + request.body);
    std::string refusal;
    {
        std::lock_guard lock(_mMutex);
        std::ptrdiff_t at = NextUnmatched(_mRequestScan, "request", 0);
        if (_mState == State::Failed || _mStop) {
            refusal = "the replay has stopped";
        } else if (at < 0) {
            // The recording ends where its session quit: what a screen asks after that is beyond it,
            // not a mismatch.
            refusal = "the recording has no more requests";
            if (!std::exchange(_mPastEndLogged, true))
                _mLog.Write("replay: the client asks beyond the recording: " + actual);
        } else {
            const Json& line = _mLines[at];
            if (line.value("method", "") != request.method || line.value("path", "") != url.path ||
                !capture::SameText(line.value("query", ""), url.query) ||
                !capture::SameText(line.value("body", ""), request.body)) {
                refusal = "mismatch";
                FailLocked("the client sent " + actual + "; the recording has " + Describe(line));
            } else {
                _mMatched[at] = true;
                // Stored under the same lock that marks the line, so the completion is in place
                // before Run can move on to the recorded reply.
                _mReplies[line.value("id", std::int64_t{0})] = std::move(done);
                _mChanged.notify_all();
                return;
            }
        }
    }
    // Called after the lock is released, so that a completion that sends another request can take
    // it again.
    done(Failed("replay: " + refusal));
}

void Player::OnOpen(const std::shared_ptr<Socket>& socket) {
    std::lock_guard lock(_mMutex);
    if (_mState != State::Running || _mStop) return;
    std::ptrdiff_t at = NextUnmatched(_mOpenScan, "open", 0);
    if (at < 0) return;  // beyond the recording: the socket never opens
    const Json& line = _mLines[at];
    if (line.value("url", "") != socket->Url())
        return FailLocked("the client opened " + socket->Url() + "; the recording has " + Describe(line));
    _mMatched[at] = true;
    // From here on OnSend and OnClose match this socket against the lines of that recorded socket
    // alone.
    socket->id = line.value("socket", std::int64_t{0});
    _mSockets[socket->id] = socket;
    _mChanged.notify_all();
}

// When both frames are envelopes, only the command has to agree; differing texts in the data are
// learned as serials of this socket. A frame of another shape is compared as text.
void Player::OnSend(Socket& socket, const std::string& frame) {
    std::lock_guard lock(_mMutex);
    if (_mState != State::Running || _mStop || !socket.id) return;
    std::ptrdiff_t at = NextUnmatched(_mSendScan[socket.id], "send", socket.id);
    if (at < 0) return;  // beyond the recording
    const Json& line = _mLines[at];
    std::string recorded = line.value("frame", "");
    auto r = ReadEnvelope(recorded);
    auto a = ReadEnvelope(frame);
    bool same = r && a ? r->cmd == a->cmd : capture::SameText(recorded, frame);
    if (!same) return FailLocked("the client sent " + frame + "; the recording has " + recorded);
    if (r && a) LearnSerials(r->data, a->data, _mSerials[socket.id]);
    _mMatched[at] = true;
    _mChanged.notify_all();
}

// Only marks the line as done; the client hears of the close when the recorded "closed" line is
// delivered.
void Player::OnClose(Socket& socket) {
    std::lock_guard lock(_mMutex);
    if (_mState != State::Running || _mStop || !socket.id) return;
    std::ptrdiff_t at = NextUnmatched(_mCloseScan[socket.id], "close", socket.id);
    if (at < 0) return;  // beyond the recording
    _mMatched[at] = true;
    _mChanged.notify_all();
}

// Call it with _mMutex held, as it reads the serials OnSend fills. Where nothing is replaced the
// recorded text goes back untouched, because dump would write it in its own spacing. Data that
// came as a string is packed into a string again, so the client finds the same shape.
std::string Player::WithSerials(std::int64_t socket, const std::string& frame) const {
    auto serials = _mSerials.find(socket);
    if (serials == _mSerials.end() || serials->second.empty()) return frame;
    Json envelope = ReadRecordedJson(frame);
    if (!envelope.is_object() || !envelope.contains("data")) return frame;
    Json& data = envelope["data"];
    if (data.is_string()) {
        Json inner = ReadRecordedJson(data.get<std::string>());
        if (inner.is_null() || !Substitute(inner, serials->second)) return frame;
        data = inner.dump();
    } else if (!Substitute(data, serials->second)) {
        return frame;
    }
    return envelope.dump();
}

// Runs on the player's thread without _mMutex, which it takes only to look things up. Transport
// callbacks are called here directly and may therefore send or close in turn; commands are posted
// to the dispatcher instead.
void Player::Deliver(const Json& line) {
    const std::string ev = Ev(line);
    if (ev == "command") {
        if (_mHooks.command)
            _mHooks.dispatcher->Post(
                [command = _mHooks.command, text = line.value("line", "")] { command(text); });
        return;
    }
    if (ev == "reply" || ev == "failure") {
        core::HttpTransport::Completion done;
        {
            std::lock_guard lock(_mMutex);
            auto found = _mReplies.find(line.value("id", std::int64_t{0}));
            if (found == _mReplies.end()) return;
            // Taken out of the map before the call, so a request is completed once at most.
            done = std::move(found->second);
            _mReplies.erase(found);
        }
        core::HttpOutcome outcome;
        if (ev == "reply") {
            outcome.completed = true;
            outcome.status = line.value("status", 0);
            outcome.reason = line.value("reason", "");
            outcome.body = line.value("body", "");
        } else {
            outcome.error = line.value("error", "");
        }
        done(std::move(outcome));
        return;
    }
    std::shared_ptr<Socket> socket;
    std::string frame;
    {
        std::lock_guard lock(_mMutex);
        auto found = _mSockets.find(line.value("socket", std::int64_t{0}));
        // The client may have let go of the socket; its remaining events are then dropped.
        // Otherwise the shared_ptr keeps it alive through the callback.
        if (found != _mSockets.end()) socket = found->second.lock();
        if (socket && ev == "frame") frame = WithSerials(socket->id, line.value("frame", ""));
    }
    if (!socket) return;
    const core::WebSocketEvents& events = socket->events;
    if (ev == "opened") {
        socket->alive = true;
        if (events.onOpen) events.onOpen(line.value("text", ""));
    } else if (ev == "frame") {
        if (events.onMessage) events.onMessage(frame);
    } else if (ev == "error") {
        if (events.onError) events.onError(line.value("message", ""));
    } else if (ev == "closed") {
        // The state and the reason are set before onClose, so that a handler asking the socket
        // sees it closed.
        socket->alive = false;
        socket->SetCloseReason(line.value("reason", ""));
        if (events.onClose) events.onClose(line.value("reason", ""));
    }
}

// Lets fast time run at real pace from where it stands up to `t`. The max keeps it from stepping
// back when `t` has already passed.
void Player::RunFastClockTo(std::int64_t t) {
    if (_mSpeed != Speed::Fast) return;
    std::lock_guard lock(_mFastMutex);
    _mFastRunSince = SteadyMillis();
    _mFastCap = std::max(_mFastNow, t);
}

void Player::HoldFastClock() {
    if (_mSpeed != Speed::Fast) return;
    // Read before the lock is taken, because VirtualMillis locks _mFastMutex itself.
    std::int64_t now = VirtualMillis();
    std::lock_guard lock(_mFastMutex);
    _mFastNow = now;
    _mFastRunSince = -1;
}

// Waits until the UI thread has worked off what was just delivered; false means Stop was called.
// It must run on the player's thread without _mMutex, since the posted job needs both the UI
// thread and that mutex. The weak reference lets a job that outlives the player do nothing.
bool Player::AwaitDrain() {
    std::uint64_t target;
    {
        std::lock_guard lock(_mMutex);
        // A number per wait, so that a job left from an earlier wait cannot end this one.
        target = ++_mDrainAsked;
    }
    // Two trips: the first job runs before this frame's updates, the second after them.
    std::weak_ptr<Player> weak = weak_from_this();
    ui::Dispatcher* dispatcher = _mHooks.dispatcher;
    dispatcher->Post([weak, dispatcher, target] {
        dispatcher->Post([weak, target] {
            if (auto self = weak.lock()) {
                std::lock_guard lock(self->_mMutex);
                self->_mDrained = std::max(self->_mDrained, target);
                self->_mChanged.notify_all();
            }
        });
    });
    std::unique_lock lock(_mMutex);
    _mChanged.wait(lock, [&] { return _mStop || _mDrained >= target; });
    return !_mStop;
}

// Reads _mLines without a lock, as they do not change after construction. A failure, the end line
// and the last line all lead to the report at the bottom.
void Player::Run() {
    for (std::size_t i = 0; i < _mLines.size(); ++i) {
        const Json& line = _mLines[i];
        const std::string ev = Ev(line);
        const std::int64_t t = line.value("t", std::int64_t{0});
        if (ev == "start" || ev == "clock") continue;
        if (ev == "command" && !_mHooks.command) continue;
        std::unique_lock lock(_mMutex);
        if (IsClientEvent(ev)) {
            // A line due at 12,000 that is reached at 10,000 gets 2,000 + 30,000 ms; one already
            // overdue gets 30,000.
            const std::int64_t from = VirtualMillis();
            RunFastClockTo(t);
            // Counted from when the line comes due: a screen's own timer may make it late in a recording.
            const auto deadline =
                std::chrono::steady_clock::now() +
                std::chrono::milliseconds(std::max<std::int64_t>(0, t - from) + kClientWaitMillis);
            // The client may have been ahead and matched this line already; the wait then returns
            // at once.
            bool matched = _mChanged.wait_until(
                lock, deadline, [&] { return _mStop || _mState != State::Running || _mMatched[i]; });
            HoldFastClock();
            if (_mStop || _mState != State::Running) break;
            if (!matched) {
                FailLocked("the client did not " + Describe(line) + " within " +
                           std::to_string(kClientWaitMillis / 1000) + " s");
                break;
            }
            // A late client moves the rest of the recording with it.
            if (_mSpeed == Speed::Recorded) {
                std::int64_t now = VirtualMillis();
                // Due at 5,000, reached at 4,800 and matched at 7,000: the stall grows by 2,000
                // and replay time returns to 5,000. If the line was reached only at 5,300, just
                // the 1,700 spent waiting here count.
                if (now > t) _mStall += now - std::max(t, from);
            }
            continue;
        }
        // Fast: a command keeps its distance from the line before it, since the screens' own
        // timers (engine time) run at their pace either way; a server event comes at once.
        if (_mSpeed == Speed::Recorded || ev == "command" || ev == "end") {
            RunFastClockTo(t);
            // Each notification cuts the wait short, so the time is tested again. Waiting releases
            // _mMutex, and the client's calls can be matched meanwhile.
            while (!_mStop && _mState == State::Running && VirtualMillis() < t)
                _mChanged.wait_for(lock, std::chrono::milliseconds(t - VirtualMillis()));
            HoldFastClock();
        } else {
            std::lock_guard fast(_mFastMutex);
            // Jumps straight to the event's time without waiting, and never back.
            _mFastNow = std::max(_mFastNow, t);
        }
        if (_mStop || _mState != State::Running) break;
        if (ev == "end") break;
        // Deliver and AwaitDrain take _mMutex themselves, and callbacks may call back into the
        // player.
        lock.unlock();
        Deliver(line);
        if (!AwaitDrain()) return;
    }
    std::lock_guard lock(_mMutex);
    // A stopped player reports nothing: neither the state nor the finished hook changes hands
    // after Stop.
    if (_mStop) return;
    // The session's checks ran at its end: the device clock stays there.
    _mFrozen = VirtualMillis();
    if (_mState == State::Running) {
        _mState = State::Done;
        _mLog.Write("replay: every recorded line played");
    }
    // Posted so that the hook runs where the dispatcher runs its jobs, with its own copy of the
    // failure text. Without a hook, Wake gets a sleeping loop to look at Running again.
    if (_mHooks.finished)
        _mHooks.dispatcher->Post([finished = _mHooks.finished, failure = _mFailure] { finished(failure); });
    else
        _mHooks.dispatcher->Wake();
}

}  // namespace app

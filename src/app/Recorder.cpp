/*
 * Copies the client's HTTP calls, socket traffic, clock changes and console commands into a file
 * of JSON lines, while the calls themselves go through unchanged. Each Wrap overload puts a
 * decorator around a real object. The decorators write outgoing traffic before handing it on and
 * incoming traffic before the client's handler runs, so a cause stands ahead of its effect in the
 * file. Every session line goes through Recorder::Write, which stamps and orders them under one
 * mutex. Once _mStopped is set lines are dropped, but the traffic keeps flowing.
 */
#include "app/Recorder.h"

#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/BuildInfo.h"

namespace app {

namespace {
using Json = capture::Json;
}  // namespace

namespace {

// The steady clock, so a change of the system time cannot make "t" jump; Recorder::Clock also
// needs this to notice such a change.
std::int64_t MonotonicMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

class RecordingHttp : public core::HttpTransport {
  public:
    RecordingHttp(std::shared_ptr<Recorder> recorder, std::shared_ptr<core::HttpTransport> inner)
        : _mKeep(std::move(recorder)), _mRecorder(*_mKeep), _mInner(std::move(inner)) {}

    void Send(core::HttpRequest request, Completion done) override {
        std::int64_t id = _mRecorder.NextId();
        // The line is built before the request is moved into the inner transport, which leaves
        // nothing to read afterwards.
        capture::UrlParts url = capture::SplitUrl(request.url);
        Json line{{"ev", "request"},
                  {"id", id},
                  {"method", request.method},
                  {"path", url.path},
                  {"query", _mRecorder.SecretQuery(url.query)}};
        // The name is compared exactly, case included. Without full recording the line shows only
        // that the header was there.
        for (auto& [name, value] : request.headers)
            if (name == "Authorization") line["auth"] = _mRecorder.SecretValue(value);
        line["body"] = _mRecorder.Secret(request.body);
        _mRecorder.Write(std::move(line));
        // The completion holds the recorder by shared_ptr and does not use `this`, so a reply may
        // arrive after this transport is gone. The id ties it to its request, since replies may
        // come in another order.
        _mInner->Send(std::move(request),
                      [recorder = _mKeep, id, done = std::move(done)](core::HttpOutcome outcome) {
                          // The status plays no part here: a completed 500 is a "reply", and
                          // "failure" is for a request that got no complete answer.
                          if (outcome.completed)
                              recorder->Write(Json{{"ev", "reply"},
                                                   {"id", id},
                                                   {"status", outcome.status},
                                                   {"reason", outcome.reason},
                                                   {"body", recorder->Secret(outcome.body)}});
                          else
                              recorder->Write(Json{{"ev", "failure"}, {"id", id}, {"error", outcome.error}});
                          done(std::move(outcome));
                      });
    }

  private:
    // Declared before _mRecorder, which is initialised from it.
    std::shared_ptr<Recorder> _mKeep;
    Recorder& _mRecorder;
    std::shared_ptr<core::HttpTransport> _mInner;
};

class RecordingSocket : public core::WebSocketClient {
  public:
    RecordingSocket(std::shared_ptr<Recorder> recorder, std::shared_ptr<core::WebSocketClient> inner,
                    std::string url)
        : _mKeep(std::move(recorder)),
          _mRecorder(*_mKeep),
          _mInner(std::move(inner)),
          _mUrl(std::move(url)),
          _mId(_mRecorder.NextSocketId()) {}

    // Each handler captures the recorder and the id by value instead of `this`, so it stays usable
    // if this wrapper goes first. An event is recorded even when the client set no handler for it.
    void SetEvents(core::WebSocketEvents events) override {
        std::shared_ptr<Recorder> r = _mKeep;
        std::int64_t id = _mId;
        core::WebSocketEvents wrapped;
        wrapped.onOpen = [r, id, f = std::move(events.onOpen)](const std::string& text) {
            r->Write(Json{{"ev", "opened"}, {"socket", id}, {"text", text}});
            if (f) f(text);
        };
        wrapped.onMessage = [r, id, f = std::move(events.onMessage)](const std::string& frame) {
            r->Write(Json{{"ev", "frame"}, {"socket", id}, {"frame", r->Secret(frame)}});
            if (f) f(frame);
        };
        wrapped.onError = [r, id, f = std::move(events.onError)](const std::string& message) {
            r->Write(Json{{"ev", "error"}, {"socket", id}, {"message", message}});
            if (f) f(message);
        };
        wrapped.onClose = [r, id, f = std::move(events.onClose)](const std::string& reason) {
            r->Write(Json{{"ev", "closed"}, {"socket", id}, {"reason", reason}});
            if (f) f(reason);
        };
        _mInner->SetEvents(std::move(wrapped));
    }
    void SetEnabledSslProtocols(int protocols) override { _mInner->SetEnabledSslProtocols(protocols); }
    int EnabledSslProtocols() const override { return _mInner->EnabledSslProtocols(); }
    void ConnectAsync() override {
        _mRecorder.Write(Json{{"ev", "open"}, {"socket", _mId}, {"url", _mUrl}});
        _mInner->ConnectAsync();
    }
    void SendAsync(std::string text) override {
        _mRecorder.Write(Json{{"ev", "send"}, {"socket", _mId}, {"frame", _mRecorder.Secret(text)}});
        _mInner->SendAsync(std::move(text));
    }
    void CloseAsync() override {
        _mRecorder.Write(Json{{"ev", "close"}, {"socket", _mId}});
        _mInner->CloseAsync();
    }
    bool IsAlive() const override { return _mInner->IsAlive(); }
    std::string CloseReason() const override { return _mInner->CloseReason(); }

  private:
    std::shared_ptr<Recorder> _mKeep;
    Recorder& _mRecorder;
    std::shared_ptr<core::WebSocketClient> _mInner;
    std::string _mUrl;
    // Drawn at construction, so a socket that never connects uses up a number without leaving a
    // line. Numbers start at 1; Player::NextUnmatched takes 0 as no particular socket.
    std::int64_t _mId;
};

}  // namespace

// Notes the device clock when its offset from the monotonic clock moves by more than a moment:
// the first reading, and a change of the system time.
class Recorder::Clock : public ui::DeviceClock {
  public:
    Clock(Recorder& recorder, ui::DeviceClock& inner) : _mRecorder(recorder), _mInner(inner) {}
    std::int64_t UnixMillis() override {
        std::int64_t unix = _mInner.UnixMillis();
        std::int64_t offset = unix - _mRecorder.Millis();
        std::int64_t last = _mOffset.load();
        // The comparison is with the last offset written, so slow drift adds up until it shows.
        // With 5000 stored, 5020 is within the slack and 5021 writes a line. The first reading
        // always writes, as the initial 0 is no real offset.
        if (!_mRead.exchange(true) || offset - last > kSlackMillis || last - offset > kSlackMillis) {
            _mOffset.store(offset);
            _mRecorder.Write(Json{{"ev", "clock"}, {"unix", unix}});
        }
        return unix;
    }

  private:
    // Absorbs the short delay between reading the two clocks.
    static constexpr std::int64_t kSlackMillis = 20;
    Recorder& _mRecorder;
    ui::DeviceClock& _mInner;
    std::atomic<bool> _mRead{false};
    std::atomic<std::int64_t> _mOffset{0};
};

Recorder::Recorder(Settings settings, ui::DebugLog& log)
    : _mSettings(std::move(settings)), _mLog(log), _mStart(MonotonicMillis()) {
    // A new file only: a session added to an older one would be lost behind it in a replay.
    _mFile = std::fopen(_mSettings.file.c_str(), "wx");
    if (!_mFile && errno == EEXIST)
        throw std::runtime_error("the recording " + _mSettings.file +
                                 " exists already; name a new file, or remove that one first");
    if (!_mFile) throw std::runtime_error("cannot open the recording " + _mSettings.file);
    // Written before any decorator can exist, so the start line is the first in the file.
    Write(Json{{"ev", "start"},
               {"format", capture::kFormat},
               {"level", _mSettings.full ? "full" : "redacted"},
               {"server", _mSettings.server},
               {"dev", _mSettings.dev},
               {"lang", _mSettings.language},
               {"version", kClientVersion},
               {"commit", kClientCommit}});
}

// The HTTP and socket decorators share ownership, so the file closes only after the last of them
// and of their pending completions is gone.
Recorder::~Recorder() {
    if (_mFile) std::fclose(_mFile);
}

std::shared_ptr<core::HttpTransport> Recorder::Wrap(std::shared_ptr<core::HttpTransport> inner) {
    return std::make_shared<RecordingHttp>(shared_from_this(), std::move(inner));
}

core::WebSocketFactory Recorder::Wrap(core::WebSocketFactory inner) {
    return [self = shared_from_this(),
            inner = std::move(inner)](const std::string& url) -> std::shared_ptr<core::WebSocketClient> {
        // The real socket gets the whole URL; only the recorded one loses its query.
        return std::make_shared<RecordingSocket>(self, inner(url), capture::WithoutQuery(url));
    };
}

ui::DeviceClock& Recorder::Wrap(ui::DeviceClock& inner) {
    // Call it once: a second call destroys the first Clock, and the reference handed out earlier
    // would dangle.
    _mClock = std::make_unique<Clock>(*this, inner);
    return *_mClock;
}

void Recorder::Command(const std::string& line) {
    Write(Json{{"ev", "command"}, {"line", _mSettings.full ? line : capture::RedactCommand(line)}});
}

void Recorder::End(const std::string& reason) {
    Write(Json{{"ev", "end"}, {"reason", reason}});
    // Set after the end line, because Write drops everything once it is true.
    _mStopped.store(true);
}

std::int64_t Recorder::Millis() const {
    return MonotonicMillis() - _mStart;
}

// Reads only settings fixed at construction, so any thread may call it without the mutex.
std::string Recorder::Secret(const std::string& jsonText) const {
    return _mSettings.full ? jsonText : capture::RedactJsonText(jsonText);
}

std::string Recorder::SecretValue(const std::string& value) const {
    return _mSettings.full ? value : capture::kRedacted;
}

std::string Recorder::SecretQuery(const std::string& query) const {
    return _mSettings.full ? query : capture::RedactQuery(query);
}

void Recorder::Write(Json line) {
    if (_mStopped.load()) return;
    std::lock_guard lock(_mMutex);
    // Checked again because another thread may have reached the limit while this one waited for
    // the mutex; its line would otherwise land behind the end line.
    if (_mStopped.load()) return;
    // The time is taken under the mutex, so "t" never decreases from one line to the next.
    Json out{{"t", Millis()}};
    for (auto& [key, value] : line.items()) out[key] = std::move(value);
    // Invalid UTF-8, as a server may send, is replaced; by default dump would throw. Newlines
    // inside strings come out escaped, so a record stays on one line.
    std::string text = out.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
    // A line that fills the limit exactly still fits. The one that would pass it is dropped whole,
    // and the short end line goes in on top of the limit.
    if (_mBytes + text.size() > _mSettings.limitBytes) {
        _mStopped.store(true);
        std::string end = Json{{"t", Millis()}, {"ev", "end"}, {"reason", "size limit"}}.dump() + '\n';
        std::fwrite(end.data(), 1, end.size(), _mFile);
        std::fflush(_mFile);
        _mLog.Write("record: the recording reached its limit of " +
                    std::to_string(_mSettings.limitBytes >> 20) + " MB and stops here");
        return;
    }
    _mBytes += text.size();
    std::fwrite(text.data(), 1, text.size(), _mFile);
    std::fflush(_mFile);  // a crash keeps what came before it
}

}  // namespace app

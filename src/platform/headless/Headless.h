#pragma once
// The headless backend: platform services, audio and the debug log that record what the screens
// ask of them, for tests and the automation console.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/Services.h"

namespace platform {

// OpenUrl launches nothing and the clipboard is a plain string, so the public fields can be both
// inspected and preset.
class RecordingPlatform : public ui::Platform {
  public:
    explicit RecordingPlatform(std::string appVersion) : _mAppVersion(std::move(appVersion)) {}
    void OpenUrl(const std::string& url) override { opened.push_back(url); }
    void SetClipboard(const std::string& text) override { clipboard = text; }
    std::string Clipboard() override { return clipboard; }
    std::string AppVersion() override { return _mAppVersion; }
    void SetTargetFrameRate(int fps) override { targetFrameRate = fps; }
    int TargetFrameRate() override { return targetFrameRate; }
    // Only raises a flag; the process goes on until its main loop asks QuitRequested.
    void Quit() override { quitRequested = true; }
    bool QuitRequested() override { return quitRequested; }

    std::vector<std::string> opened;
    std::string clipboard;
    int targetFrameRate = 30;
    bool quitRequested = false;

  private:
    std::string _mAppVersion;
};

// One entry for each play request. atPoint tells PlayClipAtPoint from Play; the position itself is
// not kept.
struct AudioPlay {
    std::string clip;
    float volume;
    bool loop;
    bool atPoint;
};

class RecordingAudio : public ui::Audio {
  public:
    // A headless source plays until it is stopped.
    void Play(const void* source, const std::string& clip, float volume, bool loop) override;
    void Stop(const void* source) override { _mPlaying.erase(source); }
    void SetVolume(const void* source, float volume) override { volumes[source] = volume; }
    bool IsPlaying(const void* source) override { return _mPlaying.count(source) > 0; }
    void PlayClipAtPoint(const std::string& clip, ui::Vec3 point, float volume) override;

    std::vector<AudioPlay> plays;
    std::map<const void*, float> volumes;  // the last volume set on each playing source

  private:
    // Keyed by the address of the source, which serves only as an identity and is never
    // dereferenced.
    std::map<const void*, std::string> _mPlaying;
};

// The debug log as tests and the automation console read it. Lines may come from the network
// thread.
class RecordingLog : public ui::DebugLog {
  public:
    // How much a bounded log holds at most.
    struct Bound {
        std::size_t bytes = 0;  // of line text; the newest line is held whole even when longer
        std::size_t lines = 0;
    };

    // Keeps every line, for Lines() (a test reads them all).
    explicit RecordingLog(bool echoToStderr = false) : _mEcho(echoToStderr) {}
    // Keeps only the lines TakeNew has not returned yet, and of those no more than `bound`: the
    // oldest go first, and the next TakeNew begins with one line saying how many went. A client
    // runs for hours, and only the console's `log` reads the lines (the lines since the last one).
    RecordingLog(bool echoToStderr, Bound bound) : _mEcho(echoToStderr), _mBound(bound) {}

    // The lines held: every line, or in a bounded log those not taken yet.
    std::vector<std::string> Lines() const;
    // The lines written since the last call.
    std::vector<std::string> TakeNew();
    // What is held now: the lines and the bytes of their text.
    std::size_t HeldLines() const;
    std::size_t HeldBytes() const;

  protected:
    // The line as it was written: its level chose whether it is kept, and is not part of it.
    void Emit(ui::LogLevel level, const std::string& line) override;

  private:
    mutable std::mutex _mMutex;
    std::deque<std::string> _mLines;
    std::size_t _mBytes = 0;
    std::size_t _mTaken = 0;    // unbounded: how many of _mLines TakeNew has returned
    std::size_t _mDropped = 0;  // bounded: lines dropped since the last TakeNew
    bool _mEcho;
    std::optional<Bound> _mBound;
};

// A device clock that moves only when told.
class ManualClock : public ui::DeviceClock {
  public:
    // Time is held in nanoseconds so that short steps add up: three steps of 16'666'667 ns read as
    // 50 ms, where steps cut to 16 ms would give 48.
    explicit ManualClock(int64_t unixMillis = 1'700'000'000'000) : _mNanos(unixMillis * 1'000'000) {}
    int64_t UnixMillis() override { return _mNanos / 1'000'000; }
    void AdvanceNanos(int64_t nanos) { _mNanos += nanos; }
    // Drops any fraction of a millisecond gathered so far, and can also move the clock backwards.
    void SetUnixMillis(int64_t millis) { _mNanos = millis * 1'000'000; }

  private:
    int64_t _mNanos;
};

// Follows the system's wall clock, so its readings can jump when that clock is adjusted.
class SystemClock : public ui::DeviceClock {
  public:
    int64_t UnixMillis() override;
};

// Settings in memory, for tests.
class MemorySettingsStore : public ui::SettingsStore {
  public:
    std::string GetString(const std::string& key) override;
    int64_t GetInt(const std::string& key) override;
    double GetFloat(const std::string& key) override;
    void SetString(const std::string& key, const std::string& value) override { _mValues[key] = value; }
    void SetInt(const std::string& key, int64_t value) override { _mValues[key] = value; }
    void SetFloat(const std::string& key, double value) override { _mValues[key] = value; }
    bool HasKey(const std::string& key) override { return _mValues.count(key) > 0; }
    void DeleteKey(const std::string& key) override { _mValues.erase(key); }

  private:
    // A value tagged with its kind: 0 text, 1 integer, 2 decimal. The implicit constructors let
    // the setters assign directly, and an assignment replaces the kind as well: after SetInt on a
    // key that held text, GetString returns "".
    struct Value {
        // Needed by the map's operator[], which creates an empty value before the setter assigns
        // to it.
        Value() = default;
        Value(std::string s) : kind(0), text(std::move(s)) {}
        Value(int64_t i) : kind(1), integer(i) {}
        Value(double d) : kind(2), decimal(d) {}
        int kind = 0;
        std::string text;
        int64_t integer = 0;
        double decimal = 0;
    };
    std::map<std::string, Value> _mValues;
};

}  // namespace platform

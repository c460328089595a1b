#pragma once
// What the engine layer needs from the platform. Backends (headless, window) implement these.
#include <atomic>
#include <cstdint>
#include <string>

#include "ui/Vec.h"

namespace ui {

// Key-value settings that survive restarts. Absent keys read "", 0 and 0.0.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual std::string GetString(const std::string& key) = 0;
    virtual int64_t GetInt(const std::string& key) = 0;
    virtual double GetFloat(const std::string& key) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetInt(const std::string& key, int64_t value) = 0;
    virtual void SetFloat(const std::string& key, double value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
};

// The device clock: Unix time. Engine time is the sum of frame deltas and lives in Engine.
class DeviceClock {
  public:
    virtual ~DeviceClock() = default;
    virtual int64_t UnixMillis() = 0;
};

class Audio {
  public:
    virtual ~Audio() = default;
    // `source` identifies the playing source so that it can be stopped; null for one-shots.
    virtual void Play(const void* source, const std::string& clip, float volume, bool loop) = 0;
    virtual void Stop(const void* source) = 0;
    virtual void SetVolume(const void* source, float volume) = 0;  // of a source playing now
    virtual bool IsPlaying(const void* source) = 0;
    virtual void PlayClipAtPoint(const std::string& clip, Vec3 point, float volume) = 0;
};

// Operating-system services the screens use.
class Platform {
  public:
    virtual ~Platform() = default;
    virtual void OpenUrl(const std::string& url) = 0;
    virtual void SetClipboard(const std::string& text) = 0;
    virtual std::string Clipboard() = 0;
    virtual std::string AppVersion() = 0;
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    virtual int TargetFrameRate() = 0;
    virtual void Quit() = 0;
    virtual bool QuitRequested() = 0;
};

// How much the debug log says, least first: a log set to a level keeps the lines of that level and
// those before it.
enum class LogLevel { error, warn, info, debug };

// The debug log: single lines, each at a level. A line past the log's level is dropped here, before
// any adapter sees it; a log keeps every level until it is told otherwise.
class DebugLog {
  public:
    virtual ~DebugLog() = default;
    // Diagnostics that name no level are at info.
    void Write(const std::string& line) { Write(LogLevel::info, line); }
    void Write(LogLevel level, const std::string& line) {
        if (Shows(level)) Emit(level, line);
    }
    // Whether a line at `level` would be kept, for a caller whose line costs something to build.
    bool Shows(LogLevel level) const { return level <= _mLevel.load(std::memory_order_relaxed); }
    void SetLevel(LogLevel level) { _mLevel.store(level, std::memory_order_relaxed); }

  protected:
    virtual void Emit(LogLevel level, const std::string& line) = 0;

  private:
    std::atomic<LogLevel> _mLevel{LogLevel::debug};  // lines come from the network thread too
};

struct Services {
    SettingsStore* settings = nullptr;
    DeviceClock* clock = nullptr;
    Audio* audio = nullptr;
    Platform* platform = nullptr;
    DebugLog* log = nullptr;
};

}  // namespace ui

/*
 * Implements the recording audio and log, the system clock and the typed reads of the in-memory
 * settings. Emit and TakeNew share the held lines, the byte count and the dropped count under one
 * mutex, and must keep the three in step.
 */
#include "platform/headless/Headless.h"

#include <chrono>
#include <iostream>

namespace platform {

void RecordingAudio::Play(const void* source, const std::string& clip, float volume, bool loop) {
    plays.push_back({clip, volume, loop, false});
    // A second Play on the same source replaces its clip here, while `plays` keeps both.
    _mPlaying[source] = clip;
}

// Has no source, so IsPlaying is unaffected; the point is not recorded.
void RecordingAudio::PlayClipAtPoint(const std::string& clip, ui::Vec3, float volume) {
    plays.push_back({clip, volume, false, true});
}

void RecordingLog::Emit(ui::LogLevel, const std::string& line) {
    std::lock_guard lock(_mMutex);
    if (_mEcho) std::cerr << line << '\n';
    _mLines.push_back(line);
    _mBytes += line.size();
    if (!_mBound) return;
    // With a bound of 10 bytes, three 4-byte lines make 12, so the oldest goes and 8 remain. A
    // 25-byte line then pushes out both others and stays alone.
    while (!_mLines.empty() &&
           (_mLines.size() > _mBound->lines || (_mBytes > _mBound->bytes && _mLines.size() > 1))) {
        _mBytes -= _mLines.front().size();
        _mLines.pop_front();
        ++_mDropped;
    }
}

std::vector<std::string> RecordingLog::Lines() const {
    std::lock_guard lock(_mMutex);
    return {_mLines.begin(), _mLines.end()};
}

std::vector<std::string> RecordingLog::TakeNew() {
    std::lock_guard lock(_mMutex);
    if (!_mBound) {
        // With 5 lines held and 3 taken, the last 2 are returned. The position stays valid because
        // an unbounded log removes nothing.
        std::vector<std::string> fresh(_mLines.begin() + static_cast<std::ptrdiff_t>(_mTaken), _mLines.end());
        _mTaken = _mLines.size();
        return fresh;
    }
    std::vector<std::string> fresh;
    fresh.reserve(_mLines.size() + 1);
    if (_mDropped > 0)
        fresh.push_back("log: " + std::to_string(_mDropped) + " earlier line" + (_mDropped == 1 ? "" : "s") +
                        " dropped (at most " + std::to_string(_mBound->lines) + " lines and " +
                        std::to_string(_mBound->bytes / 1024) +
                        " KiB are kept between two reads of the log)");
    // The texts are moved out, so the deque must be cleared before the lock is released.
    for (auto& line : _mLines) fresh.push_back(std::move(line));
    _mLines.clear();
    _mBytes = 0;
    _mDropped = 0;
    return fresh;
}

std::size_t RecordingLog::HeldLines() const {
    std::lock_guard lock(_mMutex);
    return _mLines.size();
}

std::size_t RecordingLog::HeldBytes() const {
    std::lock_guard lock(_mMutex);
    return _mBytes;
}

int64_t SystemClock::UnixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string MemorySettingsStore::GetString(const std::string& key) {
    auto it = _mValues.find(key);
    // A value stored as another type reads like a missing key, though HasKey is true: after SetInt
    // of 5, GetString gives "" and GetFloat 0.0.
    return it != _mValues.end() && it->second.kind == 0 ? it->second.text : "";
}

int64_t MemorySettingsStore::GetInt(const std::string& key) {
    auto it = _mValues.find(key);
    return it != _mValues.end() && it->second.kind == 1 ? it->second.integer : 0;
}

double MemorySettingsStore::GetFloat(const std::string& key) {
    auto it = _mValues.find(key);
    return it != _mValues.end() && it->second.kind == 2 ? it->second.decimal : 0.0;
}

}  // namespace platform

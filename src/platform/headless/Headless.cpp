#include "platform/headless/Headless.h"

#include <chrono>
#include <iostream>

namespace platform {

void RecordingAudio::Play(const void* source, const std::string& clip, float volume, bool loop) {
    plays.push_back({clip, volume, loop, false});
    _mPlaying[source] = clip;
}

void RecordingAudio::PlayClipAtPoint(const std::string& clip, ui::Vec3, float volume) {
    plays.push_back({clip, volume, false, true});
}

void RecordingLog::Emit(ui::LogLevel, const std::string& line) {
    std::lock_guard lock(_mMutex);
    _mLines.push_back(line);
    if (_mEcho) std::cerr << line << '\n';
}

std::vector<std::string> RecordingLog::Lines() const {
    std::lock_guard lock(_mMutex);
    return _mLines;
}

std::vector<std::string> RecordingLog::TakeNew() {
    std::lock_guard lock(_mMutex);
    std::vector<std::string> fresh(_mLines.begin() + static_cast<std::ptrdiff_t>(_mTaken), _mLines.end());
    _mTaken = _mLines.size();
    return fresh;
}

int64_t SystemClock::UnixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string MemorySettingsStore::GetString(const std::string& key) {
    auto it = _mValues.find(key);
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

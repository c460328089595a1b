#pragma once
// Audio in the window: synthesized clips played through SDL2_mixer at the volumes the screens set.
// Without an audio device it stays silent and says so once.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "ui/Services.h"

namespace platform::sdl {

class MixerAudio : public ui::Audio {
  public:
    // Opens the default device and synthesizes the clips described under "<assetFolder>/sounds".
    explicit MixerAudio(const std::string& assetFolder, ui::DebugLog* log = nullptr);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void Play(const void* source, const std::string& clip, float volume, bool loop) override;
    void Stop(const void* source) override;
    void SetVolume(const void* source, float volume) override;
    bool IsPlaying(const void* source) override;
    void PlayClipAtPoint(const std::string& clip, ui::Vec3 point, float volume) override;

    bool HasDevice() const { return _mOpen; }

  private:
    struct Clip;
    Clip* Find(const std::string& name);
    int Start(const std::string& clip, float volume, bool loop);

    ui::DebugLog* _mLog;
    bool _mOpen = false;
    std::map<std::string, std::unique_ptr<Clip>> _mClips;
    std::map<const void*, int> _mChannels;  // source -> the channel it plays on
    std::set<std::string> _mReported;
};

}  // namespace platform::sdl

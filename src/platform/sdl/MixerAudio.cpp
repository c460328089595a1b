/*
 * Synthesizes a table of clips once at construction, then plays them on a fixed pool of mixer
 * channels. A request resolves its name to a clip, starts it on a free channel and, for Play,
 * records which source holds that channel. Stop, SetVolume and IsPlaying act through that record.
 * If the device did not open, both tables stay empty and requests do nothing.
 */
#include "platform/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/Synth.h"

namespace platform::sdl {

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 24;
}  // namespace

struct MixerAudio::Clip {
    std::vector<int16_t> samples;
    Mix_Chunk* chunk = nullptr;
    // The chunk points into samples without copying them, so it is freed here, before the vector
    // member is destroyed. Mix_FreeChunk leaves the sample memory alone because the mixer did not
    // allocate it.
    ~Clip() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

MixerAudio::MixerAudio(const std::string& assetFolder, ui::DebugLog* log) : _mLog(log) {
    auto say = [&](const std::string& line) {
        if (_mLog) _mLog->Write(ui::LogLevel::warn, line);
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        say(std::string("Audio: no audio system, staying silent: ") + SDL_GetError());
        return;
    }
    // No format changes allowed: the clips are synthesized for exactly this format.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        say(std::string("Audio: no audio device, staying silent: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    _mOpen = true;
    Mix_AllocateChannels(kChannels);
    for (auto& [name, notes] : LoadSounds(assetFolder + "/sounds")) {
        auto clip = std::make_unique<Clip>();
        clip->samples = Synthesize(notes, kRate);
        if (clip->samples.empty()) continue;
        // The length is in bytes: one second of stereo at 44100 Hz is 88200 samples, or 176400
        // bytes.
        clip->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip->samples.data()),
                                        static_cast<Uint32>(clip->samples.size() * sizeof(int16_t)));
        if (clip->chunk) _mClips[name] = std::move(clip);
    }
}

MixerAudio::~MixerAudio() {
    if (!_mOpen) return;
    Mix_HaltChannel(-1);
    // Chunks must be freed while the mixer is still open, hence before Mix_CloseAudio.
    _mClips.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudio::Clip* MixerAudio::Find(const std::string& name) {
    if (auto it = _mClips.find(name); it != _mClips.end()) return it->second.get();
    // Layouts name clips after their use ("tapClip", "myselfBetAudio"); the longest known clip
    // name inside the asked-for one, case aside, is the sound meant.
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Clip* best = nullptr;
    size_t bestLength = 0;
    // With "bet" and "myselfbet" both known, "myselfBetAudio" gets the latter. Only lower-case
    // known names can match here, and equal lengths keep the first in map order.
    for (auto& [known, clip] : _mClips)
        if (known.size() > bestLength && lower.find(known) != std::string::npos)
            best = clip.get(), bestLength = known.size();
    if (!best && !name.empty() && _mReported.insert(name).second && _mLog)
        _mLog->Write(ui::LogLevel::warn, "Audio: no sound for clip " + name);
    return best;
}

int MixerAudio::Start(const std::string& clipName, float volume, bool loop) {
    if (!_mOpen) return -1;
    Clip* clip = Find(clipName);
    if (!clip) return -1;
    // Gives -1 when all channels are busy; the sound is then dropped.
    int channel = Mix_PlayChannel(-1, clip->chunk, loop ? -1 : 0);
    // A finished source's channel may now carry another sound: it no longer speaks for the old one.
    if (channel >= 0) std::erase_if(_mChannels, [&](const auto& entry) { return entry.second == channel; });
    // Volume belongs to the channel and outlasts a sound, so each start sets it anew: 0.5 becomes
    // 64 of 128.
    if (channel >= 0)
        Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    return channel;
}

void MixerAudio::Play(const void* source, const std::string& clip, float volume, bool loop) {
    Stop(source);
    int channel = Start(clip, volume, loop);
    // A null source plays untracked, so it cannot be stopped or adjusted later.
    if (channel >= 0 && source) _mChannels[source] = channel;
}

void MixerAudio::Stop(const void* source) {
    auto it = _mChannels.find(source);
    if (it == _mChannels.end()) return;
    if (_mOpen) Mix_HaltChannel(it->second);
    _mChannels.erase(it);
}

void MixerAudio::SetVolume(const void* source, float volume) {
    auto it = _mChannels.find(source);
    if (it == _mChannels.end() || !_mOpen) return;
    Mix_Volume(it->second, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool MixerAudio::IsPlaying(const void* source) {
    auto it = _mChannels.find(source);
    if (it == _mChannels.end()) return false;
    if (_mOpen && Mix_Playing(it->second)) return true;
    // A sound that ended by itself is forgotten here.
    _mChannels.erase(it);
    return false;
}

void MixerAudio::PlayClipAtPoint(const std::string& clip, ui::Vec3, float volume) {
    Start(clip, volume, false);
}

}  // namespace platform::sdl

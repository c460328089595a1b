#pragma once
// Effect sounds made from descriptions rather than recordings: assets/sounds/*.json name clips,
// each a sequence of notes (a waveform, a pitch that may glide, a length, a loudness, an attack and
// a release, and a rest after it).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::sdl {

struct Note {
    std::string wave = "sine";  // sine, square, triangle, saw, noise
    double frequency = 440;
    double glideTo = 0;  // 0: no glide
    double seconds = 0.1;
    double volume = 0.5;
    double attack = 0.005;
    double release = 0.03;
    double rest = 0;
};

using SoundBook = std::map<std::string, std::vector<Note>>;

// Reads every description under `folder`; throws std::runtime_error naming a bad file.
SoundBook LoadSounds(const std::string& folder);

// Interleaved 16-bit stereo samples.
std::vector<int16_t> Synthesize(const std::vector<Note>& notes, int sampleRate);

}  // namespace platform::sdl

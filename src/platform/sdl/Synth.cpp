/*
 * Turns JSON note descriptions into sound. LoadSounds gathers the clips of a folder into one book,
 * and Synthesize renders one clip's notes, back to back, into stereo samples at the caller's rate.
 * The two share only the Note type, whose defaults stand in for keys a description leaves out.
 */
#include "platform/sdl/Synth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace platform::sdl {

// A folder that cannot be opened gives an empty book, while a malformed file throws. A clip name
// found in two files keeps the notes of whichever is visited last, and directory order is
// unspecified.
SoundBook LoadSounds(const std::string& folder) {
    SoundBook book;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::string file = "sounds/" + entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        // With exceptions off, a syntax error comes back as a discarded value, so it shares the
        // error below with a missing "clips".
        auto doc = nlohmann::json::parse(buffer.str(), nullptr, false);
        if (doc.is_discarded() || !doc.contains("clips") || !doc["clips"].is_object())
            throw std::runtime_error(file + ": needs a \"clips\" object");
        // A value of the wrong type throws here, and is rethrown with the file's name.
        try {
            for (auto& [name, notes] : doc["clips"].items()) {
                std::vector<Note> clip;
                for (auto& n : notes) {
                    Note note;
                    note.wave = n.value("wave", note.wave);
                    note.frequency = n.value("freq", note.frequency);
                    note.glideTo = n.value("to", 0.0);
                    note.seconds = n.value("seconds", note.seconds);
                    note.volume = n.value("volume", note.volume);
                    note.attack = n.value("attack", note.attack);
                    note.release = n.value("release", note.release);
                    note.rest = n.value("rest", 0.0);
                    clip.push_back(note);
                }
                book[name] = std::move(clip);
            }
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error(file + ": " + e.what());
        }
    }
    return book;
}

std::vector<int16_t> Synthesize(const std::vector<Note>& notes, int sampleRate) {
    std::vector<int16_t> out;
    uint32_t noise = 0x12345678u;  // the same clip sounds the same every time
    const double rate = sampleRate;
    for (const Note& n : notes) {
        auto count = static_cast<size_t>(std::max(0.0, n.seconds) * rate);
        double phase = 0;
        for (size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / rate;
            // Reaches exactly 1 on the last sample, so a glide ends on its target. The curve is
            // geometric: 440 to 880 passes 622 halfway, equal musical steps in equal times.
            double progress = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
            double f =
                n.glideTo > 0 ? n.frequency * std::pow(n.glideTo / n.frequency, progress) : n.frequency;
            phase += f / rate;
            // Keeps the phase in [0, 1), which the waveforms below rely on.
            phase -= std::floor(phase);
            double s;
            if (n.wave == "square")
                s = phase < 0.5 ? 0.6 : -0.6;
            else if (n.wave == "triangle")
                s = 4 * std::abs(phase - 0.5) - 1;
            else if (n.wave == "saw")
                s = 2 * phase - 1;
            else if (n.wave == "noise") {
                noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
                s = static_cast<double>(noise) / 2147483648.0 - 1;
            } else
                s = std::sin(2 * std::numbers::pi * phase);
            double envelope = 1;
            if (n.attack > 0 && t < n.attack) envelope = t / n.attack;
            double left = n.seconds - t;
            // The smaller ramp wins where attack and release overlap. With a release of 0.03,
            // 0.015 s before the end gives 0.5.
            if (n.release > 0 && left < n.release) envelope = std::min(envelope, left / n.release);
            // Clamping first keeps the product within int16_t: a square at volume 0.5 gives 0.6 *
            // 0.5 * 32000 = 9600.
            auto v = static_cast<int16_t>(std::clamp(s * envelope * n.volume, -1.0, 1.0) * 32000);
            out.push_back(v);
            out.push_back(v);
        }
        out.insert(out.end(), static_cast<size_t>(std::max(0.0, n.rest) * rate) * 2, 0);
    }
    return out;
}

}  // namespace platform::sdl

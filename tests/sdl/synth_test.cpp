// The effect sounds: every clip the screens play exists and is heard, at the length described.
#include "platform/sdl/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

TEST(Sounds, EveryEffectIsDescribedAndAudible) {
    platform::sdl::SoundBook book = platform::sdl::LoadSounds(std::string(ASSET_DIR) + "/sounds");
    for (const char* clip : {"tap", "chip", "start", "stop", "win", "lose", "tick", "bgm"}) {
        // Checked before book[clip] is used, and fatal, so a missing clip is reported by name.
        ASSERT_TRUE(book.count(clip)) << clip;
        std::vector<int16_t> samples = platform::sdl::Synthesize(book[clip], 44100);
        ASSERT_FALSE(samples.empty()) << clip;
        int peak = 0;
        // Samples swing both ways, so loudness is the largest distance from zero, out of 32768 at
        // most.
        for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 2000) << clip << " is too quiet to hear";
    }
}

TEST(Sounds, LengthAndLoudnessFollowTheNotes) {
    platform::sdl::Note a{"sine", 440, 0, 0.5, 0.5, 0.01, 0.01, 0.25};
    std::vector<int16_t> once = platform::sdl::Synthesize({a}, 8000);
    // 0.75 seconds at 8000 a second is 6000 moments, and two channels make 12000 samples.
    EXPECT_EQ(once.size(), static_cast<size_t>((0.5 + 0.25) * 8000) * 2) << "stereo, the rest included";
    // The rest of 0.25 seconds fills the last 4000 samples; checking 2000 of them stays well clear
    // of the note's end.
    EXPECT_TRUE(std::all_of(once.end() - 2000, once.end(), [](int16_t s) { return s == 0; }))
        << "the rest is silent";

    a.volume = 0.25;
    std::vector<int16_t> quieter = platform::sdl::Synthesize({a}, 8000);
    auto peak = [](const std::vector<int16_t>& v) {
        int p = 0;
        for (int16_t s : v) p = std::max(p, std::abs(static_cast<int>(s)));
        return p;
    };
    // Half the volume should give half the peak, so the quieter one is doubled; the 200 allows for
    // rounding.
    EXPECT_NEAR(peak(quieter) * 2, peak(once), 200);
}

}  // namespace

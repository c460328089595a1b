// The procedural atlas: every sprite the screens name is drawn, and drawn so a player can tell
// them apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/sdl/SpriteAtlas.h"

namespace {

using platform::sdl::Bitmap;
using platform::sdl::SpriteAtlas;

// Checks a sprite atlas that draws its pictures from descriptions under the asset folder. One
// atlas is built on the first call and shared by the tests, so the descriptions are not loaded
// again for each. The first test gathers sprite names from the layout files, the second lists
// names that code puts together from parts, and the last rasterizes a few sprites and judges their
// pixels.
const SpriteAtlas& Atlas() {
    static SpriteAtlas atlas(std::string(ASSET_DIR) + "/atlas");
    return atlas;
}

// Walks the element tree depth first. The set keeps one copy of a name that several elements use,
// and elements with an empty sprite name add nothing.
void CollectSprites(const nlohmann::json& e, std::set<std::string>& out) {
    if (!e.is_object()) return;
    if (e.contains("sprite") && e["sprite"].is_string() && !e["sprite"].get<std::string>().empty())
        out.insert(e["sprite"].get<std::string>());
    if (e.contains("children"))
        for (auto& c : e["children"]) CollectSprites(c, out);
}

TEST(Atlas, DrawsEverySpriteTheLayoutsName) {
    std::set<std::string> named;
    for (const char* kind : {"Scenes", "Prefabs"}) {
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(std::string(ASSET_DIR) + "/" + kind, ec)) {
            std::ifstream in(entry.path());
            // The false argument turns off parse exceptions: bad JSON gives a discarded value,
            // which is not an object, so CollectSprites returns at once.
            auto doc = nlohmann::json::parse(in, nullptr, false);
            CollectSprites(doc, named);
        }
    }
    for (auto& name : named) EXPECT_TRUE(Atlas().Has(name)) << "no description draws \"" << name << "\"";
}

TEST(Atlas, DrawsTheSpriteFamiliesTheScreensBuildNamesFor) {
    std::vector<std::string> names{"avatar1", "avatar12", "avatar40"};
    // Four suits by seven sample ranks give 28 names, such as "poker_1_a" and "poker_4_10".
    for (const char* suit : {"1", "2", "3", "4"})
        for (const char* rank : {"a", "2", "9", "10", "j", "q", "k"})
            names.push_back(std::string("poker_") + suit + "_" + rank);
    for (const char* chip : {"ab_chip_1", "ab_chip_10", "ab_chip_50", "ab_chip_100", "ab_chip_500"})
        names.push_back(chip);
    for (int i = 0; i <= 9; ++i) names.push_back("ball_" + std::to_string(i));
    for (int i = 0; i <= 5; ++i) names.push_back("gold_" + std::to_string(i));
    for (const char* b : {"lam", "fer", "bmw", "benz", "audi", "vw", "toyota", "honda"}) {
        names.push_back(std::string("brand_") + b);
        names.push_back(std::string("car_") + b);
    }
    for (const char* n :
         {"small_a", "small_b", "small_t", "letter_a", "letter_b", "win", "lose", "xbg1", "xbg3", "dice_1",
          "dice_6", "piece_red", "piece_blue", "level_1", "level_7", "poker_back"})
        names.push_back(n);
    for (auto& name : names) {
        EXPECT_TRUE(Atlas().Has(name)) << name;
        auto bitmap = Atlas().Rasterize(name, 40, 40);
        ASSERT_TRUE(bitmap) << name;
        EXPECT_EQ(bitmap->pixels.size(), 1600u);
    }
    // The prefix and suit are valid here, so Has() must judge the whole name and not just its
    // family.
    EXPECT_FALSE(Atlas().Has("poker_1_z")) << "a rank that does not exist";
    EXPECT_FALSE(Atlas().Has("no_such_sprite"));
}

// Share of pixels that are clearly of one hue: reddish (r > g + 60 and r > b + 60).
double RedShare(const Bitmap& b) {
    size_t red = 0;
    for (uint32_t p : b.pixels) {
        // Alpha is the top byte, then red, green and blue. 0xFFC81E1E gives 255, 200, 30, 30 and
        // counts as red, since 200 > 90; white does not, since 255 is below 315.
        int a = static_cast<int>(p >> 24), r = (p >> 16) & 255, g = (p >> 8) & 255, bl = p & 255;
        if (a > 128 && r > g + 60 && r > bl + 60) ++red;
    }
    // Divides by all pixels, transparent ones included, so the limits below are shares of the
    // whole rectangle.
    return static_cast<double>(red) / static_cast<double>(b.pixels.size());
}

TEST(Atlas, PicturesShowWhatTheyStandFor) {
    // Same rank and size, so the suit is the difference. Of 20160 pixels, the heart needs over 604
    // red ones and the spade may have at most 100.
    auto heart = Atlas().Rasterize("poker_2_q", 120, 168), spade = Atlas().Rasterize("poker_1_q", 120, 168);
    ASSERT_TRUE(heart && spade);
    EXPECT_GT(RedShare(*heart), 0.03) << "a heart card is inked red";
    EXPECT_LT(RedShare(*spade), 0.005) << "a spade card is not";
    EXPECT_NE(Atlas().Rasterize("poker_1_a", 120, 168)->pixels,
              Atlas().Rasterize("poker_1_k", 120, 168)->pixels)
        << "the rank is on the face";

    auto chip1 = Atlas().Rasterize("ab_chip_1", 64, 64), chip100 = Atlas().Rasterize("ab_chip_100", 64, 64);
    EXPECT_LT(RedShare(*chip1), 0.01);
    EXPECT_GT(RedShare(*chip100), 0.2) << "the 100 chip wears a red ring";

    auto ball3 = Atlas().Rasterize("ball_3", 96, 96), ball8 = Atlas().Rasterize("ball_8", 96, 96);
    EXPECT_NE(ball3->pixels, Atlas().Rasterize("ball_5", 96, 96)->pixels) << "the number is on the ball";
    EXPECT_GT(RedShare(*ball8), 0.2);
    EXPECT_LT(RedShare(*ball3), 0.01);

    auto corner = Atlas().Rasterize("button_blue", 240, 72);
    EXPECT_EQ(corner->pixels[0] >> 24, 0u) << "rounded corners are transparent";
    // Pixels are stored row by row: row 36, column 120 is the middle of the 240 by 72 button,
    // which must be fully opaque.
    EXPECT_EQ(corner->pixels[36 * 240 + 120] >> 24, 255u);
}

}  // namespace

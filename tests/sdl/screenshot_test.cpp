// Screenshots through the software renderer: the placed texts and controls are drawn where the
// layout puts them, in either language. Regions are checked against the layout, not a golden image.
#include "platform/sdl/Screenshot.h"

#include <gtest/gtest.h>

#include <set>

#include "console/FormScene.h"
#include "kit/ScreenTest.h"
#include "platform/sdl/Renderer.h"

namespace {

using platform::sdl::Bitmap;

struct Rgb {
    int r, g, b;
};

Rgb At(const Bitmap& b, int x, int y) {
    uint32_t p = b.pixels[static_cast<size_t>(y * b.width + x)];
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

// A canvas rectangle (y up) in screenshot rows and columns (y down).
struct Box {
    int x0, y0, x1, y1;
};
Box ToBox(const ui::Rect& r) {
    return {static_cast<int>(r.x0), static_cast<int>(720 - r.y1), static_cast<int>(r.x1),
            static_cast<int>(720 - r.y0)};
}

struct Ink {
    int count = 0;
    int x0 = 100000, x1 = -1, y0 = 100000, y1 = -1;
};

template <class Pred>
Ink InkIn(const Bitmap& b, Box box, Pred is) {
    Ink ink;
    for (int y = std::max(0, box.y0); y < std::min(720, box.y1); ++y)
        for (int x = std::max(0, box.x0); x < std::min(1280, box.x1); ++x)
            if (is(At(b, x, y))) {
                ++ink.count;
                ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
            }
    return ink;
}

bool White(Rgb c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}
bool Red(Rgb c) {
    return c.r > 180 && c.g < 80 && c.b < 80;
}
bool Greyish(Rgb c) {
    return c.r > 110 && c.r < 200 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12;
}
bool Background(Rgb c) {
    return std::abs(c.r - 0x14) <= 2 && std::abs(c.g - 0x21) <= 2 && std::abs(c.b - 0x3D) <= 2;
}

struct Shot {
    Bitmap pixels;
    std::map<std::string, Box> boxes;
};

Shot TakeShot(const std::string& language) {
    testforms::FormScene::language = language;
    ui::BehaviourRegistry registry = testforms::FormRegistry();
    testkit::Screen screen(registry, CONSOLE_ASSET_DIR);
    screen.Load("Scenes/Form");
    screen.Frame();
    platform::sdl::Screenshotter shooter(platform::sdl::LoadAtlas(ASSET_DIR));
    Shot shot{shooter.Capture(screen.engine), {}};
    for (const char* name : {"titleText", "markupText", "nameInput", "submitButton", "list"})
        shot.boxes[name] = ToBox(screen.Must(name).WorldRect());
    testforms::FormScene::language = "English";
    return shot;
}

TEST(Screenshot, DrawsThePlacedTextsWhereTheLayoutPutsThemInBothLanguages) {
    Shot english = TakeShot("English"), portuguese = TakeShot("Portuguese");
    for (Shot* shot : {&english, &portuguese}) {
        std::set<uint32_t> colours(shot->pixels.pixels.begin(), shot->pixels.pixels.end());
        EXPECT_GT(colours.size(), 100u) << "not a uniform picture";

        // The title is centred in its box, and nothing of it spills to the left of the box.
        Box title = shot->boxes["titleText"];
        Ink ink = InkIn(shot->pixels, title, White);
        ASSERT_GT(ink.count, 500);
        EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 640, 4);
        EXPECT_GE(ink.y0, title.y0);
        EXPECT_LE(ink.y1, title.y1);
        EXPECT_TRUE(Background(At(shot->pixels, title.x0 - 5, (title.y0 + title.y1) / 2)));
        EXPECT_EQ(InkIn(shot->pixels, {0, title.y0, title.x0, title.y1}, White).count, 0);

        // Markup: the red word is red.
        EXPECT_GT(InkIn(shot->pixels, shot->boxes["markupText"], Red).count, 100);
        // The input's placeholder, faint on white.
        EXPECT_GT(InkIn(shot->pixels, shot->boxes["nameInput"], Greyish).count, 80);
        // The button's caption on its green face.
        Box button = shot->boxes["submitButton"];
        EXPECT_GT(InkIn(shot->pixels, button, White).count, 150);
        Rgb face = At(shot->pixels, button.x0 + 20, (button.y0 + button.y1) / 2);
        EXPECT_TRUE(face.g > face.r + 40 && face.g > face.b + 40) << face.r << "," << face.g << "," << face.b;
        // The list's fifth row lies below the list: clipped away.
        Box list = shot->boxes["list"];
        EXPECT_TRUE(Background(At(shot->pixels, (list.x0 + list.x1) / 2, list.y1 + 10)));
    }
    // "Bem-vindo ao jogo" is far wider than "Welcome": the translation was drawn, not the original.
    Ink en = InkIn(english.pixels, english.boxes["titleText"], White);
    Ink pt = InkIn(portuguese.pixels, portuguese.boxes["titleText"], White);
    EXPECT_GT(pt.x1 - pt.x0, (en.x1 - en.x0) * 3 / 2);
}

// Texts are rasterized once per look and kept within a budget: a label that changes in every frame
// neither rasterizes the others again nor grows the cache without end.
TEST(Screenshot, TheTextCacheKeepsTheUnchangedTextsAndStaysWithinItsBudget) {
    testforms::FormScene::language = "English";
    ui::BehaviourRegistry registry = testforms::FormRegistry();
    testkit::Screen screen(registry, CONSOLE_ASSET_DIR);
    screen.Load("Scenes/Form");
    screen.Frame();
    platform::sdl::Screenshotter shooter(platform::sdl::LoadAtlas(ASSET_DIR));
    platform::sdl::Renderer& renderer = shooter.renderer();
    renderer.Draw(screen.engine);
    const size_t settled = renderer.CachedTextures();
    renderer.Draw(screen.engine);
    EXPECT_EQ(renderer.CachedTextures(), settled) << "the same frame again rasterizes nothing";

    ui::Text& title = *screen.Must("titleText").Get<ui::Text>();
    title.fontSize = 200;
    size_t most = 0;
    for (int i = 0; i < 120; ++i) {
        title.text = "8888 " + std::to_string(i);
        screen.Frame();
        renderer.Draw(screen.engine);
        most = std::max(most, renderer.CachedTextBytes());
        ASSERT_LE(renderer.CachedTextBytes(), platform::sdl::Renderer::kTextBudgetBytes) << i;
    }
    EXPECT_GT(most, platform::sdl::Renderer::kTextBudgetBytes * 3 / 4) << "the budget was reached";
    // What this frame shows was kept: drawing it again rasterizes nothing.
    size_t kept = renderer.CachedTextures();
    renderer.Draw(screen.engine);
    EXPECT_EQ(renderer.CachedTextures(), kept);
    Bitmap shot = shooter.Capture(screen.engine);
    EXPECT_GT(InkIn(shot, ToBox(screen.Must("titleText").WorldRect()), White).count, 500);
}

TEST(Screenshot, PngRoundTripKeepsEveryPixel) {
    Shot shot = TakeShot("English");
    std::string file = testing::TempDir() + "/roundtrip.png";
    ASSERT_EQ(platform::sdl::SavePng(shot.pixels, file), "");
    auto back = platform::sdl::LoadPng(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, shot.pixels.pixels);
}

}  // namespace

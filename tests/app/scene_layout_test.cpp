// The games' scenes as a player sees them, with every behaviour the client registers: what a
// banner or a plane covers, what a rules dialog leaves tappable, and what a caption shows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Behaviours.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "games/tables/PokerCard.h"
#include "kit/FakeHttp.h"
#include "kit/ScreenTest.h"
#include "platform/sdl/Layout.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"
#include "ui/Controls.h"
#include "ui/Registry.h"
#include "ui/Touch.h"

namespace {

std::string Describe(const ui::Rect& r) {
    std::ostringstream out;
    out << "[" << r.x0 << "," << r.y0 << " .. " << r.x1 << "," << r.y1 << "]";
    return out.str();
}

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > 0.5f &&
           std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 0.5f;
}

class SceneLayoutTest : public ::testing::Test {
  protected:
    SceneLayoutTest() {
        app::RegisterClientBehaviours(registry);
        core::InstallEngine(&screen.engine);
        Net::InstallHttpTransport(http);
    }
    ~SceneLayoutTest() override {
        Net::InstallHttpTransport(nullptr);
        core::InstallEngine(nullptr);
    }
    void Open(const std::string& scene) {
        screen.Load(scene);
        screen.Frame();
    }

    ui::BehaviourRegistry registry;
    testkit::Screen screen{registry};
    std::shared_ptr<testkit::FakeHttp> http = std::make_shared<testkit::FakeHttp>();
};

TEST_F(SceneLayoutTest, BannersAndPlanesLeaveTheCardsAndTheMultiplierInSight) {
    struct Case {
        const char* scene;
        const char* cover;
        std::vector<std::string> covered;
    };
    const Case cases[] = {
        // Betting closes just before the cards open, and the banner stays up for the whole result.
        {"Scenes/ZORoz", "panelStopBetting", {"leftCardContainer", "rightCardContainer"}},
        {"Scenes/ZaruzUdo",
         "panelStopBetting",
         {"leftCardContainer1", "leftCardContainer2", "leftCardContainer3", "rightCardContainer1",
          "rightCardContainer2", "rightCardContainer3"}},
        // The multiplier climbs while the plane flies; the final one shows while it flies away.
        {"Scenes/Aviator", "planeTakeOffAnimator", {"multiXText", "multiXFinalText"}},
        {"Scenes/Aviator", "planeFlyingAnimator", {"multiXText", "multiXFinalText"}},
        {"Scenes/Aviator", "planeFlewAwayAnimator", {"multiXText", "multiXFinalText"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.cover);
        Open(c.scene);
        ui::Rect cover = screen.Must(c.cover).WorldRect();
        for (const std::string& name : c.covered) {
            ui::Element& covered = screen.Must(name);
            // A dealt card where the scene deals one, else the place itself.
            auto* card = covered.GetInChildren<tables::PokerCard>();
            ui::Rect seen = card ? card->element().WorldRect() : covered.WorldRect();
            EXPECT_FALSE(Overlap(cover, seen))
                << name << " " << Describe(seen) << " under " << Describe(cover);
        }
    }
}

// With the rules open, whatever lies outside the dialog is seen through a dim layer and cannot be
// tapped: the top-most thing drawn at the corners and on the rules button is that layer.
TEST_F(SceneLayoutTest, RulesDimTheScreenBehindThem) {
    struct Case {
        const char* scene;
        const char* openButton;
        const char* closeButton;
    };
    const Case cases[] = {
        {"Scenes/Aviator", "ruleButton", "ruleDialogCloseButton"},
        {"Scenes/DodivuZez", "ruleButton", "ruleDialogCloseButton"},
        {"Scenes/ZORoz", "ruleButton", "ruleDialogCloseButton"},
        {"Scenes/ZaruzUdo", "ruleButton", "ruleDialogCloseButton"},
    };
    auto drawn = [](const platform::sdl::Placed& p) {
        return p.element->Get<ui::Image>() != nullptr || p.element->Get<ui::Text>() != nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Open(c.scene);
        ui::Rect button = screen.Must(c.openButton).WorldRect();
        screen.Tap(c.openButton);
        screen.Frame();
        auto placed = platform::sdl::PlaceTree(*screen.engine.SceneRoot(), screen.engine.Time());
        const ui::Vec2 points[] = {{4, 4},
                                   {1276, 716},
                                   {4, 716},
                                   {1276, 4},
                                   {(button.x0 + button.x1) / 2, (button.y0 + button.y1) / 2}};
        for (ui::Vec2 at : points) {
            const platform::sdl::Placed* top = ui::HitTest(placed, at, drawn);
            ASSERT_NE(top, nullptr);
            auto* layer = top->element->Get<ui::Image>();
            std::string what =
                top->element->PathFromRoot() + " at " + std::to_string(at.x) + "," + std::to_string(at.y);
            ASSERT_NE(layer, nullptr) << what;
            EXPECT_TRUE(top->rect.x0 <= 0 && top->rect.y0 <= 0 && top->rect.x1 >= 1280 && top->rect.y1 >= 720)
                << what << " covers " << Describe(top->rect);
            EXPECT_TRUE(layer->color.a > 0.3f && layer->color.a < 0.95f && layer->color.r < 0.3f &&
                        layer->color.g < 0.3f && layer->color.b < 0.3f)
                << what << " is not a dim layer";
        }
        // Closing the rules takes the layer away with them.
        screen.Tap(c.closeButton);
        screen.Frame();
        placed = platform::sdl::PlaceTree(*screen.engine.SceneRoot(), screen.engine.Time());
        const platform::sdl::Placed* top =
            ui::HitTest(placed, {(button.x0 + button.x1) / 2, (button.y0 + button.y1) / 2}, drawn);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->element->parent(), &screen.Must(c.openButton)) << top->element->PathFromRoot();
    }
}

// ViduVo's recharge button is green, as is the sprite's plus once tinted: the plus must be drawn
// in a colour of its own to be seen.
TEST_F(SceneLayoutTest, TheViduVoRechargeButtonShowsAWhitePlus) {
    Open("Scenes/ViduVo");
    platform::sdl::Screenshotter shooter(platform::sdl::LoadAtlas(ASSET_DIR));
    platform::sdl::Bitmap shot = shooter.Capture(screen.engine);
    ui::Rect r = screen.Must("rechargeButton").WorldRect();
    int white = 0;
    for (int y = static_cast<int>(720 - r.y1); y < static_cast<int>(720 - r.y0); ++y)
        for (int x = static_cast<int>(r.x0); x < static_cast<int>(r.x1); ++x) {
            uint32_t p = shot.pixels[static_cast<size_t>(y * shot.width + x)];
            if (((p >> 16) & 255) > 220 && ((p >> 8) & 255) > 220 && (p & 255) > 220) ++white;
        }
    EXPECT_GT(white, 60);
}

}  // namespace

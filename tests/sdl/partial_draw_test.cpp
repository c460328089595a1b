// Drawing only the damaged part of the canvas: after any change, the frame drawn in part over the
// last one is, pixel for pixel, the frame drawn whole.
#include <gtest/gtest.h>

#include <functional>

#include "console/FormScene.h"
#include "kit/ScreenTest.h"
#include "platform/sdl/Layout.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"

namespace {

using platform::sdl::Bitmap;

// The first pixel where two frames differ, as "x,y", or "" when they are the same.
std::string FirstDifference(const Bitmap& a, const Bitmap& b) {
    // Comes first because the loop reads both pixel lists with one index, which means the same
    // place only when the sizes agree.
    if (a.width != b.width || a.height != b.height) return "size";
    // Pixels lie row after row, so the remainder by the width is the column and the quotient the
    // row: at width 1280, index 2570 is "10,2".
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i])
            return std::to_string(i % static_cast<size_t>(a.width)) + "," +
                   std::to_string(i / static_cast<size_t>(a.width));
    return "";
}

// Two screenshotters draw the same engine: partial keeps its last frame from case to case, while
// whole is made to draw everything anew as the reference.
struct PartialDraw {
    PartialDraw() {
        // The language is static and shared with other tests, so it is set before the scene loads.
        testforms::FormScene::language = "English";
        screen.Load("Scenes/Form");
        Must("pulse").Get<ui::Animator>()->SetEnabled(false);  // at rest until a case plays it
        screen.Advance(0.5);
        // Gives partial a last frame to draw over; the first case expects no damage at all and
        // needs one to compare with.
        partial.Capture(screen.engine);
    }
    ui::Element& Must(const char* name) { return screen.Must(name); }

    // Members are built in the order declared: the registry must come before the screen that takes
    // it, and the atlas before both screenshotters.
    ui::BehaviourRegistry registry = testforms::FormRegistry();
    testkit::Screen screen{registry, CONSOLE_ASSET_DIR};
    std::shared_ptr<const platform::sdl::SpriteAtlas> atlas = platform::sdl::LoadAtlas(ASSET_DIR);
    platform::sdl::Screenshotter partial{atlas};
    platform::sdl::Screenshotter whole{atlas};
    // Passed to both captures and kept between cases, so a focus, press or open list lasts until a
    // later case changes it.
    platform::sdl::Interaction interaction;
};

TEST(PartialDraw, EachKindOfChangeDrawsTheSamePixelsAsAWholeFrame) {
    struct Case {
        const char* what;
        std::function<void(PartialDraw&)> change;
        bool small = true;  // drawn in part, not whole
    };
    // The cases share one scene and build on each other, so their order matters: "order back"
    // follows "order", "animation going on" needs the animator started before it, and "an option
    // hovered" needs the list already open.
    const Case cases[] = {
        {"nothing", [](PartialDraw&) {}},
        {"position", [](PartialDraw& d) { d.Must("submitButton").localPosition.x += 7; }},
        {"size", [](PartialDraw& d) { d.Must("nameInput").size.x = 300; }},
        {"colour", [](PartialDraw& d) { d.Must("chip").Get<ui::Image>()->color.g = 0.3f; }},
        {"alpha", [](PartialDraw& d) { d.Must("card1").Get<ui::Image>()->color.a = 0.4f; }},
        {"text", [](PartialDraw& d) { d.Must("resultText").Get<ui::Text>()->text = "Changed"; }},
        {"sprite", [](PartialDraw& d) { d.Must("dice").Get<ui::Image>()->sprite = "dice_2"; }},
        {"hidden", [](PartialDraw& d) { d.Must("copyButton").SetActive(false); }},
        {"shown", [](PartialDraw& d) { d.Must("hiddenPanel").SetActive(true); }},
        {"moved over another",
         [](PartialDraw& d) {
             // Partly covers card2, so both the place left behind and the overlap at the new one
             // must be drawn again.
             d.Must("card1").SetPosition(d.Must("card2").Position() + ui::Vec3{20, 10, 0});
         }},
        {"order", [](PartialDraw& d) { d.Must("card1").SetAsLastSibling(); }},
        {"order back", [](PartialDraw& d) { d.Must("card1").SetSiblingIndex(0); }},
        {"destroyed", [](PartialDraw& d) { d.screen.engine.Destroy(&d.Must("ball")); }},
        {"animation playing",
         [](PartialDraw& d) {
             d.Must("pulse").Get<ui::Animator>()->SetEnabled(true);
             d.screen.Advance(0.3);
         }},
        {"animation going on", [](PartialDraw& d) { d.screen.Advance(0.2); }},
        {"scrolled", [](PartialDraw& d) { d.Must("list").Get<ui::ScrollList>()->verticalPosition = 0.3f; }},
        {"slid", [](PartialDraw& d) { d.Must("volumeSlider").Get<ui::Slider>()->SetValue(0.8f); }},
        {"focused, the caret shown",
         [](PartialDraw& d) {
             // Whether the caret shows depends on engine time, so this case and the next step
             // frames until it has the state they name. The focus set here also serves the next
             // case.
             d.interaction.focused = &d.Must("nameInput");
             while (!platform::sdl::CaretShown(d.screen.engine.Time())) d.screen.Frame();
         }},
        {"the caret hidden",
         [](PartialDraw& d) {
             while (platform::sdl::CaretShown(d.screen.engine.Time())) d.screen.Frame();
         }},
        {"pressed", [](PartialDraw& d) { d.interaction.pressed = &d.Must("submitButton"); }},
        {"a list opened",
         [](PartialDraw& d) {
             // Ends the press left by the case before, so this frame's damage takes in the
             // released button as well as the opened list.
             d.interaction.pressed.reset();
             d.interaction.openDropdown = &d.Must("colorDropdown");
         }},
        {"an option hovered", [](PartialDraw& d) { d.interaction.hoveredOption = 1; }},
        {"the list closed", [](PartialDraw& d) { d.interaction.openDropdown.reset(); }},
        {"everything moved", [](PartialDraw& d) { d.Must("background").Get<ui::Image>()->color.r = 0.5f; },
         false},
    };
    // Made once, outside the loop: a fresh one per case would lose the frame that the next is
    // drawn over.
    PartialDraw d;
    for (const Case& c : cases) {
        c.change(d);
        d.screen.Frame();
        Bitmap drawn = d.partial.Capture(d.screen.engine, d.interaction);
        double share = d.partial.renderer().LastDamage();
        // Makes the reference draw the whole canvas. Otherwise it too would draw in part, and a
        // changed area missed by both would go unnoticed.
        d.whole.renderer().Invalidate();
        EXPECT_EQ(FirstDifference(drawn, d.whole.Capture(d.screen.engine, d.interaction)), "") << c.what;
        // Equal pixels alone would also pass if every frame were drawn whole, so the share is
        // checked too: 0 for no change, under a fifth for a small one, exactly 1 when the
        // background changes.
        if (std::string(c.what) == "nothing")
            EXPECT_EQ(share, 0) << "an unchanged frame draws nothing";
        else if (c.small)
            EXPECT_TRUE(share > 0 && share < 0.2) << c.what << ": " << share;
        else
            EXPECT_EQ(share, 1) << c.what;
    }
}

}  // namespace

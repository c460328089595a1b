// Where elements are drawn and what a touch lands on: scroll offsets, clips, order, animators.
#include "platform/sdl/Layout.h"

#include <gtest/gtest.h>

#include "ui/Controls.h"
#include "ui/Touch.h"

namespace {

using platform::sdl::Placed;
using platform::sdl::PlaceTree;
using ui::HitTest;

// A 1280 x 720 root, as the engine sets a scene's.
std::unique_ptr<ui::Element> Root() {
    auto root = std::make_unique<ui::Element>("canvas");
    root->localPosition = {640, 360, 0};
    root->size = {1280, 720};
    return root;
}

const Placed* Find(const std::vector<Placed>& placed, const ui::Element* e) {
    for (auto& p : placed)
        if (p.element == e) return &p;
    return nullptr;
}

bool Anything(const Placed&) {
    return true;
}

// A list 200 high at the canvas centre holding five rows of 100 from its top.
struct ListFixture {
    std::unique_ptr<ui::Element> root = Root();
    ui::Element* list = root->AddChild("list");
    ui::Element* content = nullptr;
    std::vector<ui::Element*> rows;
    ui::ScrollList* scroll = nullptr;
    ListFixture() {
        list->size = {300, 200};
        scroll = list->Add<ui::ScrollList>();
        content = list->AddChild("content");
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        for (int i = 0; i < 5; ++i) {
            ui::Element* row = content->AddChild("row" + std::to_string(i));
            row->anchorMin = {0, 0.5f};
            row->anchorMax = {1, 0.5f};
            row->localPosition = {0, -50.0f - 100.0f * static_cast<float>(i), 0};
            row->size = {0, 100};
            row->Add<ui::Button>();
            rows.push_back(row);
        }
        scroll->content = content;
    }
};

TEST(Layout, ScrollListMovesItsContentAndClipsIt) {
    ListFixture f;  // list spans y 260..460; rows 0 and 1 show at the top
    auto top = PlaceTree(*f.root, 0);
    EXPECT_FLOAT_EQ(Find(top, f.rows[0])->rect.y1, 460);
    EXPECT_FLOAT_EQ(platform::sdl::ScrollRange(*f.scroll), 300);
    ASSERT_TRUE(Find(top, f.rows[2])->clip);
    EXPECT_FLOAT_EQ(Find(top, f.rows[2])->clip->y0, 260);

    // Row 2 lies below the viewport: a touch there does not reach it.
    const Placed* hit = HitTest(top, {640, 210}, Anything);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->element, f.root.get());

    f.scroll->verticalPosition = 0;  // scrolled to the bottom: rows 3 and 4 show
    auto bottom = PlaceTree(*f.root, 0);
    EXPECT_FLOAT_EQ(Find(bottom, f.rows[4])->rect.y0, 260);
    hit = HitTest(bottom, {640, 300}, Anything);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->element, f.rows[4]);
}

TEST(Layout, LaterSiblingsDrawAboveAndInactiveOnesAreNotThere) {
    auto root = Root();
    ui::Element* below = root->AddChild("below");
    ui::Element* above = root->AddChild("above");
    for (auto* e : {below, above}) e->size = {100, 100};
    auto placed = PlaceTree(*root, 0);
    EXPECT_LT(Find(placed, below), Find(placed, above)) << "drawing order is tree order";
    EXPECT_EQ(HitTest(placed, {640, 360}, Anything)->element, above);

    above->SetActive(false);
    placed = PlaceTree(*root, 0);
    EXPECT_EQ(Find(placed, above), nullptr);
    EXPECT_EQ(HitTest(placed, {640, 360}, Anything)->element, below);
}

// A toast shown in a dialog's panel, then a button added to that panel and a second dialog opened
// over the screen: the toast and its text still come last, over both.
TEST(Layout, OnTopSubtreesDrawAboveLaterSiblingsAndDialogs) {
    auto root = Root();
    ui::Element* panel = root->AddChild("panel");
    ui::Element* toast = panel->AddChild("toast");
    ui::Element* message = toast->AddChild("message");
    ui::Element* button = panel->AddChild("submitButton");
    ui::Element* dialog = root->AddChild("dialog");
    for (auto* e : {panel, toast, message, button, dialog}) e->size = {400, 100};
    toast->onTop = true;

    auto placed = PlaceTree(*root, 0);
    std::vector<const ui::Element*> order;
    for (auto& p : placed) order.push_back(p.element);
    EXPECT_EQ(order, (std::vector<const ui::Element*>{root.get(), panel, button, dialog, toast, message}));
    EXPECT_EQ(HitTest(placed, {640, 360}, Anything)->element, message) << "a touch lands on what is seen";
}

// A toast's appearance: faded in, then fully shown for as long as it stays up.
TEST(Layout, FadeAnimatorFadesInThenStaysShown) {
    auto root = Root();
    ui::Element* toast = root->AddChild("toast");
    toast->size = {100, 100};
    auto* animator = toast->Add<ui::Animator>();
    animator->clip = "fade";
    animator->enabled = true;
    animator->enabledAt = 1;
    float early = Find(PlaceTree(*root, 1.1), toast)->alpha;
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 1);
    for (double t : {1.3, 2.0, 3.4, 4.9}) EXPECT_FLOAT_EQ(Find(PlaceTree(*root, t), toast)->alpha, 1) << t;
}

TEST(Layout, FlipAnimatorTurnsTheElementOverOnceThenLeavesItWhole) {
    auto root = Root();
    ui::Element* card = root->AddChild("card");
    card->size = {100, 100};
    auto* animator = card->Add<ui::Animator>();
    animator->clip = "flip";
    animator->enabled = true;
    animator->enabledAt = 1;
    ui::Rect halfway = Find(PlaceTree(*root, 1 + ui::Animator::kFlipSeconds / 2), card)->rect;
    EXPECT_LT(halfway.Width(), 5) << "on its edge";
    EXPECT_FLOAT_EQ(halfway.Height(), 100);
    EXPECT_NEAR((halfway.x0 + halfway.x1) / 2, 640, 0.01) << "about its own centre";
    for (double t : {1.0 + ui::Animator::kFlipSeconds, 2.0, 9.0})
        EXPECT_FLOAT_EQ(Find(PlaceTree(*root, t), card)->rect.Width(), 100) << t;
}

// A banner comes up once; the bet-time bar runs down from its right end in tenths of a second.
TEST(Layout, BannerComesUpOnceAndACountdownBarRunsDownInSteps) {
    auto root = Root();
    ui::Element* banner = root->AddChild("banner");
    banner->size = {100, 100};
    auto* comingUp = banner->Add<ui::Animator>();
    comingUp->clip = "banner";
    comingUp->enabled = true;
    comingUp->enabledAt = 1;
    auto early = PlaceTree(*root, 1.05);
    EXPECT_LT(Find(early, banner)->rect.Width(), 100);
    EXPECT_LT(Find(early, banner)->alpha, 1);
    for (double t : {1 + ui::Animator::kBannerSeconds, 3.0, 9.0}) {
        auto placed = PlaceTree(*root, t);
        EXPECT_FLOAT_EQ(Find(placed, banner)->rect.Width(), 100) << t;
        EXPECT_FLOAT_EQ(Find(placed, banner)->alpha, 1) << t;
    }

    ui::Element* bar = root->AddChild("bar");
    bar->size = {360, 10};
    auto* runningDown = bar->Add<ui::Animator>();
    runningDown->clip = "countdown";
    runningDown->seconds = 15;
    runningDown->enabled = true;
    runningDown->enabledAt = 1;
    const float left = bar->WorldRect().x0;
    struct Moment {
        double t;
        float width;
    };
    for (Moment m : {Moment{1, 360}, Moment{8.5, 180}, Moment{8.59, 180}, Moment{8.6, 177.6f}, Moment{16, 0},
                     Moment{30, 0}}) {
        ui::Rect r = Find(PlaceTree(*root, m.t), bar)->rect;
        EXPECT_NEAR(r.Width(), m.width, 0.01) << m.t;
        EXPECT_FLOAT_EQ(r.x0, left) << m.t;
    }
}

TEST(Layout, RunningAnimatorPulsesWithoutChangingTheRasterSize) {
    auto root = Root();
    ui::Element* badge = root->AddChild("badge");
    badge->size = {100, 100};
    auto* animator = badge->Add<ui::Animator>();
    auto still = PlaceTree(*root, 0.2);
    EXPECT_FLOAT_EQ(Find(still, badge)->rect.Width(), 100);

    animator->enabled = true;
    animator->enabledAt = 0;
    auto pulsing = PlaceTree(*root, 0.2);  // a quarter of the pulse: at its widest
    EXPECT_GT(Find(pulsing, badge)->rect.Width(), 102);
    EXPECT_FLOAT_EQ(Find(pulsing, badge)->rasterScale.x, 1);
    ui::Rect r = Find(pulsing, badge)->rect;
    EXPECT_FLOAT_EQ((r.x0 + r.x1) / 2, 640) << "it pulses about its centre";
}

}  // namespace

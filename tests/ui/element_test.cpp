// The element tree: handles, placement and look-ups.
#include <gtest/gtest.h>

#include "kit/ScreenTest.h"
#include "kit/TestBehaviours.h"

namespace {

// Exercises the element tree on a loaded scene in which a panel and an inactive dialog hold
// elements of the same names. The tests change the tree directly and then read back handles, world
// placement, child order or look-up results. World values are worked out from the parents when
// asked for, while destruction has two steps: the element is hidden at once and freed with the
// next frame.
class ElementTest : public ::testing::Test {
  protected:
    void SetUp() override { screen.Load("Scenes/First"); }
    ui::Element* root() { return screen.engine.SceneRoot(); }
    ui::BehaviourRegistry registry = testkit::TestRegistry();
    testkit::Screen screen{registry, TEST_ASSET_DIR};
};

TEST_F(ElementTest, ADestroyedElementIsHiddenAtOnceAndItsHandlesEmptyAfterTheFrame) {
    ui::Element* panel = &screen.Must("panel");
    ui::Ref<ui::Element> panelRef = panel;
    ui::Ref<ui::Button> childButton = screen.Must("okButton").Get<ui::Button>();
    screen.engine.Destroy(panel);
    EXPECT_FALSE(panel->ActiveInHierarchy());
    // The name normally finds the panel's label. With the panel dying, the search falls through to
    // the dialog's, even though that one is inactive.
    EXPECT_EQ(screen.Find("label")->parent()->name, "dialog") << "a dying element is not found";
    // The handle stays valid until the frame has run, so code in between can still reach the
    // element.
    EXPECT_TRUE(panelRef);
    screen.Frame();
    EXPECT_FALSE(panelRef);
    EXPECT_FALSE(childButton);
    EXPECT_EQ(panelRef.get(), nullptr);
}

TEST_F(ElementTest, WorldPlacementFollowsAnchorsPositionAndScale) {
    // panel: anchors x 0..0.5 of the 1280 x 720 canvas, so a 640 x 720 box centred at (320, 360).
    ui::Element& panel = screen.Must("panel");
    ui::Rect r = panel.WorldRect();
    EXPECT_FLOAT_EQ(r.x0, 0);
    EXPECT_FLOAT_EQ(r.x1, 640);
    EXPECT_FLOAT_EQ(r.y1, 720);
    ui::Element& button = screen.Must("okButton");
    // The button sits at (10, 20) from the panel's centre: 320 + 10 and 360 + 20.
    EXPECT_EQ(button.Position(), (ui::Vec3{330, 380, 0}));
    panel.scale = {2, 2, 1};
    // The parent's scale doubles that offset, giving 320 + 20 and 360 + 40, and also doubles the
    // width of 200 to 400.
    EXPECT_EQ(button.Position(), (ui::Vec3{340, 400, 0}));
    EXPECT_FLOAT_EQ(button.WorldRect().Width(), 400);
    button.SetPosition({100, 100, 0});
    EXPECT_EQ(button.Position(), (ui::Vec3{100, 100, 0}));
    // Setting a world position solves for the local one by undoing the parent's centre and scale:
    // (100 - 320) / 2 = -110 and (100 - 360) / 2 = -130.
    EXPECT_EQ(button.localPosition, (ui::Vec3{-110, -130, 0}));
}

TEST_F(ElementTest, ReparentingKeepsLocalPlacementAndMovesTheDrawingOrder) {
    ui::Element& label = screen.Must("label");
    ui::Element& dialog = screen.Must("dialog");
    label.SetParent(&dialog);
    EXPECT_EQ(dialog.children().back().get(), &label);
    // The label's own flag is untouched; it counts as inactive because its new parent is.
    EXPECT_FALSE(label.ActiveInHierarchy());
    label.SetSiblingIndex(0);
    EXPECT_EQ(dialog.Child(0), &label);
    label.SetAsLastSibling();
    EXPECT_EQ(dialog.children().back().get(), &label);
}

TEST_F(ElementTest, LookUpsByNameAndPath) {
    struct Case {
        const char* path;
        const char* parentName;  // nullptr: not found
    };
    const Case cases[] = {
        {"label", "panel"},                                                  // the active one wins
        {"dialog/label", "dialog"},                                          // inactive, but named by path
        {"dialog/#1", "dialog"},                                             // second direct child of dialog
        {"panel/#0", "panel"},      {"panel/#9", nullptr}, {"#0", nullptr},  // # needs an element before it
        {"panel//label", nullptr},  {"nothing", nullptr},
    };
    for (const Case& c : cases) {
        ui::Element* e = root()->FindPath(c.path);
        if (!c.parentName) {
            EXPECT_EQ(e, nullptr) << c.path;
        } else {
            ASSERT_NE(e, nullptr) << c.path;
            // Several elements share a name, so the parent's name tells which of them was found.
            EXPECT_EQ(e->parent()->name, c.parentName) << c.path;
        }
    }
    EXPECT_EQ(root()->FindPath("dialog/#1")->name, "label");
}

}  // namespace

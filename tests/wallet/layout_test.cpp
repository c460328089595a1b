// The wallet's and the promotion's layouts on the 1280 x 720 canvas: every control on screen,
// inside the panel that holds it, clear of its neighbours, and in a readable size.
#include <functional>
#include <sstream>

#include "WalletTest.h"
#include "promotion/PromotionBehaviours.h"
#include "ui/Engine.h"
#include "widgets/PagedTable.h"

namespace wallettest {
namespace {

constexpr int kSmallestFont = 18;

// Decides which elements must keep to their bounds and clear of their neighbours. Plain images and
// empty holders are not among them, so a control may lie on top of a picture.
bool IsControl(const ui::Element& e) {
    return e.Get<ui::Text>() || e.Get<ui::Button>() || e.Get<ui::Input>() || e.Get<ui::Dropdown>() ||
           e.Get<ui::ScrollList>();
}

// The slack of half a unit on each side keeps rounding in the layout from being reported.
bool Inside(const ui::Rect& inner, const ui::Rect& outer) {
    constexpr float slack = 0.5f;
    return inner.x0 >= outer.x0 - slack && inner.y0 >= outer.y0 - slack && inner.x1 <= outer.x1 + slack &&
           inner.y1 <= outer.y1 + slack;
}

// A side comes out negative when the rectangles are apart. Both must exceed half a unit, so
// neighbours that touch, or share 0.4 units of width, do not count as overlapping.
bool Overlap(const ui::Rect& a, const ui::Rect& b) {
    float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 0.5f && h > 0.5f;
}

std::string Describe(const ui::Rect& r) {
    std::ostringstream out;
    out << "[" << r.x0 << "," << r.y0 << " .. " << r.x1 << "," << r.y1 << "]";
    return out.str();
}

// Walks one tree and reports every layout fault it finds.
std::vector<std::string> LayoutFaults(ui::Element& root) {
    std::vector<std::string> faults;
    const ui::Rect canvas{0, 0, ui::Engine::kCanvasWidth, ui::Engine::kCanvasHeight};
    // A std::function is used so that the lambda can call itself. `panel` is the nearest holder
    // above the element and is null at the root, where just the canvas check applies.
    std::function<void(ui::Element&, const ui::Element*)> walk = [&](ui::Element& e,
                                                                     const ui::Element* panel) {
        std::string where = e.PathFromRoot();
        ui::Rect rect = e.WorldRect();
        if (IsControl(e)) {
            if (!Inside(rect, canvas)) faults.push_back(where + " leaves the canvas: " + Describe(rect));
            if (panel && !Inside(rect, panel->WorldRect()))
                faults.push_back(where + " sticks out of " + panel->PathFromRoot() + ": " + Describe(rect) +
                                 " in " + Describe(panel->WorldRect()));
        }
        if (auto* t = e.Get<ui::Text>(); t && t->fontSize < kSmallestFont)
            faults.push_back(where + " has a " + std::to_string(t->fontSize) + " px font");
        if (auto* in = e.Get<ui::Input>(); in && in->fontSize < kSmallestFont)
            faults.push_back(where + " has a " + std::to_string(in->fontSize) + " px font");
        // Compares active controls that share a parent, each pair once. Hidden ones are left out,
        // since alternatives may occupy the same place.
        std::vector<ui::Element*> controls;
        for (auto& child : e.children())
            if (IsControl(*child) && child->activeSelf()) controls.push_back(child.get());
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j)
                if (Overlap(controls[i]->WorldRect(), controls[j]->WorldRect()))
                    faults.push_back(controls[i]->PathFromRoot() + " overlaps " + controls[j]->name);
        // A panel with a picture holds what is inside it; a dimming layer over the screen does not count.
        const ui::Element* next = panel;
        // Anchors from (0, 0) to (1, 1) mark a layer stretched over its parent; below such a layer
        // the outer panel stays in force.
        if (e.Get<ui::Image>() && !(e.anchorMin == ui::Vec2{0, 0} && e.anchorMax == ui::Vec2{1, 1}) &&
            !IsControl(e))
            next = &e;
        // A button is a control and so was passed over by the test above, yet its label has to
        // stay inside it.
        if (e.Get<ui::Button>()) next = &e;
        // Inactive children are walked too, so panels that start hidden have their bounds and
        // fonts checked as well.
        for (auto& child : e.children()) walk(*child, next);
    };
    walk(root, nullptr);
    return faults;
}

class LayoutTest : public WalletTest {
  protected:
    // Adds to the registry inherited from the fixture, before a test loads the bonus scene.
    LayoutTest() { RegisterPromotionBehaviours(registry); }
};

TEST_F(LayoutTest, ScenesAndDialogsFitTheCanvas) {
    for (const char* scene : {"Scenes/Wallet", "Scenes/Bonus"}) {
        SCOPED_TRACE(scene);
        screen.Load(scene);
        screen.Frame();
        // Comparing with an empty list, rather than asking whether it is empty, makes a failure
        // print the faults themselves.
        EXPECT_EQ(LayoutFaults(*screen.engine.SceneRoot()), std::vector<std::string>{});
    }
    screen.Load("Scenes/Wallet");
    for (const char* dialog : {"Prefabs/RechargeDialog", "Prefabs/WithdrawDialog"}) {
        SCOPED_TRACE(dialog);
        // The walk starts at the new dialog, so the scene behind it, or the dialog made in the
        // round before, cannot be reported as overlapping.
        ui::Element* made = screen.engine.Instantiate(dialog, screen.engine.SceneRoot());
        EXPECT_EQ(LayoutFaults(*made), std::vector<std::string>{});
    }
}

TEST_F(LayoutTest, RowsFitTheirTables) {
    const std::vector<std::pair<std::string, std::string>> rows{
        {"Scenes/Wallet", "Prefabs/WalletContentCell"},
        {"Scenes/Bonus", "Prefabs/BonusContentCell"},
        {"Scenes/Bonus", "Prefabs/BonusDetailContentCell"}};
    for (auto& [scene, row] : rows) {
        SCOPED_TRACE(row);
        screen.Load(scene);
        ui::Element& content = screen.Must("tableContent");
        ui::Element* made = widgets::PagedTable::AddRow(content, row);
        EXPECT_EQ(LayoutFaults(*made), std::vector<std::string>{});
        // LayoutFaults starts at the row with no panel above it, so it cannot tell whether the row
        // fits the visible table. That is checked separately here.
        EXPECT_TRUE(Inside(made->WorldRect(), screen.Must("tableScroll").WorldRect()))
            << Describe(made->WorldRect()) << " in " << Describe(screen.Must("tableScroll").WorldRect());
    }
}

}  // namespace
}  // namespace wallettest

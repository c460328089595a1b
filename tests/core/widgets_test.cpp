/*
 * Exercises toasts, the loading overlay, the server reply check and the order detail row as real
 * prefabs in a test screen. The fixture installs its engine globally and loads the home scene; a
 * test then adds prefabs to the canvas, steps time with Frame or Advance, and reads the result
 * from the elements or from the driver's list of live toasts. Durations are therefore checked by
 * stepping to just before and just after the moment of change.
 */
#include <gtest/gtest.h>

#include "core/CoreBehaviours.h"
#include "core/LoadingDialog.h"
#include "core/MessageDictHelpers.h"
#include "core/Runtime.h"
#include "core/Toast.h"
#include "kit/ScreenTest.h"
#include "ui/Behaviour.h"
#include "ui/Touch.h"
#include "widgets/OrderDetailCell.h"
#include "widgets/Reply.h"
#include "widgets/WidgetBehaviours.h"

namespace {

class WidgetProbe : public ui::Behaviour {};

ui::BehaviourRegistry WidgetRegistry() {
    ui::BehaviourRegistry r;
    RegisterCoreBehaviours(r);
    RegisterWidgetBehaviours(r);
    r.Register<WidgetProbe>("Probe");
    return r;
}

class WidgetsTest : public ::testing::Test {
  protected:
    WidgetsTest() : screen(registry, CORE_TEST_ASSETS) {
        core::InstallEngine(&screen.engine);
        screen.driver.toastReader = &core::Toast::LiveTexts;
        screen.Load("Scenes/Home");
    }
    // The body runs before the members are destroyed, so the global engine pointer is cleared
    // while the screen's engine still exists.
    ~WidgetsTest() override { core::InstallEngine(nullptr); }
    ui::Element& Canvas() { return *screen.engine.SceneRoot(); }

    // Must stay declared before the screen: members are built in declaration order, and the
    // screen's constructor is handed this registry.
    ui::BehaviourRegistry registry = WidgetRegistry();
    testkit::Screen screen;
};

TEST_F(WidgetsTest, ToastsLiveForTheirDurationAndStackIndependently) {
    core::Toast* four = core::Toast::ShowIn(Canvas(), "Prefabs/Toast", "Four seconds");
    ASSERT_NE(four, nullptr);
    // Built by hand rather than through ShowIn, so its duration can be set before it is shown and
    // so it sits in the panel instead of directly on the canvas.
    ui::Element* made = Canvas().engine()->Instantiate("Prefabs/Toast", screen.Find("panel"));
    auto* eight = made->Get<core::Toast>();
    // The duration has to come before Show, because a running toast keeps the one it started with.
    eight->SetDuration(8);
    eight->Show("Eight seconds");
    // A Ref turns false once its element is freed, so the check after expiry does not touch a
    // dangling pointer as a plain pointer would.
    ui::Ref<ui::Element> fourElement = &four->element();

    // Tree order: the panel holding the second toast comes before the first toast on the canvas.
    EXPECT_EQ(screen.driver.Toasts(), (std::vector<std::string>{"Eight seconds", "Four seconds"}));
    auto* animator = fourElement->Get<ui::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->enabled);
    // Both are drawn above everything, whether shown on the canvas or inside a panel.
    EXPECT_TRUE(fourElement->onTop);
    EXPECT_TRUE(made->onTop);

    // The steps bracket both lifetimes: 3.9 s is short of 4 and 4.1 s is past it, then 7.9 s is
    // short of 8 and 8.1 s is past it.
    screen.Advance(3.9);
    EXPECT_EQ(screen.driver.Toasts().size(), 2u);
    screen.Advance(0.2);
    EXPECT_FALSE(fourElement);  // removed from the screen and freed
    EXPECT_EQ(screen.driver.Toasts(), std::vector<std::string>{"Eight seconds"});
    screen.Advance(3.8);
    EXPECT_EQ(screen.driver.Toasts().size(), 1u);
    screen.Advance(0.2);
    EXPECT_TRUE(screen.driver.Toasts().empty());
}

TEST_F(WidgetsTest, AToastNotYetShownIsNotListedAndSetDurationWaitsForShow) {
    ui::Element* made = screen.engine.Instantiate("Prefabs/Toast", &Canvas());
    auto* toast = made->Get<core::Toast>();
    EXPECT_TRUE(screen.driver.Toasts().empty());
    EXPECT_FLOAT_EQ(toast->_mDuration, 4);
    toast->Show("first");
    toast->SetDuration(1);  // for the next Show only: this one still lasts 4 s
    // Two seconds is beyond the 1 s set late but within the original 4 s, so the toast is still
    // listed only if the late call left it alone.
    screen.Advance(2);
    EXPECT_EQ(screen.driver.Toasts(), std::vector<std::string>{"first"});
}

TEST_F(WidgetsTest, TheLoadingBarSweepsAndRestartsBeforeReachingItsWidth) {
    ui::Element* overlay = screen.engine.Instantiate("Prefabs/Loading", &Canvas());
    auto* dialog = overlay->Get<core::LoadingDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->loadingBar);
    EXPECT_FLOAT_EQ(dialog->fps, 180);
    EXPECT_FLOAT_EQ(dialog->maxWidth, 246);
    const float height = dialog->loadingBar->size.y;

    // One frame widens the bar by maxWidth / fps, here 246 / 180, or about 1.367.
    screen.Frame();  // Start (width 0), then the first Update
    EXPECT_NEAR(dialog->loadingBar->size.x, 246.0f / 180, 1e-4);
    // Together with the first frame this makes 179 steps: 179 * 246 / 180 is about 244.63, still
    // below 246.
    for (int frame = 2; frame <= 179; ++frame) screen.Frame();
    EXPECT_NEAR(dialog->loadingBar->size.x, 244.63f, 0.01);
    EXPECT_LT(dialog->loadingBar->size.x, dialog->maxWidth);
    // One more step would reach exactly 246, so the bar goes back to zero instead of showing its
    // full width. Only the width is reset; the height must stay as it was.
    screen.Frame();  // the 180th
    EXPECT_EQ(dialog->loadingBar->size.x, 0.0f);
    EXPECT_EQ(dialog->loadingBar->size.y, height);
    screen.Frame();
    EXPECT_GT(dialog->loadingBar->size.x, 0.0f);

    screen.engine.Destroy(overlay);
    screen.Frame();
    EXPECT_EQ(Canvas().children().size(), 1u);  // only the scene's own panel is left
}

// A toast comes up over the screen's controls and lets touches through to them; the loading
// overlay keeps every touch from the screen until it goes.
TEST_F(WidgetsTest, TouchesPassAToastButNotTheLoadingOverlay) {
    ui::Element* button = Canvas().AddChild("betButton");
    button->localPosition = {0, -240, 0};  // where a toast comes up
    button->size = {200, 60};
    int taps = 0;
    button->Add<ui::Button>()->onClick.AddListener([&] { ++taps; });
    core::Toast::ShowIn(Canvas(), "Prefabs/Toast", "Accepted");
    screen.Frame();
    // The button's centre in screen coordinates: 240 below a canvas centre of (640, 360) gives
    // (640, 120). The toast overlaps this point, so finding the button here shows that the toast
    // is passed over.
    const ui::Vec2 centre{640, 120};
    // The placements outlive the answer, which points into them.
    const auto placed = ui::PlaceAsLaidOut(screen.engine.DrawingOrder());
    auto touched = ui::TouchedAt(placed, centre);
    ASSERT_NE(touched, nullptr);
    EXPECT_EQ(touched->element, button);
    screen.Tap("betButton");
    EXPECT_EQ(taps, 1);

    ui::Element* overlay = screen.engine.Instantiate("Prefabs/Loading", &Canvas());
    screen.Frame();
    // The driver's Tap answers with the reason when another element covers the target, so the
    // refusal itself can be compared, and the unchanged count shows that the listener did not run.
    EXPECT_EQ(screen.driver.Tap("betButton"), "'betButton' is covered by 'Loading'");
    EXPECT_EQ(taps, 1);
    screen.engine.Destroy(overlay);
    screen.Frame();
    screen.Tap("betButton");
    EXPECT_EQ(taps, 2);
}

TEST_F(WidgetsTest, AReplyIsAcceptedOnCode200AndARefusalToastsOnlyWhenAsked) {
    struct Case {
        const char* body;
        bool accepted;
        std::vector<std::string> toastsWhenAsked;
    };
    // The HTTP status is 200 in each case, so only the code in the body decides. A code written as
    // text counts like the number, and a refusal without a msg has nothing to toast.
    const Case cases[] = {
        {R"({"code":200,"msg":"ok","balance":"5"})", true, {}},
        {R"({"code":400,"msg":"Insufficient balance"})", false, {"Insufficient balance"}},
        {R"({"code":401})", false, {}},
        {R"({"code":"200"})", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Net::HttpResponse response{200, c.body};
        // This overload gets no place to show a toast, so even the refusal that carries a message
        // must stay silent.
        EXPECT_EQ(widgets::AcceptedReply(response).has_value(), c.accepted);
        screen.Frame();
        EXPECT_TRUE(screen.driver.Toasts().empty()) << "silent unless asked";
        std::optional<MessageDict> reply = widgets::AcceptedReply(response, Canvas(), "Prefabs/Toast");
        EXPECT_EQ(reply.has_value(), c.accepted);
        if (reply) {
            EXPECT_EQ(md::Int(*reply, "code"), 200);
        }
        EXPECT_EQ(screen.driver.Toasts(), c.toastsWhenAsked);
        // Five seconds outlast a toast's default four, so the next case starts with an empty list.
        screen.Advance(5);
    }
    EXPECT_THROW(widgets::AcceptedReply(Net::HttpResponse{200, "not json"}), std::exception)
        << "an unreadable body is the request's failure";
}

TEST_F(WidgetsTest, AnOrderDetailRowShowsALabelAndAValue) {
    ui::Element* row = screen.engine.Instantiate("Prefabs/OrderDetailCell", &Canvas());
    auto* cell = row->Get<widgets::OrderDetailCell>();
    ASSERT_NE(cell, nullptr);
    cell->LoadData({"Period", "20261224001"});
    EXPECT_EQ(cell->labelText->text, "Period");
    EXPECT_EQ(cell->valueText->text, "20261224001");
    // Two entries are needed, a label and a value. With one, the row keeps its earlier texts
    // instead of being half updated.
    cell->LoadData({"only one"});
    EXPECT_EQ(cell->labelText->text, "Period") << "a short list changes nothing";
}

}  // namespace

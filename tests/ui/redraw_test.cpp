// Drawing only what changed: which frames ask for a redraw, and how long a loop may sleep between
// frames when nothing does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "kit/ScreenTest.h"
#include "kit/TestBehaviours.h"

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

// Reads the device clock every frame, as a screen with a countdown does.
class ClockReader : public ui::Behaviour {
  public:
    void Update() override { engine().clock().UnixMillis(); }
};

// The test scene with one element of each control kind added, and the frames of its load run.
struct RestingScene {
    RestingScene() {
        screen.Load("Scenes/First");
        ui::Element& slot = screen.Must("slots[0]");
        list = slot.AddChild("list")->Add<ui::ScrollList>();
        list->content = list->element().AddChild("content");
        input = slot.AddChild("input")->Add<ui::Input>();
        slider = slot.AddChild("slider")->Add<ui::Slider>();
        dropdown = slot.AddChild("dropdown")->Add<ui::Dropdown>();
        dropdown->options = {"a", "b"};
        animator = slot.AddChild("animated")->Add<ui::Animator>();
        screen.Advance(0.5);
    }
    // How many of the next `frames` frames change the picture.
    int Redraws(int frames = 100) {
        int redraws = 0;
        for (int i = 0; i < frames; ++i) {
            screen.Frame();
            redraws += screen.engine.PictureChanged();
        }
        return redraws;
    }
    ui::Behaviour& Recorder() { return *screen.engine.SceneRoot()->Get<testkit::Recorder>(); }

    ui::BehaviourRegistry registry = testkit::TestRegistry();
    testkit::Screen screen{registry, TEST_ASSET_DIR};
    ui::ScrollList* list = nullptr;
    ui::Input* input = nullptr;
    ui::Slider* slider = nullptr;
    ui::Dropdown* dropdown = nullptr;
    ui::Animator* animator = nullptr;
};

TEST(Redraw, ASceneAtRestAsksForNoRedrawAndSleepsUntilSomethingHappens) {
    RestingScene s;
    EXPECT_EQ(s.Redraws(), 0);
    EXPECT_EQ(s.screen.engine.IdleSeconds(), kForever);

    s.screen.engine.PostInput([] {});
    EXPECT_EQ(s.screen.engine.IdleSeconds(), 0) << "input waits for a frame";
    s.Redraws(2);
    s.screen.engine.dispatcher().Post([] {});
    EXPECT_EQ(s.screen.engine.IdleSeconds(), 0) << "so does a posted job";
    s.screen.Frame();
    EXPECT_EQ(s.screen.engine.IdleSeconds(), 0) << "and the frame after one, which may show what it did";
    s.screen.Frame();
    EXPECT_EQ(s.screen.engine.IdleSeconds(), kForever);
    s.screen.engine.KeepRunning();
    EXPECT_EQ(s.screen.engine.IdleSeconds(), 0) << "work the picture does not show yet";
}

TEST(Redraw, EachKindOfChangeAsksForExactlyOneRedraw) {
    struct Case {
        const char* what;
        std::function<void(RestingScene&)> change;
    };
    const Case cases[] = {
        {"position", [](RestingScene& s) { s.screen.Must("okButton").localPosition.x += 1; }},
        {"size", [](RestingScene& s) { s.screen.Must("okButton").size.y = 70; }},
        {"anchors", [](RestingScene& s) { s.screen.Must("panel").anchorMax.x = 0.6f; }},
        {"scale",
         [](RestingScene& s) {
             s.screen.Must("panel").scale = {1.1f, 1.1f, 1};
         }},
        {"colour", [](RestingScene& s) { s.screen.Must("panel").Get<ui::Image>()->color.g = 0.5f; }},
        {"alpha", [](RestingScene& s) { s.screen.Must("panel").Get<ui::Image>()->color.a = 0.5f; }},
        {"sprite", [](RestingScene& s) { s.screen.Must("panel").Get<ui::Image>()->sprite = "other"; }},
        {"text", [](RestingScene& s) { s.screen.Must("label").Get<ui::Text>()->text = "Bye"; }},
        {"font size", [](RestingScene& s) { s.screen.Must("label").Get<ui::Text>()->fontSize = 30; }},
        {"hidden", [](RestingScene& s) { s.screen.Must("label").SetActive(false); }},
        {"shown", [](RestingScene& s) { s.screen.Must("dialog").SetActive(true); }},
        {"order", [](RestingScene& s) { s.screen.Must("label").SetSiblingIndex(0); }},
        {"on top", [](RestingScene& s) { s.screen.Must("label").onTop = true; }},
        {"moved to another parent",
         [](RestingScene& s) { s.screen.Must("label").SetParent(&s.screen.Must("slots[1]")); }},
        {"destroyed", [](RestingScene& s) { s.screen.engine.Destroy(&s.screen.Must("label")); }},
        {"instantiated",
         [](RestingScene& s) { s.screen.engine.Instantiate("Prefabs/Widget", &s.screen.Must("panel")); }},
        {"button disabled",
         [](RestingScene& s) { s.screen.Must("okButton").Get<ui::Button>()->interactable = false; }},
        {"typed", [](RestingScene& s) { s.input->SetText("7"); }},
        {"slid", [](RestingScene& s) { s.slider->SetValue(0.5f); }},
        {"option chosen", [](RestingScene& s) { s.dropdown->SetValue(1); }},
        {"options replaced",
         [](RestingScene& s) {
             s.dropdown->options = {"c", "d"};
         }},
        {"scrolled", [](RestingScene& s) { s.list->verticalPosition = 0.5f; }},
        {"a whole new scene", [](RestingScene& s) { s.screen.Load("Scenes/Second"); }},
    };
    for (const Case& c : cases) {
        RestingScene s;
        c.change(s);
        EXPECT_EQ(s.Redraws(), 1) << c.what;
    }

    RestingScene s;
    ui::Element& button = s.screen.Must("okButton");
    button.localPosition.x += 5;
    button.localPosition.x -= 5;
    EXPECT_EQ(s.Redraws(), 0) << "a change undone before the frame ends shows nothing";
}

TEST(Redraw, AnAnimatorRedrawsEveryFrameWhileItMovesAOneShotOnlyUntilItIsDoneAndAStepperOnItsSteps) {
    RestingScene s;
    s.animator->SetEnabled(true);  // a pulse
    EXPECT_EQ(s.Redraws(), 100);
    EXPECT_EQ(s.screen.engine.IdleSeconds(), 0);
    s.animator->SetEnabled(false);
    EXPECT_EQ(s.Redraws(), 1);

    struct OneShot {
        const char* clip;
        double seconds;
    };
    for (OneShot c :
         {OneShot{"fadeIn", ui::Animator::kFadeInSeconds}, OneShot{"flip", ui::Animator::kFlipSeconds},
          OneShot{"banner", ui::Animator::kBannerSeconds}}) {
        s.animator->SetEnabled(false);
        s.animator->clip = c.clip;
        s.Redraws(2);
        s.animator->SetEnabled(true);
        int playing = s.Redraws();
        // Every frame of the clip at 60 a second, and the one it ends in, then no more.
        int frames = static_cast<int>(std::lround(c.seconds * 60));
        EXPECT_GE(playing, frames) << c.clip;
        EXPECT_LE(playing, frames + 2) << c.clip;
        EXPECT_EQ(s.screen.engine.IdleSeconds(), kForever) << c.clip;
    }
}

TEST(Redraw, AStepperRedrawsOncePerStepAndLetsTheLoopSleepBetweenSteps) {
    struct Stepper {
        const char* clip;
        double seconds;
        int redrawsIn100Frames;  // 100 frames at 60 a second: 1.67 s
        bool restsAfter;
    };
    // A blink shows and dims four times a second for as long as it is on; a bar running down
    // steps ten times a second until it is empty, and then stands.
    for (Stepper c : {Stepper{"blink", 0, 6, false}, Stepper{"countdown", 1.2, 12, true},
                      Stepper{"countdown", 0, 0, true}}) {
        RestingScene s;
        s.animator->clip = c.clip;
        s.animator->seconds = c.seconds;
        s.Redraws(2);
        s.animator->SetEnabled(true);
        s.screen.Frame();  // switched on: one picture
        EXPECT_TRUE(s.screen.engine.PictureChanged()) << c.clip;
        EXPECT_EQ(s.Redraws(), c.redrawsIn100Frames) << c.clip << " " << c.seconds;
        if (c.restsAfter) {
            EXPECT_EQ(s.screen.engine.IdleSeconds(), kForever) << c.clip;
        } else {
            double untilStep = 1 / ui::Animator::kBlinkStepsPerSecond;
            EXPECT_GT(s.screen.engine.IdleSeconds(), 0) << c.clip;
            EXPECT_LE(s.screen.engine.IdleSeconds(), untilStep) << c.clip;
        }
    }
}

TEST(Redraw, ALoopAtRestWakesForTheNextDelayedCallAndTheClocksNextSecond) {
    RestingScene s;
    bool called = false;
    s.Recorder().Invoke("later", 2.0, [&] { called = true; });
    s.screen.Frame();
    EXPECT_NEAR(s.screen.engine.IdleSeconds(), 2.0 - 1.0 / 60, 1e-6);

    // The loop slept 1.99 s: the wait passes without frames, the frame itself is one display frame
    // long, and the call comes due in it.
    double before = s.screen.engine.Time();
    s.screen.engine.RunFrameAfter(2.0, 1.0 / 60);
    EXPECT_TRUE(called);
    EXPECT_NEAR(s.screen.engine.Time() - before, 2.0, 1e-9);
    EXPECT_NEAR(s.screen.engine.DeltaTime(), 1.0 / 60, 1e-9);
    // While the frames follow each other, a stall is cut short instead.
    s.screen.engine.RunFrameAfter(5.0, 1.0 / 60);
    EXPECT_EQ(s.screen.engine.DeltaTime(), ui::Engine::kLongestFrame);

    // A screen that reads the device clock wakes one millisecond past each second of it.
    ui::Element& slot = s.screen.Must("slots[1]");
    slot.Add<ClockReader>();
    slot.SetActive(false);
    slot.SetActive(true);  // wakes the new behaviour
    s.screen.clock.SetUnixMillis(1'700'000'000'250);
    s.Redraws(3);
    s.screen.clock.SetUnixMillis(1'700'000'000'250);
    EXPECT_NEAR(s.screen.engine.IdleSeconds(), 0.751, 1e-9);
    slot.SetActive(false);
    s.Redraws(2);
    EXPECT_EQ(s.screen.engine.IdleSeconds(), kForever) << "and not once no screen reads it";
}

TEST(Redraw, PostedWorkWakesTheInstalledLoop) {
    ui::Dispatcher dispatcher;
    int wakes = 0;
    dispatcher.Post([] {});  // nobody to wake yet
    dispatcher.SetWake([&] { ++wakes; });
    dispatcher.Post([] {});
    dispatcher.Wake();
    EXPECT_EQ(wakes, 2);
    dispatcher.SetWake(nullptr);
    dispatcher.Post([] {});
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(dispatcher.Drain([](const std::function<void()>& job) { job(); }), 3u);
}

}  // namespace

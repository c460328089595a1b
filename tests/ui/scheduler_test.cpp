// Named delayed calls: order, timing, cancelling and owners that go away.
#include <gtest/gtest.h>

#include "kit/ScreenTest.h"
#include "kit/TestBehaviours.h"

namespace {

class SchedulerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen.Load("Scenes/First");
        // The pointer is looked up after the load because the recorder belongs to the loaded
        // scene.
        owner = screen.engine.SceneRoot()->Get<testkit::Recorder>();
    }
    // Members are built in the order of their declaration, so `registry` has to stay above
    // `screen`, which is constructed from it.
    ui::BehaviourRegistry registry = testkit::TestRegistry();
    testkit::Screen screen{registry, TEST_ASSET_DIR};
    testkit::Recorder* owner = nullptr;
    std::vector<std::string> ran;
};

TEST_F(SchedulerTest, CallsRunInDueOrderThenScheduleOrderAndNeverEarly) {
    struct Call {
        const char* name;
        double delay;
    };
    // Two delays occur twice, and names are out of alphabetical order, so ties must be settled by
    // scheduling order: "a" before "e" at 0.25, "c" before "b" at 0.5.
    const Call calls[] = {{"c", 0.5}, {"a", 0.25}, {"b", 0.5}, {"d", 1.0}, {"e", 0.25}};
    for (const Call& c : calls) {
        owner->Invoke(c.name, c.delay, [this, c] {
            ran.push_back(c.name);
            EXPECT_GE(screen.engine.Time() + 1e-9, c.delay) << c.name << " ran early";
        });
    }
    screen.Advance(0.24);
    EXPECT_TRUE(ran.empty());
    // The clock now stands at 0.74, past both pairs but short of "d" at 1.0; the next step takes
    // it to 1.04.
    screen.Advance(0.5);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "e", "c", "b"}));
    screen.Advance(0.3);
    EXPECT_EQ(ran.back(), "d");
}

TEST_F(SchedulerTest, ANameMayBePendingSeveralTimesAndCancelTakesAll) {
    // The four calls fall due at 0.12, 0.24, 0.36 and 0.48, so an advance of 0.13 reaches the
    // first one alone.
    for (int i = 1; i <= 4; ++i) owner->Invoke("PlaySound", 0.12 * i, [this] { ran.push_back("PlaySound"); });
    owner->Invoke("Other", 1, [this] { ran.push_back("Other"); });
    screen.Advance(0.13);
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_TRUE(owner->IsInvoking("PlaySound"));
    owner->CancelInvoke("PlaySound");
    EXPECT_FALSE(owner->IsInvoking("PlaySound"));
    EXPECT_TRUE(owner->IsInvoking("Other"));
    screen.Advance(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"PlaySound", "Other"}));
}

TEST_F(SchedulerTest, ACallMayCancelItselfOrScheduleItsNameAgain) {
    owner->Invoke("Tick", 0.1, [this] {
        ran.push_back("Tick");
        // Cancelling comes before scheduling again, because a cancel by name would take the new
        // call too.
        owner->CancelInvoke("Tick");
        owner->Invoke("Tick", 0, [this] { ran.push_back("again"); });
    });
    screen.Frame();
    screen.Advance(0.1);
    EXPECT_EQ(ran, (std::vector<std::string>{"Tick", "again"}));
}

TEST_F(SchedulerTest, DestroyedOwnersCallsNeverRun) {
    ui::Element* widget = screen.engine.Instantiate("Prefabs/Widget", screen.engine.SceneRoot());
    auto* behaviour = widget->Get<testkit::WidgetBehaviour>();
    ui::Element* second = screen.engine.Instantiate("Prefabs/Widget", screen.engine.SceneRoot());
    auto* secondBehaviour = second->Get<testkit::WidgetBehaviour>();
    // Destroys asked for in the same frame as the calls fall due, just before them, still stop them.
    owner->Invoke("Kill", 0.5, [&] {
        screen.engine.Destroy(widget);
        // This destroys the behaviour and leaves its element alive, whereas the line above
        // destroys a whole element.
        screen.engine.Destroy(secondBehaviour);
    });
    // Both "Later" calls share Kill's delay but are scheduled after it, so Kill runs first.
    behaviour->Invoke("Later", 0.5, [this] { ran.push_back("element"); });
    secondBehaviour->Invoke("Later", 0.5, [this] { ran.push_back("behaviour"); });
    screen.Advance(1);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(second->Get<testkit::WidgetBehaviour>(), nullptr);
    // The calls of destroyed owners must leave the queue, not merely be skipped when due.
    EXPECT_EQ(screen.engine.scheduler().PendingCount(), 0u);
}

}  // namespace

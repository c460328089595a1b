// Controls and the input driver, as a player's input reaches them.
#include <gtest/gtest.h>

#include <map>

#include "kit/ScreenTest.h"
#include "kit/TestBehaviours.h"

namespace {

// Puts controls into a loaded scene, acts on them through the screen helper and its driver, and
// compares what their listeners recorded with the expected events. Calls made on the driver itself
// return a message, which is empty unless the action was refused, so the refusals are checked by
// their text. Timed cases advance the engine's frames by hand, and state set directly on a control
// between calls decides what the next input may do.
class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override { screen.Load("Scenes/First"); }
    // Declared before the screen because members are built in declaration order and the screen is
    // constructed from the registry.
    ui::BehaviourRegistry registry = testkit::TestRegistry();
    testkit::Screen screen{registry, TEST_ASSET_DIR};
};

TEST_F(ControlsTest, TypingFiresAChangePerCharacterThenEndEditAndKeepsTheLimit) {
    auto* input = screen.engine.SceneRoot()->AddChild("nameInput")->Add<ui::Input>();
    // The limit counts characters, not bytes: "Ação" is four characters but six bytes in UTF-8.
    // The two "!" that follow are dropped without firing a change.
    input->characterLimit = 4;
    std::vector<std::string> changes, ends;
    input->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    input->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
    screen.Type("nameInput", "Ação!!");
    EXPECT_EQ(changes, (std::vector<std::string>{"A", "Aç", "Açã", "Ação"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"Ação"}));
    EXPECT_EQ(input->text(), "Ação");
}

TEST_F(ControlsTest, DropdownAndSliderFireOnlyOnChangeAndClamp) {
    ui::Element* root = screen.engine.SceneRoot();
    auto* dropdown = root->AddChild("channelDropdown")->Add<ui::Dropdown>();
    dropdown->options = {"a", "b", "c"};
    std::vector<int> picked;
    dropdown->onValueChanged.AddListener([&](int v) { picked.push_back(v); });
    screen.Select("channelDropdown", 2);
    screen.Select("channelDropdown", 2);
    // 7 is clamped to the last index, 2, which is already chosen, so no event follows. The
    // repeated Select is silent for the same reason, leaving a single 2 in the list.
    dropdown->SetValue(7);
    EXPECT_EQ(picked, (std::vector<int>{2}));
    // The driver refuses an index past the three options, where SetValue would clamp it.
    EXPECT_NE(screen.driver.Select("channelDropdown", 3), "");

    auto* slider = root->AddChild("musicSlider")->Add<ui::Slider>();
    std::vector<float> slid;
    slider->onValueChanged.AddListener([&](float v) { slid.push_back(v); });
    screen.Slide("musicSlider", 0.25f);
    // 4 is clamped to 1.0, which differs from the current 0.25, so this does fire, with the
    // clamped value.
    slider->SetValue(4);
    EXPECT_EQ(slid, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_NE(screen.driver.Slide("musicSlider", -1), "");
}

TEST_F(ControlsTest, OnlyActiveInteractableButtonsCanBeTapped) {
    int taps = 0;
    screen.Must("okButton").Get<ui::Button>()->onClick.AddListener([&] { ++taps; });
    screen.Tap("okButton");
    screen.Must("okButton").Get<ui::Button>()->interactable = false;
    EXPECT_NE(screen.driver.Tap("okButton").find("not interactable"), std::string::npos);
    // The path is needed to reach the button in the inactive dialog, since the bare name finds the
    // active one.
    EXPECT_NE(screen.driver.Tap("dialog/okButton").find("not active"), std::string::npos);
    EXPECT_NE(screen.driver.Tap("label").find("not a button"), std::string::npos);
    EXPECT_NE(screen.driver.Tap("ghost").find("no element"), std::string::npos);
    // Only the first tap counted; the refused ones must not reach the listener.
    EXPECT_EQ(taps, 1);
}

TEST_F(ControlsTest, AButtonShownUnderThePointerTakesNoTapForHalfASecond) {
    ui::Element* root = screen.engine.SceneRoot();
    std::map<std::string, int> taps;
    // The listener copies the name because the parameter is a reference that may be gone by the
    // time of a click, while the map outlives the listener's use and is captured by reference.
    auto place = [&](ui::Element* parent, const std::string& name, float x, bool active) {
        ui::Element* e = parent->AddChild(name);
        e->size = {200, 80};
        e->localPosition = {x, 0, 0};
        e->Add<ui::Button>()->onClick.AddListener([&taps, name] { ++taps[name]; });
        e->SetActive(active);
        return e;
    };
    // Two buttons in one place, one shown at a time, and a third elsewhere.
    ui::Element* cashOut = place(root, "cashOutButton", 0, true);
    // Same parent, size and position as the first button, so the pointer resting on one is also
    // over the other.
    ui::Element* bet = place(root, "betButton", 0, false);
    ui::Element* far = place(root, "farButton", 400, false);
    ui::Element* panel = root->AddChild("roundPanel");
    panel->SetActive(false);
    place(panel, "panelButton", 0, true);

    // A mouse resting where the first button was when the round turns.
    ui::Rect spot = cashOut->WorldRect();
    screen.engine.SetPointer(ui::Vec2{(spot.x0 + spot.x1) / 2, (spot.y0 + spot.y1) / 2});
    cashOut->SetActive(false);
    bet->SetActive(true);
    far->SetActive(true);
    // A quarter of a second is inside the guard, so the tap is refused. The next quarter brings
    // the total to 0.5 s, at which the same tap is accepted.
    screen.Advance(0.25);
    EXPECT_NE(screen.driver.Tap("betButton").find("just appeared under the pointer"), std::string::npos);
    screen.Tap("farButton");  // shown away from the pointer: taken at once
    screen.Advance(0.25);
    screen.Tap("betButton");

    // A button shown with its parent is guarded alike; without a pointer nothing is.
    panel->SetActive(true);
    // This button's own active flag was set from the start; it is the parent's activation that
    // makes it appear and starts its wait.
    EXPECT_NE(screen.driver.Tap("roundPanel/panelButton"), "");
    screen.Advance(0.5);
    screen.Tap("roundPanel/panelButton");
    // With no pointer there is nothing to guard against, so a button hidden and shown again can be
    // tapped at once.
    screen.engine.SetPointer(std::nullopt);
    bet->SetActive(false);
    bet->SetActive(true);
    screen.Tap("betButton");
    // The bet button counts twice, once after its wait and once without a pointer. The first
    // button has no entry because the map gains a key only on a click.
    EXPECT_EQ(taps, (std::map<std::string, int>{{"betButton", 2}, {"farButton", 1}, {"panelButton", 1}}));
}

TEST_F(ControlsTest, TheBackKeyPressesTheTopMostMarkedButtonElseTheScreenHearsIt) {
    ui::Element* root = screen.engine.SceneRoot();
    std::vector<std::string> pressed;
    auto button = [&](ui::Element* parent, const std::string& name, bool marked) {
        auto* b = parent->AddChild(name)->Add<ui::Button>();
        b->backKey = marked;
        b->onClick.AddListener([&pressed, name] { pressed.push_back(name); });
        return b;
    };
    ui::Button* screenBack = button(root, "backButton", true);
    // Added after the screen's own button, so the dialog is drawn over it and its marked buttons
    // come first for the key.
    ui::Element* dialog = root->AddChild("dialog");
    button(dialog, "dialogCloseButton", true);
    ui::Element* inner = dialog->AddChild("innerDialog");  // drawn over its parent's button
    ui::Button* innerClose = button(inner, "innerCloseButton", true);
    button(inner, "innerOkButton", false);
    // A frame must run between the key press and the check. False means that a button took the
    // key, true that it was left for the screen.
    auto back = [&] {
        screen.Back();
        screen.Frame();
        return screen.engine.BackKeyDown();
    };
    EXPECT_FALSE(back());
    // A marked button that cannot be pressed is passed over, so the key goes on to the dialog's
    // own close button. The unmarked button beside it is not considered.
    innerClose->interactable = false;
    EXPECT_FALSE(back());
    // Hiding the dialog takes both of its marked buttons out of the search and leaves the screen's
    // back button as the next in line.
    dialog->SetActive(false);
    EXPECT_FALSE(back());
    screenBack->interactable = false;
    EXPECT_TRUE(back()) << "with nothing marked showing, the screen acts on the key";
    EXPECT_EQ(pressed, (std::vector<std::string>{"innerCloseButton", "dialogCloseButton", "backButton"}));
}

TEST_F(ControlsTest, TheBackKeyIsDownForExactlyOneFrame) {
    std::vector<bool> seen;
    auto* r = screen.engine.SceneRoot()->Get<testkit::Recorder>();
    screen.Frame();
    // One press before three frames: the first sees the key down and the next two do not, so
    // screen code polling it acts once.
    screen.Back();
    for (int i = 0; i < 3; ++i) {
        screen.Frame();
        seen.push_back(screen.engine.BackKeyDown());
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
    EXPECT_GT(r->updates, 0);
}

}  // namespace

namespace {

TEST_F(ControlsTest, AnAudioSourceStopsWhenItsElementGoesAndTakesNewVolumesWhilePlaying) {
    ui::Element* speaker = screen.engine.SceneRoot()->AddChild("music");
    auto* source = speaker->Add<ui::AudioSource>();
    source->clip = "bgm";
    source->loop = true;
    // The address serves only as a key into the audio record. It is kept separately because
    // loading the next scene destroys the source, after which the pointer must not be
    // dereferenced.
    const void* id = source;
    source->Play();
    source->SetVolume(0.4f);
    EXPECT_FLOAT_EQ(screen.audio.volumes[id], 0.4f);
    EXPECT_TRUE(screen.audio.IsPlaying(id));
    screen.engine.LoadScene("Scenes/Second");
    EXPECT_FALSE(screen.audio.IsPlaying(id));
}

}  // namespace

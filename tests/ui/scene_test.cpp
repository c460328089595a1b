// Scenes and templates: loading, binding, lifetimes and load errors.
#include <gtest/gtest.h>

#include "kit/ScreenTest.h"
#include "kit/TestBehaviours.h"

namespace {

using testkit::Recorder;

// Loads scene and template assets and follows their behaviours from creation to destruction, with
// a recorder behaviour on the scene root noting the life events it receives. Loading from test
// code takes effect immediately and throws on a bad asset, while a load requested from a delayed
// call waits for the end of the frame and has its failure logged. Tests therefore run frames
// explicitly wherever an effect is deferred. The registry is declared before the screen that is
// built from it.
class SceneTest : public ::testing::Test {
  protected:
    ui::BehaviourRegistry registry = testkit::TestRegistry();
    testkit::Screen screen{registry, TEST_ASSET_DIR};
    Recorder* Controller() { return screen.engine.SceneRoot()->Get<Recorder>(); }
};

TEST_F(SceneTest, BindsFieldsByNameAndIndexedNames) {
    screen.Load("Scenes/First");
    Recorder* r = Controller();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->okButton);
    EXPECT_EQ(r->okButton->Label()->text, "OK");
    EXPECT_EQ(r->label->text, "Hello");
    ASSERT_EQ(r->slots.size(), 2u);
    // The index is part of the element's name, so the order in the list comes from the names.
    EXPECT_EQ(r->slots[1]->name, "slots[1]");
    EXPECT_EQ(r->widgetPrefab, "Prefabs/Widget");
}

TEST_F(SceneTest, LifeRunsAwakeEnableStartThenUpdates) {
    screen.Load("Scenes/First");
    Recorder* r = Controller();
    // Loading alone wakes and enables the active behaviours; Start waits for the first frame.
    EXPECT_EQ(r->events, (std::vector<std::string>{"Awake", "OnEnable"}));
    screen.Frame();
    screen.Frame();
    EXPECT_EQ(r->events, (std::vector<std::string>{"Awake", "OnEnable", "Start"}));
    // Two frames give two updates, so the frame that runs Start also runs the first Update.
    EXPECT_EQ(r->updates, 2);
}

TEST_F(SceneTest, InactiveBehaviourWakesOnFirstActivation) {
    screen.Load("Scenes/First");
    ui::Element& dialog = screen.Must("dialog");
    Recorder* r = dialog.Get<Recorder>();
    screen.Frame();
    EXPECT_TRUE(r->events.empty());
    EXPECT_EQ(r->updates, 0);
    // The first activation brings the Awake and OnEnable that loading skipped, and the frame after
    // it adds Start and one Update. Switching off and on again adds only OnDisable and OnEnable,
    // because Awake and Start run once in a behaviour's life.
    dialog.SetActive(true);
    screen.Frame();
    dialog.SetActive(false);
    dialog.SetActive(true);
    EXPECT_EQ(r->events, (std::vector<std::string>{"Awake", "OnEnable", "Start", "OnDisable", "OnEnable"}));
    EXPECT_EQ(r->updates, 1);
}

TEST_F(SceneTest, FocusChangesReachStartedBehavioursWithTheNextFramesInput) {
    screen.Load("Scenes/First");
    Recorder* root = Controller();
    Recorder* dialog = screen.Must("dialog").Get<Recorder>();
    // This change is used up by the first frame and not replayed after Start, which is why the
    // final list holds a single Blur, from the second post.
    screen.engine.PostApplicationFocus(false);  // before the first frame: nothing has started yet
    screen.Frame();
    EXPECT_EQ(root->events, (std::vector<std::string>{"Awake", "OnEnable", "Start"}));
    screen.engine.PostApplicationFocus(false);
    EXPECT_EQ(root->events.back(), "Start");  // delivered with the frame
    screen.Frame();
    screen.engine.PostApplicationFocus(true);
    screen.Frame();
    EXPECT_EQ(root->events, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Blur", "Focus"}));
    EXPECT_TRUE(dialog->events.empty());  // an inactive dialog hears nothing
}

TEST_F(SceneTest, LoadingASceneDestroysEverythingTheOldOneOwned) {
    screen.Load("Scenes/First");
    int destroyed = 0;
    Recorder* r = Controller();
    // The counter must stay alive until the recorder is destroyed, which here happens inside the
    // frame below.
    r->destroyed = &destroyed;
    ui::Element* widget = screen.engine.Instantiate("Prefabs/Widget", screen.engine.SceneRoot());
    ui::Ref<ui::Element> widgetRef = widget;
    ui::Ref<ui::Button> button = r->okButton;
    bool ran = false;
    // Due half a second later, after its owner is gone. Advancing a full second passes that moment
    // and shows that the pending call died with the old scene.
    r->Invoke("Later", 0.5, [&] { ran = true; });
    // The switch asked for inside a frame happens at its end.
    r->Invoke("Switch", 0, [&] { screen.engine.LoadScene("Scenes/Second"); });
    screen.Frame();
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Second");
    EXPECT_EQ(destroyed, 1);
    // The widget was instantiated under the scene root at run time, so it goes with the scene just
    // as the placed button does, and both handles read as empty.
    EXPECT_FALSE(widgetRef);
    EXPECT_FALSE(button);
    screen.Advance(1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(screen.TextOf("label"), "Second");
}

TEST_F(SceneTest, TemplateInstancesAreIndependent) {
    screen.Load("Scenes/First");
    ui::Element* root = screen.engine.SceneRoot();
    ui::Element* a = screen.engine.Instantiate("Prefabs/Widget", root);
    ui::Element* b = screen.engine.Instantiate("Prefabs/Widget", root);
    auto* wa = a->Get<testkit::WidgetBehaviour>();
    auto* wb = b->Get<testkit::WidgetBehaviour>();
    ASSERT_TRUE(wa && wb && wa->caption && wb->caption);
    // Each instance must bind its field to the caption inside its own copy. A shared binding would
    // let a text change in one widget show up in the other.
    EXPECT_NE(wa->caption.get(), wb->caption.get());
    EXPECT_EQ(&wa->caption->element(), a->Find("caption"));
    wa->caption->text = "changed";
    EXPECT_EQ(wb->caption->text, "widget");
    screen.engine.Destroy(a);
    screen.Frame();
    EXPECT_FALSE(ui::Ref<ui::Text>(nullptr));
    EXPECT_EQ(b->Find("caption")->Get<ui::Text>()->text, "widget");
    // Once the frame has removed the first instance, the second is still the root's last child
    // with its text unchanged.
    EXPECT_EQ(root->children().back().get(), b);
}

TEST_F(SceneTest, LoadErrorsNameTheAssetAndTheElement) {
    struct Case {
        const char* asset;
        std::vector<std::string> mentions;
    };
    // One error has to carry all the listed fragments. The bad binding asset names two fields, so
    // loading must collect both problems instead of stopping at the first.
    const Case cases[] = {
        {"Scenes/BadBinding", {"Scenes/BadBinding", "field 'okButton'", "not a Button", "field 'label'"}},
        {"Scenes/UnknownClass", {"Scenes/UnknownClass", "box", "unknown behaviour class 'NoSuchBehaviour'"}},
        {"Scenes/Malformed", {"Scenes/Malformed", "not valid JSON"}},
        {"Scenes/BadField", {"Scenes/BadField", "box", "\"pos\""}},
        {"Scenes/NoSuchScene", {"Scenes/NoSuchScene", "no such asset"}},
    };
    for (const Case& c : cases) {
        try {
            screen.engine.LoadScene(c.asset);
            ADD_FAILURE() << c.asset << " loaded";
        } catch (const ui::AssetError& e) {
            // The fragments are searched for separately, so their order and the wording between
            // them may change freely.
            for (auto& m : c.mentions)
                EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
    }
    // Nothing was loaded before these failures, and none of them may leave a partly built scene
    // behind.
    EXPECT_EQ(screen.engine.SceneRoot(), nullptr);
}

TEST_F(SceneTest, AFailedSwitchInsideAFrameKeepsTheOldSceneAndLogs) {
    screen.Load("Scenes/First");
    // The delay of 0 makes the load run inside the next frame, where there is no caller to catch
    // the error. It is counted and logged instead, and the old scene stays current.
    Controller()->Invoke("Switch", 0, [&] { screen.engine.LoadScene("Scenes/BadBinding"); });
    screen.Frame();
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/First");
    EXPECT_EQ(screen.engine.ErrorCount(), 1);
    auto lines = screen.log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("field 'okButton'"), std::string::npos);
}

TEST_F(SceneTest, AnExceptionInScreenCodeIsContainedAndLogged) {
    screen.Load("Scenes/First");
    // One exception comes from a delayed call and one from a click listener. Each adds one to the
    // error count, and the two updates show that the recorder kept running in both frames.
    Controller()->Invoke("Boom", 0, [] { throw std::runtime_error("bad reply"); });
    Controller()->okButton->onClick.AddListener([] { throw std::runtime_error("bad tap"); });
    screen.Frame();
    screen.Tap("okButton");
    screen.Frame();
    EXPECT_EQ(screen.engine.ErrorCount(), 2);
    EXPECT_EQ(Controller()->updates, 2);
}

}  // namespace

namespace {

TEST_F(SceneTest, LocalizationSwitchesPlacedTextsFromEveryTableOfTheLanguage) {
    screen.Load("Scenes/First");
    ui::Element* root = screen.engine.SceneRoot();
    screen.engine.localization().Apply(*root, "English");
    EXPECT_EQ(screen.TextOf("label"), "Hello");
    // Applied over a tree that has already been through English, so switching must work from texts
    // set by an earlier call.
    screen.engine.localization().Apply(*root, "Portuguese");
    EXPECT_EQ(screen.TextOf("label"), "Olá");
    EXPECT_EQ(screen.TextOf("okButton"), "Tudo bem");
    // Both elements are named okButton yet receive different texts, so the element's name alone
    // does not decide the translation.
    EXPECT_EQ(screen.TextOf("dialog/okButton"), "Confirmar");
    EXPECT_EQ(screen.TextOf("dialog/label"), "In dialog") << "texts without a translation stay";
}

}  // namespace

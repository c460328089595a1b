// The window's input as a player gives it: clicks, typing, paste, the back key, drop-down lists,
// sliders and the wheel, on SDL's dummy video driver (no display).
#include "platform/sdl/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/FormScene.h"
#include "kit/ScreenTest.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

class WindowInput : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    WindowInput() {
        testforms::FormScene::language = "English";
        engine.LoadScene("Scenes/Form");
        window.Step(1.0 / 60);  // one frame drawn: touches land on what it shows
    }

    ui::Vec2 Centre(const std::string& name) {
        ui::Rect r = driver.Find(name)->WorldRect();
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }

    void Push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
    void Click(ui::Vec2 at) {
        SDL_Event ev{};
        ev.button.x = static_cast<int>(at.x);
        ev.button.y = static_cast<int>(720 - at.y);
        ev.button.button = SDL_BUTTON_LEFT;
        ev.type = SDL_MOUSEBUTTONDOWN;
        ev.button.state = SDL_PRESSED;
        Push(ev);
        ev.type = SDL_MOUSEBUTTONUP;
        ev.button.state = SDL_RELEASED;
        Push(ev);
        window.Step(1.0 / 60);
    }
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = key;
        ev.key.keysym.mod = mod;
        Push(ev);
        window.Step(1.0 / 60);
    }
    void Text(const char* typed) {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        SDL_strlcpy(ev.text.text, typed, sizeof ev.text.text);
        Push(ev);
        window.Step(1.0 / 60);
    }
    std::string TextOf(const std::string& name) { return driver.Get(name)->text.value_or(""); }

    platform::MemorySettingsStore settings;
    platform::ManualClock clock;
    platform::RecordingAudio audio;
    platform::sdl::SdlPlatform services{"1.0.0"};
    platform::RecordingLog log;
    ui::BehaviourRegistry registry = testforms::FormRegistry();
    ui::Engine engine{{&settings, &clock, &audio, &services, &log}, CONSOLE_ASSET_DIR, registry};
    platform::Driver driver{engine};
    platform::sdl::Window window{engine, services, platform::sdl::LoadAtlas(ASSET_DIR), "test"};
};

TEST_F(WindowInput, ClicksTypingPasteAndBack) {
    Click(Centre("nameInput"));
    Text("Z\xC3\xA9");    // "Zé"
    Key(SDLK_BACKSPACE);  // takes the whole "é", not half of it
    services.SetClipboard("42");
    Key(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(driver.Get("nameInput")->text, "Z42");

    Click(Centre("submitButton"));
    EXPECT_EQ(TextOf("resultText"), "Hello, Z42");

    Click(Centre("disabledButton"));  // not interactable: nothing happens
    Click(Centre("background"));      // leaves the input: typing goes nowhere
    Text("x");
    EXPECT_EQ(driver.Get("nameInput")->text, "Z42");

    Key(SDLK_ESCAPE);
    EXPECT_EQ(TextOf("resultText"), "back pressed");
}

// A click and a tap by name meet the same dialog backdrop: neither reaches the screen beneath it,
// both reach the dialog's own buttons.
TEST_F(WindowInput, AnOpenDialogsBackdropStopsClicksAndTapsAlike) {
    Click(Centre("dialogButton"));
    ASSERT_TRUE(driver.Find("dialogBg")->ActiveInHierarchy());
    Click(Centre("submitButton"));
    EXPECT_EQ(TextOf("resultText"), "");
    EXPECT_NE(driver.Tap("submitButton").find("covered by 'dialogBg'"), std::string::npos);

    Click(Centre("dialogCloseButton"));
    EXPECT_FALSE(driver.Find("dialogBg")->ActiveInHierarchy());
    Click(Centre("submitButton"));
    EXPECT_EQ(TextOf("resultText"), "Hello, ");
}

// A button that comes up where the pointer already is takes no click for half a second: a click
// meant for what was there a moment ago must not land on it.
TEST_F(WindowInput, AButtonThatAppearsUnderThePointerTakesNoClickForHalfASecond) {
    int taps = 0;
    driver.Find("hiddenButton")->Get<ui::Button>()->onClick.AddListener([&] { ++taps; });
    const ui::Vec2 at = Centre("hiddenButton");
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = static_cast<int>(at.x);
    move.motion.y = static_cast<int>(720 - at.y);
    Push(move);
    window.Step(1.0 / 60);

    driver.Find("hiddenPanel")->SetActive(true);
    window.Step(1.0 / 60);
    Click(at);
    EXPECT_EQ(taps, 0);
    for (int frame = 0; frame < 30; ++frame) window.Step(1.0 / 60);
    Click(at);
    EXPECT_EQ(taps, 1);
}

TEST_F(WindowInput, DropdownOpensOverTheScreenAndSlidersFollowTheClick) {
    ui::Rect control = driver.Find("colorDropdown")->WorldRect();
    platform::sdl::DropdownList list = platform::sdl::ListGeometry(control, 3);
    ui::Rect& r = list.rect;
    ui::Vec2 third{(r.x0 + r.x1) / 2, r.y1 - list.rowHeight * 2.5f};
    ASSERT_EQ(list.OptionAt(third), 2);
    // A pixel of the list's third row, away from its text.
    auto listPixel = [&] {
        platform::sdl::Bitmap frame = window.ReadFrame();
        int x = static_cast<int>(r.x1) - 8, y = static_cast<int>(720 - third.y);
        return frame.pixels[static_cast<size_t>(y * frame.width + x)] & 0xFFFFFFu;
    };
    uint32_t before = listPixel();
    Click(Centre("colorDropdown"));
    EXPECT_EQ(listPixel(), 0xF7F7FAu) << "the list is drawn over the screen";
    Click(third);
    EXPECT_EQ(driver.Get("colorDropdown")->value, 2);
    EXPECT_EQ(listPixel(), before) << "and gone once an option is chosen";

    ui::Rect slider = driver.Find("volumeSlider")->WorldRect();
    Click({slider.x0 + slider.Width() * 0.75f, (slider.y0 + slider.y1) / 2});
    EXPECT_NEAR(*driver.Get("volumeSlider")->value, 0.75, 0.01);
}

// What a session's recorder keeps of a player in a window: the console commands that repeat it.
TEST_F(WindowInput, ThePlayersActionsAreHeardAsTheCommandsThatRepeatThem) {
    std::vector<std::string> heard;
    window.SetActionObserver([&](const std::string& verb, const ui::Element* e, const std::string& argument) {
        heard.push_back(verb + (e ? " " + driver.NameOf(*e) : "") + (argument.empty() ? "" : " " + argument));
    });
    Click(Centre("nameInput"));
    Text("Ana");
    Click(Centre("submitButton"));    // leaves the input first
    Click(Centre("disabledButton"));  // takes no tap: nothing heard
    ui::Rect control = driver.Find("colorDropdown")->WorldRect();
    platform::sdl::DropdownList list = platform::sdl::ListGeometry(control, 3);
    Click(Centre("colorDropdown"));
    Click({(list.rect.x0 + list.rect.x1) / 2, list.rect.y1 - list.rowHeight * 1.5f});
    ui::Rect slider = driver.Find("volumeSlider")->WorldRect();
    Click({slider.x0 + slider.Width() * 0.5f, (slider.y0 + slider.y1) / 2});
    Key(SDLK_ESCAPE);
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard[0], "type nameInput Ana");
    EXPECT_EQ(heard[1], "tap submitButton");
    EXPECT_EQ(heard[2], "select colorDropdown 1");
    EXPECT_EQ(heard[3].rfind("slide volumeSlider 0.5", 0), 0u) << heard[3];
    EXPECT_EQ(heard[4], "key back");
}

TEST(DriverNaming, EveryElementGetsANameThatFindsItAgain) {
    ui::BehaviourRegistry registry = testforms::FormRegistry();
    testkit::Screen screen{registry, CONSOLE_ASSET_DIR};
    testforms::FormScene::language = "English";
    screen.Load("Scenes/Form");
    screen.Frame();
    std::function<void(ui::Element&)> walk = [&](ui::Element& e) {
        std::string name = screen.driver.NameOf(e);
        EXPECT_EQ(screen.driver.Find(name), &e) << name;
        for (auto& child : e.children()) walk(*child);
    };
    walk(*screen.engine.SceneRoot());
    // Several rows hold a "rowText": the later ones are reached by a path.
    EXPECT_EQ(screen.driver.NameOf(*screen.driver.Find("row3/rowText")), "row3/#0");
}

TEST_F(WindowInput, DraggingTheListScrollsItWithTheFinger) {
    ui::Vec2 at = Centre("list");
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = static_cast<int>(at.x);
    ev.button.y = static_cast<int>(720 - at.y);
    Push(ev);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.state = SDL_BUTTON_LMASK;
    move.motion.x = ev.button.x;
    move.motion.y = ev.button.y - 60;  // the finger goes up: later rows come into view
    Push(move);
    ev.type = SDL_MOUSEBUTTONUP;
    ev.button.y = move.motion.y;
    Push(ev);
    window.Step(1.0 / 60);
    double position = *driver.Get("list")->value;
    EXPECT_LT(position, 1.0);
    EXPECT_GT(position, 0.0);
}

TEST_F(WindowInput, WheelScrollsTheListUnderThePointer) {
    ui::Vec2 at = Centre("list");
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.y = -1;
    ev.wheel.mouseX = static_cast<Sint32>(at.x);
    ev.wheel.mouseY = static_cast<Sint32>(720 - at.y);
    Push(ev);
    window.Step(1.0 / 60);
    double position = *driver.Get("list")->value;
    EXPECT_LT(position, 1.0);
    EXPECT_GT(position, 0.0);
}

}  // namespace

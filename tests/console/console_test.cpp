// The automation console: a session of commands in, one JSON answer per command out.
#include "app/Console.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "console/FormScene.h"
#include "e2e/DevServerProcess.h"
#include "kit/ScreenTest.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"

namespace {

using nlohmann::json;

std::string TempPath(const std::string& leaf) {
    auto dir = std::filesystem::temp_directory_path() / ("console_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / leaf).string();
}

class ConsoleSession : public ::testing::Test {
  protected:
    ConsoleSession() {
        testforms::FormScene::language = "English";
        screen.Load("Scenes/Form");
        screen.Frame();
    }

    // One command, with frames run at 60 a second until it is answered; null when it gives no answer.
    json Run(const std::string& line) {
        console.Submit(line);
        std::vector<std::string> answers = console.Pump(_mNow);
        for (int frames = 0; answers.empty() && !console.Idle() && frames < 60 * 60; ++frames) {
            screen.Frame();
            _mNow += 1.0 / 60;
            answers = console.Pump(_mNow);
        }
        EXPECT_LE(answers.size(), 1u) << line;
        if (answers.empty()) return nullptr;
        json j = json::parse(answers.front(), nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << answers.front();
        return j;
    }

    ui::BehaviourRegistry registry = testforms::FormRegistry();
    testkit::Screen screen{registry, CONSOLE_ASSET_DIR};
    std::unique_ptr<platform::sdl::Screenshotter> shooter;
    app::Console console{
        screen.engine,
        screen.driver,
        screen.log,
        screen.platform,
        [this] { return screen.platform.opened; },
        [this](const std::string& file) {
            if (!shooter)
                shooter = std::make_unique<platform::sdl::Screenshotter>(platform::sdl::LoadAtlas(ASSET_DIR));
            return shooter->Save(screen.engine, file);
        }};

  private:
    double _mNow = 0;
};

const json kOk = json{{"ok", true}};

TEST_F(ConsoleSession, WalksTheFormAsAPlayerWould) {
    EXPECT_EQ(Run("scene"), (json{{"scene", "Scenes/Form"}}));
    EXPECT_EQ(Run("type nameInput Ana  Maria"), kOk);
    // Typing fires one change per letter, spaces included.
    EXPECT_EQ(screen.engine.SceneRoot()->Get<testforms::FormScene>()->changes, 10);
    json input = Run("get nameInput");
    EXPECT_EQ(input, (json{{"name", "nameInput"},
                           {"type", "Input"},
                           {"active", true},
                           {"interactable", true},
                           {"text", "Ana  Maria"},
                           {"sprite", "input_field"}}));
    EXPECT_EQ(Run("tap submitButton"), kOk);
    EXPECT_EQ(Run("get resultText")["text"], "Hello, Ana  Maria");

    EXPECT_EQ(Run("select colorDropdown 2"), kOk);
    json dropdown = Run("get colorDropdown");
    EXPECT_TRUE(dropdown["value"].is_number_integer());
    EXPECT_EQ(dropdown["value"], 2);
    EXPECT_EQ(dropdown["text"], "Blue");
    EXPECT_EQ(dropdown["options"], (json{"Red", "Green", "Blue"}));

    EXPECT_EQ(Run("slide volumeSlider 0.5"), kOk);
    EXPECT_DOUBLE_EQ(Run("get volumeSlider")["value"].get<double>(), 0.5);

    json button = Run("get submitButton");
    EXPECT_EQ(button["text"], "Submit");
    EXPECT_EQ(button["sprite"], "button_green");
    EXPECT_EQ(Run("get disabledButton")["interactable"], false);
    EXPECT_EQ(Run("get hiddenButton")["active"], false);

    EXPECT_EQ(Run("key back"), kOk);
    EXPECT_EQ(Run("wait 0.1"), kOk);
    EXPECT_EQ(Run("get resultText")["text"], "back pressed");

    EXPECT_EQ(Run("tap copyButton"), kOk);
    EXPECT_EQ(Run("clipboard"), (json{{"clipboard", "Ana  Maria"}}));
    EXPECT_EQ(Run("tap openButton"), kOk);
    EXPECT_EQ(Run("opened"), (json{{"opened", {"https://example.org/pay?x=1"}}}));
    EXPECT_EQ(Run("toasts"), (json{{"toasts", json::array()}}));

    json log = Run("log")["log"];
    std::set<std::string> lines(log.begin(), log.end());
    EXPECT_TRUE(lines.count("colour Blue")) << log;
    EXPECT_TRUE(lines.count("volume 0.500000")) << log;
    EXPECT_EQ(Run("log"), (json{{"log", json::array()}})) << "a line is reported once";
}

TEST_F(ConsoleSession, NamesElementsByPathAndDumpsTheTree) {
    EXPECT_EQ(Run("get row3/rowText")["text"], "Row 3");
    EXPECT_EQ(Run("get list/#0/#2/rowText")["text"], "Row 2");
    EXPECT_EQ(Run("get rowText")["text"], "Row 0") << "the first match in tree order";

    json dump = Run("dump");
    ASSERT_TRUE(dump["elements"].is_array());
    std::map<std::string, json> byPath;
    for (auto& e : dump["elements"]) byPath[e["path"]] = e;
    ASSERT_TRUE(byPath.count("list/content/row1/rowText"));
    EXPECT_EQ(byPath["list/content/row1/rowText"]["text"], "Row 1");
    EXPECT_EQ(byPath["hiddenPanel/hiddenButton"]["active"], false);
    EXPECT_EQ(byPath["titleText"]["type"], "Text");
    EXPECT_FALSE(byPath["background"].contains("text"));
}

TEST_F(ConsoleSession, WaitsRunFramesUntilTrueOrTimeUp) {
    double before = screen.engine.Time();
    EXPECT_EQ(Run("wait 0.5"), kOk);
    EXPECT_GE(screen.engine.Time() - before, 0.5);

    EXPECT_EQ(Run("wait-scene Scenes/Form 3"), kOk);
    Run("type nameInput Bo");
    Run("tap submitButton");
    before = screen.engine.Time();
    EXPECT_EQ(Run("wait-text resultText Hello, Bo 3"), kOk);
    EXPECT_LT(screen.engine.Time() - before, 1.0) << "answered once true, not at the deadline";

    before = screen.engine.Time();
    json late = Run("wait-text resultText Goodbye 0.5");
    EXPECT_EQ(late["ok"], false);
    EXPECT_NE(late["error"].get<std::string>().find("Hello, Bo"), std::string::npos) << late;
    EXPECT_GE(screen.engine.Time() - before, 0.5);
}

// A script arrives in one piece: the commands after a tap that loads a scene are already queued when
// the scene switches, and must still find it wired and past its first frame.
TEST_F(ConsoleSession, CommandsAfterALoadWaitForTheNewScenesFirstFrame) {
    struct Case {
        std::vector<std::string> lines;
        std::string stateText;  // what `get stateText` answers at the end
    };
    const Case cases[] = {
        {{"tap nextButton", "get stateText"}, "first frame"},
        {{"tap nextButton", "tap wiredButton", "get stateText"}, "tapped"},
        {{"tap nextButton", "wait-scene Scenes/Next 3", "tap wiredButton", "get stateText"}, "tapped"},
    };
    for (const Case& c : cases) {
        screen.Load("Scenes/Form");
        screen.Frame();
        for (auto& line : c.lines) console.Submit(line);
        std::vector<std::string> answers = console.Pump(0);
        ASSERT_EQ(answers.size(), 1u) << c.lines[1] << ": answered before the new scene ran a frame";
        EXPECT_EQ(json::parse(answers[0]), kOk);

        screen.Frame();
        EXPECT_EQ(screen.engine.SceneRoot()->Get<testforms::NextScene>()->updates, 1);
        answers = console.Pump(0);
        ASSERT_EQ(answers.size(), c.lines.size() - 1) << c.lines[1];
        for (size_t i = 0; i + 1 < answers.size(); ++i)
            EXPECT_EQ(json::parse(answers[i]), kOk) << c.lines[i + 1];
        EXPECT_EQ(json::parse(answers.back())["text"], c.stateText) << c.lines[1];
    }
}

TEST_F(ConsoleSession, RefusesBadCommandsAndGoesOn) {
    struct Case {
        const char* line;
        const char* error;  // a part of the error text
    };
    const Case cases[] = {
        {"bogus", "unknown command"},
        {"tap", "usage"},
        {"tap nosuch", "no element"},
        {"tap hiddenButton", "not active"},
        {"tap disabledButton", "not interactable"},
        {"tap titleText", "not a button"},
        {"type", "usage"},
        {"type titleText hello", "not an input"},
        {"select colorDropdown", "usage"},
        {"select colorDropdown two", "not an index"},
        {"select colorDropdown 7", "no option"},
        {"slide volumeSlider 1.5", "0 to 1"},
        {"slide volumeSlider loud", "not a number"},
        {"key home", "unknown key"},
        {"get nosuch", "no element"},
        {"get", "usage"},
        {"wait", "usage"},
        {"wait -1", "seconds"},
        {"wait-scene Scenes/Other 0.2", "Scenes/Form"},
        {"wait-text nosuch x 0.2", "no element"},
        {"screenshot", "usage"},
        {"screenshot /nonexistent-folder/shot.png", "cannot write"},
    };
    for (const Case& c : cases) {
        json answer = Run(c.line);
        EXPECT_EQ(answer["ok"], false) << c.line;
        EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos) << c.line << " -> " << answer;
    }
    EXPECT_EQ(Run("scene"), (json{{"scene", "Scenes/Form"}}));
    EXPECT_EQ(Run("   "), nullptr) << "a blank line is not a command";
    EXPECT_EQ(Run("quit"), nullptr);
    EXPECT_TRUE(console.QuitRequested());
}

// An open dialog's backdrop keeps a player's touch from the screen beneath it, under the dialog's
// panel or beside it; the console is held to the same, while the dialog's own controls answer, and
// the screen does again once the dialog closes.
TEST_F(ConsoleSession, ControlsUnderAnOpenDialogAreOutOfReach) {
    EXPECT_EQ(Run("tap dialogButton"), kOk);
    for (const char* line : {"tap submitButton", "tap nextButton", "type nameInput Ana",
                             "select colorDropdown 1", "slide volumeSlider 0.9"}) {
        json answer = Run(line);
        EXPECT_EQ(answer["ok"], false) << line;
        EXPECT_NE(answer.value("error", "").find("covered by 'dialogBg'"), std::string::npos)
            << line << " -> " << answer;
    }
    EXPECT_EQ(Run("scene"), (json{{"scene", "Scenes/Form"}}));
    EXPECT_EQ(Run("get nameInput")["text"], "");
    EXPECT_EQ(Run("get colorDropdown")["value"], 0);

    EXPECT_EQ(Run("type dialogInput 42"), kOk);
    EXPECT_EQ(Run("get dialogInput")["text"], "42");
    EXPECT_EQ(Run("tap dialogCloseButton"), kOk);
    EXPECT_EQ(Run("get dialogBg")["active"], false);
    EXPECT_EQ(Run("type nameInput Ana"), kOk);
    EXPECT_EQ(Run("tap submitButton"), kOk);
    EXPECT_EQ(Run("get resultText")["text"], "Hello, Ana");
}

TEST_F(ConsoleSession, ScreenshotWritesAPngOfTheFrame) {
    std::string file = TempPath("form.png");
    EXPECT_EQ(Run("screenshot " + file), kOk);
    auto png = platform::sdl::LoadPng(file);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 1280);
    EXPECT_EQ(png->height, 720);
    std::set<uint32_t> colours(png->pixels.begin(), png->pixels.end());
    EXPECT_GT(colours.size(), 50u);
}

// ---- the real client, its standard input a script ----

struct Process {
    int status = -1;
    std::vector<json> answers;
};

// On loopback only: the given development server, or else the default development endpoints, where
// nothing of the tests listens, so the client's requests are refused at once and never leave the
// machine. In a window, SDL's dummy video driver stands in for a display.
enum class Mode { Headless, Window };

Process RunClient(const std::string& script, const std::string& language = "English",
                  const std::string& server = "", Mode mode = Mode::Headless,
                  const std::string& options = "") {
    std::string in = TempPath("script.txt"), out = TempPath("answers.txt"),
                data = TempPath("data-" + language);
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::ofstream(in) << script;
    std::string target = server.empty() ? "--dev" : "--server " + server;
    std::string launch =
        mode == Mode::Headless
            ? std::string("'") + CLIENT_BINARY + "' --headless"
            : std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + CLIENT_BINARY + "'";
    std::string command = launch + " --console " + target + " --lang " + language + " --data '" + data +
                          "' " + options + " < '" + in + "' > '" + out + "' 2>/dev/null";
    Process p;
    int raw = std::system(command.c_str());
    p.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream answers(out);
    for (std::string line; std::getline(answers, line);) {
        json j = json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not one JSON object: " << line;
        p.answers.push_back(j);
    }
    return p;
}

TEST(ConsoleProcess, AnswersEachCommandOnItsOwnLineAndEndsWhenInputCloses) {
    for (Mode mode : {Mode::Headless, Mode::Window}) {
        const char* where = mode == Mode::Headless ? "headless" : "window";
        std::string shot = TempPath(std::string("client-") + where + ".png");
        std::filesystem::remove(shot);
        Process p = RunClient("scene\nbogus\nget nosuch\nwait 0.1\nscreenshot " + shot + "\nlog\ndump",
                              "English", "", mode);
        EXPECT_EQ(p.status, 0) << where;
        ASSERT_EQ(p.answers.size(), 7u) << where;
        std::string scene = p.answers[0].value("scene", "");
        EXPECT_TRUE(scene == "Scenes/Login" || scene == "Scenes/Placeholder") << p.answers[0];
        EXPECT_EQ(p.answers[1]["ok"], false) << where;
        EXPECT_EQ(p.answers[2]["ok"], false) << where;
        EXPECT_EQ(p.answers[3], kOk) << where;
        EXPECT_EQ(p.answers[4], kOk) << where;
        auto png = platform::sdl::LoadPng(shot);
        ASSERT_TRUE(png) << where;
        std::set<uint32_t> colours(png->pixels.begin(), png->pixels.end());
        EXPECT_GT(colours.size(), 50u) << where << ": the screen as drawn, not a blank frame";
        EXPECT_TRUE(p.answers[5]["log"].is_array()) << where;
        EXPECT_FALSE(p.answers[6]["elements"].empty())
            << where << ": the last line has no newline and is still a command";
    }
}

// A request's line is written as it is sent, so it is in the log once the login screen, which asks for
// the version as it starts, has run its first frame; below debug it is never written.
TEST(ConsoleProcess, TheRequestLinesAreWrittenOnlyAtDebug) {
    struct Case {
        const char* level;
        bool written;
    };
    const Case cases[] = {{"debug", true}, {"info", false}, {"error", false}};
    for (const Case& c : cases) {
        Process p = RunClient("wait-scene Scenes/Login 5\nlog\nquit\n", "English", "", Mode::Headless,
                              std::string("--log-level ") + c.level);
        EXPECT_EQ(p.status, 0) << c.level;
        ASSERT_EQ(p.answers.size(), 2u) << c.level;
        const std::string log = p.answers[1].dump();
        EXPECT_EQ(log.find("HTTP request: ") != std::string::npos, c.written) << c.level << ": " << log;
        if (c.written) {
            EXPECT_NE(log.find("/user/get_app_version"), std::string::npos) << log;
        }
    }
}

TEST(ConsoleProcess, QuitEndsAtOnceWithStatusZero) {
    Process p = RunClient("scene\nquit\nscene\n");
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.answers.size(), 1u);
}

// The login screen is usable once its version check has an answer: this walk needs a development
// server, on free ports, which the client is pointed at.
TEST(ConsoleProcess, WalksTheLoginScreenInBothLanguages) {
    e2e::DevServerProcess server(DEVSERVER_PATH, {"--db", ":memory:", "--otp", "123456", "--port", "0",
                                                  "--ws-port", "0", "--hash-iterations", "1000"});
    const std::string origin = "http://127.0.0.1:" + std::to_string(server.RestPort());
    struct Case {
        const char* language;
        const char* loginCaption;
    };
    const Case cases[] = {{"English", "Login"}, {"Portuguese", "Entrar"}};
    std::vector<platform::sdl::Bitmap> shots;
    for (const Case& c : cases) {
        std::string shot = TempPath(std::string("login-") + c.language + ".png");
        Process p = RunClient(
            "wait-scene Scenes/Login 5\nwait 1.5\ntap playAsMobileButton\ntype loginMobileInput 9876543210\n"
            "get loginMobileInput\nget loginButton\nscreenshot " +
                shot + "\nlog\nquit\n",
            c.language, origin, Mode::Headless, "--log-level debug");  // the request lines are at debug
        EXPECT_EQ(p.status, 0) << c.language;
        ASSERT_EQ(p.answers.size(), 8u) << c.language;
        // The game sockets follow the server's report of its ports.
        const std::string log = p.answers[7].dump();
        EXPECT_NE(log.find("GET " + origin + "/dev/ports 200"), std::string::npos) << log;
        EXPECT_EQ(log.find("unreadable report"), std::string::npos) << log;
        EXPECT_EQ(p.answers[0], kOk);
        EXPECT_EQ(p.answers[1], kOk);
        EXPECT_EQ(p.answers[2], kOk) << "tap";
        EXPECT_EQ(p.answers[3], kOk) << "type";
        EXPECT_EQ(p.answers[4]["text"], "9876543210");
        EXPECT_EQ(p.answers[5]["active"], true);
        EXPECT_EQ(p.answers[5]["text"], c.loginCaption) << c.language;
        auto png = platform::sdl::LoadPng(shot);
        ASSERT_TRUE(png) << c.language;
        std::set<uint32_t> colours(png->pixels.begin(), png->pixels.end());
        EXPECT_GT(colours.size(), 50u) << c.language;
        shots.push_back(*png);
    }
    // Same layout, switched texts: the two frames differ, but only in part.
    ASSERT_EQ(shots[0].pixels.size(), shots[1].pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < shots[0].pixels.size(); ++i) differing += shots[0].pixels[i] != shots[1].pixels[i];
    EXPECT_GT(differing, 500u);
    EXPECT_LT(differing, shots[0].pixels.size() / 4);
}

}  // namespace

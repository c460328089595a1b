// The automation console: a session of commands in, one JSON answer per command out.
#include "app/Console.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "console/FormScene.h"
#include "e2e/DevServerProcess.h"
#include "kit/ScreenTest.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"

namespace {

using nlohmann::json;

// Creates the folder on every call, so a caller can write to the path at once. The process id
// keeps parallel test processes apart, but the same leaf asked for twice in one process names the
// same file, and what an earlier test left there is still in it.
std::string TempPath(const std::string& leaf) {
    auto dir = std::filesystem::temp_directory_path() / ("console_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / leaf).string();
}

// Gives each test its own engine, screen and console with the form scene loaded. Commands go in
// through Run, which also drives the frames, while the tests may look at the same engine directly
// through screen to check what a command really did.
class ConsoleSession : public ::testing::Test {
  protected:
    ConsoleSession() {
        // The language is a static member shared by all tests in the process, so it is set again
        // before each fixture loads the scene.
        testforms::FormScene::language = "English";
        screen.Load("Scenes/Form");
        // Brings the scene past its first frame, so that the first command of a test can be
        // answered at once.
        screen.Frame();
    }

    // One command, with frames run at 60 a second until it is answered; null when it gives no answer.
    json Run(const std::string& line) {
        console.Submit(line);
        // The first pump comes before any frame, so a command that needs no time is answered
        // without moving the clock. Tests that compare engine times rely on this.
        std::vector<std::string> answers = console.Pump(_mNow);
        // Stops at the first answer, when the console has nothing left to do, or after 3600
        // frames, which is 60 simulated seconds. The last limit keeps a command that is never
        // answered from hanging the test.
        for (int frames = 0; answers.empty() && !console.Idle() && frames < 60 * 60; ++frames) {
            screen.Frame();
            // The console's clock moves only here, one sixtieth of a second for each frame. A wait
            // of 0.5 takes about 30 passes of this loop, with no real sleeping.
            _mNow += 1.0 / 60;
            answers = console.Pump(_mNow);
        }
        EXPECT_LE(answers.size(), 1u) << line;
        if (answers.empty()) return nullptr;
        // The last argument turns exceptions off: malformed text gives a discarded value, which
        // the next line reports along with the text itself.
        json j = json::parse(answers.front(), nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << answers.front();
        return j;
    }

    // The order of these members matters. The screen is built from the registry and the console
    // from the screen's parts, and they are destroyed in the reverse order, so the console goes
    // before what it works on.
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
            // The atlas is loaded at the first screenshot and then kept, so tests that take none
            // do not load it.
            if (!shooter)
                shooter = std::make_unique<platform::sdl::Screenshotter>(platform::sdl::LoadAtlas(ASSET_DIR));
            return shooter->Save(screen.engine, file);
        }};

  private:
    // Carried over from one Run to the next, so time never steps back within a test.
    double _mNow = 0;
};

// Compared as a whole object, so an answer with any further field beside "ok" does not equal it.
const json kOk = json{{"ok", true}};

TEST_F(ConsoleSession, WalksTheFormAsAPlayerWould) {
    EXPECT_EQ(Run("scene"), (json{{"scene", "Scenes/Form"}}));
    // Everything after the element's name is the text, with both spaces kept: 3 letters, 2 spaces
    // and 5 letters make the 10 changes counted below.
    EXPECT_EQ(Run("type nameInput Ana  Maria"), kOk);
    // Typing fires one change per letter, spaces included.
    EXPECT_EQ(screen.engine.SceneRoot()->Get<testforms::FormScene>()->changes, 10);
    json input = Run("get nameInput");
    // Comparing the whole object also fails on a field too many, not just on a missing or wrong
    // one.
    EXPECT_EQ(input, (json{{"name", "nameInput"},
                           {"type", "Input"},
                           {"active", true},
                           {"interactable", true},
                           {"text", "Ana  Maria"},
                           {"sprite", "input_field"}}));
    EXPECT_EQ(Run("tap submitButton"), kOk);
    EXPECT_EQ(Run("get resultText")["text"], "Hello, Ana  Maria");

    // Options are counted from 0, so 2 is the third of Red, Green and Blue.
    EXPECT_EQ(Run("select colorDropdown 2"), kOk);
    json dropdown = Run("get colorDropdown");
    // The JSON library treats 2 and 2.0 as equal, so the comparison below would not notice a value
    // written as a fraction; this check does.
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
    // Lets frames run between the key press and the reading of its effect.
    EXPECT_EQ(Run("wait 0.1"), kOk);
    EXPECT_EQ(Run("get resultText")["text"], "back pressed");

    EXPECT_EQ(Run("tap copyButton"), kOk);
    EXPECT_EQ(Run("clipboard"), (json{{"clipboard", "Ana  Maria"}}));
    EXPECT_EQ(Run("tap openButton"), kOk);
    EXPECT_EQ(Run("opened"), (json{{"opened", {"https://example.org/pay?x=1"}}}));
    // The empty list is spelled out with json::array(), because empty braces would not make an
    // empty array.
    EXPECT_EQ(Run("toasts"), (json{{"toasts", json::array()}}));

    json log = Run("log")["log"];
    // A set lets the test look for two lines wherever they stand and ignore whatever else the
    // scene logged.
    std::set<std::string> lines(log.begin(), log.end());
    EXPECT_TRUE(lines.count("colour Blue")) << log;
    EXPECT_TRUE(lines.count("volume 0.500000")) << log;
    EXPECT_EQ(Run("log"), (json{{"log", json::array()}})) << "a line is reported once";
}

TEST_F(ConsoleSession, NamesElementsByPathAndDumpsTheTree) {
    // A path need not begin at the root: row3/rowText is enough to tell this text from those in
    // the other rows.
    EXPECT_EQ(Run("get row3/rowText")["text"], "Row 3");
    // A part written as # and a number picks a child by its position, counted from 0. Here #0 is
    // the list's content and #2 its third row, which the dump below would name list/content/row2.
    EXPECT_EQ(Run("get list/#0/#2/rowText")["text"], "Row 2");
    EXPECT_EQ(Run("get rowText")["text"], "Row 0") << "the first match in tree order";

    json dump = Run("dump");
    ASSERT_TRUE(dump["elements"].is_array());
    std::map<std::string, json> byPath;
    // Indexed by path for the lookups below; if two elements had the same path, the later one
    // would replace the earlier.
    for (auto& e : dump["elements"]) byPath[e["path"]] = e;
    ASSERT_TRUE(byPath.count("list/content/row1/rowText"));
    EXPECT_EQ(byPath["list/content/row1/rowText"]["text"], "Row 1");
    // Inactive elements are dumped too, marked as such and not left out.
    EXPECT_EQ(byPath["hiddenPanel/hiddenButton"]["active"], false);
    EXPECT_EQ(byPath["titleText"]["type"], "Text");
    // An element without text has no "text" field at all, rather than an empty one.
    EXPECT_FALSE(byPath["background"].contains("text"));
}

TEST_F(ConsoleSession, WaitsRunFramesUntilTrueOrTimeUp) {
    // Engine time, not the wall clock: it moves with the frames that Run drives, so these checks
    // do not depend on the speed of the machine.
    double before = screen.engine.Time();
    EXPECT_EQ(Run("wait 0.5"), kOk);
    EXPECT_GE(screen.engine.Time() - before, 0.5);

    // The scene is already the current one, so the wait has nothing to wait for; 3 is its limit in
    // seconds.
    EXPECT_EQ(Run("wait-scene Scenes/Form 3"), kOk);
    Run("type nameInput Bo");
    Run("tap submitButton");
    before = screen.engine.Time();
    // The last word is the time limit and all between the name and it is the text, so this waits
    // for "Hello, Bo" for up to 3 seconds.
    EXPECT_EQ(Run("wait-text resultText Hello, Bo 3"), kOk);
    EXPECT_LT(screen.engine.Time() - before, 1.0) << "answered once true, not at the deadline";

    before = screen.engine.Time();
    // When time runs out the answer is an error that quotes the text found there instead, here the
    // greeting left by the submit above.
    json late = Run("wait-text resultText Goodbye 0.5");
    EXPECT_EQ(late["ok"], false);
    EXPECT_NE(late["error"].get<std::string>().find("Hello, Bo"), std::string::npos) << late;
    EXPECT_GE(screen.engine.Time() - before, 0.5);
}

// What a player hears: each sound once, in the order it started, with its kind, its volume as the
// screen set it and the engine time it started at; a second call has nothing new.
TEST_F(ConsoleSession, SoundsListsEachSoundOnceAsItStarted) {
    // Builds the full expected entry, so a wrong kind, volume or time fails the comparison as
    // surely as a wrong clip.
    auto sound = [](const char* clip, const char* kind, double volume, double t) {
        return json{{"clip", clip}, {"kind", kind}, {"volume", volume}, {"t", t}};
    };
    // The music started as the scene loaded, before its first frame: at engine time 0.
    EXPECT_EQ(Run("sounds"), (json{{"sounds", {sound("bgm", "music", 0.6, 0.0)}}}));
    EXPECT_EQ(Run("sounds"), (json{{"sounds", json::array()}}));

    EXPECT_EQ(Run("wait 0.5"), kOk);
    // Rounded to thousandths to match the times in the answer; 0.516667, for one, becomes 0.517.
    // It is taken before the tap, with no frame run in between, so it is the time at which the
    // tap's sounds start.
    const double tapped = std::round(screen.engine.Time() * 1000) / 1000;
    ASSERT_GE(tapped, 0.5);
    EXPECT_EQ(Run("tap chimeButton"), kOk);
    // Moves the clock on before the sounds are asked for, so a time taken at the question instead
    // of at the start would not match.
    EXPECT_EQ(Run("wait 0.2"), kOk);
    // Both sounds carry the same time, so the order of the list alone tells which started first.
    EXPECT_EQ(
        Run("sounds"),
        (json{{"sounds", {sound("chip_move", "effect", 0.3, tapped), sound("tap", "effect", 1.0, tapped)}}}));
    EXPECT_EQ(Run("sounds"), (json{{"sounds", json::array()}})) << "a sound is reported once";
}

// Nobody may ask for a long while (a window with a console that never reads sounds): the record keeps
// the newest and says how many older ones went.
TEST_F(ConsoleSession, SoundsKeepsTheNewestAndCountsTheRest) {
    // Takes the scene's own music out of the record, so that the counts below start from nothing.
    Run("sounds");
    const size_t kept = ui::Engine::kPlayedSoundsKept;
    // Three more than the record holds: c0, c1 and c2 must go, which leaves c3 as the oldest and
    // the number kept + 2 as the newest.
    for (size_t i = 0; i < kept + 3; ++i)
        screen.engine.audio().PlayClipAtPoint("c" + std::to_string(i), {0, 0, 0}, 1.0f);
    json answer = Run("sounds");
    ASSERT_EQ(answer["sounds"].size(), kept);
    EXPECT_EQ(answer["sounds"].front()["clip"], "c3");
    EXPECT_EQ(answer["sounds"].back()["clip"], "c" + std::to_string(kept + 2));
    EXPECT_EQ(answer["dropped"], 3);
    // The whole answer is compared, so this also shows that "dropped" is absent when nothing was
    // lost since the last read.
    EXPECT_EQ(Run("sounds"), (json{{"sounds", json::array()}}));
}

// A script arrives in one piece: the commands after a tap that loads a scene are already queued when
// the scene switches, and must still find it wired and past its first frame.
TEST_F(ConsoleSession, CommandsAfterALoadWaitForTheNewScenesFirstFrame) {
    struct Case {
        std::vector<std::string> lines;
        std::string stateText;  // what `get stateText` answers at the end
    };
    // The rows differ in what follows the tap: a read alone, a second tap that needs the new
    // scene's button wired, and a wait for a scene that is already on its way.
    const Case cases[] = {
        {{"tap nextButton", "get stateText"}, "first frame"},
        {{"tap nextButton", "tap wiredButton", "get stateText"}, "tapped"},
        {{"tap nextButton", "wait-scene Scenes/Next 3", "tap wiredButton", "get stateText"}, "tapped"},
    };
    for (const Case& c : cases) {
        screen.Load("Scenes/Form");
        screen.Frame();
        for (auto& line : c.lines) console.Submit(line);
        // The clock stays at 0 throughout this test, so whatever changes between the two pumps
        // comes from the single frame run between them.
        std::vector<std::string> answers = console.Pump(0);
        ASSERT_EQ(answers.size(), 1u) << c.lines[1] << ": answered before the new scene ran a frame";
        EXPECT_EQ(json::parse(answers[0]), kOk);

        screen.Frame();
        // Exactly one update has run: the queued commands become answerable after the first frame,
        // not some frames later.
        EXPECT_EQ(screen.engine.SceneRoot()->Get<testforms::NextScene>()->updates, 1);
        answers = console.Pump(0);
        ASSERT_EQ(answers.size(), c.lines.size() - 1) << c.lines[1];
        // The tap's own answer came with the earlier pump, so answers[i] belongs to lines[i + 1].
        // The last answer is left out here, being that of the closing get, which is checked for
        // its text below.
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
    // One command can fail in several ways, each with its own reason: tap is refused for no name,
    // an unknown name, a hidden element, a disabled one and one that is no button. The waits with
    // a limit of 0.2 are refused with what they found instead.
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
        // A missing "error" field reads as an empty string, so the search fails and the message
        // shows the whole answer.
        EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos) << c.line << " -> " << answer;
    }
    // After all the refusals the session still answers and the scene is the one it began with.
    EXPECT_EQ(Run("scene"), (json{{"scene", "Scenes/Form"}}));
    EXPECT_EQ(Run("   "), nullptr) << "a blank line is not a command";
    EXPECT_EQ(Run("quit"), nullptr);
    // Quit gives no answer and does not end the process by itself: it raises this flag, and
    // whoever drives the console acts on it.
    EXPECT_TRUE(console.QuitRequested());
}

// An open dialog's backdrop keeps a player's touch from the screen beneath it, under the dialog's
// panel or beside it; the console is held to the same, while the dialog's own controls answer, and
// the screen does again once the dialog closes.
TEST_F(ConsoleSession, ControlsUnderAnOpenDialogAreOutOfReach) {
    EXPECT_EQ(Run("tap dialogButton"), kOk);
    // One command of each kind that acts on a control. The same kinds of command succeed on the
    // bare form, so the dialog is the sole reason for these refusals.
    for (const char* line : {"tap submitButton", "tap nextButton", "type nameInput Ana",
                             "select colorDropdown 1", "slide volumeSlider 0.9"}) {
        json answer = Run(line);
        EXPECT_EQ(answer["ok"], false) << line;
        EXPECT_NE(answer.value("error", "").find("covered by 'dialogBg'"), std::string::npos)
            << line << " -> " << answer;
    }
    // Reading is still allowed under a dialog, and it shows that the refused commands left no
    // trace: nextButton did not switch the scene, the input is empty and the dropdown is still at
    // its first option.
    EXPECT_EQ(Run("scene"), (json{{"scene", "Scenes/Form"}}));
    EXPECT_EQ(Run("get nameInput")["text"], "");
    EXPECT_EQ(Run("get colorDropdown")["value"], 0);

    EXPECT_EQ(Run("type dialogInput 42"), kOk);
    EXPECT_EQ(Run("get dialogInput")["text"], "42");
    EXPECT_EQ(Run("tap dialogCloseButton"), kOk);
    // Closing makes the backdrop inactive, and from then on the form's controls can be reached
    // again.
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
    // Collects the distinct pixel values. A blank frame has one, so more than 50 shows that
    // something was really drawn.
    std::set<uint32_t> colours(png->pixels.begin(), png->pixels.end());
    EXPECT_GT(colours.size(), 50u);
}

// ---- what the client's log holds for `log` ----

TEST(ConsoleLog, HoldsOnlyTheLinesNotYetReadAndNoMoreThanItsBound) {
    using Bound = platform::RecordingLog::Bound;
    // In a bound the bytes come first and the lines second: {100, 3} allows 100 bytes and 3 lines.
    struct Case {
        const char* what;
        Bound bound;
        std::vector<std::string> written;
        std::vector<std::string> read;  // what the next read gives
    };
    // Each line made from ten and a digit has 11 bytes. Under a bound of 25 bytes two of them fit,
    // at 22, and a third would make 33, so the oldest go although the limit of 3 lines is not
    // reached.
    const std::string ten(10, 'a'), big(500, 'b');
    // The notice expected in front of the lines that remain. It states the byte bound in whole
    // KiB, and the bounds in this table are all below 1024 bytes, hence the 0.
    auto dropped = [](int n, const char* lines) {
        return "log: " + std::to_string(n) + " earlier line" + (n == 1 ? "" : "s") + " dropped (at most " +
               lines + " lines and 0 KiB are kept between two reads of the log)";
    };
    const Case cases[] = {
        {"within the bound", {100, 3}, {"one", "two"}, {"one", "two"}},
        {"more lines than the bound: the oldest go",
         {100, 3},
         {"1", "2", "3", "4", "5"},
         {dropped(2, "3"), "3", "4", "5"}},
        {"more bytes than the bound: the oldest go",
         {25, 3},
         {ten + "1", ten + "2", ten + "3", ten + "4"},
         {dropped(2, "3"), ten + "3", ten + "4"}},
        {"a line longer than the bound is held whole while it is the newest", {100, 3}, {big}, {big}},
        {"and goes with the next one", {100, 3}, {big, "after"}, {dropped(1, "3"), "after"}},
        {"a bound of nothing holds nothing", {0, 0}, {"one", "two"}, {dropped(2, "0")}},
    };
    for (const Case& c : cases) {
        platform::RecordingLog log(false, c.bound);
        for (const std::string& line : c.written) log.Write(line);
        EXPECT_LE(log.HeldLines(), c.bound.lines) << c.what;
        // One line alone may exceed the byte bound: the 500-byte line stays under a bound of 100
        // until another is written after it.
        EXPECT_TRUE(log.HeldBytes() <= c.bound.bytes || log.HeldLines() == 1) << c.what;
        EXPECT_EQ(log.TakeNew(), c.read) << c.what;
        EXPECT_EQ(log.HeldLines(), 0u) << c.what << ": a line read is not kept";
        EXPECT_EQ(log.HeldBytes(), 0u) << c.what;
        EXPECT_TRUE(log.TakeNew().empty()) << c.what << ": lines and the drop are reported once";
    }
}

// An hour of a game's lines between two `log` commands stays within the client's bound, and the
// answer says what went.
TEST(ConsoleLog, ALongSessionBetweenTwoLogCommandsStaysWithinTheClientsBound) {
    ui::BehaviourRegistry registry = testforms::FormRegistry();
    testkit::Screen screen{registry, CONSOLE_ASSET_DIR};
    screen.Load("Scenes/Form");
    screen.Frame();
    // A log of its own, bounded by the client's constants and given to the console in place of the
    // screen's. It therefore holds just what this test writes, which makes the count at the end
    // exact.
    platform::RecordingLog log(false, {app::Console::kLogBytes, app::Console::kLogLines});
    app::Console console(
        screen.engine, screen.driver, log, screen.platform, [] { return std::vector<std::string>(); },
        [](const std::string&) { return std::string(); });
    const std::string line = "WS message [cmd]: 1012, [data]: " + std::string(300, 'x');
    // The line has 332 bytes, 32 of text and 300 of filling, so 3145728 / 332 gives 9475 lines.
    const size_t written = (3u << 20) / line.size();  // 3 MB: an hour of a game's log
    for (size_t i = 0; i < written; ++i) log.Write(line);
    EXPECT_LE(log.HeldBytes(), app::Console::kLogBytes);
    EXPECT_LE(log.HeldLines(), app::Console::kLogLines);

    console.Submit("log");
    std::vector<std::string> answers = console.Pump(0);
    ASSERT_EQ(answers.size(), 1u);
    json lines = json::parse(answers[0])["log"];
    // Needs the notice and at least one line kept, or the checks on the first and last entry would
    // look at the same one.
    ASSERT_GT(lines.size(), 1u);
    const std::string first = lines[0];
    EXPECT_EQ(first.rfind("log: ", 0), 0u) << first;
    // Skips the five characters of "log: "; stoul then reads the digits and stops at the space
    // after them.
    const size_t dropped = std::stoul(first.substr(5));
    // The notice is itself an entry of the list, so one is taken off before adding the lines that
    // were dropped.
    EXPECT_EQ(dropped + lines.size() - 1, written) << "every line either reported or counted as dropped";
    EXPECT_EQ(lines.back(), line);
    EXPECT_EQ(log.HeldLines(), 0u);
}

// ---- the real client, its standard input a script ----

struct Process {
    // Stays at -1 unless the client ended by an ordinary exit.
    int status = -1;
    // One entry for each line the client printed, in order, so the tests find an answer by its
    // command's place in the script.
    std::vector<json> answers;
};

// On loopback only: the given development server, or else the default development endpoints, where
// nothing of the tests listens, so the client's requests are refused at once and never leave the
// machine. In a window, SDL's dummy video driver stands in for a display.
enum class Mode { Headless, Window };

// Runs the client to its end with the script as its standard input, then reads back what it
// printed. Here the waits in a script take real time, unlike those of the fixture. Runs share the
// script and answer files, so they must follow one another.
Process RunClient(const std::string& script, const std::string& language = "English",
                  const std::string& server = "", Mode mode = Mode::Headless,
                  const std::string& options = "") {
    std::string in = TempPath("script.txt"), out = TempPath("answers.txt"),
                data = TempPath("data-" + language);
    // Empties the data folder of earlier runs, so that each client begins as on a first start; the
    // login music's expected volume depends on that.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    // The stream is a temporary that closes at the end of this statement, so the whole script is
    // on disk before the client opens it.
    std::ofstream(in) << script;
    std::string target = server.empty() ? "--dev" : "--server " + server;
    std::string launch =
        mode == Mode::Headless
            ? std::string("'") + CLIENT_BINARY + "' --headless"
            : std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + CLIENT_BINARY + "'";
    // The options are left unquoted so that the shell splits them into words. Standard error is
    // thrown away, which leaves the answers alone to be parsed.
    std::string command = launch + " --console " + target + " --lang " + language + " --data '" + data +
                          "' " + options + " < '" + in + "' > '" + out + "' 2>/dev/null";
    Process p;
    int raw = std::system(command.c_str());
    p.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream answers(out);
    // getline also returns a last line that has no newline.
    for (std::string line; std::getline(answers, line);) {
        json j = json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not one JSON object: " << line;
        // A line that does not parse is recorded as a failure but still kept, so the later answers
        // stay in step with their commands.
        p.answers.push_back(j);
    }
    return p;
}

TEST(ConsoleProcess, AnswersEachCommandOnItsOwnLineAndEndsWhenInputCloses) {
    for (Mode mode : {Mode::Headless, Mode::Window}) {
        const char* where = mode == Mode::Headless ? "headless" : "window";
        std::string shot = TempPath(std::string("client-") + where + ".png");
        // Removes a picture left by an earlier run, so the one loaded below can only come from
        // this client.
        std::filesystem::remove(shot);
        Process p = RunClient("scene\nbogus\nget nosuch\nwait 0.1\nscreenshot " + shot + "\nlog\ndump",
                              "English", "", mode);
        EXPECT_EQ(p.status, 0) << where;
        // Refused commands are answered too, so seven commands give seven answers. The test stops
        // here on any other number, as the checks below go by index.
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
        // Three commands but two answers expected, as quit gives none.
        Process p = RunClient("wait-scene Scenes/Login 5\nlog\nquit\n", "English", "", Mode::Headless,
                              std::string("--log-level ") + c.level);
        EXPECT_EQ(p.status, 0) << c.level;
        ASSERT_EQ(p.answers.size(), 2u) << c.level;
        // Turns the whole answer into one string, so the search does not depend on which log entry
        // holds the line.
        const std::string log = p.answers[1].dump();
        EXPECT_EQ(log.find("HTTP request: ") != std::string::npos, c.written) << c.level << ": " << log;
        if (c.written) {
            EXPECT_NE(log.find("/user/get_app_version"), std::string::npos) << log;
        }
    }
}

TEST(ConsoleProcess, QuitEndsAtOnceWithStatusZero) {
    // The scene command after quit is already waiting in the input and must not be answered, so
    // just the first one counts.
    Process p = RunClient("scene\nquit\nscene\n");
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.answers.size(), 1u);
}

// Without a display, the window is refused at once with the reason, whatever else was asked; a
// client left waiting (the fault) is ended by `timeout` with its status 124.
TEST(ConsoleProcess, WithoutADisplayTheWindowSaysWhyAndEnds) {
    const char* asks[] = {"--dev", "--console --dev", "--dev --lang Portuguese"};
    for (const char* ask : asks) {
        std::string data = TempPath("no-display"), out = TempPath("no-display.out"),
                    err = TempPath("no-display.err");
        // SDL_VIDEODRIVER is removed along with the two display variables: a dummy driver set for
        // the test run would otherwise stand in for the display and the window would open.
        std::string command =
            std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 '") + CLIENT_BINARY +
            "' " + ask + " --data '" + data + "' < /dev/null > '" + out + "' 2> '" + err + "'";
        int raw = std::system(command.c_str());
        int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream errIn(err), outIn(out);
        // The extra parentheses around the first iterator keep this from being read as the
        // declaration of a function.
        std::string errText((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
        std::string outText((std::istreambuf_iterator<char>(outIn)), std::istreambuf_iterator<char>());
        EXPECT_EQ(status, 1) << ask << "\n" << errText;
        EXPECT_NE(errText.find("client: no display is available; --headless runs the client without one\n"),
                  std::string::npos)
            << ask << "\n"
            << errText;
        // Nothing reaches standard output even when a console was asked for, so a script reading
        // answers does not take the refusal for one.
        EXPECT_EQ(outText, "") << ask;
    }
}

// The record is the engine's, so the window's console hears what the headless one does.
TEST(ConsoleProcess, SoundsReportsTheLoginMusicOnceHeadlessAndInTheWindow) {
    for (Mode mode : {Mode::Headless, Mode::Window}) {
        const char* where = mode == Mode::Headless ? "headless" : "window";
        Process p = RunClient("wait-scene Scenes/Login 5\nsounds\nsounds\nquit\n", "English", "", mode);
        EXPECT_EQ(p.status, 0) << where;
        ASSERT_EQ(p.answers.size(), 3u) << where;
        EXPECT_EQ(p.answers[0], kOk) << where;
        json sounds = p.answers[1]["sounds"];
        // Exactly one sound: the music is recorded at its start and not again while it goes on
        // playing.
        ASSERT_EQ(sounds.size(), 1u) << where << ": " << p.answers[1];
        EXPECT_EQ(sounds[0]["clip"], "bgm_login") << where;
        EXPECT_EQ(sounds[0]["kind"], "music") << where;
        EXPECT_EQ(sounds[0]["volume"], 0.7) << where << ": the first start's music volume";
        EXPECT_TRUE(sounds[0]["t"].is_number()) << where;
        EXPECT_EQ(p.answers[2], (json{{"sounds", json::array()}})) << where;
    }
}

// The login screen is usable once its version check has an answer: this walk needs a development
// server, on free ports, which the client is pointed at.
TEST(ConsoleProcess, WalksTheLoginScreenInBothLanguages) {
    // Port 0 has the system pick a free port for each listener, so the test does not collide with
    // another server, and the database in memory leaves nothing behind.
    e2e::DevServerProcess server(DEVSERVER_PATH, {"--db", ":memory:", "--otp", "123456", "--port", "0",
                                                  "--ws-port", "0", "--hash-iterations", "1000"});
    // Built from the port the server really got, which is known only once it is running.
    const std::string origin = "http://127.0.0.1:" + std::to_string(server.RestPort());
    struct Case {
        const char* language;
        const char* loginCaption;
    };
    const Case cases[] = {{"English", "Login"}, {"Portuguese", "Entrar"}};
    // One picture for each language, in the order of the cases. A failed ASSERT leaves the test,
    // so both are present when they are compared after the loop.
    std::vector<platform::sdl::Bitmap> shots;
    for (const Case& c : cases) {
        std::string shot = TempPath(std::string("login-") + c.language + ".png");
        // Nine commands and eight answers, as quit gives none: the two reads are answers 4 and 5,
        // the screenshot is 6 and the log is 7. The wait of 1.5 seconds gives the version check
        // time to be answered before the first tap.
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
    // Each comparison adds 1 for a pixel that differs and 0 for one that does not.
    for (size_t i = 0; i < shots[0].pixels.size(); ++i) differing += shots[0].pixels[i] != shots[1].pixels[i];
    EXPECT_GT(differing, 500u);
    // At most a quarter may change: in a picture of 1280 by 720, which has 921600 pixels, fewer
    // than 230400. More than that would mean the layout itself had moved.
    EXPECT_LT(differing, shots[0].pixels.size() / 4);
}

}  // namespace

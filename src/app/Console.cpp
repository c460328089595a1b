/*
 * Runs text commands against the client's current scene and answers in single lines of JSON.
 * Submit and Inject only queue a line; Pump takes the lines out and Run carries them out, mostly
 * through the driver. A wait command gives no answer at first: it fills _mWait, which holds back
 * the submitted lines until its condition is met or its deadline passes, and Pump then answers for
 * it. Injected lines have a queue of their own, which goes ahead of both the wait and the
 * submitted lines.
 */
#include "app/Console.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/Utils.h"
#include "platform/headless/Driver.h"
#include "platform/headless/Headless.h"
#include "ui/Engine.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;

// Texts from screens or logs may hold broken UTF-8; an answer must still be one valid line.
std::string Out(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Ok() {
    return R"({"ok":true})";
}

std::string Fail(const std::string& error) {
    return Out(Json{{"ok", false}, {"error", error}});
}

// Runs of blanks count as one separator, and blanks at either end give no empty words.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// What follows the first word of `s` after a single separating space, kept as written.
std::string AfterFirstWord(const std::string& s) {
    size_t start = s.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    size_t end = s.find_first_of(" \t", start);
    if (end == std::string::npos) return "";
    // Only one blank is dropped, so further ones belong to the text: for "type name  hi", two
    // calls in a row leave " hi".
    return s.substr(end + 1);
}

std::optional<double> Number(const std::string& text) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed, so "1.5s" is refused. from_chars also reads "inf" and
    // "nan", which would make a deadline that is never reached or cannot be compared, hence the
    // isfinite test.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "1.5" fails because reading stops at the point, and a number too large for an int fails through
// `ec`. Negative numbers pass, so the range is not checked here.
std::optional<int> Integer(const std::string& text) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

// Rounded for a reader: a float's volume as the decimal the screen set, times to the millisecond.
double Thousandths(double value) {
    // A float volume of 0.8 widens to about 0.800000012 as a double; this brings it back to 0.8.
    return std::round(value * 1000) / 1000;
}

// The driver's actions and the screenshot callback report an error as text, with an empty text for
// success.
std::string Answer(const std::string& error) {
    return error.empty() ? Ok() : Fail(error);
}

}  // namespace

// `opened` and `screenshot` may be empty; Run tests them before calling.
Console::Console(ui::Engine& engine, platform::Driver& driver, platform::RecordingLog& log,
                 ui::Platform& platform, OpenedLinks opened, Screenshot screenshot)
    : _mEngine(engine),
      _mDriver(driver),
      _mLog(log),
      _mPlatform(platform),
      _mOpened(std::move(opened)),
      _mScreenshot(std::move(screenshot)) {}

// Only queues the line. The '\r' is what a line ending of "\r\n" leaves behind after a split at
// '\n'.
void Console::Submit(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Utils::Trim(line).empty()) return;  // blank lines are not commands
    _mQueue.push_back(std::move(line));
}

// Blank lines are dropped here as in Submit, because Run takes the first word without checking
// that there is one.
void Console::Inject(std::string line) {
    if (!Utils::Trim(line).empty()) _mInjected.push_back(std::move(line));
}

// Empty when no wait is pending; otherwise on the same clock as the `now` given to Pump.
std::optional<double> Console::WaitDeadline() const {
    if (!_mWait) return std::nullopt;
    return _mWait->deadline;
}

// Runs as many commands as it can and returns their answers in order. It stops at a scene that
// hasn't started, an unfinished wait, an empty queue or quit. `now` stays the same for the whole
// call, so "wait 0" is answered in the very call that reads it.
std::vector<std::string> Console::Pump(double now) {
    std::vector<std::string> answers;
    while (!_mQuit) {
        // A command must see the scene as a player would: wired and past its first frame. A tap
        // that loads a scene switches it at once, so this holds before every command.
        if (!_mEngine.SceneStarted()) break;
        // Comes before the check of the wait: behind it, a wait-replay would hold up the commands
        // the replay needs to get on.
        if (!_mInjected.empty()) {
            std::string line = std::move(_mInjected.front());
            _mInjected.pop_front();
            // Marked, so that a script's own answers stay apart from the recording's.
            if (auto answer = Run(line, now))
                answers.push_back("{\"replayed\":" + Out(Json(line)) + "," + answer->substr(1));
            continue;
        }
        if (_mWait) {
            // The condition is tested before the deadline, so one that is met just as time runs
            // out still succeeds. A plain wait has neither `done` nor `failure` and ends with ok.
            if (_mWait->done && _mWait->done()) {
                answers.push_back(Ok());
            } else if (now >= _mWait->deadline) {
                answers.push_back(_mWait->failure ? Fail(_mWait->failure()) : Ok());
            } else {
                break;
            }
            // Cleared only after `failure` has been called, since that function lives inside the
            // wait.
            _mWait.reset();
            continue;
        }
        if (_mQueue.empty()) break;
        std::string line = std::move(_mQueue.front());
        _mQueue.pop_front();
        if (auto answer = Run(line, now)) answers.push_back(std::move(*answer));
    }
    return answers;
}

// Returns nothing for quit and for a wait that has begun; Pump answers for the wait later. `line`
// must hold at least one word.
std::optional<std::string> Console::Run(const std::string& line, double now) {
    std::vector<std::string> words = Words(line);
    const std::string command = words.front();
    std::vector<std::string> args(words.begin() + 1, words.end());
    // Copied into a string because Trim works on a temporary that is gone after this statement.
    // tap, get and screenshot use it whole, so their argument may contain spaces.
    const std::string rest(Utils::Trim(AfterFirstWord(line)));
    auto need = [&](size_t n, const char* usage) -> std::optional<std::string> {
        if (args.size() < n) return Fail(std::string("usage: ") + usage);
        return std::nullopt;
    };

    // Told before the command runs, so the command is noted ahead of whatever it sets off. The
    // arguments have not been checked yet, so a command that then fails is passed on too.
    static constexpr const char* kActing[] = {"tap", "type", "select", "slide", "key"};
    if (_mObserver && std::find(std::begin(kActing), std::end(kActing), command) != std::end(kActing))
        _mObserver(line);

    if (command == "scene") return Out(Json{{"scene", _mEngine.SceneName()}});
    if (command == "tap") {
        if (auto e = need(1, "tap NAME")) return e;
        return Answer(_mDriver.Tap(rest));
    }
    if (command == "type") {
        // Asks for the name only: "type NAME" without a text types an empty one.
        if (auto e = need(1, "type NAME TEXT")) return e;
        std::string afterCommand = AfterFirstWord(line);
        std::string text = AfterFirstWord(afterCommand);  // the rest of the line, spaces and all
        return Answer(_mDriver.Type(args[0], text));
    }
    if (command == "select") {
        if (auto e = need(2, "select NAME INDEX")) return e;
        // The last word is the index and the first the name, so a name with spaces can't be given
        // here, unlike with tap.
        auto index = Integer(args.back());
        if (!index) return Fail("not an index: '" + args.back() + "'");
        return Answer(_mDriver.Select(args[0], *index));
    }
    if (command == "slide") {
        if (auto e = need(2, "slide NAME VALUE")) return e;
        auto value = Number(args.back());
        if (!value) return Fail("not a number: '" + args.back() + "'");
        return Answer(_mDriver.Slide(args[0], static_cast<float>(*value)));
    }
    if (command == "key") {
        if (auto e = need(1, "key back")) return e;
        if (args[0] != "back") return Fail("unknown key '" + args[0] + "' (only back)");
        _mDriver.Back();
        return Ok();
    }
    if (command == "get") {
        if (auto e = need(1, "get NAME")) return e;
        return Get(rest);
    }
    if (command == "dump") return Dump();
    if (command == "toasts") return Out(Json{{"toasts", _mDriver.Toasts()}});
    if (command == "log") return Out(Json{{"log", _mLog.TakeNew()}});
    if (command == "sounds") return Sounds();
    if (command == "opened") return Out(Json{{"opened", _mOpened ? _mOpened() : std::vector<std::string>{}}});
    if (command == "clipboard") return Out(Json{{"clipboard", _mPlatform.Clipboard()}});
    if (command == "wait-replay") {
        if (auto e = need(1, "wait-replay SECONDS")) return e;
        auto seconds = Number(args[0]);
        if (!seconds || *seconds < 0) return Fail("not a number of seconds: '" + args[0] + "'");
        // Only `running` is tested, so whoever sets the replay's functions must set `failure`
        // along with it.
        if (!_mReplay.running) return Fail("no replay runs");
        Replay replay = _mReplay;
        // The functions keep their own copy of the replay. `done` stays false for a replay that
        // stopped on a failure; such a wait ends through its deadline, where `failure` supplies
        // the replay's own message.
        _mWait = Wait{now + *seconds, [replay] { return !replay.running() && replay.failure().empty(); },
                      [replay] {
                          std::string failure = replay.failure();
                          return failure.empty() ? std::string("the replay is still running") : failure;
                      }};
        // A replay that stopped on a mismatch answers at once.
        if (!_mReplay.running() && !_mReplay.failure().empty()) _mWait->deadline = now;
        return std::nullopt;
    }
    if (command == "wait" || command == "wait-scene" || command == "wait-text")
        return RunWait(command, args, rest, now);
    if (command == "screenshot") {
        if (auto e = need(1, "screenshot FILE")) return e;
        if (!_mScreenshot) return Fail("screenshots are not available in this build");
        return Answer(_mScreenshot(rest));
    }
    if (command == "quit") {
        // Ends Pump's loop; lines still queued are not run.
        _mQuit = true;
        return std::nullopt;
    }
    return Fail("unknown command '" + command + "'");
}

// Checks the arguments and sets up the wait without testing the condition; Pump does that on its
// next pass, so a condition already met is answered without delay.
std::optional<std::string> Console::RunWait(const std::string& command, const std::vector<std::string>& args,
                                            const std::string& rest, double now) {
    const char* usage = command == "wait"         ? "wait SECONDS"
                        : command == "wait-scene" ? "wait-scene NAME SECONDS"
                                                  : "wait-text NAME SUBSTRING SECONDS";
    size_t needed = command == "wait" ? 1 : command == "wait-scene" ? 2 : 3;
    if (args.size() < needed) return Fail(std::string("usage: ") + usage);
    auto seconds = Number(args.back());
    if (!seconds || *seconds < 0) return Fail("not a number of seconds: '" + args.back() + "'");
    // With both functions null this is the plain wait, over once its time has passed.
    Wait wait{now + *seconds, nullptr, nullptr};
    if (command == "wait-scene") {
        // Copied, since the functions below run after this call has returned and `args` is gone.
        std::string scene = args[0];
        wait.done = [this, scene] { return _mEngine.SceneName() == scene; };
        wait.failure = [this, scene] {
            return "scene is '" + _mEngine.SceneName() + "', not '" + scene + "'";
        };
    } else if (command == "wait-text") {
        std::string name = args[0];
        // The substring is everything between the name and the seconds, inner spaces included.
        std::string afterName = AfterFirstWord(rest);
        // First skips blanks at the end, then finds the one before the seconds. With "Hello big
        // world 5" the last character is at 16 and the blank at 15, so `wanted` is "Hello big
        // world".
        size_t cut = afterName.find_last_not_of(" \t");
        cut = afterName.find_last_of(" \t", cut);
        std::string wanted = cut == std::string::npos ? "" : afterName.substr(0, cut);
        // A missing element, or one without text, counts as not yet, so the wait may begin before
        // the element exists.
        wait.done = [this, name, wanted] {
            auto info = _mDriver.Get(name);
            return info && info->text && info->text->find(wanted) != std::string::npos;
        };
        // Looks the element up again at the deadline, so the message shows the text as it is then.
        wait.failure = [this, name, wanted] {
            auto info = _mDriver.Get(name);
            if (!info) return "no element named '" + name + "'";
            return "text of '" + name + "' is '" + info->text.value_or("") + "', without '" + wanted + "'";
        };
    }
    _mWait = std::move(wait);
    return std::nullopt;
}

// The optional members appear only when the driver supplied them, so a missing "text" differs from
// an empty one.
std::string Console::Get(const std::string& name) const {
    auto info = _mDriver.Get(name);
    if (!info) return Fail("no element named '" + name + "'");
    Json j;
    j["name"] = info->name;
    j["type"] = info->type;
    j["active"] = info->active;
    if (info->interactable) j["interactable"] = *info->interactable;
    if (info->text) j["text"] = *info->text;
    if (info->sprite) j["sprite"] = *info->sprite;
    if (info->value) {
        // A dropdown's value is an index, written as a whole number like the one `select` takes.
        if (info->type == "Dropdown")
            j["value"] = static_cast<int>(*info->value);
        else
            j["value"] = *info->value;
    }
    if (info->options) j["options"] = *info->options;
    return Out(j);
}

std::string Console::Sounds() {
    ui::Engine::PlayedSounds played = _mEngine.TakePlayedSounds();
    // Starts as an array so that an empty list is written as [] and not as null.
    Json sounds = Json::array();
    for (const ui::PlayedSound& s : played.sounds)
        sounds.push_back(Json{{"clip", s.clip},
                              {"kind", s.music ? "music" : "effect"},
                              {"volume", Thousandths(s.volume)},
                              {"t", Thousandths(s.time)}});
    Json answer{{"sounds", std::move(sounds)}};
    // Present only when some sounds were dropped, so a reader can take its absence as a complete
    // list.
    if (played.dropped > 0) answer["dropped"] = played.dropped;
    return Out(answer);
}

std::string Console::Dump() const {
    Json elements = Json::array();
    ui::Element* root = _mEngine.SceneRoot();
    for (auto& info : _mDriver.Dump()) {
        Json e;
        // An element with an empty path is shown under the scene root's name; without a root the
        // path stays empty.
        e["path"] = info.path.empty() && root ? root->name : info.path;
        e["type"] = info.type;
        e["active"] = info.active;
        if (info.text) e["text"] = *info.text;
        elements.push_back(std::move(e));
    }
    return Out(Json{{"elements", std::move(elements)}});
}

}  // namespace app

// The capture of a session: what is kept secret, what counts as the same request, what the
// recorder writes and what the player gives back for it.
#include "app/Capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/Options.h"
#include "app/Player.h"
#include "app/Recorder.h"
#include "kit/FakeHttp.h"
#include "kit/FakeWebSocket.h"
#include "platform/headless/Headless.h"
#include "ui/Dispatcher.h"

namespace {

using app::capture::Json;

// The comparison is on the exact text that RedactJsonText returns, so key order, spacing and the
// escaping inside nested texts count as well as the values. A new case needs its expected text
// written just as the function emits it.
TEST(CaptureRedaction, ReplacesSecretAndPersonalFieldsWhereverTheyAre) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;  // empty: unchanged, byte for byte
    };
    // The rows also pin down what must stay: ids, amounts, bets, pay_name and r_code come through,
    // although pay_mobile and verify_code beside them in kind are replaced. Names are caught in
    // several spellings, such as nick_name, nickName, red_nick_name and the numbered
    // player_nickname1, so a matcher on one exact key would fail here.
    const Case cases[] = {
        {"a login body",
         R"({"mobile_number":"+919876543210","password":"demo1234","verify_code":"123456","device_id":"d1"})",
         R"({"mobile_number":"<redacted>","password":"<redacted>","verify_code":"<redacted>","device_id":"<redacted>"})"},
        {"a nested token and the player's names",
         R"({"code":200,"user_info":{"token":"abc","nick_name":"Ana","mobile":"+919812340001","id":7}})",
         R"({"code":200,"user_info":{"token":"<redacted>","nick_name":"<redacted>","mobile":"<redacted>","id":7}})"},
        {"payment password, code and card number",
         R"({"pay_password":"1","otp":"9","account_number":"4111111111111111","amount":5})",
         R"({"pay_password":"<redacted>","otp":"<redacted>","account_number":"<redacted>","amount":5})"},
        {"the payment password reset", R"({"otp":"123456","paymentPwd":"pay-pass1"})",
         R"({"otp":"<redacted>","paymentPwd":"<redacted>"})"},
        {"a deposit's mobile number", R"({"pay_name":"A","pay_mobile":"+919000000001"})",
         R"({"pay_name":"A","pay_mobile":"<redacted>"})"},
        {"inside a list", R"({"cards":[{"card_number":"4111","id":3}]})",
         R"({"cards":[{"card_number":"<redacted>","id":3}]})"},
        // A socket envelope carries its data as text.
        {"an envelope's data text", R"({"cmd":5,"data":"{\"token\":\"abc\",\"bet\":10}"})",
         R"({"cmd":5,"data":"{\"token\":\"<redacted>\",\"bet\":10}"})"},
        {"nicknames of a game's players",
         R"({"cmd":5002,"data":"{\"player_nickname1\":\"Ravi\",\"banker\":{\"nickName\":\"Asha\"},\"red_nick_name\":\"K\"}"})",
         R"({"cmd":5002,"data":"{\"player_nickname1\":\"<redacted>\",\"banker\":{\"nickName\":\"<redacted>\"},\"red_nick_name\":\"<redacted>\"}"})"},
        {"nothing to redact: kept as written", R"({ "code" : 200,  "r_code":"DEMO01"})", ""},
        {"not JSON", "token=abc", ""},
    };
    for (const Case& c : cases) {
        // Empty stands for the input itself. It matters for the row with odd spacing: parsing the
        // text and writing it out again would lose its blanks, so text without a secret has to be
        // handed back untouched. Text that is not JSON takes the same way out.
        std::string expected = c.expected.empty() ? c.text : c.expected;
        EXPECT_EQ(app::capture::RedactJsonText(c.text), expected) << c.what;
    }
    // Queries are cut into name and value pairs, not parsed as JSON. The order of the pairs, the
    // other values and an empty value such as x= survive, and a percent-encoded value is replaced
    // whole.
    EXPECT_EQ(app::capture::RedactQuery("saas_id=1&token=abc&x="), "saas_id=1&token=<redacted>&x=");
    EXPECT_EQ(app::capture::RedactQuery("mobile_number=%2B919876543210&p=1"), "mobile_number=<redacted>&p=1");
    EXPECT_EQ(app::capture::RedactQuery(""), "");
}

// Here the name of the control, not a JSON key, decides the placeholder. The replaced line is
// still a command that can be played, so each placeholder has the shape its field expects: digits
// for a code or a card, a plain word for a password or a name.
TEST(CaptureRedaction, TypedSecretsAndNamesBecomeFixedPlaceholdersTheFormsAccept) {
    struct Case {
        const char* line;
        const char* expected;
    };
    // The value runs to the end of the line, so the part after a blank in "demo 1234", "4111 1111"
    // or "Asha Rao" must go too. For a mobile number the digits after the area code become ten
    // zeros whatever their count: the eleven after +55 give ten as well. The last row has Password
    // in its control name but is a tap, so it stays as it is.
    const Case cases[] = {
        // Nothing of the typed text is left, its length included.
        {"type loginPasswordInput qa-pass2", "type loginPasswordInput redacted"},
        {"type loginPasswordInput demo 1234", "type loginPasswordInput redacted"},
        {"type resetPaymentPwdNewPasswordInput 123", "type resetPaymentPwdNewPasswordInput redacted"},
        {"type loginOtpInput 123456", "type loginOtpInput 000000"},
        {"type resetPaymentPwdOtpInput 98", "type resetPaymentPwdOtpInput 000000"},
        {"type editCardOtpInput 123456", "type editCardOtpInput 000000"},
        {"type cardNumberInput 4111 1111", "type cardNumberInput 0000000000000000"},
        // A mobile number keeps the market's area code only.
        {"type loginMobileInput +919876543210", "type loginMobileInput +910000000000"},
        {"type registerMobileInput +5511987654321", "type registerMobileInput +550000000000"},
        {"type phoneInput 9876543210", "type phoneInput 0000000000"},
        {"type nickNameInput Asha Rao", "type nickNameInput Player"},
        // An empty field stays empty, so that the screen refuses it again.
        {"type loginPasswordInput ", "type loginPasswordInput "},
        {"type amountInput 250", "type amountInput 250"},
        {"tap loginPasswordButton", "tap loginPasswordButton"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::capture::RedactCommand(c.line), c.expected) << c.line;
}

// The two sides are not interchangeable: the placeholder counts as a wildcard when it stands in
// the recorded text, which is the first argument.
TEST(CaptureMatching, ARedactedValueMatchesAnyAndOtherValuesMustBeEqual) {
    struct Case {
        const char* recorded;
        const char* actual;
        bool same;
    };
    // For JSON the order of the fields is free, but the order inside a list is not, and a field
    // that the recording lacks is a difference. A wildcard excuses its own field only: in the
    // second row the password matches while the mobile number still fails the pair.
    const Case cases[] = {
        {R"({"mobile":"1","password":"<redacted>"})", R"({"password":"secret","mobile":"1"})", true},
        {R"({"mobile":"1","password":"<redacted>"})", R"({"mobile":"2","password":"secret"})", false},
        {R"({"mobile":"1"})", R"({"mobile":"1","extra":true})", false},
        {R"({"list":[1,2]})", R"({"list":[2,1]})", false},
        {"saas_id=1&token=<redacted>", "saas_id=1&token=xyz", true},
        {"saas_id=1&token=<redacted>", "saas_id=2&token=xyz", false},
        {"", "", true},
        {"a", "b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::capture::SameText(c.recorded, c.actual), c.same) << c.recorded << " / " << c.actual;
}

// Each row is a command line without the program name, with the exact message expected. An
// accepted row expects an empty message and parsed options, a refused one a message and no
// options.
TEST(CaptureOptions, RecordAndReplayOptionsAreReadOrRefusedWithAReason) {
    struct Case {
        std::vector<const char*> args;
        const char* error;  // empty: accepted
    };
    // The limit must be a whole number from end to end: "5MB" is refused and not read as 5, and 0
    // falls below the range. A missing value, as in the last row, is an error of its own.
    const Case cases[] = {
        {{"--record", "s.jsonl", "--record-level", "full", "--record-limit", "5"}, ""},
        {{"--record-level", "secret"}, "--record-level takes redacted or full"},
        {{"--record-limit", "0"}, "--record-limit takes a whole number of MB from 1 to 4096"},
        {{"--record-limit", "5MB"}, "--record-limit takes a whole number of MB from 1 to 4096"},
        {{"--replay", "s.jsonl", "--replay-speed", "fast"}, ""},
        {{"--replay-speed", "slow"}, "--replay-speed takes recorded or fast"},
        {{"--record", "a.jsonl", "--replay", "b.jsonl"}, "--record and --replay exclude each other"},
        {{"--record"}, "--record needs a file"},
    };
    for (const Case& c : cases) {
        // ParseOptions takes the arguments as main gets them, so the program name has to fill the
        // first place; without it the first option would stand where the name belongs.
        std::vector<const char*> argv{"client"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        app::ParsedOptions parsed = app::ParseOptions(static_cast<int>(argv.size()), argv.data());
        bool ok = parsed.options.has_value();
        EXPECT_EQ(ok, std::string(c.error).empty()) << c.args.front();
        EXPECT_EQ(parsed.message, c.error) << c.args.front();
        // A refused row has no options to look at, and the dereference below needs a value.
        if (!ok) continue;
        const app::Options& options = *parsed.options;
        // The accepted rows are told apart by whether they name a record file. A new accepted row
        // lands in one of these branches, so it must ask for level full and limit 5 when it
        // records, or for fast replay when it does not.
        if (!options.recordFile.empty()) {
            EXPECT_TRUE(options.recordFull);
            EXPECT_EQ(options.recordLimitMb, 5);
        } else {
            EXPECT_TRUE(options.replayFast);
            EXPECT_TRUE(options.console) << "a replay plays its commands through the console";
        }
    }
}

// Gives a path that does not exist yet, in a directory named after the process, so that test
// programs running side by side do not share files. The removal is needed because a Recorder
// refuses an existing file. Calling it again with the same leaf deletes what was written, so a
// test calls it once and keeps the path.
std::string CaptureTempFile(const std::string& leaf) {
    auto dir = std::filesystem::temp_directory_path() / ("capture_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / leaf);
    return (dir / leaf).string();
}

// Parses line by line, and a line that is not JSON throws and fails the test. Some tests call it
// while their recorder is still alive, so it counts on each line having reached the file by the
// time the recorder's call returns.
std::vector<Json> CaptureLines(const std::string& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) lines.push_back(Json::parse(text));
    return lines;
}

// The same session is recorded once redacted and once in full. Both runs must give the same events
// in the same order; what differs is the level in the start line and whether the secrets can be
// found.
TEST(CaptureRecorder, WritesRequestsRepliesSocketsAndCommandsInOrderWithoutSecrets) {
    for (bool full : {false, true}) {
        std::string file = CaptureTempFile(full ? "full.jsonl" : "redacted.jsonl");
        platform::RecordingLog log;
        auto recorder =
            std::make_shared<app::Recorder>(app::Recorder::Settings{.file = file, .full = full}, log);
        auto fakeHttp = std::make_shared<testkit::FakeHttp>();
        auto http = recorder->Wrap(fakeHttp);
        // The factory below fills this in when the wrapped factory is called. The test plays the
        // server through fakeSocket and the client through the wrapped socket, so whatever passes
        // between them goes through the recorder.
        std::shared_ptr<testkit::FakeWebSocket> fakeSocket;
        auto sockets = recorder->Wrap([&](const std::string& url) {
            return fakeSocket = std::make_shared<testkit::FakeWebSocket>(url);
        });

        // Each secret has its own way in: tok-A in a request header, pw-secret in the request
        // body, tok-B in the reply and in the socket's address, tok-C inside the data text of a
        // frame. A leak can therefore be traced to its source by name.
        core::HttpRequest request{"POST",
                                  "https://api.test/user/login?saas_id=1",
                                  {{"Authorization", "Token tok-A"}},
                                  R"({"password":"pw-secret"})"};
        std::vector<core::HttpOutcome> outcomes;
        http->Send(request, [&](core::HttpOutcome o) { outcomes.push_back(o); });
        fakeHttp->Answer(0, 200, R"({"user_info":{"token":"tok-B"}})", "OK");
        recorder->Command("tap loginButton");
        auto socket = sockets("ws://127.0.0.1:9/?token=tok-B");
        std::vector<std::string> frames;
        // The second handler receives the frames. The handlers are set before connecting, so that
        // no event arrives without one.
        socket->SetEvents({nullptr, [&](const std::string& f) { frames.push_back(f); }, nullptr, nullptr});
        socket->ConnectAsync();
        fakeSocket->Open();
        socket->SendAsync(R"({"cmd":1,"data":"{}"})");
        fakeSocket->Push(R"({"cmd":2,"data":"{\"token\":\"tok-C\"}"})");

        // The decorated adapters still do their work.
        ASSERT_EQ(outcomes.size(), 1u);
        // Redaction concerns the file alone: the client must get the reply and the frames with
        // their real tokens, in the redacted run too.
        EXPECT_EQ(outcomes[0].body, R"({"user_info":{"token":"tok-B"}})");
        EXPECT_EQ(frames, std::vector<std::string>{R"({"cmd":2,"data":"{\"token\":\"tok-C\"}"})"});
        EXPECT_EQ(fakeSocket->Sent(), std::vector<std::string>{R"({"cmd":1,"data":"{}"})"});

        std::vector<Json> lines = CaptureLines(file);
        std::vector<std::string> events;
        for (auto& line : lines) events.push_back(line["ev"]);
        // The order follows the calls above. Opening a socket gives two lines: "open" when the
        // client connects and "opened" when the server side accepts.
        EXPECT_EQ(events, (std::vector<std::string>{"start", "request", "reply", "command", "open", "opened",
                                                    "send", "frame"}));
        // Times may be equal, as several events can fall into one millisecond, but they must not
        // run backwards. The start line has no predecessor, so the loop begins at 1.
        for (size_t i = 1; i < lines.size(); ++i) EXPECT_GE(lines[i]["t"], lines[i - 1]["t"]);
        EXPECT_EQ(lines[0]["level"], full ? "full" : "redacted");
        EXPECT_EQ(lines[1]["path"], "/user/login");
        EXPECT_EQ(lines[1]["query"], "saas_id=1");
        EXPECT_EQ(lines[4]["url"], "ws://127.0.0.1:9/") << "a socket's address without its token";
        std::string text;
        for (auto& line : lines) text += line.dump();
        // One comparison serves both runs: each secret has to be found when full is true and has
        // to be absent when it is false. The full run thus proves that the search would notice a
        // secret. Since tok-A occurs only in the Authorization header, it also shows that a full
        // recording holds the headers.
        for (const char* secret : {"tok-A", "tok-B", "tok-C", "pw-secret"})
            EXPECT_EQ(text.find(secret) != std::string::npos, full)
                << secret << (full ? " dropped" : " kept");
        // What the recorder writes, the player reads.
        EXPECT_NO_THROW(app::Player::Load(file, app::Player::Speed::Fast, log));
    }
}

TEST(CaptureRecorder, RefusesAnExistingFileAndNamesTheClientInItsStartLine) {
    std::string file = CaptureTempFile("once.jsonl");
    platform::RecordingLog log;
    {
        // The block ends the recorder's life before the file is read and opened a second time, so
        // the refusal below comes from the file's existence and not from a recorder still at work.
        auto first = std::make_shared<app::Recorder>(app::Recorder::Settings{.file = file}, log);
        first->Command("tap loginButton");
        first->End("quit");
    }
    const std::vector<Json> before = CaptureLines(file);
    // The three lines are the start line, the command and the end line that End("quit") adds.
    ASSERT_EQ(before.size(), 3u);
    for (const char* field : {"version", "commit"}) {
        ASSERT_TRUE(before[0].contains(field)) << field;
        ASSERT_TRUE(before[0][field].is_string()) << field;
        EXPECT_FALSE(before[0][field].get<std::string>().empty()) << field;
    }
    // The refusal has to come from the constructor. ADD_FAILURE records a failure without
    // throwing, so the handler below sees only what the recorder throws.
    try {
        app::Recorder second(app::Recorder::Settings{.file = file}, log);
        ADD_FAILURE() << "a second recording went into " << file;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("exists already"), std::string::npos) << e.what();
    }
    EXPECT_EQ(CaptureLines(file), before) << "the first session is left as it was";
}

TEST(CaptureRecorder, StopsAtItsSizeLimitWithOneLogLine) {
    std::string file = CaptureTempFile("limit.jsonl");
    platform::RecordingLog log;
    auto recorder =
        std::make_shared<app::Recorder>(app::Recorder::Settings{.file = file, .limitBytes = 1000}, log);
    // Each command is 55 characters long, so a hundred make 5500 bytes before the JSON around them
    // is counted, far beyond the 1000 allowed. The loop goes on after the limit is reached, which
    // checks that later commands add neither lines to the file nor messages to the log.
    for (int i = 0; i < 100; ++i) recorder->Command("type nameInput " + std::string(40, 'x'));
    std::vector<Json> lines = CaptureLines(file);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["ev"], "end");
    EXPECT_EQ(lines.back()["reason"], "size limit");
    EXPECT_LT(lines.size(), 100u);
    // The extra 100 bytes are room for the end line, which is written once the limit has stopped
    // the recording.
    EXPECT_LE(std::filesystem::file_size(file), 1100u) << "the end line is the only one past the limit";
    auto logged = log.Lines();
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("limit") != std::string::npos; }),
              1);
}

// A player on the test's own dispatcher, which the test drains as the UI thread would.
class CapturePlayer : public ::testing::Test {
  protected:
    // Builds the player from lines in memory, without the file checks that Load makes. The
    // transport and the socket factory come from the player itself, so a test can make requests
    // and connect before Start sets the timeline going.
    void Play(std::vector<Json> lines, app::Player::Speed speed = app::Player::Speed::Fast) {
        player = std::make_shared<app::Player>(std::move(lines), speed, log);
        http = player->Http();
        sockets = player->Sockets();
    }
    void Start() {
        app::Player::Hooks hooks;
        hooks.dispatcher = &dispatcher;
        hooks.command = [this](const std::string& line) { commands.push_back(line); };
        // An empty failure is turned into "done", so that an empty `finished` can only mean that
        // the replay has not ended yet. Tests wait on exactly that.
        hooks.finished = [this](const std::string& failure) {
            finished = failure.empty() ? "done" : failure;
        };
        player->Start(std::move(hooks));
    }
    // Drains the dispatcher until `done` holds or ten seconds have passed.
    bool RunUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the clock and before draining, so one that already holds
        // returns at once and leaves waiting jobs in the queue. A false return means the time ran
        // out, which is why callers wrap the call in ASSERT_TRUE.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // The player's jobs run here, on the test's own thread, so the handlers can write to
            // plain local variables without a lock.
            dispatcher.Drain([](const std::function<void()>& job) { job(); });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void TearDown() override {
        // The hooks point into this fixture, so the player is stopped while the members they use
        // still exist. Tests that only call Load leave `player` null.
        if (player) player->Stop();
    }

    // The log and the dispatcher are declared before the player because members are destroyed in
    // reverse order: both must outlive the player that works with them.
    platform::RecordingLog log;
    ui::Dispatcher dispatcher;
    std::shared_ptr<app::Player> player;
    std::shared_ptr<core::HttpTransport> http;
    core::WebSocketFactory sockets;
    std::vector<std::string> commands;
    std::string finished;
};

// Turns a braced list of pairs into one JSON object: the library reads a list as an object when
// each item is a pair that starts with a text. The named parameter keeps the nested braces from
// being taken for something else inside a vector.
Json Line(Json fields) {
    return fields;
}

// The id ties a reply or a failure to its request. The command stands between request 1 and its
// reply, and request 2 ends in a failure, so the test covers both kinds of answer and the order
// between answers and commands.
TEST_F(CapturePlayer, AnswersEachRequestWithItsRecordedReplyAndPlaysTheCommands) {
    Play({Line({{"t", 0}, {"ev", "start"}, {"format", 1}}),
          Line({{"t", 1},
                {"ev", "request"},
                {"id", 1},
                {"method", "POST"},
                {"path", "/user/login"},
                {"query", ""},
                {"body", R"({"mobile":"1","password":"<redacted>"})"}}),
          Line({{"t", 2}, {"ev", "command"}, {"line", "tap zoRozButton"}}),
          Line({{"t", 3},
                {"ev", "reply"},
                {"id", 1},
                {"status", 200},
                {"reason", "OK"},
                {"body", "{\"code\":200}"}}),
          Line({{"t", 4},
                {"ev", "request"},
                {"id", 2},
                {"method", "GET"},
                {"path", "/user/profile"},
                {"query", ""},
                {"body", ""}}),
          Line({{"t", 5}, {"ev", "failure"}, {"id", 2}, {"error", "connection refused"}})});
    std::vector<core::HttpOutcome> outcomes;
    // Used for both requests, so `outcomes` holds the answers in the order in which they arrive.
    auto keep = [&](core::HttpOutcome o) { outcomes.push_back(std::move(o)); };
    // Made before the timeline starts, checked at once and answered in its turn.
    http->Send({"POST", "http://127.0.0.1:1/user/login", {}, R"({"password":"anything","mobile":"1"})"},
               keep);
    Start();
    ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 1; }));
    EXPECT_TRUE(outcomes[0].completed);
    EXPECT_EQ(outcomes[0].status, 200);
    EXPECT_EQ(outcomes[0].body, "{\"code\":200}");
    // The command has time 2 and the reply time 3, so once the reply is here the command must have
    // been played.
    EXPECT_EQ(commands, std::vector<std::string>{"tap zoRozButton"});
    // The recorded second request comes after the first reply, and the client makes it only now.
    // The timeline has to wait for it and must not finish without it.
    http->Send({"GET", "http://127.0.0.1:1/user/profile", {}, ""}, keep);
    ASSERT_TRUE(RunUntil([&] { return !finished.empty(); }));
    ASSERT_EQ(outcomes.size(), 2u);
    // A recorded network failure is an answer like any other: the client gets an outcome that is
    // not completed, with the recorded error, and the replay still ends as "done".
    EXPECT_FALSE(outcomes[1].completed);
    EXPECT_EQ(outcomes[1].error, "connection refused");
    EXPECT_EQ(finished, "done");
    EXPECT_FALSE(player->Running());
}

TEST_F(CapturePlayer, AMismatchNamesBothSidesAndStopsTheReplay) {
    Play({Line({{"t", 0}, {"ev", "start"}, {"format", 1}}),
          Line({{"t", 1},
                {"ev", "request"},
                {"id", 1},
                {"method", "POST"},
                {"path", "/user/login"},
                {"query", ""},
                {"body", R"({"mobile":"1"})"}}),
          Line({{"t", 2}, {"ev", "reply"}, {"id", 1}, {"status", 200}, {"reason", "OK"}, {"body", "{}"}})});
    Start();
    std::vector<core::HttpOutcome> outcomes;
    // Method, path and query agree with the recording, so the mobile number, 2 against the
    // recorded 1, is the sole cause of the mismatch.
    http->Send({"POST", "http://127.0.0.1:1/user/login", {}, R"({"mobile":"2"})"},
               [&](core::HttpOutcome o) { outcomes.push_back(std::move(o)); });
    ASSERT_TRUE(RunUntil([&] { return !finished.empty(); }));
    // The finished hook gets the same text that Failure() keeps. It quotes the request made and
    // the request recorded, each with its body.
    EXPECT_EQ(finished, player->Failure());
    EXPECT_NE(finished.find(R"(POST /user/login {"mobile":"2"})"), std::string::npos) << finished;
    EXPECT_NE(finished.find(R"(POST /user/login {"mobile":"1"})"), std::string::npos) << finished;
    // The request is still answered, once, so the caller is not left waiting after the replay has
    // stopped.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].completed) << "the recorded reply is not given to another request";
    auto logged = log.Lines();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("replay: mismatch") == 0; }));
}

TEST_F(CapturePlayer, FramesCarryTheSerialsTheClientDrewAndTheClockItsRecordedReadings) {
    // Recorded with the serial 100AAAAAA. The client under replay draws its own, 100BBBBBB, so the
    // player has to accept the different value in the sent frame and put it into the later frames
    // in place of the recorded one.
    const std::string betSent = R"({"cmd":1015,"data":"{\"oddNo\":\"100AAAAAA\",\"betPrice\":10}"})";
    const std::string betResult = R"({"cmd":1016,"data":"{\"oddNo\":\"100AAAAAA\",\"ok\":true}"})";
    Play({Line({{"t", 0}, {"ev", "start"}, {"format", 1}}),
          Line({{"t", 1}, {"ev", "clock"}, {"unix", 5'000'000}}),
          Line({{"t", 2}, {"ev", "open"}, {"socket", 1}, {"url", "ws://127.0.0.1:9/"}}),
          Line({{"t", 3}, {"ev", "opened"}, {"socket", 1}, {"text", "101"}}),
          Line({{"t", 4}, {"ev", "send"}, {"socket", 1}, {"frame", betSent}}),
          Line({{"t", 900}, {"ev", "frame"}, {"socket", 1}, {"frame", betResult}}),
          Line({{"t", 950}, {"ev", "closed"}, {"socket", 1}, {"reason", "1000"}})});
    // The address has a token while the recorded one has none, as the recorder leaves it out. The
    // two must still count as the same socket.
    auto socket = sockets("ws://127.0.0.1:9/?token=x");
    std::vector<std::string> frames;
    // Read inside the frame handler, where a client would ask for the time. The clock line at time
    // 1 reads 5000000 and the frame stands at time 900, so the reading is 5000000 + (900 - 1) =
    // 5000899, although a fast replay does not wait that long.
    std::vector<int64_t> clockAtFrame;
    bool opened = false, closed = false;
    socket->SetEvents({[&](const std::string&) { opened = true; },
                       [&](const std::string& f) {
                           frames.push_back(f);
                           clockAtFrame.push_back(player->Clock().UnixMillis());
                       },
                       nullptr, [&](const std::string&) { closed = true; }});
    // Connecting before Start is allowed: the socket opens when the timeline reaches its "opened"
    // line.
    socket->ConnectAsync();
    Start();
    ASSERT_TRUE(RunUntil([&] { return opened; }));
    EXPECT_TRUE(socket->IsAlive());
    // Sent only after the socket has opened, as in the recording. The frame at time 900 comes
    // after this one in the timeline, so it cannot arrive before the client's serial is known.
    socket->SendAsync(R"({"cmd":1015,"data":"{\"oddNo\":\"100BBBBBB\",\"betPrice\":10}"})");
    ASSERT_TRUE(RunUntil([&] { return closed; })) << player->Failure();
    EXPECT_EQ(frames,
              std::vector<std::string>{R"({"cmd":1016,"data":"{\"oddNo\":\"100BBBBBB\",\"ok\":true}"})"});
    EXPECT_EQ(clockAtFrame, std::vector<int64_t>{5'000'000 + 899})
        << "the recorded reading moved on by 898 ms";
    EXPECT_FALSE(socket->IsAlive());
    // The recorded reason can still be read after the socket has closed.
    EXPECT_EQ(socket->CloseReason(), "1000");
    EXPECT_EQ(player->Failure(), "");
}

// A recording with `lines` after its start line (or, when `first` is given, in its place).
std::string CaptureFileOf(const std::string& leaf, const std::vector<std::string>& lines,
                          const char* first = nullptr) {
    // The path is fresh on each call, so a loop can reuse one leaf for all its cases. The stream
    // is closed when the function returns, and the file is complete before a test loads it.
    std::string file = CaptureTempFile(leaf);
    std::ofstream out(file);
    out << (first ? first : R"({"t":0,"ev":"start","format":1,"level":"redacted","server":"","dev":true})")
        << "\n";
    for (const std::string& line : lines) out << line << "\n";
    return file;
}

// Load checks the whole file before a player exists, so a bad line is reported with file, line
// number and reason and nothing of the recording is played.
TEST_F(CapturePlayer, RefusesAHostileLineWithItsNumberBeforePlayingAnything) {
    struct Case {
        std::string line;
        const char* why;
        bool first = false;  // the line stands in for the start line
    };
    // A hundred brackets inside each other are valid JSON, but nested deeper than a recording line
    // may be. The row that uses them expects the same refusal as for text that is not JSON.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    // A whole number must be written as one: a quoted number, a fraction, a negative value and,
    // for a socket, 0 are refused. So are the largest 64-bit values, which would leave no room for
    // adding to them. A missing field is reported differently from one of the wrong type, and the
    // rows marked true test the start line itself.
    const Case cases[] = {
        {R"({"t":1,"ev":"request","id":"1","method":"GET","path":"/","query":"","body":""})",
         R"("id" is not a whole number)"},
        {R"({"t":1,"ev":"request","id":1,"method":"GET","path":"/","query":"","body":{"a":1}})",
         R"("body" is not a text)"},
        {R"({"t":1,"ev":"reply","id":1,"status":"200","reason":"OK","body":""})",
         R"("status" is not a whole number)"},
        {R"({"t":1,"ev":"reply","id":1,"status":200,"reason":"OK","body":5})", R"("body" is not a text)"},
        {R"({"t":1,"ev":"reply","id":1,"reason":"OK","body":""})", R"("status" is missing)"},
        {R"({"t":1,"ev":"reply","id":1.5,"status":200,"reason":"OK","body":""})",
         R"("id" is not a whole number)"},
        {R"({"t":1,"ev":"failure","id":-3,"error":"x"})", R"("id" is not a whole number)"},
        {R"({"t":1,"ev":"frame","socket":1,"frame":{"cmd":1}})", R"("frame" is not a text)"},
        {R"({"t":1,"ev":"frame","socket":"1","frame":""})", R"("socket" is not a whole number)"},
        {R"({"t":1,"ev":"send","socket":0,"frame":""})", R"("socket" is not a whole number)"},
        {R"({"t":1,"ev":"send","socket":18446744073709551615,"frame":""})",
         R"("socket" is not a whole number)"},
        {R"({"t":1,"ev":"opened","socket":1,"text":null})", R"("text" is not a text)"},
        {R"({"t":1,"ev":"closed","socket":1,"reason":[]})", R"("reason" is not a text)"},
        {R"({"t":1,"ev":"clock","unix":"1767000000000"})", R"("unix" is not a whole number)"},
        {R"({"t":1,"ev":"clock","unix":9223372036854775807})", R"("unix" is not a whole number)"},
        {R"({"t":1,"ev":"command","line":["tap","x"]})", R"("line" is not a text)"},
        {R"({"t":1,"ev":"end","reason":1})", R"("reason" is not a text)"},
        {R"({"t":"1","ev":"end","reason":"quit"})", R"("t" is not a whole number)"},
        {R"({"t":-1,"ev":"end","reason":"quit"})", R"("t" is not a whole number)"},
        {R"({"t":9223372036854775807,"ev":"end","reason":"quit"})", R"("t" is not a whole number)"},
        {R"({"ev":"end","reason":"quit"})", R"("t" is missing)"},
        {R"({"t":1,"ev":5})", R"("ev" is not a text)"},
        {R"({"t":1,"ev":"teleport"})", R"(unknown event "teleport")"},
        {R"([1,2])", "not a JSON object"},
        {"not json", "not a JSON line"},
        {R"({"t":1,"ev":"command","line":"x","pad":)" + deep + "}", "not a JSON line"},
        {R"({"t":1,"ev":"start","format":1})", "a second session starts here"},
        {R"({"t":0,"ev":"command","line":"tap x"})", "a recording begins with its start line", true},
        {R"({"t":0,"ev":"start","format":2})", "a recording of format 2", true},
        {R"({"t":0,"ev":"start","format":1,"server":"file:///etc"})", R"("server" is not http://HOST:PORT)",
         true},
        {R"({"t":0,"ev":"start","format":1,"lang":7})", R"("lang" is not a text)", true},
        {R"({"t":0,"ev":"start","format":1,"lang":"Klingon"})", R"("lang" is neither English nor Portuguese)",
         true},
        {R"({"t":0,"ev":"start","format":1,"dev":"yes"})", R"("dev" is not true or false)", true},
    };
    for (const Case& c : cases) {
        // A good line before the hostile one: the refusal names the hostile one's number.
        const std::string good = R"({"t":1,"ev":"command","line":"tap loginButton"})";
        std::string file = c.first ? CaptureFileOf("hostile.jsonl", {good}, c.line.c_str())
                                   : CaptureFileOf("hostile.jsonl", {good, c.line});
        const std::string where = file + (c.first ? ":1: " : ":3: ");
        try {
            app::Player::Load(file, app::Player::Speed::Fast, log);
            ADD_FAILURE() << "loaded " << c.line;
        } catch (const std::runtime_error& e) {
            // With position 0 as its limit, rfind looks at the very beginning only, so this tests
            // that the message starts with the file and line number.
            EXPECT_EQ(std::string(e.what()).rfind(where, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

TEST_F(CapturePlayer, ReadsALineAtATimeAndRefusesOneLongerThanTheLimit) {
    // A device without line ends is refused once a line passes the limit, not read to its end.
    try {
        // The device never ends and never gives a line end, so the load can finish only because
        // the reader counts bytes as it goes. The default limits apply here.
        app::Player::Load("/dev/zero", app::Player::Speed::Fast, log);
        ADD_FAILURE() << "/dev/zero loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "/dev/zero:1: a line longer than 64 MiB, not a recording line");
    }
    const std::string command = R"({"t":1,"ev":"command","line":"tap loginButton"})";
    const std::string start = R"({"t":0,"ev":"start","format":1})";
    struct Case {
        const char* what;
        app::LoadLimits limits;
        const char* error;  // empty: loads
    };
    const Case cases[] = {
        {"within both", {.lineBytes = command.size(), .fileBytes = 1000}, ""},
        {"a line one byte longer",
         {.lineBytes = command.size() - 1, .fileBytes = 1000},
         ":2: a line longer than"},
        {"a file longer than the limit",
         {.lineBytes = 1000, .fileBytes = start.size() + command.size() + 2 + 10},
         ":3: the file goes on past"},
    };
    // The last line has no line end: it is read all the same.
    std::string file = CaptureTempFile("long.jsonl");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the first load.
    std::ofstream(file) << start << "\n" << command << "\n" << command;
    for (const Case& c : cases) {
        try {
            auto player = app::Player::Load(file, app::Player::Speed::Fast, log, c.limits);
            // Reached only when the load did not throw, so a row that expects an error fails here.
            EXPECT_STREQ(c.error, "") << c.what;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(c.error), "") << c.what << ": " << e.what();
            // An empty search text would be found in any message. The question mark takes its
            // place, so a row that should load does not pass this check by accident.
            EXPECT_NE(std::string(e.what()).find(*c.error ? c.error : "?"), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST_F(CapturePlayer, AFrameNestedTooDeepIsDeliveredAsRecordedForTheClientToDrop) {
    // Once the client drew its own serial, the frames that follow are searched for the recorded
    // one: a hostile frame nested far deeper than any game's must not take the player down with it.
    const std::string deep = std::string(300'000, '[') + std::string(300'000, ']');
    // The brackets sit inside the data text, so the frame around them is flat and parses without
    // trouble; the depth shows only when the data is parsed in its turn. The text holds the
    // recorded serial, which makes the frame a candidate for replacement.
    const std::string hostile =
        Json{{"cmd", 1016}, {"data", R"({"oddNo":"100AAAAAA","x":)" + deep + "}"}}.dump();
    Play({Line({{"t", 0}, {"ev", "start"}, {"format", 1}}),
          Line({{"t", 1}, {"ev", "open"}, {"socket", 1}, {"url", "ws://127.0.0.1:9/"}}),
          Line({{"t", 2}, {"ev", "opened"}, {"socket", 1}, {"text", "101"}}),
          Line({{"t", 3},
                {"ev", "send"},
                {"socket", 1},
                {"frame", R"({"cmd":1015,"data":"{\"oddNo\":\"100AAAAAA\"}"})"}}),
          Line({{"t", 4}, {"ev", "frame"}, {"socket", 1}, {"frame", hostile}}),
          Line({{"t", 5}, {"ev", "closed"}, {"socket", 1}, {"reason", "1000"}})});
    auto socket = sockets("ws://127.0.0.1:9/");
    std::vector<std::string> frames;
    bool opened = false, closed = false;
    socket->SetEvents({[&](const std::string&) { opened = true; },
                       [&](const std::string& f) { frames.push_back(f); }, nullptr,
                       [&](const std::string&) { closed = true; }});
    socket->ConnectAsync();
    Start();
    ASSERT_TRUE(RunUntil([&] { return opened; }));
    // A serial other than the recorded one is what makes the player search later frames. With the
    // same serial the nested frame would pass without being looked into.
    socket->SendAsync(R"({"cmd":1015,"data":"{\"oddNo\":\"100BBBBBB\"}"})");
    ASSERT_TRUE(RunUntil([&] { return closed; })) << player->Failure();
    // The frame arrives unchanged, with the recorded serial still in it, and the wait above shows
    // that the timeline went on to the close after it.
    EXPECT_EQ(frames, std::vector<std::string>{hostile});
}

TEST_F(CapturePlayer, RefusesAFileThatIsNotARecording) {
    std::string file = CaptureTempFile("bad.jsonl");
    // The start line is good here, so the refusal comes from the second line.
    std::ofstream(file) << R"({"t":0,"ev":"start","format":1})"
                        << "\nnot json\n";
    EXPECT_THROW(app::Player::Load(file, app::Player::Speed::Fast, log), std::runtime_error);
    // This file is valid JSON, but it opens with a request where the start line has to be.
    std::ofstream(file, std::ios::trunc) << R"({"t":0,"ev":"request"})"
                                         << "\n";
    EXPECT_THROW(app::Player::Load(file, app::Player::Speed::Fast, log), std::runtime_error);
}

}  // namespace

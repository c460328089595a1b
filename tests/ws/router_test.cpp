// Net's socket wiring and the command router, driven through the fake socket on the headless
// engine. Bindings are process-wide and never removed, so each test binds what it relies on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/NetCipher.h"
#include "core/NetConfig.h"
#include "core/NetWebSocket.h"
#include "core/Runtime.h"
#include "kit/FakeWebSocket.h"
#include "kit/ScreenTest.h"
#include "ws/Probes.h"

namespace {

using testkit::FakeWebSocket;
using wstest::TypedProbe;
using wstest::ViduVoProbe;
using wstest::ZoRozProbe;

// Wraps a payload as a server frame whose data is a JSON text inside a string. The payload is held
// as a string value and not parsed, so dump() merely quotes and escapes it, and a malformed
// payload travels as well. Frame(1002, {"n":1}) gives {"cmd":1002,"data":"{\"n\":1}"}.
std::string Frame(int cmd, const std::string& dataText) {
    return R"({"cmd":)" + std::to_string(cmd) + R"(,"data":)" + MessageDict(dataText).dump() + "}";
}

class WsRouter : public testing::Test {
  protected:
    // The members are built before this body runs, so the engine handed over already exists. The
    // token holds a plus, a slash, a space and a non-ASCII letter, so that a URL built without
    // percent-encoding would differ visibly.
    WsRouter() {
        core::InstallEngine(&screen.engine);
        screen.settings.SetString("user.token", "tok+en/1 ü");
    }
    // Runs before the members are destroyed, so the installed engine is withdrawn while the screen
    // that owns it is still alive.
    ~WsRouter() override { core::InstallEngine(nullptr); }

    // Loads the probe's scene and runs the frame in which it starts and opens its socket.
    template <class P>
    P* Enter(const std::string& scene) {
        screen.Load(scene);
        screen.Frame();
        P* live = P::Instance();
        // An EXPECT because ASSERT cannot be used in a function that returns a value. The result
        // can therefore be null, and a test that dereferences it has to check it first.
        EXPECT_NE(live, nullptr);
        if (live) {
            EXPECT_TRUE(live->started);
        }
        return live;
    }

    // Opens the socket made last, which is that of the screen entered last as long as that screen
    // has run its first frame. If none was made the test is marked failed and gets an unconnected
    // stand-alone fake, so that its later calls do not dereference null.
    std::shared_ptr<FakeWebSocket> OpenedSocket() {
        auto socket = sockets.Last();
        EXPECT_NE(socket, nullptr);
        if (!socket) return std::make_shared<FakeWebSocket>("none");
        socket->Open();
        return socket;
    }

    // Hands over the lines written since the previous call. Tests also call it and drop the
    // result, to start from an empty log just before the step they measure.
    std::vector<std::string> NewLog() { return screen.log.TakeNew(); }

    // Must stay above screen: members are built in the order they are declared, and screen is
    // built from this registry.
    ui::BehaviourRegistry registry = wstest::ProbeRegistry();
    testkit::Screen screen{registry, WS_TEST_ASSET_DIR};
    testkit::FakeWebSocketFactory sockets;
};

TEST_F(WsRouter, ScreenSocketCarriesTheEncodedTokenAndTheLogNeverShowsIt) {
    Enter<ZoRozProbe>("Scenes/ZoRozProbe");
    auto socket = sockets.Last();
    ASSERT_NE(socket, nullptr);
    // The expected text has each reserved byte encoded: + is %2B, / is %2F, the space is %20, and
    // ü becomes its two UTF-8 bytes, %C3%BC.
    EXPECT_EQ(socket->Url(), Net::MWebSocketPath + "?token=tok%2Ben%2F1%20%C3%BC");
    EXPECT_TRUE(socket->ConnectCalled());
    EXPECT_TRUE(Net::IsWebSocketNull(ZoRozProbe::_mWebSocket)) << "not open yet";

    bool openActionRan = false;
    Net::WebSocketBindOnOpen("zoroz", [&](const MessageDict&) { openActionRan = true; });
    socket->Open("101 Switching Protocols");
    EXPECT_FALSE(openActionRan) << "queued, not run on the socket's thread";
    screen.Frame();
    EXPECT_TRUE(openActionRan);
    EXPECT_FALSE(Net::IsWebSocketNull(ZoRozProbe::_mWebSocket));
    // The server's close makes the socket count as null at once, with no frame in between, unlike
    // the open action above, which waited for one.
    socket->ServerClose("1000 bye");
    EXPECT_TRUE(Net::IsWebSocketNull(ZoRozProbe::_mWebSocket));

    auto log = NewLog();
    EXPECT_EQ(log,
              (std::vector<std::string>{"WebSocket start connect", "OnOpen says: 101 Switching Protocols",
                                        "OnClose says: 1000 bye"}));
    // Encoding leaves letters as they are, so searching for "tok" finds the token in both its raw
    // and its encoded form.
    for (const auto& line : log) EXPECT_EQ(line.find("tok"), std::string::npos) << line;
}

TEST_F(WsRouter, SendWritesOneEnvelopeAndReportsAMissingSocket) {
    Enter<ZoRozProbe>("Scenes/ZoRozProbe");
    auto socket = OpenedSocket();
    MessageDict bet;
    bet["period"] = "P1";
    bet["area"] = 1;
    EXPECT_TRUE(Net::WebSocketSend(ZoRozProbe::_mWebSocket, WsClientMessageCmd::ZoRozBet, bet));
    // The payload is sent as a string holding JSON, not as a nested object, and its keys keep the
    // order in which they were set: period before area.
    EXPECT_EQ(socket->Sent(),
              (std::vector<std::string>{R"({"cmd":1015,"data":"{\"period\":\"P1\",\"area\":1}"})"}));

    NewLog();
    // A null socket is reported by a false result and one log line, not by an exception.
    EXPECT_FALSE(Net::WebSocketSend(nullptr, WsClientMessageCmd::ZoRozBet, bet));
    EXPECT_EQ(NewLog(), (std::vector<std::string>{"WebSocket is null"}));
    Net::CloseWebSocket(nullptr);  // nothing to close: no effect, no crash
    Net::CloseWebSocket(ZoRozProbe::_mWebSocket);
    EXPECT_TRUE(socket->CloseCalled());
    EXPECT_TRUE(Net::IsWebSocketNull(nullptr));
}

TEST_F(WsRouter, TlsVersionsAreSetOnlyForSecureProductionEndpoints) {
    struct Case {
        bool devMode;
        std::string path;
        bool expectSetting;
    };
    // The first row is the one that expects the setting. The second changes just the mode and the
    // third just the scheme, so each condition is shown to be needed; the last changes both.
    const Case cases[] = {
        {false, "wss://games.test/websocket", true},
        {true, "wss://games.test/websocket", false},
        {false, "ws://games.test/websocket", false},
        {true, "ws://127.0.0.1:10090", false},
    };
    // The mode is process-wide, so it is put back at the end. The loop uses EXPECT and not ASSERT,
    // because an early return would leave the changed mode to the tests that follow.
    bool devModeBefore = Net::DevMode();
    for (const Case& c : cases) {
        Net::SetDevMode(c.devMode);
        auto socket = std::make_shared<FakeWebSocket>(c.path);
        Net::ConnectWebSocket(socket, c.path);
        EXPECT_EQ(socket->HasSslProtocolsSetting(), c.expectSetting) << c.devMode << " " << c.path;
        if (c.expectSetting) {
            EXPECT_EQ(socket->EnabledSslProtocols(),
                      Net::SslProtocolsHack::Tls12 | Net::SslProtocolsHack::Tls13);
            // Also checks the bits themselves: equality with the two newer versions alone would
            // still pass if one of those constants contained the bit of an older version.
            EXPECT_EQ(
                socket->EnabledSslProtocols() & (Net::SslProtocolsHack::Tls | Net::SslProtocolsHack::Tls11),
                0);
        }
        EXPECT_TRUE(socket->ConnectCalled());
    }
    Net::SetDevMode(devModeBefore);
}

TEST_F(WsRouter, HandlersRunOnTheNextFrameInArrivalOrderOnTheUiThread) {
    ZoRozProbe* probe = Enter<ZoRozProbe>("Scenes/ZoRozProbe");
    ASSERT_NE(probe, nullptr);
    auto socket = OpenedSocket();
    // A real second thread does the pushing, so that the thread ids checked below can tell a
    // handler run at arrival from one run by the frame.
    std::thread network([&] {
        socket->Push(Frame(WsServerMessageCmd::ZoRozBetResult, R"({"n":1})"));
        socket->Push(Frame(WsServerMessageCmd::ZoRozTableInfo, R"({"n":2})"));
    });
    // Joining first makes it sound to read the probe from this thread, and ensures that both
    // frames are queued before the next engine frame runs.
    network.join();
    EXPECT_TRUE(probe->received.empty()) << "nothing runs on the network thread";
    screen.Frame();
    ASSERT_EQ(probe->received.size(), 2u);
    EXPECT_EQ(probe->received[0].code, WsServerMessageCmd::ZoRozBetResult);
    EXPECT_EQ(probe->received[0].data, MessageDict::parse(R"({"n":1})"));
    EXPECT_EQ(probe->received[1].code, WsServerMessageCmd::ZoRozTableInfo);
    for (const auto& r : probe->received) EXPECT_EQ(r.thread, std::this_thread::get_id());
    // A further frame with nothing new pushed shows that running the queue also empties it.
    screen.Frame();
    EXPECT_EQ(probe->received.size(), 2u) << "each pair runs once";
}

TEST_F(WsRouter, ObjectDataReachesTheHandlerLikeItsTextForm) {
    ZoRozProbe* probe = Enter<ZoRozProbe>("Scenes/ZoRozProbe");
    ASSERT_NE(probe, nullptr);
    auto socket = OpenedSocket();
    NewLog();
    // The same payload twice, first as a nested object and then as text. The handler must see
    // equal values and the log must show identical lines, so neither can reveal which form the
    // server used.
    socket->Push(R"({"cmd":1002,"data":{"seat":2,"players":[{"id":"a"}]}})");
    socket->Push(R"({"cmd":1002,"data":"{\"seat\":2,\"players\":[{\"id\":\"a\"}]}"})");
    screen.Frame();
    ASSERT_EQ(probe->received.size(), 2u);
    EXPECT_EQ(probe->received[0].data, probe->received[1].data);
    EXPECT_EQ(probe->received[0].data["players"][0]["id"], "a");
    const std::string line = R"(WS message [cmd]: 1002, [data]: {"seat":2,"players":[{"id":"a"}]})";
    EXPECT_EQ(NewLog(), (std::vector<std::string>{line, line}));
}

// Each bad frame is dropped with the log lines it deserves, and the good frame after it still
// arrives: nothing a frame does disturbs the ones that follow.
struct DroppedFrame {
    const char* what;
    std::string frame;
    // The expected log lines in order, compared by their beginnings. An empty list means that the
    // frame is dropped silently.
    std::vector<std::string> logPrefixes;
};

TEST_F(WsRouter, BadAndUnroutableFramesAreDroppedWithoutDisturbingTheNext) {
    ZoRozProbe* probe = Enter<ZoRozProbe>("Scenes/ZoRozProbe");
    ASSERT_NE(probe, nullptr);
    auto socket = OpenedSocket();
    // A bound code whose screen is not live, for the last row. If the router ran this handler
    // anyway, the failure would be reported from inside it.
    Net::WebSocketBind(WsServerMessageCmd::ZaruzUdoTableInfo, "zaruzudo",
                       [](const MessageDict&) { ADD_FAILURE() << "no Zaruz Udo screen is live"; });
    const std::string error = "OnError says: ";
    const std::string message = "WS message [cmd]: ";
    // The prefixes show how far a frame got. An error alone means the envelope was refused;
    // message then error means the envelope was read but its data text was not; message alone
    // means the frame was readable but had no receiver. The out-of-range cmd is 4294967296 + 1002,
    // which would turn into the bound code 1002 if cut to 32 bits. The too-large frame is valid
    // JSON padded with spaces, so its size is the sole reason to refuse it.
    const std::vector<DroppedFrame> cases = {
        {"not JSON", "hello", {error}},
        {"an array", "[1002]", {error}},
        {"no cmd", R"({"data":"{}"})", {}},
        {"cmd as text", R"({"cmd":"1002","data":"{}"})", {error}},
        {"cmd decimal", R"({"cmd":1002.5,"data":"{}"})", {error}},
        {"cmd out of range", R"({"cmd":4294968298,"data":"{}"})", {error}},
        {"no data", R"({"cmd":1002})", {error}},
        {"data a number", R"({"cmd":1002,"data":7})", {error}},
        {"data text not an object", R"({"cmd":1002,"data":"[1]"})", {message, error}},
        {"data text not JSON", R"({"cmd":1002,"data":"seat=1"})", {message, error}},
        {"too large", R"({"cmd":1002,"data":"{}"})" + std::string(1024 * 1024, ' '), {error}},
        {"nested too deep",
         Frame(1002, R"({"a":)" + std::string(500, '[') + std::string(500, ']') + "}"),
         {message, error}},
        {"unbound code", Frame(4999, "{}"), {message}},
        {"screen not live", Frame(WsServerMessageCmd::ZaruzUdoTableInfo, "{}"), {message}},
    };
    int n = 0;
    for (const DroppedFrame& c : cases) {
        SCOPED_TRACE(c.what);
        probe->received.clear();
        NewLog();
        socket->Push(c.frame);
        auto log = NewLog();
        // An ASSERT, because the loop below indexes logPrefixes by the position of the log line.
        ASSERT_EQ(log.size(), c.logPrefixes.size());
        for (size_t i = 0; i < log.size(); ++i) EXPECT_TRUE(log[i].starts_with(c.logPrefixes[i])) << log[i];
        // The number grows with each row, so the delivery checked below is known to belong to this
        // row. Exactly one delivery also proves that the bad frame queued nothing for the probe.
        socket->Push(Frame(WsServerMessageCmd::ZoRozTableInfo, R"({"n":)" + std::to_string(++n) + "}"));
        screen.Frame();
        ASSERT_EQ(probe->received.size(), 1u);
        EXPECT_EQ(probe->received[0].data["n"], n);
    }
}

TEST_F(WsRouter, BindingACodeAgainKeepsOnlyTheLastHandler) {
    Enter<ZoRozProbe>("Scenes/ZoRozProbe");
    auto socket = OpenedSocket();
    std::vector<std::string> calls;
    Net::WebSocketBind(WsServerMessageCmd::ZoRozSeatChanged, "zoroz",
                       [&](const MessageDict&) { calls.push_back("first"); });
    // Same code and same scene key as above, so this replaces the first handler instead of adding
    // a second one.
    Net::WebSocketBind(WsServerMessageCmd::ZoRozSeatChanged, "zoroz",
                       [&](const MessageDict&) { calls.push_back("second"); });
    socket->Push(Frame(WsServerMessageCmd::ZoRozSeatChanged, "{}"));
    screen.Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(WsRouter, ReenteredScreenGetsTheFramesAndNothingSentWhileItWasAway) {
    ZoRozProbe* first = Enter<ZoRozProbe>("Scenes/ZoRozProbe");
    ASSERT_NE(first, nullptr);
    auto firstSocket = OpenedSocket();
    screen.Load("Scenes/Lobby");
    EXPECT_EQ(ZoRozProbe::Instance(), nullptr) << "a left screen is no live instance";
    // The old socket still delivers: the frame finds the old binding but no live screen.
    firstSocket->Push(Frame(WsServerMessageCmd::ZoRozTableInfo, R"({"round":"away"})"));
    screen.Frame();

    ZoRozProbe* second = Enter<ZoRozProbe>("Scenes/ZoRozProbe");
    ASSERT_NE(second, nullptr);
    // Entering again opens a socket of its own; the first one is not taken over.
    EXPECT_EQ(sockets.Made().size(), 2u);
    auto secondSocket = OpenedSocket();
    secondSocket->Push(Frame(WsServerMessageCmd::ZoRozTableInfo, R"({"round":"back"})"));
    screen.Frame();
    // A size of one shows that the "away" frame was dropped when it arrived and not kept for the
    // next instance.
    ASSERT_EQ(second->received.size(), 1u);
    EXPECT_EQ(second->received[0].data["round"], "back");
}

TEST_F(WsRouter, HandlerBoundByALeftScreenNeverRunsOnItsSuccessor) {
    Enter<ZoRozProbe>("Scenes/ZoRozProbe");
    auto oldSocket = OpenedSocket();
    // Stands for a handler of the first screen: it would point into a freed screen.
    int staleRuns = 0;
    Net::WebSocketBind(WsServerMessageCmd::ZoRozLotteryResult, "zoroz",
                       [&](const MessageDict&) { ++staleRuns; });
    screen.Load("Scenes/Lobby");
    // The successor is live (awake) but has not bound its codes yet when the old socket delivers.
    screen.Load("Scenes/ZoRozProbe");
    // The scene was loaded without running a frame, so the new instance is already live although
    // it has not started. This is the gap in which the old binding could be mistaken for one of
    // its own.
    ASSERT_NE(ZoRozProbe::Instance(), nullptr);
    oldSocket->Push(Frame(WsServerMessageCmd::ZoRozLotteryResult, "{}"));
    screen.Frame();
    EXPECT_EQ(staleRuns, 0);

    // Bound again under the live screen, the code delivers.
    Net::WebSocketBind(WsServerMessageCmd::ZoRozLotteryResult, "zoroz",
                       [&](const MessageDict&) { ++staleRuns; });
    // Sent through the first screen's socket on purpose: message delivery depends on the binding
    // and on the live instance, not on the socket that brought the frame.
    oldSocket->Push(Frame(WsServerMessageCmd::ZoRozLotteryResult, "{}"));
    screen.Frame();
    EXPECT_EQ(staleRuns, 1);
}

TEST_F(WsRouter, NewcomerDisablesItselfWhileAnotherInstanceIsLive) {
    screen.Load("Scenes/TwoZoRozProbes");
    screen.Frame();
    ui::Element* first = screen.Find("first");
    ui::Element* second = screen.Find("second");
    ASSERT_TRUE(first && second);
    auto* live = first->Get<ZoRozProbe>();
    auto* newcomer = second->Get<ZoRozProbe>();
    EXPECT_EQ(ZoRozProbe::Instance(), live);
    EXPECT_TRUE(live->enabled());
    // The newcomer gives way while waking, so it neither counts as live nor starts, and hence
    // opens no socket: one socket is made for the two probes.
    EXPECT_FALSE(newcomer->enabled());
    EXPECT_EQ(newcomer->liveAwakes, 0);
    EXPECT_FALSE(newcomer->started);
    EXPECT_EQ(sockets.Made().size(), 1u);

    // Once the live one is on its way out, the next to wake takes over.
    screen.engine.Destroy(first);
    // Created before the next frame, while the destruction of the first probe is still pending.
    auto* table =
        screen.engine.Instantiate("Prefabs/ZoRozProbe", screen.engine.SceneRoot())->Get<ZoRozProbe>();
    EXPECT_EQ(ZoRozProbe::Instance(), table);
    EXPECT_TRUE(table->enabled());
    screen.Frame();
    // Checked again after the frame, because the old probe's teardown must not clear the instance
    // that has replaced it.
    EXPECT_EQ(ZoRozProbe::Instance(), table);
    OpenedSocket()->Push(Frame(WsServerMessageCmd::ZoRozTableInfo, "{}"));
    screen.Frame();
    EXPECT_EQ(table->received.size(), 1u);
    EXPECT_TRUE(newcomer->received.empty());
}

TEST_F(WsRouter, CloseQueuesTheCloseHandlerOnlyForALostConnectionOfTheBoundScreensOwnSocket) {
    std::vector<MessageDict> closes;
    auto onClose = [&](const MessageDict& data) { closes.push_back(data); };

    // Who ends the connection: the server on the live screen's own socket, the server on a socket
    // that no screen owns, or the server after the screen itself asked for the close.
    enum class Closing { ServerOwn, ServerForeign, AskedByScreen };
    struct Case {
        const char* what;
        std::string sceneKey;
        bool bind;
        Closing closing;
        size_t expectedCalls;
    };
    const Case cases[] = {
        {"bound to the live screen", "viduvo", true, Closing::ServerOwn, 1},
        {"cleared before the close", "viduvo", false, Closing::ServerOwn, 0},
        {"bound to a screen that is not live", "aviator", true, Closing::ServerOwn, 0},
        {"bound to an unknown key", "lobby", true, Closing::ServerOwn, 0},
        {"a socket the live screen does not own, closing late", "viduvo", true, Closing::ServerForeign, 0},
        {"a close the screen asked for", "viduvo", true, Closing::AskedByScreen, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closes.clear();
        ViduVoProbe* probe = Enter<ViduVoProbe>("Scenes/ViduVoProbe");
        ASSERT_NE(probe, nullptr);
        std::shared_ptr<FakeWebSocket> socket = sockets.Last();
        if (c.closing == Closing::ServerForeign) {
            socket = std::make_shared<FakeWebSocket>(Net::MViduVoWebSocketPath);
            // Connected through Net so that its events are wired like those of a real socket. Its
            // close then reaches Net and is logged, and ownership alone decides that no handler
            // runs.
            Net::ConnectWebSocket(socket, Net::MViduVoWebSocketPath);
        }
        socket->Open();
        // Passing an empty action clears the binding. It is set anew for each row, after the
        // screen is entered, so that it belongs to the instance now live.
        Net::WebSocketBindOnClose(c.sceneKey, c.bind ? Net::WsAction(onClose) : Net::WsAction());
        if (c.closing == Closing::AskedByScreen) {
            probe->CloseOwnSocket();
            EXPECT_TRUE(socket->CloseCalled());
        }
        NewLog();
        socket->ServerClose("1006 lost");
        // The log line is the same in all rows: whether a handler is queued has no influence on
        // the logging.
        EXPECT_EQ(NewLog(), (std::vector<std::string>{"OnClose says: 1006 lost"}));
        EXPECT_TRUE(closes.empty()) << "queued, not run on the socket's thread";
        screen.Frame();
        ASSERT_EQ(closes.size(), c.expectedCalls);
        if (!closes.empty()) {
            // The handler receives an empty object and not null, so it can look up keys as with
            // any other message.
            EXPECT_EQ(closes[0], MessageDict::object());
        }
    }
}

TEST_F(WsRouter, LeavingTheScreenClosesItsSocketAndALateCloseReachesNoScreen) {
    struct Case {
        const char* what;
        std::function<void(testkit::Screen&)> leave;
    };
    const Case cases[] = {
        {"another scene loaded (the lobby, or the login screen after a 401)",
         [](testkit::Screen& s) { s.Load("Scenes/Lobby"); }},
        {"the screen destroyed while its scene stays",
         [](testkit::Screen& s) { s.engine.Destroy(ZoRozProbe::Instance()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Enter<ZoRozProbe>("Scenes/ZoRozProbe"), nullptr);
        auto socket = OpenedSocket();
        ASSERT_FALSE(socket->CloseCalled());
        c.leave(screen);
        // Gives a destroyed screen the frame in which its teardown completes; both ways of leaving
        // are then checked alike.
        screen.Frame();
        EXPECT_EQ(ZoRozProbe::Instance(), nullptr);
        EXPECT_TRUE(socket->CloseCalled());
        // A false result means that no live screen took the event, which is what keeps the late
        // close below from reaching one.
        EXPECT_FALSE(
            core::LiveScreen::DeliverSocketEvent(socket.get(), core::LiveScreen::SocketEvent::Closed));
        socket->ServerClose("1000");
        screen.Frame();
    }
}

TEST_F(WsRouter, TypedHandlersRunOnTheLiveInstanceAfterTheStepBeforeTheQueue) {
    screen.Load("Scenes/TypedProbe");
    screen.Frame();
    TypedProbe* probe = TypedProbe::Instance();
    ASSERT_NE(probe, nullptr);
    auto socket = sockets.Last();
    ASSERT_NE(socket, nullptr);
    // Discards what the first frame recorded, since the step before the queue is noted on each
    // frame even when nothing has arrived.
    probe->events.clear();
    socket->Open();
    socket->Push(Frame(WsServerMessageCmd::AviatorGroupInfo, R"({"g":1})"));
    EXPECT_TRUE(probe->events.empty()) << "nothing runs on the socket's thread";
    screen.Frame();
    // The step comes first, then the queue in arrival order, with the open event in the same queue
    // as the messages.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"before", "open", R"(group {"g":1})"}));

    // The screen is left and entered again: the first socket's late close does not reach the new
    // instance, whose own socket's events do.
    screen.Load("Scenes/ViduVoProbe");
    screen.Frame();
    screen.Load("Scenes/TypedProbe");
    screen.Frame();
    TypedProbe* again = TypedProbe::Instance();
    ASSERT_NE(again, nullptr);
    // Without a second socket the late close would come from the screen's own connection, and the
    // check below would mean nothing.
    ASSERT_NE(sockets.Last(), socket);
    again->events.clear();
    socket->ServerClose("1006 late");
    screen.Frame();
    EXPECT_EQ(again->events, (std::vector<std::string>{"before"}));
    sockets.Last()->Open();
    sockets.Last()->ServerClose("1000 bye");
    screen.Frame();
    // One "before" for each of the two frames since the events were cleared. The open and the
    // close, both queued before the second frame, run in it one after the other.
    EXPECT_EQ(again->events, (std::vector<std::string>{"before", "before", "open", "close"}));
}

TEST_F(WsRouter, AReaderDropsAnUnreadableMessageWholeWithOneLineBeforeTheHandler) {
    screen.Load("Scenes/TypedProbe");
    screen.Frame();
    TypedProbe* probe = TypedProbe::Instance();
    ASSERT_NE(probe, nullptr);
    auto socket = OpenedSocket();
    const int cmd = WsServerMessageCmd::AviatorCoefficientChanged;
    socket->Push(Frame(cmd, R"({"c":3})"));
    socket->Push(Frame(cmd, R"({"c":"three"})"));
    socket->Push(Frame(cmd, R"({})"));
    // A number written as text is accepted and read as 4, whereas "three" and the missing field
    // are refused.
    socket->Push(Frame(cmd, R"({"c":"4"})"));
    // The pushes have already logged their arrival. Dropping those lines here leaves just what the
    // frame writes, which shows that the typed reading happens in the frame and not on arrival.
    NewLog();
    screen.Frame();
    EXPECT_EQ(probe->coefficients, (std::vector<int64_t>{3, 4}));
    auto log = NewLog();
    ASSERT_EQ(log.size(), 2u);
    for (const auto& line : log) {
        EXPECT_TRUE(line.starts_with("AviatorCoefficientChanged dropped: ")) << line;
        EXPECT_NE(line.find("\"c\""), std::string::npos) << "names the field: " << line;
    }
}

TEST_F(WsRouter, TheNewSecondHookRunsOnceADeviceSecondBeforeTheQueue) {
    // Set before the screen is loaded, so that its first frame already falls in second 1,000
    // (1,000,000 ms / 1000).
    screen.clock.SetUnixMillis(1'000'000);
    screen.Load("Scenes/TypedProbe");
    screen.Frame();
    TypedProbe* probe = TypedProbe::Instance();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->seconds, (std::vector<int64_t>{1'000}));
    screen.Advance(0.5);
    EXPECT_EQ(probe->seconds, (std::vector<int64_t>{1'000})) << "the same second, many frames";
    // The two steps add up to 3.1 seconds, which brings the clock into second 1,003. The steps are
    // made of many frames, so each second passed on the way gets its own call.
    screen.Advance(2.6);
    EXPECT_EQ(probe->seconds, (std::vector<int64_t>{1'000, 1'001, 1'002, 1'003}));
    // A clock that jumps (the device was asleep) gives one call for the second it lands on.
    screen.clock.SetUnixMillis(5'000'000);
    screen.Frame();
    // The seconds between 1,003 and 5,000 are not made up for: the list grows by one, from four
    // entries to five.
    EXPECT_EQ(probe->seconds.back(), 5'000);
    EXPECT_EQ(probe->seconds.size(), 5u);
}

TEST_F(WsRouter, ErrorsAreOnlyLogged) {
    ZoRozProbe* probe = Enter<ZoRozProbe>("Scenes/ZoRozProbe");
    ASSERT_NE(probe, nullptr);
    auto socket = OpenedSocket();
    NewLog();
    socket->Fail("read: connection reset");
    EXPECT_EQ(NewLog(), (std::vector<std::string>{"OnError says: read: connection reset"}));
    screen.Frame();
    EXPECT_TRUE(probe->received.empty());
}

// Switches the cipher on with a known pair for one test, and back.
class CipherOn {
  public:
    // The initialisers copy the current settings before the body replaces them, so the old values
    // are there to be put back.
    CipherOn() : _mKey(Net::MKey()), _mIv(Net::MIv()), _mWasOn(Net::mIsAesEncrypt) {
        // The key has 32 bytes and the vector 16, the sizes that AES takes for a 256-bit key and
        // for one block.
        const std::string key = "abcdefghijklmnopqrstuvwxyzABCDEF", iv = "1234567890123456";
        Net::OverrideCipherSettingsForTests(Net::Bytes(key.begin(), key.end()),
                                            Net::Bytes(iv.begin(), iv.end()));
        Net::mIsAesEncrypt = true;
    }
    // Restoring in the destructor also covers a test that a failed ASSERT leaves early. The
    // settings are process-wide and would otherwise change how later tests send and read frames.
    ~CipherOn() {
        Net::OverrideCipherSettingsForTests(_mKey, _mIv);
        Net::mIsAesEncrypt = _mWasOn;
    }

  private:
    Net::Bytes _mKey, _mIv;
    bool _mWasOn;
};

// Checks the shape without decoding: whole groups of four, at most two padding signs, and these at
// the end. "QQ==" passes with the body "QQ"; "Q=Q=" fails because the inner sign stays in the body
// and is not in the alphabet.
bool IsBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // When the text is empty or all padding the search gives npos, and npos + 1 wraps to 0, so the
    // body is empty. The conditions below then refuse both: the first as empty, the second for
    // having too much padding or a wrong length.
    std::string body = text.substr(0, text.find_last_not_of('=') + 1);
    return !text.empty() && text.size() % 4 == 0 && text.size() - body.size() <= 2 &&
           body.find_first_not_of(alphabet) == std::string::npos;
}

TEST_F(WsRouter, WithTheCipherOnBothDirectionsAreBase64AndPlainFramesAreDropped) {
    CipherOn cipher;
    ZoRozProbe* probe = Enter<ZoRozProbe>("Scenes/ZoRozProbe");
    ASSERT_NE(probe, nullptr);
    auto socket = OpenedSocket();

    MessageDict bet;
    bet["amount"] = 5;
    ASSERT_TRUE(Net::WebSocketSend(ZoRozProbe::_mWebSocket, WsClientMessageCmd::ZoRozBet, bet));
    ASSERT_EQ(socket->Sent().size(), 1u);
    const std::string sent = socket->Sent()[0];
    EXPECT_TRUE(IsBase64(sent)) << sent;
    // Deciphering gives back exactly the envelope that is sent with the cipher off, so the cipher
    // wraps the whole frame and not just its data.
    EXPECT_EQ(Net::Decrypt(sent), R"({"cmd":1015,"data":"{\"amount\":5}"})");

    NewLog();
    socket->Push(Net::Encrypt(Frame(WsServerMessageCmd::ZoRozTableInfo, R"({"n":1})")));
    // The log shows the deciphered content, in the same form as for a plain frame.
    EXPECT_EQ(NewLog(), (std::vector<std::string>{R"(WS message [cmd]: 1002, [data]: {"n":1})"}));
    socket->Push(Frame(WsServerMessageCmd::ZoRozTableInfo, R"({"n":2})"));
    // Fails at a later step than the plain frame before it: this one deciphers correctly, but what
    // comes out is not JSON. Both end in the same kind of error line and queue nothing.
    socket->Push(Net::Encrypt("cmd=1002"));
    auto log = NewLog();
    ASSERT_EQ(log.size(), 2u);
    for (const auto& line : log) EXPECT_TRUE(line.starts_with("OnError says: ")) << line;
    screen.Frame();
    ASSERT_EQ(probe->received.size(), 1u);
    EXPECT_EQ(probe->received[0].data["n"], 1);
}

TEST(WsUrl, TokenIsPercentEncoded) {
    struct Case {
        std::string token, url;
    };
    // Letters, digits and - . _ ~ stay as they are, and other bytes become % and two upper-case
    // hex digits. A space is %20 and not a plus, é gives two groups for its two UTF-8 bytes, and
    // an empty token still leaves the parameter in place.
    const Case cases[] = {
        {"", "ws://h:1?token="},
        {"AZaz09-._~", "ws://h:1?token=AZaz09-._~"},
        {"a b&c=d?e#f%", "ws://h:1?token=a%20b%26c%3Dd%3Fe%23f%25"},
        {"\xC3\xA9", "ws://h:1?token=%C3%A9"},
    };
    for (const Case& c : cases) EXPECT_EQ(Net::WebSocketUrl("ws://h:1", c.token), c.url);
}

}  // namespace

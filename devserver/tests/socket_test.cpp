/*
 * Runs a server and talks to its game ports over real sockets, checking who is admitted, which
 * frames reach a game and how connections end. In most tests an echo game sits behind the port: a
 * command goes through the envelope to the game and comes back as the command plus one. That echo
 * also proves that the server has taken in what was sent before it. The server calls the echo
 * games while the test thread looks on, so their records are shared under a mutex and awaited
 * through a condition variable. The last test uses the real tables instead.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <thread>

#include "ServerFixture.h"
#include "core/protocol/WsCommands.h"
#include "core/protocol/WsEnvelope.h"
#include "http/Listeners.h"

namespace devserver::test {
namespace {

// The catalogue's socket games, in its order.
constexpr std::size_t kSocketGames = [] {
    // A first pass that only counts, because the size of the array below must be a compile-time
    // constant.
    std::size_t count = 0;
    for (const protocol::GameEntry& game : protocol::kGames) count += game.HasSocket();
    return count;
}();
// The second pass applies the same test as the count, so the array is filled exactly. A game's
// place here is also its place in SocketTest::games; the tests rely on Aviator being at 4.
constexpr std::array<Game, kSocketGames> kGames = [] {
    std::array<Game, kSocketGames> games{};
    std::size_t i = 0;
    for (const protocol::GameEntry& game : protocol::kGames)
        if (game.HasSocket()) games[i++] = game.id;
    return games;
}();

// Answers every command with its result code and the same payload, and remembers who came.
class EchoGame : public GameHandler {
  public:
    void OnOpen(const std::shared_ptr<GameConnection>& connection) override {
        std::lock_guard<std::mutex> guard(mutex);
        users.push_back(connection->UserId());
        changed.notify_all();
    }
    // The reply's code is the command plus one: 1015 is answered with 1016. The flood command is
    // the exception and sends as many padded frames as its payload asks for.
    void OnMessage(const std::shared_ptr<GameConnection>& connection, int cmd, const Json& payload) override {
        if (cmd == kFlood) {
            // A burst far above what any table sends at once, as to a player who does not read.
            for (int i = 0; i < payload.value("count", 0); ++i)
                connection->Send(cmd + 1,
                                 Json{{"i", i}, {"pad", std::string(payload.value("size", 0), 'x')}});
            // A flood gets no echo of its own, so the client sees nothing but the burst.
            return;
        }
        connection->Send(cmd + 1, payload);
    }
    // Understood by this echo game alone; its payload gives the number of frames and the padding
    // of each.
    static constexpr int kFlood = 9000;
    void OnClose(const std::shared_ptr<GameConnection>&) override {
        std::lock_guard<std::mutex> guard(mutex);
        ++closed;
        changed.notify_all();
    }

    // Guards users and closed. Tests lock it before reading either, and wait on changed, which is
    // notified after each open and close.
    std::mutex mutex;
    std::condition_variable changed;
    // One entry for each accepted connection in order of opening, so a player with two sockets
    // appears twice.
    std::vector<std::int64_t> users;
    int closed = 0;
};

// Puts an echo game behind each socket game except Dodivu Zez. Entry i of games belongs to entry i
// of kGames.
class SocketTest : public ServerFixture {
  protected:
    void SetUp() override {
        StartServer(nullptr, [this](Server& server) {
            for (std::size_t i = 0; i < kSocketGames; ++i) {
                games[i] = std::make_shared<EchoGame>();
                // Dodivu Zez's echo game is created but not attached, so no entry is null and a
                // loop over all of them needs no check.
                if (kGames[i] != Game::DodivuZez) server.SetGameHandler(kGames[i], games[i]);
            }
        });
    }
    std::shared_ptr<EchoGame> games[kSocketGames];
};

TEST_F(SocketTest, ABadTokenIsClosedWithAReasonAndViduVoSaysWhyFirst) {
    // A wrong, a missing and an empty token must all be refused alike on every game port.
    for (Game game : kGames)
        for (const char* target : {"/?token=0123", "/", "/?token="}) {
            WsClient client;
            // The connect itself succeeds: a bad token is refused after the upgrade, so that the
            // client can be given a close code and a reason.
            ASSERT_TRUE(client.Connect(server->GamePort(game), target)) << GameName(game);
            if (game == Game::ViduVo) {
                auto frame = client.Read();
                ASSERT_TRUE(frame) << target;
                auto envelope = protocol::ParseEnvelope(*frame);
                ASSERT_TRUE(envelope);
                EXPECT_EQ(envelope->cmd, WsServerMessageCmd::ViduVoConnectRefuse);
                EXPECT_TRUE(envelope->payload["errorTag"].is_string());
                EXPECT_FALSE(envelope->payload["msg"].get<std::string>().empty());
            }
            // Read returns nothing once the server has closed, so this also shows that no further
            // frame came before the close.
            EXPECT_FALSE(client.Read()) << GameName(game) << " sent more than the refusal";
            // 1008 is WebSocket's code for a policy violation.
            EXPECT_EQ(client.CloseCode(), 1008) << GameName(game);
            EXPECT_NE(client.CloseReason().find("Invalid token"), std::string::npos) << GameName(game);
        }
    // No game's OnOpen ran for a refused token.
    for (const auto& game : games) EXPECT_TRUE(game->users.empty());
}

TEST_F(SocketTest, AValidTokenReachesTheGameWhichSpeaksTheEnvelope) {
    std::string token = LoginDemo();
    std::int64_t userId = UserId(token);
    for (std::size_t i = 0; i < kSocketGames; ++i) {
        if (kGames[i] == Game::DodivuZez) continue;  // left silent below
        WsClient client;
        ASSERT_TRUE(client.Connect(server->GamePort(kGames[i]), "/?token=" + token));
        // Five frames go out and two answers are read. The first of them must be 1016, which
        // proves that the three malformed frames got no answer and did not end the connection.
        client.Write("not json");
        client.Write(R"({"data":"{}"})");              // no command: ignored
        client.Write(R"({"cmd":1015,"data":"[1]"})");  // payload not an object: dropped
        client.Write(R"({"cmd":1015,"data":"{\"amount\":5}"})");
        client.Write(R"({"cmd":2001,"data":{"level":3}})");  // the object form is read the same
        auto first = client.Read();
        auto second = client.Read();
        ASSERT_TRUE(first && second) << GameName(kGames[i]);
        Json firstFrame = Json::parse(*first);
        EXPECT_EQ(firstFrame["cmd"], 1016);
        // Compared as a string: the payload travels as JSON text inside the envelope, not as a
        // nested object.
        EXPECT_EQ(firstFrame["data"], R"({"amount":5})");  // payload text inside the envelope
        EXPECT_EQ(protocol::ParseEnvelope(*second)->payload, Json({{"level", 3}}));
        std::lock_guard<std::mutex> guard(games[i]->mutex);
        // The game was opened once, under the id of the token's owner.
        EXPECT_EQ(games[i]->users, std::vector<std::int64_t>{userId});
    }
    // One matching line is enough here, as the frames are dropped on several ports.
    bool dropped = false;
    for (const auto& line : LogLines()) dropped |= line.find("dropped a frame") != std::string::npos;
    EXPECT_TRUE(dropped);
}

TEST_F(SocketTest, TheGameHearsOfAClose) {
    std::string token = LoginDemo();
    {
        // The block's end destroys the client, and that is the close the game must hear of.
        WsClient client;
        ASSERT_TRUE(client.Connect(server->GamePort(Game::Aviator), "/?token=" + token));
        client.Write(R"({"cmd":5015,"data":"{}"})");
        // Waiting for the answer makes sure the game holds the connection before it goes away.
        ASSERT_TRUE(client.Read());
    }
    // The predicate is checked under the lock before any waiting, so a close that came earlier is
    // not missed.
    std::unique_lock<std::mutex> lock(games[4]->mutex);
    ASSERT_TRUE(
        games[4]->changed.wait_for(lock, std::chrono::seconds(20), [&] { return games[4]->closed == 1; }));
}

TEST_F(SocketTest, AConnectionThatFallsTooFarBehindIsClosedWithAReasonAndOneLogLine) {
    std::string token = LoginDemo();
    WsClient client;
    ASSERT_TRUE(client.Connect(server->GamePort(Game::Aviator), "/?token=" + token));
    client.Write(R"({"cmd":9000,"data":{"count":400,"size":8000}})");  // 3.2 MB at once
    int frames = 0;
    while (client.Read()) ++frames;
    // The frames that were already on their way are read first, and the code and reason follow at
    // the end.
    EXPECT_EQ(client.CloseCode(), 1008);
    EXPECT_EQ(client.CloseReason(), "Too many unread messages; please reconnect");
    EXPECT_GT(frames, 0);
    // A mebibyte holds about 131 frames of 8,000 characters; the margin is for frames that left
    // the queue while the burst was still being written.
    EXPECT_LT(frames, 200);  // a mebibyte's worth, not the whole burst
    std::unique_lock<std::mutex> lock(games[4]->mutex);
    ASSERT_TRUE(
        games[4]->changed.wait_for(lock, std::chrono::seconds(20), [&] { return games[4]->closed == 1; }));
    int lines = 0;
    // Counted once the game has heard of the close. One line is wanted for the connection, not one
    // for each frame that found the queue full.
    for (const auto& line : LogLines()) lines += line.find("send queue") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// The operator's cut, as tests and QA stage a lost connection: every socket of the one game closes
// at once, new ones are refused for the seconds asked on the server's clock, and then admitted.
TEST_F(SocketTest, TheOperatorsCutDropsOneGamesSocketsAndRefusesNewOnesForItsSeconds) {
    std::string token = LoginDemo();
    // Gives back a client only after the game has answered it, and null when the connect or the
    // answer fails.
    auto open = [&](Game game) {
        auto client = std::make_unique<WsClient>();
        if (!client->Connect(server->GamePort(game), "/?token=" + token)) return std::unique_ptr<WsClient>();
        client->Write(R"({"cmd":5015,"data":{"n":1}})");
        if (!client->Read()) return std::unique_ptr<WsClient>();  // answered: the game holds it
        return client;
    };
    // Tells whether a connection is still alive by sending a command and waiting for its echo.
    auto echoes = [](WsClient& client) {
        client.Write(R"({"cmd":5015,"data":{"n":2}})");
        return client.Read().has_value();
    };
    // Two sockets on Aviator show that the cut takes all of a game's sockets, and the one on ZO
    // Roz that it takes no others.
    auto aviator = open(Game::Aviator), second = open(Game::Aviator), zoroz = open(Game::ZoRoz);
    ASSERT_TRUE(aviator && second && zoroz);

    EXPECT_EQ(PostForm("/dev/sockets/cut", "game=aviator&seconds=3").status, 403) << "without the key";
    EXPECT_TRUE(echoes(*aviator));
    // Seconds that are no number, negative, above the limit or absent, and two names the cut does
    // not accept. Each must be refused without touching the open sockets.
    for (const char* form : {"game=aviator&seconds=x", "game=aviator&seconds=-1", "game=aviator&seconds=601",
                             "game=aviator", "game=zaziz&seconds=3", "game=nope&seconds=3"}) {
        EXPECT_EQ(PostForm("/dev/sockets/cut", form, {{"Cookie", OperatorCookie()}}).status, 400) << form;
        EXPECT_TRUE(echoes(*aviator)) << form;
    }

    Reply cut = PostForm("/dev/sockets/cut", "game=aviator&seconds=3", {{"Cookie", OperatorCookie()}});
    // Success answers with a redirect, as a form posted from a page expects.
    EXPECT_EQ(cut.status, 303) << cut.body;
    for (WsClient* client : {aviator.get(), second.get()}) {
        EXPECT_FALSE(client->Read());
        EXPECT_EQ(client->CloseReason(), "This game's connections are cut for a moment; try again soon");
    }
    EXPECT_TRUE(echoes(*zoroz)) << "another game's sockets stay";
    EXPECT_TRUE(open(Game::ZoRoz));
    // The attempts fall 0, 1 and 2 seconds after the cut and are refused. The third Advance brings
    // the clock to 3, where the next connect is admitted.
    for (int second = 0; second < 3; ++second) {
        WsClient refused;
        EXPECT_FALSE(refused.Connect(server->GamePort(Game::Aviator), "/?token=" + token)) << second;
        Advance(1);
    }
    auto again = open(Game::Aviator);
    ASSERT_TRUE(again) << "admitted once the seconds are over";
    EXPECT_TRUE(echoes(*again));
}

TEST_F(SocketTest, PlainHttpOnAGamePortIsAnsweredWith426) {
    HttpClient client(server->GamePort(Game::ZoRoz));
    Reply reply = client.Get("/?token=x");
    EXPECT_EQ(reply.status, 426);
    // The code in the reply's body repeats the HTTP status.
    EXPECT_EQ(reply.Code(), 426);
}

TEST_F(SocketTest, APlayerHoldsAtMostFourSocketsOfAGameAndAClosedOneFreesItsPlace) {
    std::string token = LoginDemo();
    std::string other = Register("+919000000077");
    // Opens a socket without waiting for the game; the expectation records a failure but still
    // returns the client.
    auto connect = [this](Game game, const std::string& who) {
        auto client = std::make_unique<WsClient>();
        EXPECT_TRUE(client->Connect(server->GamePort(game), "/?token=" + who));
        return client;
    };
    // Each socket answers before the next is opened, so the server has counted it.
    auto answers = [](WsClient& client) {
        client.Write(R"({"cmd":5015,"data":{}})");
        return client.Read().has_value();
    };
    std::vector<std::unique_ptr<WsClient>> open;
    // Fills the player's places to the limit, each socket confirmed by an echo.
    for (int i = 0; i < kMaxSocketsPerPlayer; ++i) {
        open.push_back(connect(Game::Aviator, token));
        ASSERT_TRUE(answers(*open.back())) << i;
    }
    // Refused with an HTTP answer and no upgrade, which the client takes as a failed connect.
    for (int attempt = 0; attempt < 3; ++attempt) {
        WsClient extra;
        EXPECT_FALSE(extra.Connect(server->GamePort(Game::Aviator), "/?token=" + token)) << attempt;
        // The WebSocket client reports only that the connect failed, so the same upgrade is sent
        // as a plain request to see the status and message.
        Reply refusal = HttpClient(server->GamePort(Game::Aviator))
                            .Send("GET", "/?token=" + token, "", "",
                                  {{"Connection", "Upgrade"},
                                   {"Upgrade", "websocket"},
                                   {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="},
                                   {"Sec-WebSocket-Version", "13"}});
        EXPECT_EQ(refusal.status, 429) << attempt;
        EXPECT_EQ(refusal.Code(), 429) << refusal.body;
        EXPECT_EQ(refusal.Msg(), "Too many connections to this game; close one first");
    }
    {
        std::lock_guard<std::mutex> guard(games[4]->mutex);
        // Every admitted socket adds one user, so a count still at the limit shows that none of
        // the refused ones got as far as OnOpen.
        EXPECT_EQ(games[4]->users.size(), static_cast<std::size_t>(kMaxSocketsPerPlayer))
            << "a refused socket reached the game";
    }
    // The bound is per player and per game.
    EXPECT_TRUE(answers(*connect(Game::Aviator, other)));
    EXPECT_TRUE(answers(*connect(Game::ZoRoz, token)));

    open.pop_back();
    {
        // Two closes are awaited: the other player's temporary socket and the one just popped.
        // Waiting for one could be satisfied by the former while this player's place was still
        // taken.
        std::unique_lock<std::mutex> lock(games[4]->mutex);
        ASSERT_TRUE(games[4]->changed.wait_for(lock, std::chrono::seconds(20),
                                               [&] { return games[4]->closed >= 2; }));
    }
    EXPECT_TRUE(answers(*connect(Game::Aviator, token)));
    int lines = 0;
    for (const auto& line : LogLines()) lines += line.find("sockets open") != std::string::npos;
    // Three attempts, each refused once as a WebSocket client and once as a plain request.
    EXPECT_EQ(lines, 6);  // one a refusal
}

// A peer that completes the upgrade, may send one frame, and then never writes again: it never
// answers a close.
class SilentPeer {
  public:
    // Speaks the handshake over a bare socket, because a WebSocket library would answer the
    // server's close by itself. If connecting fails, _mSent stays false and Upgraded reports it.
    SilentPeer(int port, const std::string& target) {
        _mFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Far above the bound the server is given: a peer still connected after it was kept.
        timeval timeout{10, 0};
        setsockopt(_mFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (connect(_mFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        std::string upgrade =
            "GET " + target +
            " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that
        // ends the process. A partly written request counts as not sent.
        _mSent =
            send(_mFd, upgrade.data(), upgrade.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(upgrade.size());
    }
    ~SilentPeer() { close(_mFd); }

    // One short text frame, masked with zeros as a client must mask.
    void Send(const std::string& text) {
        // A length below 126 fits the header's seven-bit field; longer texts would need the
        // extended form, which is not built here.
        ASSERT_LT(text.size(), 126u);
        // 0x81 marks a final text frame and 0x80 the mask bit, joined with the length: 45
        // characters give 0xAD. The four zeros are the mask, and XOR with zero leaves the text as
        // it is.
        std::string frame = {'\x81', static_cast<char>(0x80 | text.size()), 0, 0, 0, 0};
        frame += text;
        ASSERT_EQ(send(_mFd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    }

    // True once the server's 101 has been read.
    bool Upgraded() {
        // Reads byte by byte to stop right after the blank line, leaving any frame behind it in
        // the socket.
        while (_mSent && _mHead.find("\r\n\r\n") == std::string::npos) {
            char c;
            if (recv(_mFd, &c, 1, 0) != 1) return false;
            _mHead += c;
        }
        // rfind from position 0 tests for a prefix, so any status other than 101 gives false.
        return _mHead.rfind("HTTP/1.1 101", 0) == 0;
    }
    // Reads (and discards) whatever comes, the server's close frame included: true when the server
    // ended the connection, false when it was still there after the receive time-out.
    bool DroppedByServer() {
        char chunk[4096];
        for (;;) {
            ssize_t n = recv(_mFd, chunk, sizeof chunk, 0);
            // Zero is an orderly end and ECONNRESET an abrupt one; both mean that the server let
            // go. Other errors, the time-out among them, mean the connection was not seen to end.
            if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
            if (n < 0) return false;
        }
    }

  private:
    int _mFd = -1;
    bool _mSent = false;
    std::string _mHead;
};

// Replaces SocketTest's setup, so the inherited games stay null here and only Aviator has an echo
// game, held in its own member.
class SocketCloseBoundTest : public SocketTest {
  protected:
    void SetUp() override {
        // 100 milliseconds is far below the peer's ten-second receive time-out, so a drop in time
        // cannot be confused with the peer giving up.
        StartServer([](Options& options) { options.socketCloseMillis = 100; },
                    [this](Server& server) { server.SetGameHandler(Game::Aviator, aviator); });
    }
    std::shared_ptr<EchoGame> aviator = std::make_shared<EchoGame>();
};

// However the server comes to close, a peer that does not answer is torn down after the bound, the
// game hears of it and the player's place is free again.
TEST_F(SocketCloseBoundTest, APeerThatNeverAnswersTheServersCloseIsDropped) {
    std::string token = LoginDemo();
    // Polls the log for up to 2000 * 10 ms, about 20 seconds, because the line is written while
    // the test runs on.
    auto logged = [this](const std::string& what) {
        for (int i = 0; i < 2000; ++i) {
            for (const auto& line : LogLines())
                if (line.find(what) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    struct Case {
        const char* why;
        bool validToken;
        std::string frame;            // what the peer sends once open, if anything
        std::function<void()> close;  // makes the server close the peer's open socket
    };
    // Three ways for the server to start a close: at the token check, on the operator's request,
    // and from its own limit on unread frames.
    const Case cases[] = {
        {"a refused token", false, "", [] {}},
        {"the operator's cut", true, "",
         [this] {
             // Zero seconds close the open sockets without a period of refusal, so the next peer
             // and the final connects get in although the clock is not advanced.
             EXPECT_EQ(PostForm("/dev/sockets/cut", "game=aviator&seconds=0", {{"Cookie", OperatorCookie()}})
                           .status,
                       303);
         }},
        // The peer asks for a burst and reads none of it until the server has given up on it.
        {"a reader too far behind", true, R"({"cmd":9000,"data":{"count":400,"size":8000}})",
         [&] { EXPECT_TRUE(logged("send queue over")); }},
    };
    // Counts the peers that reached the game. The number of users and of closes must each catch up
    // with it, and the refused token leaves both at zero.
    int opened = 0;
    for (const Case& c : cases) {
        SilentPeer peer(server->GamePort(Game::Aviator),
                        "/?token=" + (c.validToken ? token : std::string(64, 'f')));
        ASSERT_TRUE(peer.Upgraded()) << c.why;
        if (c.validToken) {
            ++opened;
            std::unique_lock<std::mutex> lock(aviator->mutex);
            // The game must hold the peer before the close is started, or the cut could run with
            // no socket to close.
            ASSERT_TRUE(aviator->changed.wait_for(lock, std::chrono::seconds(20), [&] {
                return static_cast<int>(aviator->users.size()) == opened;
            })) << c.why;
        }
        if (!c.frame.empty()) peer.Send(c.frame);
        // Runs before anything more is read from the peer, which is what lets the burst pile up in
        // the last case.
        c.close();
        EXPECT_TRUE(peer.DroppedByServer()) << c.why;
        std::unique_lock<std::mutex> lock(aviator->mutex);
        EXPECT_TRUE(aviator->changed.wait_for(lock, std::chrono::seconds(20), [&] {
            return aviator->closed == opened;
        })) << c.why;
    }
    // Every place the silent peers held is free.
    std::vector<std::unique_ptr<WsClient>> open;
    // Takes every place the player has; if a silent peer still held one, the last connect would be
    // refused.
    for (int i = 0; i < kMaxSocketsPerPlayer; ++i) {
        open.push_back(std::make_unique<WsClient>());
        EXPECT_TRUE(open.back()->Connect(server->GamePort(Game::Aviator), "/?token=" + token)) << i;
    }
}

TEST_F(SocketTest, AFrameWithAFieldPastItsBoundIsDroppedWholeWithOneLine) {
    std::string token = LoginDemo();
    WsClient client;
    ASSERT_TRUE(client.Connect(server->GamePort(Game::ZoRoz), "/?token=" + token));
    // The longest text that is let through, and one character more.
    const std::string atBound(kMaxFieldChars, 'x');
    const std::string past(kMaxFieldChars + 1, 'x');
    struct Case {
        Json payload;
        bool delivered;
    };
    const Case cases[] = {
        {Json{{"oddNo", atBound}}, true},
        {Json{{"oddNo", past}}, false},
        {Json{{"bets", Json::array({Json{{"oddNo", past}}})}}, false},  // however deep
        {Json{{past, 1}}, false},                                       // a key too
        {Json{{"amount", 123456789012345}}, true},                      // numbers have no length
    };
    for (const Case& c : cases) {
        client.Write(protocol::BuildEnvelope(1015, c.payload));
        // A dropped frame gives no answer, so the marker shows the drop without waiting for a
        // time-out: the first reply is 1016 if the case was delivered and the marker's 1018 if
        // not.
        client.Write(R"({"cmd":1017,"data":{}})");  // a marker: its echo follows any echo of the case
        auto frame = client.Read();
        ASSERT_TRUE(frame);
        bool echoed = protocol::ParseEnvelope(*frame)->cmd == 1016;
        EXPECT_EQ(echoed, c.delivered) << c.payload.dump().substr(0, 80);
        if (echoed) {
            // Read here so that the next case does not take this marker for its own reply.
            ASSERT_TRUE(client.Read());  // the marker's echo
        }
    }
    int lines = 0;
    for (const auto& line : LogLines()) lines += line.find("is longer than") != std::string::npos;
    // One line for each of the three frames that were dropped. All cases share one connection, so
    // a drop does not close it.
    EXPECT_EQ(lines, 3);
}

// Attaches no echo games, so the ports are served by the real tables.
class GameClockTest : public ServerFixture {};

TEST_F(GameClockTest, OneTickOfTheServersClockMovesEveryTableAtOnce) {
    std::string token = LoginDemo();
    server->TickGames();
    const Game tables[] = {Game::ZoRoz, Game::ZaruzUdo, Game::DodivuZez};
    const int tableInfo[] = {WsServerMessageCmd::ZoRozTableInfo, WsServerMessageCmd::ZaruzUdoTableInfo,
                             WsServerMessageCmd::DodivuZezTableInfo};
    // Skips other messages until the table info comes and returns its period. After 200 frames or
    // a closed connection it records a failure and returns an empty string.
    auto next = [&](WsClient& client, int cmd) {
        for (int i = 0; i < 200; ++i) {
            auto frame = client.Read();
            if (!frame) break;
            auto envelope = protocol::ParseEnvelope(*frame);
            if (envelope && envelope->cmd == cmd) return envelope->payload["period"].get<std::string>();
        }
        ADD_FAILURE() << "no table info " << cmd;
        return std::string();
    };
    std::vector<std::unique_ptr<WsClient>> clients;
    std::vector<std::string> first;
    // Each client notes the period it is shown on connecting, as the value that must change.
    for (std::size_t i = 0; i < std::size(tables); ++i) {
        clients.push_back(std::make_unique<WsClient>());
        ASSERT_TRUE(clients.back()->Connect(server->GamePort(tables[i]), "/?token=" + token));
        first.push_back(next(*clients.back(), tableInfo[i]));
    }
    // If the clock stands 12 seconds into a round, this moves it by 18. Exactly on a boundary it
    // moves the full 30, so a new round is reached in every case.
    Advance(30 - server->services().now() % 30);  // the next round's start
    // A single tick for all the games: each table must announce its new period from this one call.
    server->TickGames();
    for (std::size_t i = 0; i < std::size(tables); ++i)
        EXPECT_NE(next(*clients[i], tableInfo[i]), first[i]) << GameName(tables[i]);
}

}  // namespace
}  // namespace devserver::test

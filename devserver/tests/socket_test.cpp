#include <condition_variable>

#include "ServerFixture.h"
#include "core/protocol/WsCommands.h"
#include "core/protocol/WsEnvelope.h"

namespace devserver::test {
namespace {

// The catalogue's socket games.
const Game kGames[] = {Game::ZoRoz, Game::ViduVo, Game::ZaruzUdo, Game::DodivuZez, Game::Aviator};
constexpr std::size_t kSocketGames = std::size(kGames);

// Answers every command with its result code and the same payload, and remembers who came.
class EchoGame : public GameHandler {
  public:
    void OnOpen(const std::shared_ptr<GameConnection>& connection) override {
        std::lock_guard<std::mutex> guard(mutex);
        users.push_back(connection->UserId());
    }
    void OnMessage(const std::shared_ptr<GameConnection>& connection, int cmd, const Json& payload) override {
        if (cmd == kFlood) {
            // A burst far above what any table sends at once, as to a player who does not read.
            for (int i = 0; i < payload.value("count", 0); ++i)
                connection->Send(cmd + 1,
                                 Json{{"i", i}, {"pad", std::string(payload.value("size", 0), 'x')}});
            return;
        }
        connection->Send(cmd + 1, payload);
    }
    static constexpr int kFlood = 9000;
    void OnClose(const std::shared_ptr<GameConnection>&) override {
        std::lock_guard<std::mutex> guard(mutex);
        ++closed;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::int64_t> users;
    int closed = 0;
};

class SocketTest : public ServerFixture {
  protected:
    void SetUp() override {
        StartServer(nullptr, [this](Server& server) {
            for (std::size_t i = 0; i < kSocketGames; ++i) {
                games[i] = std::make_shared<EchoGame>();
                if (kGames[i] != Game::DodivuZez) server.SetGameHandler(kGames[i], games[i]);
            }
        });
    }
    std::shared_ptr<EchoGame> games[kSocketGames];
};

TEST_F(SocketTest, ABadTokenIsClosedWithAReasonAndViduVoSaysWhyFirst) {
    for (Game game : kGames)
        for (const char* target : {"/?token=0123", "/", "/?token="}) {
            WsClient client;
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
            EXPECT_FALSE(client.Read()) << GameName(game) << " sent more than the refusal";
            EXPECT_EQ(client.CloseCode(), 1008) << GameName(game);
            EXPECT_NE(client.CloseReason().find("Invalid token"), std::string::npos) << GameName(game);
        }
    for (const auto& game : games) EXPECT_TRUE(game->users.empty());
}

TEST_F(SocketTest, AValidTokenReachesTheGameWhichSpeaksTheEnvelope) {
    std::string token = LoginDemo();
    std::int64_t userId = UserId(token);
    for (std::size_t i = 0; i < kSocketGames; ++i) {
        if (kGames[i] == Game::DodivuZez) continue;  // left silent below
        WsClient client;
        ASSERT_TRUE(client.Connect(server->GamePort(kGames[i]), "/?token=" + token));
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
        EXPECT_EQ(firstFrame["data"], R"({"amount":5})");  // payload text inside the envelope
        EXPECT_EQ(protocol::ParseEnvelope(*second)->payload, Json({{"level", 3}}));
        std::lock_guard<std::mutex> guard(games[i]->mutex);
        EXPECT_EQ(games[i]->users, std::vector<std::int64_t>{userId});
    }
    bool dropped = false;
    for (const auto& line : LogLines()) dropped |= line.find("dropped a frame") != std::string::npos;
    EXPECT_TRUE(dropped);
}

TEST_F(SocketTest, TheGameHearsOfAClose) {
    std::string token = LoginDemo();
    {
        WsClient client;
        ASSERT_TRUE(client.Connect(server->GamePort(Game::Aviator), "/?token=" + token));
        client.Write(R"({"cmd":5015,"data":"{}"})");
        ASSERT_TRUE(client.Read());
    }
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
    EXPECT_EQ(client.CloseCode(), 1008);
    EXPECT_EQ(client.CloseReason(), "Too many unread messages; please reconnect");
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 200);  // a mebibyte's worth, not the whole burst
    std::unique_lock<std::mutex> lock(games[4]->mutex);
    ASSERT_TRUE(
        games[4]->changed.wait_for(lock, std::chrono::seconds(20), [&] { return games[4]->closed == 1; }));
    int lines = 0;
    for (const auto& line : LogLines()) lines += line.find("send queue") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(SocketTest, PlainHttpOnAGamePortIsAnsweredWith426) {
    HttpClient client(server->GamePort(Game::ZoRoz));
    Reply reply = client.Get("/?token=x");
    EXPECT_EQ(reply.status, 426);
    EXPECT_EQ(reply.Code(), 426);
}

}  // namespace
}  // namespace devserver::test

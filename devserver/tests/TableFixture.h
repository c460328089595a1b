#pragma once
// A live table as a player's socket sees it, on the server's manual clock: the table plays the
// seconds the test moves the clock by.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ServerFixture.h"
#include "core/protocol/WsEnvelope.h"
#include "wallet/Ledger.h"

namespace devserver::test {

template <class Table>
class TableFixture : public ServerFixture {
  protected:
    TableFixture(Game game, int betCmd, int betResultCmd)
        : _mGame(game), _mBet(betCmd), _mBetResult(betResultCmd) {}

    void SetUp() override {
        StartServer([](Options& options) { options.seed = 7; },
                    [this](Server& s) {
                        table = std::make_shared<Table>(s.services());
                        s.SetGameHandler(_mGame, table);
                    });
        token = LoginDemo();
        table->Tick(server->services().now());
    }
    // Moves the clock on by `seconds` and lets the table play them.
    void Play(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            Advance(1);
            table->Tick(server->services().now());
        }
    }
    int RoundSecond() { return static_cast<int>(server->services().now() % 30); }
    void PlayTo(int second) {
        do Play(1);
        while (RoundSecond() != second);
    }
    // A socket of the demonstration player, or of the player with `as`.
    std::unique_ptr<WsClient> Connect(const std::string& as = "") {
        auto client = std::make_unique<WsClient>();
        EXPECT_TRUE(client->Connect(server->GamePort(_mGame), "/?token=" + (as.empty() ? token : as)));
        return client;
    }
    // The next frame with that command, skipping the others.
    Json Next(WsClient& client, int cmd) {
        for (int i = 0; i < 200; ++i) {
            auto frame = client.Read();
            if (!frame) break;
            auto envelope = protocol::ParseEnvelope(*frame);
            if (envelope && envelope->cmd == cmd) return envelope->payload;
        }
        ADD_FAILURE() << "no frame " << cmd;
        return Json();
    }
    // A bet with `serial`, or with a serial of its own when none is given, as the client draws one.
    Json Bet(WsClient& client, const std::string& area, int price, const Json& period,
             std::optional<std::string> serial = std::nullopt) {
        if (!serial) serial = "1800000005" + std::to_string(100000 + _mSerials++);
        client.Write(protocol::BuildEnvelope(
            _mBet, Json{{"period", period}, {"betResult", area}, {"oddNo", *serial}, {"betPrice", price}}));
        return Next(client, _mBetResult);
    }
    // The ledger read with the server's own signs: it must add up to the balance.
    Minor SignedLedgerSum() {
        Minor sum = 0;
        for (auto& row : Ledger(token))
            sum += LedgerSign(row["type"].get<std::string>()) * AsMinor(row["change_balance"]);
        return sum;
    }
    std::vector<std::string> LedgerTypes() {
        std::vector<std::string> types;
        for (auto& row : Ledger(token)) types.push_back(row["type"].get<std::string>());
        return types;
    }

    std::shared_ptr<Table> table;
    std::string token;

  private:
    Game _mGame;
    int _mBet, _mBetResult;
    int _mSerials = 0;
};

}  // namespace devserver::test

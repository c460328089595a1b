// The Aviator game as the server runs it: the round's messages to a connection, bets held in
// the store and settled with one ledger row, refusals, and the two REST lists, one of which lets
// anybody recompute a finished round's crash point.
#include <openssl/sha.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "ServerFixture.h"
#include "core/protocol/WsCommands.h"
#include "games/aviator/AviatorGame.h"
#include "wallet/Holds.h"

namespace devserver::test {
namespace {

using aviator::AviatorGame;

// Each byte becomes exactly two lowercase digits, with a leading zero where needed (10 gives
// "0a"), so 64 hash bytes give 128 characters and cutting off the first 13 is well defined. `two`
// has a third char for the terminator snprintf writes.
std::string Hex(const unsigned char* bytes, std::size_t n) {
    std::string hex;
    char two[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        hex += two;
    }
    return hex;
}

// What a player's own checker does with a round's detail.
Minor RecomputedHundredths(const Json& entity) {
    // The hash input is the server seed and the three player seeds joined by colons, in the order
    // of their slots. A seed moved to another slot gives another hash.
    std::string input = entity["server_seed"].get<std::string>();
    for (const char* key : {"player_seed1", "player_seed2", "player_seed3"})
        input += ":" + entity[key].get<std::string>();
    unsigned char hash[SHA512_DIGEST_LENGTH];
    SHA512(reinterpret_cast<const unsigned char*>(input.data()), input.size(), hash);
    std::string hex = Hex(hash, sizeof hash);
    EXPECT_EQ(hex, entity["sha512hash"]);
    EXPECT_EQ(hex.substr(0, 13), entity["hex"]);
    // Thirteen hex digits are 52 bits, so h stays below 2^52 and the divisor `range - h` further
    // down is at least 1.
    unsigned long long h = std::stoull(hex.substr(0, 13), nullptr, 16);
    EXPECT_EQ(std::to_string(h), entity["decimal"]);
    unsigned long long range = 1ull << 52;
    // Integer arithmetic on purpose: 97 * 2^52 still fits in 64 bits, and the division cuts down
    // to whole hundredths. With h at half the range the result is 97 * 2 = 194, or 1.94x; with h =
    // 0 it is 97, which the max lifts to 100, the instant crash.
    return std::max<Minor>(100, static_cast<Minor>(97 * range / (range - h)));
}

// Stands in for a player's socket and records what the game sends, in order. The mutex lets Send
// and the two Take methods run on different threads. It can hand out a shared_ptr to itself,
// because OnMessage wants one where a test holds just a reference; so create it with make_shared.
class FakeConnection : public GameConnection, public std::enable_shared_from_this<FakeConnection> {
  public:
    explicit FakeConnection(std::int64_t userId) : _mUserId(userId) {}
    std::int64_t UserId() const override { return _mUserId; }
    void Send(int cmd, const Json& payload) override {
        std::lock_guard<std::mutex> guard(_mMutex);
        _mSent.emplace_back(cmd, payload);
    }
    // Closing leaves no trace here, so a test cannot tell from this class that the game closed the
    // connection.
    void Close(const std::string&) override {}

    // Every payload of `cmd` sent so far, and forgets all that was sent.
    std::vector<Json> Take(int cmd) {
        std::lock_guard<std::mutex> guard(_mMutex);
        std::vector<Json> out;
        for (auto& [c, payload] : _mSent)
            if (c == cmd) out.push_back(payload);
        // Messages of other commands are dropped as well. A test that needs two kinds from the
        // same stretch of play, or their relative order, has to use TakeAll.
        _mSent.clear();
        return out;
    }
    std::vector<std::pair<int, Json>> TakeAll() {
        std::lock_guard<std::mutex> guard(_mMutex);
        return std::exchange(_mSent, {});
    }

  private:
    std::int64_t _mUserId;
    std::mutex _mMutex;
    std::vector<std::pair<int, Json>> _mSent;
};

class AviatorGameTest : public ServerFixture {
  protected:
    void SetUp() override {
        // The fixed seed makes the rounds the same from run to run; some tests below count on
        // their flight passing 1.2x.
        StartServer([](Options& options) { options.seed = 7; },
                    [this](Server& s) {
                        // The game is built inside the callback because it needs the server's
                        // services. Its clock reads `millis`, so time moves just when a test moves
                        // it.
                        game = std::make_shared<AviatorGame>(s.services(), [this] { return millis.load(); });
                        s.SetGameHandler(Game::Aviator, game);
                    });
        token = LoginDemo();
        player = std::make_shared<FakeConnection>(UserId(token));
        // The first tick comes before the player connects, so the opening messages already
        // describe a round in status 10.
        game->Tick(millis);
        game->OnOpen(player);
    }
    // Advances the clock and ticks the game one tenth of a second at a time. One big step would be
    // taken as a clock jump, which abandons the round, as the last test shows.
    void Play(int tenths = 1) {
        for (int i = 0; i < tenths; ++i) {
            millis += 100;
            game->Tick(millis);
        }
    }
    // Plays until the round in progress has status `status` (a later round's when it is past).
    void PlayToStatus(int status) {
        // Returns without a tick when the status already matches, so waiting for status 10 twice
        // in a row does not reach a new round. The bound of 100,000 ticks turns an unreachable
        // status into a failure instead of a hang. A failed ASSERT leaves just this helper, and
        // the calling test goes on.
        for (int i = 0; i < 100'000 && game->Current().status != status; ++i) Play();
        ASSERT_EQ(game->Current().status, status);
    }
    // From the take-off until the flight passes `hundredths` or flies away: its last push.
    std::optional<aviator::CoefficientPush> FlyPast(int hundredths) {
        PlayToStatus(30);
        std::optional<aviator::CoefficientPush> push;
        // At least one step is played after the take-off. Callers must look at `flyEnd` and not at
        // the coefficient alone: a flight that crashes at 1.25x can end the loop for a target of
        // 120 with a push that no longer pays.
        do {
            Play();
            push = game->Current().lastPush;
        } while (push && !push->flyEnd && push->hundredths < hundredths);
        return push;
    }
    Json Bet(const std::string& amount, const std::string& seed = "MySeed12345678901234",
             std::string period = "") {
        // An empty period means the current round, so a case that wants a wrong period has to pass
        // one, such as "1".
        if (period.empty()) period = std::to_string(game->Current().period);
        // Emptying the inbox first means the one result counted below belongs to this request. It
        // also throws away group infos and coefficients, so a test that wants those must take them
        // before it bets.
        player->TakeAll();
        game->OnMessage(
            player, WsClientMessageCmd::AviatorBet,
            Json{{"nickName", "Forged"}, {"period", period}, {"betPrice", amount}, {"seed", seed}});
        auto results = player->Take(WsServerMessageCmd::AviatorBetResult);
        EXPECT_EQ(results.size(), 1u);
        // With no answer an empty Json goes back, so the caller's checks fail instead of indexing
        // an empty vector.
        return results.empty() ? Json() : results[0];
    }
    // The tag is Json and not a string so that tests can also send null or a number.
    Json CashOut(const Json& tag) {
        player->TakeAll();
        game->OnMessage(player, WsClientMessageCmd::AviatorCashOut, Json{{"tag", tag}});
        auto results = player->Take(WsServerMessageCmd::AviatorCashOutResult);
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? Json() : results[0];
    }
    // What is left of the balance after held stakes, in minor units. The store is shared with the
    // server, so its lock is kept until the value has been read.
    Minor Spendable() {
        std::int64_t userId = player->UserId();
        auto lock = server->services().db.Lock();
        return SpendableBalance(server->services().db, userId);
    }
    // Keeps the order of the ledger, which is newest first; that is why tests read front() as the
    // row just written.
    std::vector<std::string> LedgerTypes() {
        std::vector<std::string> types;
        for (auto& row : Ledger(token)) types.push_back(row["type"].get<std::string>());
        return types;
    }

    // Atomic because the game's clock may read it on another thread while the test advances it.
    // The start value divided by 100 gives the first period, 18,000,000,000.
    std::atomic<std::int64_t> millis{1'800'000'000'000};
    std::shared_ptr<AviatorGame> game;
    std::shared_ptr<FakeConnection> player;
    std::string token;
};

TEST_F(AviatorGameTest, ARoundAsAConnectionSeesIt) {
    auto opened = player->TakeAll();
    ASSERT_GE(opened.size(), 2u);
    EXPECT_EQ(opened[0].first, WsServerMessageCmd::AviatorGroupInfo);
    Json first = opened[0].second;
    EXPECT_EQ(first["status"], 10);
    EXPECT_EQ(first["period"], millis / 100) << "the period counts tenths of a second";
    EXPECT_EQ(opened.back().first, WsServerMessageCmd::AviatorPlayerStatusChanged);

    std::vector<int> statuses;
    std::vector<Json> coefficients;
    std::set<std::string> tags;
    Json results;
    // The inbox is drained after each tick, which keeps the order of messages within a tick.
    // Status 10 is not among the collected ones, since it came with the opening messages taken
    // above.
    while (statuses.empty() || statuses.back() != 600) {
        Play();
        for (auto& [cmd, payload] : player->TakeAll()) {
            if (cmd == WsServerMessageCmd::AviatorLatest60ResultList) results = payload["results"];
            if (cmd == WsServerMessageCmd::AviatorGroupInfo) {
                statuses.push_back(payload["status"].get<int>());
                // The round ends after the fly-away's coefficient.
                if (statuses.back() == 600) {
                    EXPECT_EQ(coefficients.back()["flyEnd"], 1);
                }
                EXPECT_EQ(payload["period"], first["period"]);
                // The commitment to the server seed must stay the same for the whole round, or it
                // would prove nothing at the end.
                EXPECT_EQ(payload["serverSeed"], first["serverSeed"]);
            }
            if (cmd == WsServerMessageCmd::AviatorCoefficientChanged) {
                // The take-off comes before the first coefficient, so the screen starts its plane.
                EXPECT_GE(statuses.back(), 30);
                coefficients.push_back(payload);
                tags.insert(payload["tag"].get<std::string>());
                EXPECT_TRUE(payload["coefficient"].is_number());
            }
        }
    }
    std::vector<int> expected{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 30};
    // Status 31 shows up only in a flight of more than ten pushes, about a second; a shorter one
    // goes from 30 straight to 600.
    if (coefficients.size() > 10) expected.push_back(31);
    expected.push_back(600);
    EXPECT_EQ(statuses, expected);
    // A set as large as the list means no tag was used twice, the fly-away's own included.
    // Cash-outs rely on this, as the tag picks the coefficient they are paid at.
    EXPECT_EQ(tags.size(), coefficients.size());
    EXPECT_EQ(coefficients.back()["flyEnd"], 1);
    // The results list comes with the fly-away, and three seconds later the next round begins.
    ASSERT_TRUE(results.is_array());
    EXPECT_EQ(results[0], coefficients.back()["coefficient"]);
    // 29 ticks are 2.9 seconds and must bring no group info; the thirtieth opens the next round.
    Play(29);
    EXPECT_TRUE(player->Take(WsServerMessageCmd::AviatorGroupInfo).empty());
    Play();
    auto next = player->Take(WsServerMessageCmd::AviatorGroupInfo);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0]["status"], 10);
    EXPECT_NE(next[0]["period"], first["period"]);
}

TEST_F(AviatorGameTest, AStakeIsHeldThenPaidAtTheTagsCoefficient) {
    Minor start = Balance(token);
    // Rounds until one flies past 1.2x; each lost round writes its "AVIL" row.
    int lost = 0;
    Json won;
    // A round may crash below the target, so the test plays on until it wins one, up to 50 rounds.
    for (int round = 0; round < 50 && won.is_null(); ++round) {
        PlayToStatus(10);
        ASSERT_EQ(Bet("100")["status"], true);
        // Lost stakes have left the balance and the current one is only held. After two losses,
        // 20000 + 10000 minor units are missing from the start.
        EXPECT_EQ(Spendable(), start - lost * 10000 - 10000) << "the stake is held";
        std::optional<aviator::CoefficientPush> push = FlyPast(120);
        if (push->flyEnd) {
            ++lost;
            continue;
        }
        won = CashOut(push->tag);
        EXPECT_EQ(won["status"], true);
        EXPECT_EQ(won["cashSuccess"], 1);
        EXPECT_EQ(AsMinor(won["cashCoefficient"]), push->hundredths);
        // The stake is 10000 minor units, so the payout is 10000 * hundredths / 100. At 1.21x that
        // is 12100, or 121.00.
        EXPECT_EQ(AsMinor(won["cashAmount"]), 100 * push->hundredths);
        EXPECT_EQ(CashOut(push->tag)["msg"], "You have cashed out already");
    }
    ASSERT_FALSE(won.is_null());
    // The cash-out amount includes the stake, so the balance moves by the difference: 12100 paid
    // out is a gain of 2100.
    Minor gain = AsMinor(won["cashAmount"]) - 10000;
    EXPECT_EQ(Balance(token), start - lost * 10000 + gain);
    // Equal values mean the hold went away with the settlement; a leftover hold would make the
    // spendable sum smaller.
    EXPECT_EQ(Spendable(), Balance(token));
    std::vector<std::string> types = LedgerTypes();
    EXPECT_EQ(types.front(), "AVIW");
    EXPECT_EQ(std::count(types.begin(), types.end(), "AVIL"), lost);
    // Holds never appear as ledger rows, so the rows alone must add up to the balance.
    EXPECT_EQ(LedgerSum(token), Balance(token));
}

// A bet or a cash-out sent again with its serial, from either socket of the player, gets the first
// answer and moves no money; the next round starts with no serials.
TEST_F(AviatorGameTest, ABetOrCashOutSentAgainWithItsSerialIsTakenOnce) {
    // A second socket of the same user, to show that serials are remembered for the player and not
    // for the connection.
    auto other = std::make_shared<FakeConnection>(player->UserId());
    game->OnOpen(other);
    auto send = [&](FakeConnection& to, int cmd, Json payload) {
        to.TakeAll();
        game->OnMessage(to.shared_from_this(), cmd, payload);
        int resultCmd = cmd == WsClientMessageCmd::AviatorBet ? WsServerMessageCmd::AviatorBetResult
                                                              : WsServerMessageCmd::AviatorCashOutResult;
        auto results = to.Take(resultCmd);
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? Json() : results[0];
    };
    auto bet = [&](FakeConnection& to, const std::string& amount, const char* serial) {
        return send(to, WsClientMessageCmd::AviatorBet,
                    Json{{"nickName", "Asha"},
                         {"period", std::to_string(game->Current().period)},
                         {"betPrice", amount},
                         {"seed", "MySeed12345678901234"},
                         {"oddNo", serial}});
    };
    Minor start = Balance(token);
    std::size_t rows = Ledger(token).size();
    PlayToStatus(12);
    Json accepted = bet(*player, "100", "1800000005AAAAAA");
    ASSERT_EQ(accepted["status"], true);
    for (FakeConnection* to : {player.get(), other.get()}) {
        EXPECT_EQ(bet(*to, "100", "1800000005AAAAAA"), accepted);
        // The amount differs but the serial is the same, so the stored answer comes back and the
        // hold stays at 100.
        EXPECT_EQ(bet(*to, "300", "1800000005AAAAAA"), accepted) << "the first answer, whatever comes now";
        EXPECT_EQ(Spendable(), start - 100 * kMinorPerUnit);
    }
    // A new serial makes this a new request, which then meets the rule of one bet per round.
    EXPECT_EQ(bet(*other, "100", "1800000005BBBBBB")["msg"], "You have a bet in this round already");
    // 33 characters are too long for a serial. The player already has a bet here, so this message
    // also shows that the serial is checked before that rule.
    EXPECT_EQ(bet(*player, "100", std::string(33, '7').c_str())["msg"], "Bad serial number");

    // Past 1.2x, or the round is lost and the test has nothing to cash out.
    std::optional<aviator::CoefficientPush> push = FlyPast(120);
    ASSERT_FALSE(push->flyEnd) << "the seeded round flies past 1.2x";
    Json cashOut{{"tag", push->tag}, {"oddNo", "1800000006CCCCCC"}};
    Json paid = send(*player, WsClientMessageCmd::AviatorCashOut, cashOut);
    ASSERT_EQ(paid["cashSuccess"], 1);
    // Half a second passes so the flight has moved on. Getting the same answer afterwards means it
    // was repeated, not worked out again at a newer coefficient.
    Play(5);
    EXPECT_EQ(send(*other, WsClientMessageCmd::AviatorCashOut, cashOut), paid);
    EXPECT_EQ(send(*player, WsClientMessageCmd::AviatorCashOut, cashOut), paid);
    Minor won = AsMinor(paid["cashAmount"]) - 100 * kMinorPerUnit;
    EXPECT_EQ(Balance(token), start + won);
    // The bet and its cash-out, with all their repeats, add a single row: the net win.
    EXPECT_EQ(Ledger(token).size(), rows + 1);
    EXPECT_EQ(LedgerTypes().front(), "AVIW");

    PlayToStatus(10);
    EXPECT_EQ(bet(*player, "100", "1800000005AAAAAA")["status"], true)
        << "the closed round's serials are forgotten";
    EXPECT_EQ(Spendable(), start + won - 100 * kMinorPerUnit);
}

// A player who connects mid-round is told the bet held in the round and its cash-out; the group
// infos that go to everyone never carry it.
TEST_F(AviatorGameTest, AConnectionMidRoundSeesThePlayersOwnBet) {
    std::int64_t otherId = UserId(Register("+919800000004"));
    // Opens a fresh connection for the user, keeps the one group info it is greeted with and
    // closes it again, so each call shows the state at that moment.
    auto opened = [&](std::int64_t userId) {
        auto connection = std::make_shared<FakeConnection>(userId);
        game->OnOpen(connection);
        auto infos = connection->Take(WsServerMessageCmd::AviatorGroupInfo);
        game->OnClose(connection);
        EXPECT_EQ(infos.size(), 1u);
        return infos.empty() ? Json() : infos[0];
    };
    PlayToStatus(12);
    EXPECT_FALSE(opened(player->UserId()).contains("myBet")) << "no bet yet";
    // Sent by hand because the Bet helper sends no serial, and the serial has to come back in
    // `myBet`.
    game->OnMessage(player, WsClientMessageCmd::AviatorBet,
                    Json{{"period", std::to_string(game->Current().period)},
                         {"betPrice", "100"},
                         {"seed", "MySeed12345678901234"},
                         {"oddNo", "1800000005AAAAAA"}});
    ASSERT_EQ(player->Take(WsServerMessageCmd::AviatorBetResult).at(0)["status"], true);
    Json held = opened(player->UserId());
    EXPECT_EQ(held["period"], game->Current().period);
    EXPECT_EQ(held["status"], game->Current().status);
    ASSERT_TRUE(held.contains("myBet"));
    EXPECT_EQ(AsMinor(held["myBet"]["betAmount"]), 100 * kMinorPerUnit);
    EXPECT_EQ(held["myBet"]["oddNo"], "1800000005AAAAAA");
    EXPECT_EQ(held["myBet"]["cashOut"], 0);
    EXPECT_FALSE(held["myBet"].contains("cashAmount"));
    EXPECT_FALSE(opened(otherId).contains("myBet")) << "another player's copy";

    std::optional<aviator::CoefficientPush> push = FlyPast(120);
    ASSERT_FALSE(push->flyEnd) << "the seeded round flies past 1.2x";
    Json paid = CashOut(push->tag);
    ASSERT_EQ(paid["cashSuccess"], 1);
    Json cashed = opened(player->UserId())["myBet"];
    EXPECT_EQ(cashed["cashOut"], 1);
    EXPECT_EQ(cashed["coefficient"], paid["cashCoefficient"]);
    EXPECT_EQ(cashed["cashAmount"], paid["cashAmount"]);
    EXPECT_EQ(AsMinor(cashed["betAmount"]), 100 * kMinorPerUnit);

    PlayToStatus(10);
    EXPECT_FALSE(opened(player->UserId()).contains("myBet")) << "the bet was the last round's";
    ASSERT_EQ(Bet("5")["status"], true);
    EXPECT_EQ(opened(player->UserId())["myBet"]["oddNo"], "") << "a bet sent without a serial";

    PlayToStatus(600);
    // The player has a bet in this round, and the inbox was last emptied while placing it. These
    // are therefore the infos sent to everyone while a leaked bet would be visible.
    for (const Json& info : player->Take(WsServerMessageCmd::AviatorGroupInfo))
        EXPECT_FALSE(info.contains("myBet")) << info.dump();
}

TEST_F(AviatorGameTest, RefusedBetsAndCashOuts) {
    PlayToStatus(12);
    std::string period = std::to_string(game->Current().period);
    struct Case {
        std::string amount, seed, period, msg;
    };
    // The demo player has 1000.00. So 20000 breaks both the limit and the balance, and its message
    // shows that the limit is checked first, while 1001 fails on the balance alone.
    const Case bets[] = {
        {"abc", "Seed1", period, "Invalid bet amount"},
        {"0.5", "Seed1", period, "Invalid bet amount"},
        {"-5", "Seed1", period, "Invalid bet amount"},
        {"20000", "Seed1", period, "The most a bet can be is 10000.00"},
        {"10", "", period, "Invalid client seed"},
        {"10", "with space", period, "Invalid client seed"},
        {"10", std::string(65, 'a'), period, "Invalid client seed"},
        {"10", "Seed1", "1", "This round is over"},
        {"1001", "Seed1", period, "Insufficient balance"},
    };
    for (const Case& c : bets) {
        SCOPED_TRACE(c.amount + " " + c.seed);
        Json result = Bet(c.amount, c.seed, c.period);
        EXPECT_EQ(result["status"], false);
        EXPECT_EQ(result["msg"], c.msg);
    }
    EXPECT_EQ(Spendable(), Balance(token)) << "nothing is held for a refused bet";
    // The phase of the round is checked before the tag, so even a meaningless tag gets this
    // answer.
    EXPECT_EQ(CashOut("x")["msg"], "The plane has not taken off yet");
    EXPECT_EQ(Bet("10,5")["status"], true) << "the Brazilian comma";
    EXPECT_EQ(Bet("10")["msg"], "You have a bet in this round already");

    PlayToStatus(30);
    Play(3);
    // Kept to try again after the crash: a tag that was good in flight must stop paying once the
    // plane is gone.
    std::string early = game->Current().lastPush->tag;
    EXPECT_EQ(CashOut(nullptr)["msg"], "No coefficient yet");
    EXPECT_EQ(CashOut(12)["msg"], "This coefficient is not of this flight");
    EXPECT_EQ(CashOut("1-1")["msg"], "This coefficient is not of this flight");
    // A tag from after the crash: the fly-away's own.
    std::optional<aviator::CoefficientPush> push;
    do {
        Play();
        push = game->Current().lastPush;
    } while (!push->flyEnd);
    Json late = CashOut(push->tag);
    EXPECT_EQ(late["status"], false);
    EXPECT_EQ(late["msg"], "The plane has flown away");
    EXPECT_EQ(CashOut(early)["msg"], "The plane has flown away");
    // The helper sends the current period, so this is refused for the phase and not as a bet on a
    // past round.
    EXPECT_EQ(Bet("10")["msg"], "Betting is closed");
    EXPECT_EQ(LedgerTypes().front(), "AVIL");
    // "10,5" was read as 10.50, which is 1050 minor units; that one accepted bet is all the player
    // lost.
    EXPECT_EQ(Balance(token), 100000 - 1050);
}

TEST_F(AviatorGameTest, AFinishedRoundCanBeRecomputedFromItsDetail) {
    // Taken before the bet below, whose helper empties the inbox and would discard the opening
    // group info.
    std::string commitment = player->Take(WsServerMessageCmd::AviatorGroupInfo)[0]["serverSeed"];
    std::int64_t period = game->Current().period;
    Reply early = http().Get("/aviator/round_detail?period=" + std::to_string(period), token);
    EXPECT_EQ(early.Code(), 404) << "the seed is secret while the round runs";
    EXPECT_EQ(early.Msg(), "This round has not ended yet");
    ASSERT_EQ(Bet("5", "PlayerSeed0000000001")["status"], true);
    PlayToStatus(600);
    Reply reply = http().Get("/aviator/round_detail?period=" + std::to_string(period), token);
    ASSERT_EQ(reply.Code(), 200) << reply.body;
    const Json& entity = reply.json["entity"];
    EXPECT_EQ(AsMinor(entity["result"]), RecomputedHundredths(entity));
    EXPECT_EQ(entity["player_seed1"], "PlayerSeed0000000001") << "the first bettor's seed counts";
    EXPECT_EQ(entity["player_nickname1"], "Demo Player") << "the server's name, not the one sent";
    EXPECT_NE(entity["player_seed3"], "") << "simulated players fill the three seeds";
    // The commitment published at the start was the digest of this seed.
    std::string seed = entity["server_seed"];
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(seed.data()), seed.size(), digest);
    // Hashing the revealed seed must give the commitment published before any bet, which shows the
    // seed was not changed afterwards.
    EXPECT_EQ(Hex(digest, sizeof digest), commitment);

    EXPECT_EQ(http().Get("/aviator/round_detail?period=12x", token).Code(), 400);
    // Sent without a token, hence the check on the HTTP status itself and not on the code in the
    // reply's body.
    EXPECT_EQ(http().Get("/aviator/round_detail?period=" + std::to_string(period)).status, 401);
}

TEST_F(AviatorGameTest, AChosenCrashPointIsTheNextFlightsOnlyAndItsDetailOffersNoProof) {
    Minor start = Balance(token);
    PlayToStatus(21);  // late in the window: the chosen point waits for the take-off, not the next round
    game->ChooseOutcome({{"crash", "1.00"}}, {});
    ASSERT_EQ(Bet("100")["status"], true);
    const std::int64_t chosen = game->Current().period;
    PlayToStatus(600);
    // Guards the checks that follow: they only mean something if the flight that ended is the one
    // the point was chosen for.
    ASSERT_EQ(game->Current().period, chosen);
    ASSERT_TRUE(game->Current().lastPush);
    EXPECT_EQ(game->Current().lastPush->hundredths, 100);
    EXPECT_EQ(LedgerTypes().front(), "AVIL") << "lost at the take-off";
    EXPECT_EQ(Balance(token), start - 100 * kMinorPerUnit);
    // The choice is used up by one flight, so nothing is left waiting for the next.
    EXPECT_EQ(game->ChosenOutcomes(), Json::array());

    Json entity = http().Get("/aviator/round_detail?period=" + std::to_string(chosen), token).json["entity"];
    EXPECT_EQ(entity["chosen"], 1);
    EXPECT_EQ(AsMinor(entity["result"]), 100);
    // The hash field carries a plain notice in place of a digest, and the fields a checker would
    // start from are empty, so nobody can mistake the round for a provable one.
    EXPECT_NE(entity["sha512hash"].get<std::string>().find("Chosen by the operator"), std::string::npos);
    for (const char* key : {"server_seed", "hex", "decimal"}) EXPECT_EQ(entity[key], "") << key;

    PlayToStatus(10);
    const std::int64_t next = game->Current().period;
    PlayToStatus(600);
    Json drawn = http().Get("/aviator/round_detail?period=" + std::to_string(next), token).json["entity"];
    // A drawn round leaves the key out altogether instead of setting it to 0.
    EXPECT_FALSE(drawn.contains("chosen"));
    EXPECT_EQ(AsMinor(drawn["result"]), RecomputedHundredths(drawn)) << "the next flight is the seeds' again";
}

TEST_F(AviatorGameTest, MyBetsListsFinishedRoundsNewestFirstByPage) {
    Minor start = Balance(token);
    std::vector<std::int64_t> periods;
    for (int i = 0; i < 12; ++i) {
        PlayToStatus(10);
        periods.push_back(game->Current().period);
        ASSERT_EQ(Bet("2")["status"], true);
        // Playing to the end matters: otherwise the wait for status 10 would return at once in the
        // same round, and the second bet would be refused.
        PlayToStatus(600);
    }
    PlayToStatus(10);
    ASSERT_EQ(Bet("2")["status"], true) << "a round not yet over is not listed";
    Reply first = http().Get("/aviator/user_records?p=1&p_size=10", token);
    ASSERT_EQ(first.Code(), 200) << first.body;
    // Twelve finished rounds at ten a page make two pages of ten and two. Counting the open
    // thirteenth would give three on the second.
    EXPECT_EQ(first.json["page"]["num_pages"], 2);
    ASSERT_EQ(first.json["queryset"].size(), 10u);
    const Json& newest = first.json["queryset"][0];
    EXPECT_EQ(newest["period"], periods.back());
    EXPECT_EQ(newest["cash_result"], "none");
    EXPECT_EQ(newest["status"], "lose");
    EXPECT_EQ(newest["delivery"], 2);
    // Amounts in this list are in whole units, so the lost stake shows as -2 and not as -200.
    EXPECT_EQ(newest["change_amount"], -2);
    Reply detail = http().Get("/aviator/round_detail?period=" + std::to_string(periods.back()), token);
    EXPECT_EQ(newest["open_result"], aviator::CoefficientText(AsMinor(detail.json["entity"]["result"])));
    Reply second = http().Get("/aviator/user_records?p=2&p_size=10", token);
    ASSERT_EQ(second.json["queryset"].size(), 2u);
    EXPECT_EQ(second.json["queryset"][1]["period"], periods.front());
    // Twelve lost stakes of 200 minor units, 2400 in all. The thirteenth is merely held and does
    // not touch the balance yet.
    EXPECT_EQ(Balance(token), start - 12 * 200);
}

TEST_F(AviatorGameTest, AClockJumpAbandonsTheRoundAndGivesTheStakeBack) {
    PlayToStatus(12);
    ASSERT_EQ(Bet("300")["status"], true);
    Minor balance = Balance(token);
    EXPECT_EQ(Spendable(), balance - 30000);
    // One hour passes in a single tick, far more than the tenth of a second the round expects.
    millis += 3'600'000;
    game->Tick(millis);
    EXPECT_EQ(game->Current().status, 10);
    EXPECT_EQ(Spendable(), balance);
    // The balance is checked as well as the spendable sum: the stake returns by dropping the hold,
    // without being charged as a loss.
    EXPECT_EQ(Balance(token), balance);
}

}  // namespace
}  // namespace devserver::test

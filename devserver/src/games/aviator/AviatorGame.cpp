/*
 * Runs the Aviator rounds and ties them to the players' sockets and the store. Tick turns the
 * clock into numbered tenths and PlayStep plays one of them: it places the simulated bets that are
 * due, advances the AviatorRound, sends what changed, and at the fly-away settles the losers and
 * keeps the round and its result. Bets and cash-outs arrive through OnMessage between steps and
 * reach the same round, so the entry points that touch it take _mMutex and the helpers under them
 * expect it held. The store's lock is taken after _mMutex; the opposite order elsewhere could
 * deadlock.
 */
#include "games/aviator/AviatorGame.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "core/protocol/WsCommands.h"
#include "games/RecentResults.h"
#include "games/aviator/AviatorRoutes.h"
#include "wallet/Holds.h"
#include "wallet/Ledger.h"

namespace devserver::aviator {

namespace {

constexpr Game kGame = Game::Aviator;
// A stop longer than this (a suspended machine) abandons the round instead of replaying it.
constexpr std::int64_t kMaxCatchUpTenths = 600;
constexpr std::size_t kMaxSeedLength = 64;
constexpr const char* kSeedAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A missing key and a value of another type both read as "", so a betPrice sent as the number 10
// instead of the text "10" counts as empty.
std::string TextOr(const Json& payload, const char* key) {
    auto it = payload.find(key);
    return it != payload.end() && it->is_string() ? it->get<std::string>() : "";
}

// One to 64 ASCII letters or digits, the same 62 characters RandomSeed draws from. The ranges are
// written out because std::isalnum depends on the locale.
bool IsSeed(const std::string& seed) {
    if (seed.empty() || seed.size() > kMaxSeedLength) return false;
    return std::all_of(seed.begin(), seed.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// A bet as the players list and the player's own copy of the group info show it.
void AddStakeJson(Json& into, const Bettor& b) {
    into["betAmount"] = MoneyJson(b.amount);
    into["cashOut"] = b.CashedOut() ? 1 : 0;
    if (b.CashedOut()) {
        into["coefficient"] = CoefficientJson(b.cashHundredths);
        into["cashAmount"] = MoneyJson(b.cashAmount);
    }
}

}  // namespace

AviatorGame::AviatorGame(Services& services, MillisClock millis)
    : _mServices(services),
      _mMillis(millis ? std::move(millis) : MillisOf(services)),
      _mOutcomes(services.options),
      _mSimRandom(SideRandom(services.options, "simulated bets aviator")) {
    // A round finds a bet by user id alone, so these ids must differ from each other and from the
    // real players' ids; a second bet under one id is refused.
    const char* names[] = {"Ravi", "Meera", "Arjun", "Kavya", "Dev", "Isha"};
    for (int i = 0; i < 6; ++i) _mSims.push_back({800001 + i, names[i], i + 2});
}

AviatorGame::~AviatorGame() = default;

void AviatorGame::AddRoutes(Router& router) {
    AddAviatorRoutes(router);
}

AviatorGame::View AviatorGame::Current() {
    std::lock_guard<std::mutex> guard(_mMutex);
    // Until the first tick or connection there is no round, and the caller gets a View with period
    // 0 and no push.
    if (!_mRound) return {};
    return View{_mRound->Period(), _mRound->Status(), _mRound->LastPush()};
}

// ---- the clock ----

void AviatorGame::Tick(std::int64_t nowMillis) {
    std::lock_guard<std::mutex> guard(_mMutex);
    // Tenths of a second since the Unix epoch: 1,234 ms is tenth 12. A gap of exactly 600 tenths
    // is still replayed step by step; from 601 on the round is given up. If the clock goes back,
    // nothing is played until it passes _mLastTenth again.
    std::int64_t now = nowMillis / 100;
    if (!_mRound || now - _mLastTenth > kMaxCatchUpTenths) {
        if (_mRound) AbandonRound();
        NewRound(now);
        return;
    }
    while (_mLastTenth < now) PlayStep(++_mLastTenth);
}

void AviatorGame::PlayStep(std::int64_t tenth) {
    ++_mStepInRound;
    // The predicate runs once per element, so a bet that is due is placed and dropped in the same
    // pass. Whatever PlaceBet answers, it is not tried again.
    std::erase_if(_mSimBets, [&](const PendingSimBet& pending) {
        if (pending.step > _mStepInRound) return false;
        _mRound->PlaceBet(pending.bettor);
        return true;
    });
    // The step of the take-off: a chosen crash point goes to the first round that takes off after
    // it was queued.
    if (_mStepInRound == kBettingSteps)
        if (std::optional<std::int64_t> crash = _mChosen.Take(_mRound->RealBettors()))
            _mRound->ChooseCrash(*crash);
    // A chosen crash point has to be in the round before this call, because Advance is what fixes
    // the crash at the take-off step.
    Step step = _mRound->Advance();
    // A round's phase comes before the coefficients it carries (the take-off before the first
    // one), and the fly-away coefficient before the status that ends the round.
    bool flyAway = step.coefficient && step.coefficient->flyEnd;
    // A crash point of 1.00 ends the flight on the take-off step itself. Then only the end status
    // goes out, after the coefficient.
    if (step.status && !flyAway) Broadcast(WsServerMessageCmd::AviatorGroupInfo, GroupInfo());
    if (step.coefficient)
        Broadcast(WsServerMessageCmd::AviatorCoefficientChanged,
                  Json{{"tag", step.coefficient->tag},
                       {"coefficient", CoefficientJson(step.coefficient->hundredths)},
                       {"flyEnd", step.coefficient->flyEnd ? 1 : 0}});
    if (step.status && flyAway) Broadcast(WsServerMessageCmd::AviatorGroupInfo, GroupInfo());
    if (step.playersChanged) Broadcast(WsServerMessageCmd::AviatorPlayerStatusChanged, PlayersJson());
    // The losers are settled and the round is stored while _mRound is still the finished one. The
    // new result must stand at the front of _mResults before KeepResult, which stores whatever is
    // there.
    if (flyAway) {
        SettleLosses();
        KeepRound();
        _mResults.insert(_mResults.begin(), _mRound->Crash()->hundredths);
        if (_mResults.size() > kResultListLength) _mResults.resize(kResultListLength);
        KeepResult();
        Broadcast(WsServerMessageCmd::AviatorLatest60ResultList, ResultsJson());
    }
    // Comes last because it replaces the round used above. It sets _mLastTenth to the tenth just
    // played, so Tick's loop goes on with the next one and neither skips nor repeats a step.
    if (step.over) NewRound(tenth);
}

void AviatorGame::NewRound(std::int64_t tenth) {
    _mLastTenth = tenth;
    _mStepInRound = 0;
    // The starting tenth doubles as the period number, so periods rise with the clock: a round
    // begun at 5,000,000 ms is period 50,000.
    _mRound = std::make_unique<AviatorRound>(tenth, NewServerSeed());
    // Serials count within one round; from here on an oddNo used in the last round is a new
    // command.
    _mAnswered.Clear();
    PlanSimulatedBets();
    Broadcast(WsServerMessageCmd::AviatorGroupInfo, GroupInfo());
    Broadcast(WsServerMessageCmd::AviatorPlayerStatusChanged, PlayersJson());
}

// A round the clock jumped past cannot settle: its stakes go back.
void AviatorGame::AbandonRound() {
    // An ended round has nothing to give back: its losers were settled at the fly-away and its
    // winners when they cashed out.
    if (_mRound->Ended()) return;
    auto lock = _mServices.db.Lock();
    ReleaseHolds(_mServices.db, kGame, std::to_string(_mRound->Period()));
}

// Three to six simulated players bet at moments spread over the first ten seconds, so that every
// round has three seeds and a quick player can still be among the first three.
void AviatorGame::PlanSimulatedBets() {
    _mSimBets.clear();
    // Shuffling a copy and taking its first n gives n different players. The count drawn below
    // must not exceed the number of simulated players, six, or sims[i] would read past the end.
    std::vector<SimPlayer> sims = _mSims;
    std::shuffle(sims.begin(), sims.end(), _mSimRandom);
    std::uniform_int_distribution<int> count(3, 6), step(5, 100), stake(0, 4), leave(0, 9);
    const Minor stakes[] = {10, 20, 50, 100, 200};
    int n = count(_mSimRandom);
    for (int i = 0; i < n; ++i) {
        Bettor b;
        b.userId = sims[i].id;
        b.nickName = sims[i].nickName;
        b.avatarIndex = sims[i].avatarIndex;
        b.amount = stakes[stake(_mSimRandom)] * kMinorPerUnit;
        // Simulated bettors among the first three supply seeds for the crash point. Changing the
        // number or order of draws from _mSimRandom therefore also changes the crash points
        // replayed under --seed.
        b.seed = RandomSeed(20);
        b.simulated = true;
        // Most leave between 1.1x and 5x; one in ten rides to the end.
        int l = leave(_mSimRandom);
        // In hundredths: a draw of 1 gives 110, 2 gives 159 and 9 gives 502. A draw of 0 gives 0,
        // which the round takes as no automatic cash-out.
        b.autoCashOut = l == 0 ? 0 : 110 + (l - 1) * 49;
        _mSimBets.push_back({step(_mSimRandom), b});
    }
}

void AviatorGame::SettleLosses() {
    std::string round = std::to_string(_mRound->Period());
    std::int64_t now = _mServices.now();
    auto lock = _mServices.db.Lock();
    for (const Bettor& bettor : _mRound->Bettors()) {
        // Simulated bets have no hold in the store, and a cashed-out bet was settled in
        // HandleCashOut; settling it here too would count it twice.
        if (bettor.simulated || bettor.CashedOut()) continue;
        // One transaction per bettor, so that a hold and its row in aviator_bets change together.
        _mServices.db.InTransaction([&] {
            SettleHolds(_mServices.db, bettor.userId, kGame, round, "AVIL", bettor.amount, now);
            _mServices.db.Execute(
                "UPDATE aviator_bets SET change_amount = ? WHERE user_id = ? AND period = ?", -bettor.amount,
                bettor.userId, _mRound->Period());
        });
    }
}

// The finished round with everything a player needs to recompute its result.
void AviatorGame::KeepRound() {
    // The crash exists only from the take-off on, so this must not be called for a round still
    // taking bets.
    const CrashDerivation& crash = *_mRound->Crash();
    // These point into the round's own list of bets and hold only while no bet is added, which
    // _mMutex ensures here.
    auto first = _mRound->SeedBettors();
    struct Seat {
        int avatar = 0;
        std::string nickName, seed;
    } seats[3];
    // With fewer than three bettors the remaining seats keep avatar 0 and empty texts.
    for (std::size_t i = 0; i < first.size(); ++i)
        seats[i] = {first[i]->avatarIndex, first[i]->nickName, first[i]->seed};
    auto lock = _mServices.db.Lock();
    _mServices.db.Execute(
        "INSERT OR REPLACE INTO aviator_rounds(period, server_seed, avatar1, nickname1, seed1, avatar2, "
        "nickname2, "
        "seed2, avatar3, nickname3, seed3, sha512hash, hex, decimal, result, end_timestamp, chosen) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        _mRound->Period(), _mRound->ServerSeed(), seats[0].avatar, seats[0].nickName, seats[0].seed,
        seats[1].avatar, seats[1].nickName, seats[1].seed, seats[2].avatar, seats[2].nickName, seats[2].seed,
        crash.sha512hash, crash.hex, crash.decimal, crash.hundredths, _mServices.now(),
        _mRound->Chosen() ? 1 : 0);
    if (_mRound->Chosen())
        RecordChosenRound(_mServices.db, kGame, std::to_string(_mRound->Period()),
                          Json{{"crash", CoefficientText(crash.hundredths)}}, _mServices.now());
}

void AviatorGame::KeepResult() {
    auto lock = _mServices.db.Lock();
    KeepRecentResult(_mServices.db, kGame, std::to_string(_mRound->Period()),
                     std::to_string(_mResults.front()), kResultListLength, _mServices.now());
}

void AviatorGame::Start() {
    std::lock_guard<std::mutex> guard(_mMutex);
    auto lock = _mServices.db.Lock();
    _mResults.clear();
    // The store gives the newest first, the order in which PlayStep keeps _mResults by inserting
    // at the front.
    for (const std::string& entry : RecentResults(_mServices.db, kGame, kResultListLength)) {
        // Written by this server as a whole number of hundredths; anything else is not a result.
        char* end = nullptr;
        // The whole text must be a number: "250" is taken as 250, while "2.50" stops at the point
        // and is left out. Empty text needs its own test, since strtoll then leaves end on the
        // terminator just as after a full number.
        long long hundredths = std::strtoll(entry.c_str(), &end, 10);
        if (entry.empty() || *end != '\0' || hundredths < 100) {
            _mServices.log("aviator: a kept result that is no coefficient is left out: " +
                           entry.substr(0, 40));
            continue;
        }
        _mResults.push_back(hundredths);
    }
}

// ---- chosen outcomes ----

namespace {

const ChosenFields& AviatorFields() {
    static const ChosenFields fields{{.key = "crash",
                                      .label = "Crash at",
                                      .kind = ChosenField::Kind::Decimal,
                                      .min = 100,
                                      .max = 100'000,
                                      .text = "a coefficient",
                                      .placeholder = "1.00"}};
    return fields;
}

}  // namespace

Json AviatorGame::ChooseOutcome(const FormFields& fields, const ChosenFor& whose) {
    const ChosenField& crash = AviatorFields()[0];
    std::string text = TextField(fields, crash);
    // The money parser serves for coefficients because both are counted in hundredths: "2.50"
    // becomes 250.
    std::optional<Minor> hundredths = ParseAmountText(text);
    // The lines below use *hundredths without another test, so they rely on RefuseField not
    // returning.
    if (!hundredths || *hundredths < crash.min || *hundredths > crash.max) RefuseField(crash, text);
    Json shown = {{"crash", CoefficientText(*hundredths)}};
    _mChosen.Push(*hundredths, shown, whose);
    if (auto listed = whose.Shown()) shown["for"] = *listed;
    return shown;
}

ChosenFields AviatorGame::ChosenOutcomeFields() const {
    return AviatorFields();
}

// ---- players ----

void AviatorGame::OnOpen(const std::shared_ptr<GameConnection>& connection) {
    std::lock_guard<std::mutex> guard(_mMutex);
    _mConnections.push_back(connection);
    // A player may connect before the first Tick, and GroupInfo needs a round. The clock read here
    // must agree with the one Tick is given, since this tenth becomes _mLastTenth and a mismatch
    // would look like a gap.
    if (!_mRound) NewRound(_mMillis() / 100);
    connection->Send(WsServerMessageCmd::AviatorGroupInfo, GroupInfo(connection->UserId()));
    if (!_mResults.empty()) connection->Send(WsServerMessageCmd::AviatorLatest60ResultList, ResultsJson());
    connection->Send(WsServerMessageCmd::AviatorPlayerStatusChanged, PlayersJson());
}

void AviatorGame::OnClose(const std::shared_ptr<GameConnection>& connection) {
    std::lock_guard<std::mutex> guard(_mMutex);
    // Connections that have died without a close are dropped in the same pass.
    std::erase_if(_mConnections, [&](const std::weak_ptr<GameConnection>& held) {
        auto live = held.lock();
        return !live || live == connection;
    });
}

void AviatorGame::OnMessage(const std::shared_ptr<GameConnection>& connection, int cmd, const Json& payload) {
    std::lock_guard<std::mutex> guard(_mMutex);
    // Without a round a command is dropped with no answer.
    if (!_mRound) return;
    if (cmd == WsClientMessageCmd::AviatorBet)
        AnswerOnce(connection, cmd, WsServerMessageCmd::AviatorBetResult, payload);
    if (cmd == WsClientMessageCmd::AviatorCashOut)
        AnswerOnce(connection, cmd, WsServerMessageCmd::AviatorCashOutResult, payload);
}

void AviatorGame::AnswerOnce(const std::shared_ptr<GameConnection>& connection, int cmd, int resultCmd,
                             const Json& payload) {
    std::int64_t userId = connection->UserId();
    auto it = payload.find("oddNo");
    // A missing, null or empty serial counts as none. Such a command is carried out each time it
    // comes, and only the round's own rules stop a second bet or cash-out.
    bool hasSerial = it != payload.end() && !it->is_null() &&
                     !(it->is_string() && it->get_ref<const std::string&>().empty());
    std::string serial;
    if (hasSerial) {
        if (!it->is_string() || it->get_ref<const std::string&>().size() > AnsweredSerials::kMaxSerialChars)
            return connection->Send(resultCmd, Json{{"status", false}, {"msg", "Bad serial number"}});
        serial = it->get<std::string>();
        // Looked up before the test for a full list, so that a player at the limit still gets
        // earlier answers again. The command is part of the key, so a cash-out may carry the same
        // serial as its bet.
        if (const Json* first = _mAnswered.Find(userId, cmd, serial))
            return connection->Send(resultCmd, *first);
        if (_mAnswered.Full(userId))
            return connection->Send(resultCmd,
                                    Json{{"status", false}, {"msg", "Too many bets in this round"}});
    }
    Json answer =
        cmd == WsClientMessageCmd::AviatorBet ? HandleBet(userId, payload) : HandleCashOut(userId, payload);
    // Refusals are kept as well: a bet refused for its amount needs a new serial to be judged
    // again in this round.
    if (hasSerial) _mAnswered.Keep(userId, cmd, serial, answer);
    connection->Send(resultCmd, answer);
    // The round's players change with a paid cash-out, after the player has its answer.
    if (cmd == WsClientMessageCmd::AviatorCashOut && answer["status"] == true)
        Broadcast(WsServerMessageCmd::AviatorPlayerStatusChanged, PlayersJson());
}

Json AviatorGame::HandleBet(std::int64_t userId, const Json& payload) {
    auto refuse = [](const std::string& msg) { return Json{{"status", false}, {"msg", msg}}; };
    // The checks on the round repeat those of PlaceBet because the stake is held before the round
    // receives the bet; a refusal after that would leave a hold without a bet. _mMutex keeps the
    // round from moving on in between.
    if (TextOr(payload, "period") != std::to_string(_mRound->Period())) return refuse("This round is over");
    if (!_mRound->BettingOpen()) return refuse("Betting is closed");
    if (_mRound->BetOf(userId)) return refuse("You have a bet in this round already");
    std::optional<Minor> amount = ParseAmountText(TextOr(payload, "betPrice"));
    if (!amount || *amount < kMinBet) return refuse("Invalid bet amount");
    if (*amount > kMaxBet) return refuse("The most a bet can be is " + MoneyText(kMaxBet));
    std::string seed = TextOr(payload, "seed");
    if (!IsSeed(seed)) return refuse("Invalid client seed");

    Bettor bettor;
    bettor.userId = userId;
    bettor.amount = *amount;
    bettor.seed = seed;
    bettor.serial = TextOr(payload, "oddNo");
    // The hold and the bet's row are written together or not at all. A Refusal thrown on the way
    // becomes the player's answer, and the round never sees the bet.
    try {
        auto lock = _mServices.db.Lock();
        auto row = _mServices.db.Select("SELECT nick_name, avatar_index FROM users WHERE id = ?", userId);
        if (row.Next()) {
            bettor.nickName = row.Text(0);
            bettor.avatarIndex = static_cast<int>(row.Int(1));
        }
        row.Done();
        std::int64_t now = _mServices.now();
        _mServices.db.InTransaction([&] {
            PlaceHold(_mServices.db, userId, kGame, std::to_string(_mRound->Period()), *amount, now);
            _mServices.db.Execute(
                "INSERT INTO aviator_bets(user_id, period, amount, create_timestamp) VALUES (?, ?, ?, ?)",
                userId, _mRound->Period(), *amount, now);
        });
    } catch (const Refusal& refusal) {
        return refuse(refusal.msg);
    }
    std::string refusal = _mRound->PlaceBet(bettor);
    if (!refusal.empty()) return refuse(refusal);  // checked above; kept for the round's own rules
    return Json{{"status", true}};
}

Json AviatorGame::HandleCashOut(std::int64_t userId, const Json& payload) {
    std::optional<std::string> tag;
    auto it = payload.find("tag");
    // A tag that is not a string is compared as its JSON text, which matches no tag of the flight
    // and is refused as such. A null counts as no tag.
    if (it != payload.end() && !it->is_null()) tag = it->is_string() ? it->get<std::string>() : it->dump();
    CashOutResult result = _mRound->CashOut(userId, tag);
    if (!result.refusal.empty()) return Json{{"status", false}, {"msg", result.refusal}, {"cashSuccess", 0}};
    // Not null here: a cash-out without a refusal means that the round found this player's bet.
    const Bettor& bettor = *_mRound->BetOf(userId);
    // The net win, without the stake: 1000 cashed out at 150 hundredths returns 1500, so won is
    // 500. In aviator_bets, change_amount is net in both cases; the same stake lost is stored as
    // -1000.
    Minor won = result.amount - bettor.amount;
    {
        auto lock = _mServices.db.Lock();
        _mServices.db.InTransaction([&] {
            SettleHolds(_mServices.db, userId, kGame, std::to_string(_mRound->Period()), "AVIW", won,
                        _mServices.now());
            _mServices.db.Execute(
                "UPDATE aviator_bets SET cash_hundredths = ?, change_amount = ? WHERE user_id = ? AND period "
                "= ?",
                result.hundredths, won, userId, _mRound->Period());
        });
    }
    return Json{{"status", true},
                {"cashSuccess", 1},
                {"cashCoefficient", CoefficientJson(result.hundredths)},
                {"cashAmount", MoneyJson(result.amount)}};
}

// ---- messages ----

Json AviatorGame::GroupInfo(std::optional<std::int64_t> mine) const {
    // The seed itself stays secret until the round is over; its digest binds the server to it.
    Json info{{"period", _mRound->Period()},
              {"serverSeed", SeedCommitment(_mRound->ServerSeed())},
              {"status", _mRound->Status()}};
    // A player who comes back mid-round learns whether the bet sent before the drop was taken and
    // whether it was cashed out.
    if (const Bettor* b = mine ? _mRound->BetOf(*mine) : nullptr) {
        // The serial lets the client match this bet to the command it sent before the drop.
        // Broadcast copies are built without `mine` and so carry no myBet.
        Json bet{{"oddNo", b->serial}};
        AddStakeJson(bet, *b);
        info["myBet"] = std::move(bet);
    }
    return info;
}

Json AviatorGame::PlayersJson() const {
    Json players = Json::array();
    for (const Bettor& b : _mRound->Bettors()) {
        Json p{{"nickName", b.nickName}, {"avatarIndex", b.avatarIndex}};
        AddStakeJson(p, b);
        players.push_back(std::move(p));
    }
    return Json{{"players", std::move(players)}};
}

Json AviatorGame::ResultsJson() const {
    Json results = Json::array();
    for (std::int64_t h : _mResults) results.push_back(CoefficientJson(h));
    return Json{{"results", std::move(results)}};
}

void AviatorGame::Broadcast(int cmd, const Json& payload) {
    for (auto& connection : LiveConnections()) connection->Send(cmd, payload);
}

std::vector<std::shared_ptr<GameConnection>> AviatorGame::LiveConnections() {
    std::vector<std::shared_ptr<GameConnection>> live;
    // Collects the live connections and forgets the dead in one pass. The shared pointers returned
    // keep each connection alive while Broadcast sends to it.
    std::erase_if(_mConnections, [&](const std::weak_ptr<GameConnection>& held) {
        auto connection = held.lock();
        if (!connection) return true;
        live.push_back(std::move(connection));
        return false;
    });
    return live;
}

// 64 hexadecimal digits of the outcomes' stream: under --seed every round replays; otherwise they
// are 256 secure bits, so that nobody can work the next crash point out before it is committed.
std::string AviatorGame::NewServerSeed() {
    static const char* digits = "0123456789abcdef";
    std::string seed;
    // Each digit takes the low four bits of one draw, 64 draws a round whatever is bet. Under
    // --seed the nth round begun therefore has the same server seed in each run, however the
    // players act.
    for (int i = 0; i < 64; ++i) seed += digits[_mOutcomes() & 15];
    return seed;
}

std::string AviatorGame::RandomSeed(std::size_t length) {
    // Both bounds are inclusive and match the 62 characters of kSeedAlphabet; they must change
    // together.
    std::uniform_int_distribution<int> pick(0, 61);
    std::string seed;
    for (std::size_t i = 0; i < length; ++i) seed += kSeedAlphabet[pick(_mSimRandom)];
    return seed;
}

}  // namespace devserver::aviator

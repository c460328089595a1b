/*
 * Runs a betting table in rounds of fixed length, timed by the wall clock. Ticks, new connections
 * and commands go through CatchUp, which plays the seconds since the last one in order; a second
 * may start a round, take or send out bets, open the result or settle. Stakes gather in _mStakes,
 * while a player's money is also held in the store under the round's period until Settle or the
 * next StartRound. DrawResult and Judge supply the result and each staker's outcome. Entry points
 * take _mMutex, which is not recursive, before the store's lock; the helpers expect _mMutex to be
 * held.
 */
#include "games/table/TableEngine.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "TimeText.h"
#include "games/RecentResults.h"
#include "wallet/Holds.h"
#include "wallet/Ledger.h"

namespace devserver::table {

namespace {

constexpr const char* kSeatKeys[6] = {"l1", "l2", "l3", "r1", "r2", "r3"};
// l2, l3, r2 and r3; l1 and r1 belong to the two simulated players the constructor seats there.
constexpr std::size_t kAskableSeats[] = {1, 2, 4, 5};
// The chips of both markets; a bet is always one chip.
constexpr int kChipValues[] = {1, 10, 50, 100, 500, 1000, 10000};
// SimulatedBets picks with chip(0, 3), so the length and that range must change together.
constexpr int kSimChips[] = {10, 100, 500, 1000};
// Seconds of the betting window in which the simulated players bet: every other one.
constexpr std::int64_t kMaxCatchUpSeconds = 60;

bool IsChipValue(std::int64_t value) {
    return std::find(std::begin(kChipValues), std::end(kChipValues), value) != std::end(kChipValues);
}

std::int64_t Units(Minor minor) {
    return minor / kMinorPerUnit;
}

// "YYYYMMDD" and the round of that day from 1, four digits.
std::string PeriodOf(std::int64_t roundStart) {
    // Counted from midnight UTC, so a restarted server gives the round the same name. With rounds
    // of 30 seconds, a start 60 seconds into the day would be 60 / 30 + 1 = 3, "0003".
    char round[16];
    std::snprintf(round, sizeof round, "%04d",
                  static_cast<int>((roundStart % 86400) / TableEngine::kRoundSeconds) + 1);
    return UtcTimeText(roundStart, "%Y%m%d") + round;
}

}  // namespace

TableEngine::TableEngine(Services& services, TableConfig config)
    : _mServices(services),
      _mConfig(std::move(config)),
      _mOutcomes(services.options),
      _mSimRandom(SideRandom(services.options, std::string("simulated bets ") + GameName(_mConfig.game))),
      _mSeats(_mConfig.seats ? 6 : 0) {
    // Simulated players live in memory, with 20,000 to 45,000 units. Sim tells them from players
    // by id alone, so no user of the store may have an id from 900001 to 900006.
    const char* names[] = {"Ravi", "Meera", "Arjun", "Kavya", "Dev", "Isha"};
    for (int i = 0; i < 6; ++i)
        _mSims.push_back({900001 + i, names[i], i + 2, (20'000 + 5'000 * i) * kMinorPerUnit});
    if (_mConfig.seats) {
        // Three simulated players sit (two of them in the server's own seats), three stay outside.
        for (std::size_t seat : {0u, 3u, 2u}) {
            // Seats 0, 3 and 2 go to simulated players 0, 1 and 2. Seat 2 must get number 2,
            // because RotateSimulatedSeats puts that one back there.
            const SimPlayer& sim = _mSims[seat == 0 ? 0 : seat == 3 ? 1 : 2];
            _mSeats[seat] = {sim.id, true, sim.avatarIndex, sim.nickName};
        }
    }
    _mCapacity = _mConfig.capacity;
}

TableEngine::~TableEngine() = default;

std::string TableEngine::CurrentPeriod() {
    std::lock_guard<std::mutex> guard(_mMutex);
    return _mPeriod;
}

// ---- the clock ----

void TableEngine::Tick(std::int64_t nowSeconds) {
    std::lock_guard<std::mutex> guard(_mMutex);
    CatchUp(nowSeconds);
}

void TableEngine::CatchUp(std::int64_t nowSeconds) {
    if (_mLastSecond == 0 || nowSeconds - _mLastSecond > kMaxCatchUpSeconds) {
        // A first tick (or one after a long stop) joins the round in progress without replaying it.
        _mLastSecond = nowSeconds - 1;
        // Rounds down to the round's start: with 30-second rounds, 95 gives 95 - 5 = 90. After a
        // long stop the old period stays, because StartRound releases unsettled holds by it.
        if (_mPeriod.empty()) _mPeriod = PeriodOf(nowSeconds - nowSeconds % kRoundSeconds);
    }
    while (_mLastSecond < nowSeconds) PlaySecond(++_mLastSecond);
}

bool TableEngine::InWindow(std::int64_t second) const {
    int s = static_cast<int>(second % kRoundSeconds);
    return s >= _mConfig.firstBetSecond && s <= _mConfig.lastBetSecond;
}

void TableEngine::PlaySecond(std::int64_t t) {
    int s = static_cast<int>(t % kRoundSeconds);
    if (s == 0) StartRound(t);
    // Odd offsets: a window from second 5 has simulated bets at 6, 8 and 10.
    if (InWindow(t) && (s - _mConfig.firstBetSecond) % 2 == 1) SimulatedBets();
    // Bets accepted in the window's last second go out with the first second after it.
    if (InWindow(t) || InWindow(t - 1)) BroadcastBets();
    // Settle gives up without a result, so resultSecond must not lie after settleSecond; on the
    // same second this order still works.
    if (s == _mConfig.resultSecond) OpenResult();
    if (s == _mConfig.settleSecond) Settle(t);
    if (s == _mConfig.resultListSecond && !_mResults.empty())
        Broadcast(_mConfig.codes.resultList, ResultListJson());
}

void TableEngine::StartRound(std::int64_t t) {
    if (!_mStakes.empty()) {
        // The last round never settled (the table stood still past it): its stakes go back.
        auto lock = _mServices.db.Lock();
        // Must come before _mPeriod changes, since the holds are filed under the old one.
        ReleaseHolds(_mServices.db, _mConfig.game, _mPeriod);
    }
    _mPeriod = PeriodOf(t);
    _mStakes.clear();
    // Serial numbers are remembered for one round; an old bet sent again later fails on its period
    // instead.
    _mAnswered.Clear();
    _mHasResult = false;
    _mPendingBets = Json::array();
    _mCapacity = _mConfig.capacity;
    ++_mRoundCount;
    if (_mConfig.seats && _mRoundCount % 3 == 0) RotateSimulatedSeats();
    Broadcast(_mConfig.codes.tableInfo, TableInfo());
}

// Every few rounds a simulated player takes or leaves seat "l3" (when no player holds it), so that
// seat changes are seen.
void TableEngine::RotateSimulatedSeats() {
    Seat& seat = _mSeats[2];
    if (seat.userId != 0 && !seat.simulated) return;
    if (seat.userId != 0)
        seat = Seat{};
    else
        seat = {_mSims[2].id, true, _mSims[2].avatarIndex, _mSims[2].nickName};
    Broadcast(_mConfig.codes.seatChanged, Json{{"desk", DeskJson({2})}});
}

void TableEngine::SimulatedBets() {
    int weights = 0;
    for (int w : _mConfig.simulatedAreaWeights) weights += w;
    // A coin of 0 lets a simulated player bet, one time in three. The weights must add up to at
    // least 1, or the range of `area` is not valid.
    std::uniform_int_distribution<int> coin(0, 2), area(0, weights - 1), chip(0, 3), count(1, 3);
    for (SimPlayer& sim : _mSims) {
        if (coin(_mSimRandom) != 0) continue;
        int ticket = area(_mSimRandom);
        std::size_t index = 0;
        // Takes weights off the ticket until it falls inside one: with weights 5, 3, 2, ticket 6
        // leaves 1 after the first area and lands in the second.
        while (ticket >= _mConfig.simulatedAreaWeights[index])
            ticket -= _mConfig.simulatedAreaWeights[index++];
        int value = kSimChips[chip(_mSimRandom)];
        int n = count(_mSimRandom);
        Minor stake = static_cast<Minor>(value) * n * kMinorPerUnit;
        // SimBalance already has this round's stakes taken off, so several bets cannot exceed the
        // balance. A bet that doesn't fit is dropped, not made smaller.
        if ((!_mCapacity.empty() && stake > _mCapacity[index]) || stake > SimBalance(sim.id)) continue;
        if (!_mCapacity.empty()) _mCapacity[index] -= stake;
        auto& stakes = _mStakes[sim.id];
        stakes.resize(_mConfig.areas.size());
        stakes[index] += stake;
        _mPendingBets.push_back(Json{{"userId", std::to_string(sim.id)},
                                     {"chipInfo", Json{{std::to_string(value), n}}},
                                     {"type", _mConfig.areas[index]},
                                     {"from", FromOf(sim.id)}});
    }
}

// Bets since the last call go out as one message, but betTotal covers the whole round so far,
// simulated stakes included.
void TableEngine::BroadcastBets() {
    if (_mPendingBets.empty()) return;
    Json info = {{"betInfos", std::move(_mPendingBets)}};
    AddPlayersBetInfo(info);
    info["betTotal"] = BetTotalJson();
    Broadcast(_mConfig.codes.playersBetInfo, info);
    _mPendingBets = Json::array();
}

void TableEngine::OpenResult() {
    Json result = {{"periodInfo", {{"todayTimes", _mPeriod}}}};
    Json drawn = DrawResult();
    for (auto& [key, value] : drawn.items()) result[key] = value;
    _mHasResult = true;
    Broadcast(_mConfig.codes.lotteryResult, result);
}

// Filed under the current _mPeriod, so it has to run before the next StartRound.
void TableEngine::MarkChosen(const Json& outcome) {
    auto lock = _mServices.db.Lock();
    RecordChosenRound(_mServices.db, _mConfig.game, _mPeriod, outcome, _mServices.now());
}

std::vector<std::int64_t> TableEngine::RealStakers() {
    std::vector<std::int64_t> stakers;
    for (auto& [userId, stakes] : _mStakes)
        if (!Sim(userId) && std::any_of(stakes.begin(), stakes.end(), [](Minor s) { return s > 0; }))
            stakers.push_back(userId);
    return stakers;
}

// ---- the settlement ----

void TableEngine::Settle(std::int64_t t) {
    if (!_mHasResult) return;  // the server started after this round's result
    std::map<std::int64_t, Outcome> outcomes;
    for (auto& [userId, stakes] : _mStakes) outcomes[userId] = Judge(stakes);

    std::map<std::int64_t, Minor> balances;
    {
        auto lock = _mServices.db.Lock();
        for (auto& [userId, o] : outcomes) {
            if (SimPlayer* sim = Sim(userId)) {
                // `change` is net: betting never lowered sim->balance, so a lost stake of 50 takes
                // 20,000 to 19,950 here.
                sim->balance = std::max<Minor>(0, sim->balance + o.change);
                continue;
            }
            // The stakes are held, so a loss always finds them.
            const char* type = o.change > 0 ? _mConfig.winType : _mConfig.loseType;
            // The type carries the direction, so the amount is never negative. A change of 0 goes
            // through with the lose type and amount 0, so that player's holds are settled too.
            Minor amount = o.change > 0 ? o.change : -o.change;
            _mServices.db.InTransaction([&, id = userId] {
                SettleHolds(_mServices.db, id, _mConfig.game, _mPeriod, type, amount, t);
            });
        }
        // Read after the settlements and under the same lock, so the messages show the new
        // balances. A player with two connections is read once.
        for (auto& connection : LiveConnections())
            if (!balances.count(connection->UserId()))
                balances[connection->UserId()] = BalanceOf(_mServices.db, connection->UserId());
        for (auto& seat : _mSeats)
            if (seat.userId && !seat.simulated && !balances.count(seat.userId))
                balances[seat.userId] = BalanceOf(_mServices.db, seat.userId);
    }
    OnSettled(outcomes);
    auto balanceOf = [&](std::int64_t userId) {
        // _mStakes still has this round, so SimBalance would take the stakes off a second time.
        if (SimPlayer* sim = Sim(userId)) return sim->balance;
        auto it = balances.find(userId);
        return it == balances.end() ? Minor(0) : it->second;
    };
    auto resultJson = [&](std::int64_t userId) {
        Json r = Json::object();
        auto it = outcomes.find(userId);
        // StakeTotal needs the round's stakes, which is why _mStakes is cleared last.
        bool bet = it != outcomes.end() && StakeTotal(userId) > 0;
        r["win"] = bet && it->second.win;
        if (bet) {
            r["changeAmount"] = MoneyJson(it->second.change);
            if (it->second.refundA) r["refundA"] = 1;
            if (it->second.refundB) r["refundB"] = 1;
        }
        r["balance"] = MoneyJson(balanceOf(userId));
        return r;
    };
    Json seats = Json::object();
    for (std::size_t i = 0; i < _mSeats.size(); ++i)
        seats[kSeatKeys[i]] = _mSeats[i].userId ? resultJson(_mSeats[i].userId) : Json::object();
    for (auto& connection : LiveConnections()) {
        Json message = {{"periodInfo", {{"todayTimes", _mPeriod}}},
                        {"mine", resultJson(connection->UserId())}};
        for (auto& [key, value] : seats.items()) message[key] = value;
        connection->Send(_mConfig.codes.profitLoss, message);
    }
    _mResults.insert(_mResults.begin(), ResultEntry());
    if (_mResults.size() > kResultListLength) _mResults.resize(kResultListLength);
    {
        auto lock = _mServices.db.Lock();
        KeepRecentResult(_mServices.db, _mConfig.game, _mPeriod, _mResults.front(), kResultListLength, t);
    }
    // An empty map marks the round as settled; otherwise StartRound would release its holds.
    _mStakes.clear();
}

// Reads back what KeepRecentResult stored, so the result list survives a restart.
void TableEngine::Start() {
    std::lock_guard<std::mutex> guard(_mMutex);
    auto lock = _mServices.db.Lock();
    _mResults = RecentResults(_mServices.db, _mConfig.game, kResultListLength);
}

// ---- players ----

void TableEngine::OnOpen(const std::shared_ptr<GameConnection>& connection) {
    std::lock_guard<std::mutex> guard(_mMutex);
    // A player who comes back mid-round is told the round the server is in now, not the one the
    // table's thread played last.
    CatchUp(_mServices.now());
    // Added after CatchUp, so the broadcasts of the seconds just played don't reach this
    // connection before its table info.
    _mConnections.push_back(connection);
    connection->Send(_mConfig.codes.tableInfo, TableInfo(connection->UserId()));
    if (!_mResults.empty()) connection->Send(_mConfig.codes.resultList, ResultListJson());
}

void TableEngine::OnClose(const std::shared_ptr<GameConnection>& connection) {
    std::lock_guard<std::mutex> guard(_mMutex);
    std::erase_if(_mConnections, [&](const std::weak_ptr<GameConnection>& held) {
        auto live = held.lock();
        return !live || live == connection;
    });
    // Runs after the removal above, or Connected would still find this connection. A player with a
    // second one open keeps the seat.
    if (!Connected(connection->UserId())) FreeSeatsOf(connection->UserId());
}

void TableEngine::OnMessage(const std::shared_ptr<GameConnection>& connection, int cmd, const Json& payload) {
    std::lock_guard<std::mutex> guard(_mMutex);
    // A command is judged by the second in which it arrives, not by the last second the table's
    // thread played: the table first plays up to now.
    CatchUp(_mServices.now());
    if (cmd == _mConfig.codes.bet) HandleBet(connection, payload);
    if (_mConfig.seats && cmd == _mConfig.codes.sitDown) HandleSitDown(connection, payload);
}

// Checks run before anything changes; then the hold is placed, and the table's own numbers follow
// once the store has accepted it. The reply echoes the request's fields, with defaults for missing
// ones.
void TableEngine::HandleBet(const std::shared_ptr<GameConnection>& connection, const Json& payload) {
    Json reply = Json::object();
    reply["period"] = payload.contains("period") ? payload["period"] : Json(nullptr);
    reply["betResult"] = payload.contains("betResult") ? payload["betResult"] : Json("");
    reply["oddNo"] = payload.contains("oddNo") ? payload["oddNo"] : Json("");
    reply["betPrice"] = payload.contains("betPrice") ? payload["betPrice"] : Json(0);
    std::int64_t userId = connection->UserId();
    std::string serial;  // set once the serial is good: from then on every answer is kept
    // Refusals pass through here too, so sending a refused serial again in the same round brings
    // the same refusal, even if the bet would now pass.
    auto answer = [&] {
        if (!serial.empty()) _mAnswered.Keep(userId, _mConfig.codes.bet, serial, reply);
        connection->Send(_mConfig.codes.betResult, reply);
    };
    auto refuse = [&](const std::string& msg) {
        reply["status"] = false;
        reply["msg"] = msg;
        answer();
    };
    // A copy: adding to the reply moves its values.
    const Json price = reply["betPrice"];
    // One past the last area means unknown; a betResult that isn't a string keeps it.
    auto area = _mConfig.areas.size();
    if (reply["betResult"].is_string())
        area = static_cast<std::size_t>(
            std::find(_mConfig.areas.begin(), _mConfig.areas.end(), reply["betResult"].get<std::string>()) -
            _mConfig.areas.begin());
    if (!reply["oddNo"].is_string() || reply["oddNo"].get<std::string>().empty())
        return refuse("Missing serial number");
    if (reply["oddNo"].get<std::string>().size() > kMaxSerialChars) {
        reply["oddNo"] = "";  // not echoed: a serial is short
        return refuse("Bad serial number");
    }
    // A repeated serial gets the first answer again and stakes nothing, so a client can resend
    // after a lost reply. It is looked up before Full, so a player at the limit still gets it.
    if (const Json* first = _mAnswered.Find(userId, _mConfig.codes.bet, reply["oddNo"].get<std::string>()))
        return connection->Send(_mConfig.codes.betResult, *first);
    if (_mAnswered.Full(userId)) return refuse("Too many bets in this round");
    serial = reply["oddNo"].get<std::string>();
    if (area >= _mConfig.areas.size()) return refuse("Unknown area");
    // The type is tested first, because get would cut 1.5 to 1 and throw on text.
    if (!price.is_number_integer() || !IsChipValue(price.get<std::int64_t>())) return refuse("Unknown chip");
    if (!reply["period"].is_string() || reply["period"].get<std::string>() != _mPeriod)
        return refuse("This round is over");
    if (!InWindow(_mLastSecond)) return refuse("Betting is closed");
    Minor stake = price.get<std::int64_t>() * kMinorPerUnit;
    if (!_mCapacity.empty() && stake > _mCapacity[area]) return refuse("The area's limit is reached");
    // On a Refusal the method leaves here, with _mCapacity and _mStakes as they were.
    try {
        auto lock = _mServices.db.Lock();
        _mServices.db.InTransaction(
            [&] { PlaceHold(_mServices.db, userId, _mConfig.game, _mPeriod, stake, _mServices.now()); });
    } catch (const Refusal& refusal) {
        return refuse(refusal.msg);
    }
    if (!_mCapacity.empty()) _mCapacity[area] -= stake;
    auto& stakes = _mStakes[userId];
    stakes.resize(_mConfig.areas.size());
    stakes[area] += stake;
    reply["status"] = true;
    answer();
    _mPendingBets.push_back(Json{{"userId", std::to_string(userId)},
                                 {"chipInfo", Json{{std::to_string(price.get<std::int64_t>()), 1}}},
                                 {"type", _mConfig.areas[area]},
                                 {"from", FromOf(userId)}});
}

void TableEngine::HandleSitDown(const std::shared_ptr<GameConnection>& connection, const Json& payload) {
    auto answer = [&](bool success, const std::string& msg) {
        Json reply = {{"success", success}};
        if (!success) reply["msg"] = msg;
        connection->Send(_mConfig.codes.sitDownResult, reply);
    };
    std::string site =
        payload.contains("site") && payload["site"].is_string() ? payload["site"].get<std::string>() : "";
    std::size_t seat = 6;
    for (std::size_t i : kAskableSeats)
        if (site == kSeatKeys[i]) seat = i;
    if (seat == 6) return answer(false, "This seat cannot be taken");
    int s = static_cast<int>(_mLastSecond % kRoundSeconds);
    // Refused from the first bet second up to and including settleSecond. _mLastSecond is the
    // current second, as OnMessage has just caught up.
    if (s >= _mConfig.firstBetSecond && s <= _mConfig.settleSecond)
        return answer(false, "Seats are taken between rounds");
    if (_mSeats[seat].userId != 0) return answer(false, "This seat is taken");
    for (auto& other : _mSeats)
        if (other.userId == connection->UserId()) return answer(false, "You are seated already");
    std::string nick = "Player";
    int avatar = 1;
    {
        // The lock ends with this block; SeatJson takes it again for the broadcast below. Without
        // a user row the defaults stand.
        auto lock = _mServices.db.Lock();
        auto row = _mServices.db.Select("SELECT nick_name, avatar_index FROM users WHERE id = ?",
                                        connection->UserId());
        if (row.Next()) {
            nick = row.Text(0);
            avatar = static_cast<int>(row.Int(1));
        }
    }
    _mSeats[seat] = {connection->UserId(), false, avatar, nick};
    answer(true, "");
    Broadcast(_mConfig.codes.seatChanged, Json{{"desk", DeskJson({seat})}});
}

// ---- messages ----

Json TableEngine::TableInfo(std::optional<std::int64_t> mine) {
    // The server's clock, so that a device whose own clock is off still shows the round's phase.
    Json info = {{"period", _mPeriod}, {"serverTime", _mLastSecond}};
    // Filled in for a single connection; the broadcast at the start of a round goes out without
    // it, being the same for everyone.
    if (mine) {
        auto it = _mStakes.find(*mine);
        info["mine"] = it == _mStakes.end() ? Json::object() : StakesJson(it->second);
    }
    AddTableInfo(info);
    if (_mConfig.seats) info["desk"] = DeskJson({0, 1, 2, 3, 4, 5});
    return info;
}

Json TableEngine::SeatJson(std::size_t i) {
    const Seat& seat = _mSeats[i];
    if (!seat.userId) return Json{{"userId", "0"}, {"avatarIndex", 0}, {"balance", 0}};
    Minor balance = 0;
    if (seat.simulated) {
        // Shows the balance less the stakes of the running round.
        balance = SimBalance(seat.userId);
    } else {
        auto lock = _mServices.db.Lock();
        balance = BalanceOf(_mServices.db, seat.userId);
    }
    return Json{{"userId", std::to_string(seat.userId)},
                {"avatarIndex", seat.avatarIndex},
                {"balance", MoneyJson(balance)}};
}

Json TableEngine::DeskJson(const std::vector<std::size_t>& seats) {
    Json desk = Json::object();
    for (std::size_t i : seats) desk[kSeatKeys[i]] = SeatJson(i);
    return desk;
}

Json TableEngine::BetTotalJson() const {
    std::vector<Minor> total(_mConfig.areas.size());
    // Stake rows are resized to the number of areas before use, so `i` stays within `total`.
    for (auto& [userId, stakes] : _mStakes)
        for (std::size_t i = 0; i < stakes.size(); ++i) total[i] += stakes[i];
    return StakesJson(total);
}

Json TableEngine::StakesJson(const std::vector<Minor>& stakes) const {
    Json json = Json::object();
    // totalKeys must run parallel to areas. Chips are whole units, so Units cuts nothing off.
    for (std::size_t i = 0; i < stakes.size(); ++i) json[_mConfig.totalKeys[i]] = Units(stakes[i]);
    return json;
}

Json TableEngine::ResultListJson() const {
    return Json{{"results", _mResults}};
}

void TableEngine::Broadcast(int cmd, const Json& payload) {
    for (auto& connection : LiveConnections()) connection->Send(cmd, payload);
}

// Drops connections that have gone while it collects the rest. The shared pointers returned keep
// them alive until the sending is done.
std::vector<std::shared_ptr<GameConnection>> TableEngine::LiveConnections() {
    std::vector<std::shared_ptr<GameConnection>> live;
    std::erase_if(_mConnections, [&](const std::weak_ptr<GameConnection>& held) {
        auto connection = held.lock();
        if (!connection) return true;
        live.push_back(std::move(connection));
        return false;
    });
    return live;
}

Minor TableEngine::StakeTotal(std::int64_t userId) const {
    Minor total = 0;
    if (auto it = _mStakes.find(userId); it != _mStakes.end())
        for (Minor stake : it->second) total += stake;
    return total;
}

// A bet leaves sim.balance alone until Settle, so the running stakes are taken off here. An
// unknown id has 0.
Minor TableEngine::SimBalance(std::int64_t id) const {
    for (auto& sim : _mSims)
        if (sim.id == id) return sim.balance - StakeTotal(id);
    return 0;
}

// Null for a player, which is how the rest of the code tells the two apart.
TableEngine::SimPlayer* TableEngine::Sim(std::int64_t id) {
    for (auto& sim : _mSims)
        if (sim.id == id) return &sim;
    return nullptr;
}

std::string TableEngine::FromOf(std::int64_t userId) const {
    for (std::size_t i = 0; i < _mSeats.size(); ++i)
        if (_mSeats[i].userId == userId) return kSeatKeys[i];
    return "outside";
}

void TableEngine::FreeSeatsOf(std::int64_t userId) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < _mSeats.size(); ++i)
        if (_mSeats[i].userId == userId && !_mSeats[i].simulated) {
            _mSeats[i] = Seat{};
            changed.push_back(i);
        }
    // Sent after the seats are cleared, in one message; nothing goes out when the player had no
    // seat.
    if (!changed.empty()) Broadcast(_mConfig.codes.seatChanged, Json{{"desk", DeskJson(changed)}});
}

bool TableEngine::Connected(std::int64_t userId) {
    for (auto& connection : LiveConnections())
        if (connection->UserId() == userId) return true;
    return false;
}

}  // namespace devserver::table

#include "games/zoroz/ZoRozTable.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "Holds.h"
#include "Ledger.h"
#include "core/protocol/WsCommands.h"

namespace devserver::zoroz {

namespace {

constexpr const char* kGame = "zoroz";
constexpr const char* kAreas[3] = {"A", "B", "T"};
constexpr const char* kSeatKeys[6] = {"l1", "l2", "l3", "r1", "r2", "r3"};
// The chips of both markets; a bet is always one chip.
constexpr int kChipValues[] = {1, 10, 50, 100, 500, 1000, 10000};
constexpr int kSimChips[] = {10, 100, 500, 1000};
constexpr Minor kAreaCapacity[3] = {200'000 * kMinorPerUnit, 200'000 * kMinorPerUnit, 50'000 * kMinorPerUnit};
// Seconds of the betting window in which the simulated players bet.
constexpr int kSimBetSeconds[] = {5, 7, 9, 11, 13, 15, 17};
constexpr std::int64_t kMaxCatchUpSeconds = 60;

int AreaIndex(const std::string& key) {
    for (int i = 0; i < 3; ++i)
        if (key == kAreas[i]) return i;
    return -1;
}

bool IsChipValue(std::int64_t value) {
    return std::find(std::begin(kChipValues), std::end(kChipValues), value) != std::end(kChipValues);
}

std::int64_t Units(Minor minor) {
    return minor / kMinorPerUnit;
}

// "YYYYMMDD" and the round of that day from 1, four digits.
std::string PeriodOf(std::int64_t roundStart) {
    std::time_t t = static_cast<std::time_t>(roundStart);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%04d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  static_cast<int>((roundStart % 86400) / ZoRozTable::kRoundSeconds) + 1);
    return text;
}

}  // namespace

ZoRozTable::ZoRozTable(Services& services)
    : _mServices(services), _mRandom(services.options.seed ? services.options.seed : std::random_device{}()) {
    const char* names[] = {"Ravi", "Meera", "Arjun", "Kavya", "Dev", "Isha"};
    for (int i = 0; i < 6; ++i)
        _mSims.push_back({900001 + i, names[i], i + 2, (20'000 + 5'000 * i) * kMinorPerUnit});
    // Three simulated players sit (two of them in the server's own seats), three stay outside.
    _mSeats[0] = {_mSims[0].id, true, _mSims[0].avatarIndex, _mSims[0].nickName};
    _mSeats[3] = {_mSims[1].id, true, _mSims[1].avatarIndex, _mSims[1].nickName};
    _mSeats[2] = {_mSims[2].id, true, _mSims[2].avatarIndex, _mSims[2].nickName};
    std::copy(std::begin(kAreaCapacity), std::end(kAreaCapacity), _mCapacity.begin());
}

ZoRozTable::~ZoRozTable() {
    Stop();
}

void ZoRozTable::Start() {
    std::lock_guard<std::mutex> guard(_mMutex);
    if (_mThread.joinable()) return;
    _mStopping = false;
    _mThread = std::thread([this] {
        std::unique_lock<std::mutex> lock(_mMutex);
        while (!_mStopping) {
            lock.unlock();
            Tick(_mServices.now());
            lock.lock();
            _mWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return _mStopping; });
        }
    });
}

void ZoRozTable::Stop() {
    {
        std::lock_guard<std::mutex> guard(_mMutex);
        _mStopping = true;
    }
    _mWake.notify_all();
    if (_mThread.joinable()) _mThread.join();
}

void ZoRozTable::QueueCards(int andarRank, int baharRank) {
    std::lock_guard<std::mutex> guard(_mMutex);
    _mQueuedCards.emplace_back(andarRank, baharRank);
}

std::string ZoRozTable::CurrentPeriod() {
    std::lock_guard<std::mutex> guard(_mMutex);
    return _mPeriod;
}

// ---- the clock ----

void ZoRozTable::Tick(std::int64_t nowSeconds) {
    std::lock_guard<std::mutex> guard(_mMutex);
    if (_mLastSecond == 0 || nowSeconds - _mLastSecond > kMaxCatchUpSeconds) {
        // A first tick (or one after a long stop) joins the round in progress without replaying it.
        _mLastSecond = nowSeconds - 1;
        if (_mPeriod.empty()) {
            _mRoundStart = nowSeconds - nowSeconds % kRoundSeconds;
            _mPeriod = PeriodOf(_mRoundStart);
        }
    }
    while (_mLastSecond < nowSeconds) PlaySecond(++_mLastSecond);
}

void ZoRozTable::PlaySecond(std::int64_t t) {
    int s = static_cast<int>(t % kRoundSeconds);
    if (s == 0) StartRound(t);
    if (s >= kFirstBetSecond && s <= kLastBetSecond) {
        if (std::find(std::begin(kSimBetSeconds), std::end(kSimBetSeconds), s) != std::end(kSimBetSeconds))
            SimulatedBets();
        BroadcastBets();
    }
    if (s == kCardSecond) OpenCards(t);
    if (s == kSettleSecond) Settle(t);
}

void ZoRozTable::StartRound(std::int64_t t) {
    if (!_mStakes.empty()) {
        // The last round never settled (the table stood still past it): its stakes go back.
        auto lock = _mServices.db.Lock();
        ReleaseHolds(_mServices.db, kGame, _mPeriod);
    }
    _mRoundStart = t;
    _mPeriod = PeriodOf(t);
    _mStakes.clear();
    _mOutcome.clear();
    _mPendingBets = Json::array();
    std::copy(std::begin(kAreaCapacity), std::end(kAreaCapacity), _mCapacity.begin());
    ++_mRoundCount;
    if (_mRoundCount % 3 == 0) RotateSimulatedSeats();
    Broadcast(WsServerMessageCmd::ZoRozTableInfo, TableInfo());
}

// Every few rounds a simulated player takes or leaves seat "l3" (when no player holds it), so that
// seat changes are seen.
void ZoRozTable::RotateSimulatedSeats() {
    Seat& seat = _mSeats[2];
    if (seat.userId != 0 && !seat.simulated) return;
    if (seat.userId != 0)
        seat = Seat{};
    else
        seat = {_mSims[2].id, true, _mSims[2].avatarIndex, _mSims[2].nickName};
    Broadcast(WsServerMessageCmd::ZoRozSeatChanged, Json{{"desk", DeskJson({2})}});
}

void ZoRozTable::SimulatedBets() {
    std::uniform_int_distribution<int> coin(0, 2), area(0, 9), chip(0, 3), count(1, 3);
    for (SimPlayer& sim : _mSims) {
        if (coin(_mRandom) != 0) continue;
        int a = area(_mRandom);
        int index = a < 4 ? 0 : a < 8 ? 1 : 2;  // the tie is rarer
        int value = kSimChips[chip(_mRandom)];
        int n = count(_mRandom);
        Minor stake = static_cast<Minor>(value) * n * kMinorPerUnit;
        if (stake > _mCapacity[index] || stake > SimBalance(sim.id)) continue;
        _mCapacity[index] -= stake;
        _mStakes[sim.id].byArea[index] += stake;
        _mPendingBets.push_back(Json{{"userId", std::to_string(sim.id)},
                                     {"chipInfo", Json{{std::to_string(value), n}}},
                                     {"type", kAreas[index]},
                                     {"from", FromOf(sim.id)}});
    }
}

void ZoRozTable::BroadcastBets() {
    if (_mPendingBets.empty()) return;
    Broadcast(
        WsServerMessageCmd::ZoRozPlayersBetInfo,
        Json{{"betInfos", std::move(_mPendingBets)}, {"canBet", CanBetJson()}, {"betTotal", BetTotalJson()}});
    _mPendingBets = Json::array();
}

void ZoRozTable::OpenCards(std::int64_t) {
    std::uniform_int_distribution<int> rank(1, 13), suit(1, 4);
    int a = rank(_mRandom), b = rank(_mRandom);
    if (!_mQueuedCards.empty()) {
        std::tie(a, b) = _mQueuedCards.front();
        _mQueuedCards.erase(_mQueuedCards.begin());
    }
    _mOutcome = std::string(1, a > b ? 'A' : a < b ? 'B' : 'T');
    Broadcast(WsServerMessageCmd::ZoRozLotteryResult,
              Json{{"periodInfo", {{"todayTimes", _mPeriod}}},
                   {"result", _mOutcome},
                   {"c1", {{"t", std::to_string(suit(_mRandom))}, {"n", a}}},
                   {"c2", {{"t", std::to_string(suit(_mRandom))}, {"n", b}}}});
}

// ---- the settlement ----

void ZoRozTable::Settle(std::int64_t t) {
    if (_mOutcome.empty()) return;  // the server started after this round's cards
    struct Outcome {
        Minor change = 0;
        bool win = false, refundA = false, refundB = false, bet = false;
    };
    std::map<std::int64_t, Outcome> outcomes;
    for (auto& [userId, stakes] : _mStakes) {
        Outcome o;
        o.bet = stakes.Total() > 0;
        const auto& s = stakes.byArea;
        if (_mOutcome == "T") {
            // The tie pays 8:1; Andar and Bahar stakes go back.
            o.change = 8 * s[2];
            o.win = s[2] > 0;
            o.refundA = s[0] > 0;
            o.refundB = s[1] > 0;
        } else {
            int won = _mOutcome == "A" ? 0 : 1;
            o.change = s[won] - s[1 - won] - s[2];
            o.win = s[won] > 0;
        }
        outcomes[userId] = o;
    }

    std::map<std::int64_t, Minor> balances;
    {
        auto lock = _mServices.db.Lock();
        for (auto& [userId, o] : outcomes) {
            if (Sim(userId)) {
                Sim(userId)->balance = std::max<Minor>(0, Sim(userId)->balance + o.change);
            } else {
                // The stakes are held, so a loss always finds them.
                const char* type = o.change > 0 ? "ABFW" : "ABFL";
                Minor amount = o.change > 0 ? o.change : -o.change;
                _mServices.db.InTransaction(
                    [&] { SettleHolds(_mServices.db, userId, kGame, _mPeriod, type, amount, t); });
            }
            _mBankerBalance -= o.change;
        }
        for (auto& connection : LiveConnections())
            if (!balances.count(connection->UserId()))
                balances[connection->UserId()] = BalanceOf(_mServices.db, connection->UserId());
        for (auto& seat : _mSeats)
            if (seat.userId && !seat.simulated && !balances.count(seat.userId))
                balances[seat.userId] = BalanceOf(_mServices.db, seat.userId);
    }
    auto balanceOf = [&](std::int64_t userId) {
        if (Sim(userId)) return Sim(userId)->balance;
        auto it = balances.find(userId);
        return it == balances.end() ? Minor(0) : it->second;
    };
    auto resultJson = [&](std::int64_t userId) {
        Json r = Json::object();
        auto it = outcomes.find(userId);
        bool bet = it != outcomes.end() && it->second.bet;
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
        connection->Send(WsServerMessageCmd::ZoRozProfitLossResult, message);
    }
    _mResults.insert(_mResults.begin(), _mOutcome);
    if (_mResults.size() > kResultListLength) _mResults.resize(kResultListLength);
    Broadcast(WsServerMessageCmd::ZoRozLotteryResultList, ResultListJson());
    _mStakes.clear();
}

// ---- players ----

void ZoRozTable::OnOpen(const std::shared_ptr<GameConnection>& connection) {
    std::lock_guard<std::mutex> guard(_mMutex);
    _mConnections.push_back(connection);
    if (_mPeriod.empty()) {
        std::int64_t now = _mServices.now();
        _mRoundStart = now - now % kRoundSeconds;
        _mPeriod = PeriodOf(_mRoundStart);
    }
    connection->Send(WsServerMessageCmd::ZoRozTableInfo, TableInfo());
    if (!_mResults.empty()) connection->Send(WsServerMessageCmd::ZoRozLotteryResultList, ResultListJson());
}

void ZoRozTable::OnClose(const std::shared_ptr<GameConnection>& connection) {
    std::lock_guard<std::mutex> guard(_mMutex);
    std::erase_if(_mConnections, [&](const std::weak_ptr<GameConnection>& held) {
        auto live = held.lock();
        return !live || live == connection;
    });
    if (!Connected(connection->UserId())) FreeSeatsOf(connection->UserId());
}

void ZoRozTable::OnMessage(const std::shared_ptr<GameConnection>& connection, int cmd, const Json& payload) {
    std::lock_guard<std::mutex> guard(_mMutex);
    if (cmd == WsClientMessageCmd::ZoRozBet) HandleBet(connection, payload);
    if (cmd == WsClientMessageCmd::ZoRozSitDown) HandleSitDown(connection, payload);
}

void ZoRozTable::HandleBet(const std::shared_ptr<GameConnection>& connection, const Json& payload) {
    Json reply = Json::object();
    reply["period"] = payload.contains("period") ? payload["period"] : Json(nullptr);
    reply["betResult"] = payload.contains("betResult") ? payload["betResult"] : Json("");
    reply["oddNo"] = payload.contains("oddNo") ? payload["oddNo"] : Json("");
    reply["betPrice"] = payload.contains("betPrice") ? payload["betPrice"] : Json(0);
    auto refuse = [&](const std::string& msg) {
        reply["status"] = false;
        reply["msg"] = msg;
        connection->Send(WsServerMessageCmd::ZoRozBetResult, reply);
    };
    // A copy: adding to the reply moves its values.
    const Json price = reply["betPrice"];
    int area = reply["betResult"].is_string() ? AreaIndex(reply["betResult"].get<std::string>()) : -1;
    if (!reply["oddNo"].is_string() || reply["oddNo"].get<std::string>().empty())
        return refuse("Missing serial number");
    if (area < 0) return refuse("Unknown area");
    if (!price.is_number_integer() || !IsChipValue(price.get<std::int64_t>())) return refuse("Unknown chip");
    int s = static_cast<int>(_mLastSecond % kRoundSeconds);
    if (!reply["period"].is_string() || reply["period"].get<std::string>() != _mPeriod)
        return refuse("This round is over");
    if (s < kFirstBetSecond || s > kLastBetSecond) return refuse("Betting is closed");
    Minor stake = price.get<std::int64_t>() * kMinorPerUnit;
    if (stake > _mCapacity[area]) return refuse("The area's limit is reached");
    try {
        auto lock = _mServices.db.Lock();
        _mServices.db.InTransaction([&] {
            PlaceHold(_mServices.db, connection->UserId(), kGame, _mPeriod, stake, _mServices.now());
        });
    } catch (const Refusal& refusal) {
        return refuse(refusal.msg);
    }
    _mCapacity[area] -= stake;
    _mStakes[connection->UserId()].byArea[area] += stake;
    reply["status"] = true;
    connection->Send(WsServerMessageCmd::ZoRozBetResult, reply);
    _mPendingBets.push_back(Json{{"userId", std::to_string(connection->UserId())},
                                 {"chipInfo", Json{{std::to_string(price.get<std::int64_t>()), 1}}},
                                 {"type", kAreas[area]},
                                 {"from", FromOf(connection->UserId())}});
}

void ZoRozTable::HandleSitDown(const std::shared_ptr<GameConnection>& connection, const Json& payload) {
    auto answer = [&](bool success, const std::string& msg) {
        Json reply = {{"success", success}};
        if (!success) reply["msg"] = msg;
        connection->Send(WsServerMessageCmd::ZoRozSitDownResult, reply);
    };
    std::string site =
        payload.contains("site") && payload["site"].is_string() ? payload["site"].get<std::string>() : "";
    std::size_t seat = 6;
    for (std::size_t i : {1u, 2u, 4u, 5u})
        if (site == kSeatKeys[i]) seat = i;
    if (seat == 6) return answer(false, "This seat cannot be taken");
    int s = static_cast<int>(_mLastSecond % kRoundSeconds);
    if (s >= kFirstBetSecond && s <= kSettleSecond) return answer(false, "Seats are taken between rounds");
    if (_mSeats[seat].userId != 0) return answer(false, "This seat is taken");
    for (auto& other : _mSeats)
        if (other.userId == connection->UserId()) return answer(false, "You are seated already");
    std::string nick = "Player";
    int avatar = 1;
    {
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
    Broadcast(WsServerMessageCmd::ZoRozSeatChanged, Json{{"desk", DeskJson({seat})}});
}

// ---- messages ----

Json ZoRozTable::TableInfo() {
    std::vector<std::size_t> all{0, 1, 2, 3, 4, 5};
    return Json{{"period", _mPeriod},
                {"banker", {{"nickName", "House"}, {"balance", MoneyJson(_mBankerBalance)}}},
                {"canBet", CanBetJson()},
                {"desk", DeskJson(all)}};
}

Json ZoRozTable::SeatJson(std::size_t i) {
    const Seat& seat = _mSeats[i];
    if (!seat.userId) return Json{{"userId", "0"}, {"avatarIndex", 0}, {"balance", 0}};
    Minor balance = 0;
    if (seat.simulated) {
        balance = SimBalance(seat.userId);
    } else {
        auto lock = _mServices.db.Lock();
        balance = BalanceOf(_mServices.db, seat.userId);
    }
    return Json{{"userId", std::to_string(seat.userId)},
                {"avatarIndex", seat.avatarIndex},
                {"balance", MoneyJson(balance)}};
}

Json ZoRozTable::DeskJson(const std::vector<std::size_t>& seats) {
    Json desk = Json::object();
    for (std::size_t i : seats) desk[kSeatKeys[i]] = SeatJson(i);
    return desk;
}

Json ZoRozTable::CanBetJson() const {
    return Json{{"t", Units(_mCapacity[2])}, {"a", Units(_mCapacity[0])}, {"b", Units(_mCapacity[1])}};
}

Json ZoRozTable::BetTotalJson() const {
    std::array<Minor, 3> total{};
    for (auto& [userId, stakes] : _mStakes)
        for (int i = 0; i < 3; ++i) total[i] += stakes.byArea[i];
    return Json{{"a", Units(total[0])}, {"b", Units(total[1])}, {"t", Units(total[2])}};
}

Json ZoRozTable::ResultListJson() const {
    return Json{{"results", _mResults}};
}

void ZoRozTable::Broadcast(int cmd, const Json& payload) {
    for (auto& connection : LiveConnections()) connection->Send(cmd, payload);
}

std::vector<std::shared_ptr<GameConnection>> ZoRozTable::LiveConnections() {
    std::vector<std::shared_ptr<GameConnection>> live;
    std::erase_if(_mConnections, [&](const std::weak_ptr<GameConnection>& held) {
        auto connection = held.lock();
        if (!connection) return true;
        live.push_back(std::move(connection));
        return false;
    });
    return live;
}

Minor ZoRozTable::SimBalance(std::int64_t id) const {
    for (auto& sim : _mSims)
        if (sim.id == id) {
            Minor held = 0;
            if (auto it = _mStakes.find(id); it != _mStakes.end()) held = it->second.Total();
            return sim.balance - held;
        }
    return 0;
}

ZoRozTable::SimPlayer* ZoRozTable::Sim(std::int64_t id) {
    for (auto& sim : _mSims)
        if (sim.id == id) return &sim;
    return nullptr;
}

std::string ZoRozTable::FromOf(std::int64_t userId) const {
    for (std::size_t i = 0; i < _mSeats.size(); ++i)
        if (_mSeats[i].userId == userId) return kSeatKeys[i];
    return "outside";
}

void ZoRozTable::FreeSeatsOf(std::int64_t userId) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < _mSeats.size(); ++i)
        if (_mSeats[i].userId == userId && !_mSeats[i].simulated) {
            _mSeats[i] = Seat{};
            changed.push_back(i);
        }
    if (!changed.empty()) Broadcast(WsServerMessageCmd::ZoRozSeatChanged, Json{{"desk", DeskJson(changed)}});
}

bool ZoRozTable::Connected(std::int64_t userId) {
    for (auto& connection : LiveConnections())
        if (connection->UserId() == userId) return true;
    return false;
}

}  // namespace devserver::zoroz

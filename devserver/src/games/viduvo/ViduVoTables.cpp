/*
 * Runs Ludo matches for a stake: a player's find message puts the stake in escrow and takes a
 * seat, a full table or the end of the matching time starts the match, and the winner gets the pot
 * less the fee. Each table is a state machine on its Wait value, moved on by Tick when a time runs
 * out and by messages from the player whose turn it is. LudoGame decides the moves; the code here
 * adds clock, dice, money and messages. _mMutex guards tables and connections and is taken before
 * the database lock or _mSeatedMutex, so hold neither when taking it.
 */
#include "games/viduvo/ViduVoTables.h"

#include <algorithm>
#include <chrono>

#include "core/protocol/WsCommands.h"
#include "wallet/Holds.h"
#include "wallet/Ledger.h"

namespace devserver::viduvo {

namespace {

constexpr const char* kSimulatedNames[] = {"Asha", "Bruno", "Chen", "Dara", "Elif", "Farid", "Gita", "Hugo"};
constexpr std::int64_t kFirstSimulatedId = 800001;

// The order here becomes the order of the seats and, through StartMatch, the order of play. Two
// players get colours 0 and 2, so they sit two places apart in that order.
std::vector<Colour> ColoursFor(int players) {
    if (players == 2) return {Colour::Red, Colour::Yellow};
    return {Colour::Red, Colour::Green, Colour::Yellow, Colour::Blue};
}

// An id the client sends as text or as a number.
std::optional<std::int64_t> IdOf(const Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    // Nine digits at most keep the value at 999999999 or below, so stoll cannot overflow and the
    // cast to int in HandleFind keeps the value of an id sent as text.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), ::isdigit))
        return std::nullopt;
    return std::stoll(text);
}

}  // namespace

// Divides the listed waits by `speed`, for runs that should not take real time. A speed below 1
// counts as 1, and no wait drops below 1 ms: 500 ms at speed 1000 would divide to 0 and becomes 1.
// graceMs is not in the list, so it keeps its full length at any speed.
Timing Timing::Faster(int speed) {
    Timing t;
    speed = std::max(1, speed);
    for (int* ms : {&t.rollMs, &t.chooseMs, &t.matchMs, &t.startMs, &t.thinkMs, &t.stepMs, &t.diceMs})
        *ms = std::max(1, *ms / speed);
    return t;
}

ViduVoTables::ViduVoTables(Services& services, Timing timing, MsClock clock)
    : _mServices(services),
      _mTiming(timing),
      _mClock(clock ? std::move(clock) : MillisOf(services)),
      _mDice(services.options) {}

ViduVoTables::~ViduVoTables() = default;

// The aliasing constructor with an empty owner makes a shared_ptr that points at this module
// without owning it, so the copies held by the route handlers never delete it.
void ViduVoTables::AddRoutes(Router& router) {
    // The routes live no longer than the server that owns this module.
    AddViduVoRoutes(router, std::shared_ptr<ViduVoTables>(std::shared_ptr<ViduVoTables>(), this));
}

std::optional<std::pair<int, Json>> ViduVoTables::TokenRefusal(const std::string& reason) const {
    return std::pair<int, Json>{WsServerMessageCmd::ViduVoConnectRefuse,
                                Json{{"errorTag", "invalid_token"}, {"msg", reason}}};
}

// Matches live in memory while their escrows live in the database, so stakes of a run that stopped
// have no table left to settle them. Call this before players can join: it covers every ViduVo
// escrow, and would also give back the stakes of matches in progress.
void ViduVoTables::RefundCutOffMatches() {
    Database& db = _mServices.db;
    auto lock = db.Lock();
    std::int64_t refunded =
        db.InTransaction([&] { return RefundAllEscrows(db, Game::ViduVo, "LDGE", _mServices.now()); });
    if (refunded > 0)
        _mServices.log("ViduVo refunded " + std::to_string(refunded) +
                       " stakes of matches cut off by a stop");
}

void ViduVoTables::QueueDice(std::vector<int> values, const ChosenFor& whose) {
    // All the rolls or none, so that a full queue never plays half of what was asked.
    if (_mChosen.Size() + values.size() > decltype(_mChosen)::kMaxQueued)
        Refuse("The queue is full (" + std::to_string(decltype(_mChosen)::kMaxQueued) +
               " rolls): clear it or let matches play them");
    for (int value : values) _mChosen.Push(value, Json{{"dice", value}}, whose);
}

namespace {

constexpr std::size_t kMostRolls = 20;

const ChosenFields& ViduVoFields() {
    static const ChosenFields fields{
        {.key = "dice",
         .label = "Next dice",
         .kind = ChosenField::Kind::Text,
         .text = "1 to " + std::to_string(kMostRolls) + " rolls of 1 to 6, such as 6 6 3",
         .placeholder = "6 6 3"}};
    return fields;
}

}  // namespace

// Reads the operator's text one character at a time, skipping spaces and commas, so "6 6 3" and
// "6,63" both give 6, 6, 3. A character outside 1 to 6 still lands in `values`, but `bad` refuses
// the whole text before anything is queued. A missing field reads as empty text and is refused
// too.
Json ViduVoTables::ChooseOutcome(const FormFields& fields, const ChosenFor& whose) {
    std::string text = GivenField(fields, "dice").value_or("");
    std::vector<int> values;
    bool bad = false;
    for (char c : text) {
        if (c == ' ' || c == ',') continue;
        bad = bad || c < '1' || c > '6';
        values.push_back(c - '0');
    }
    // One digit a roll, so "66" is two sixes and "16" two rolls as well.
    if (values.empty() || bad || values.size() > kMostRolls) RefuseField(ViduVoFields()[0], text);
    QueueDice(values, whose);
    Json shown = {{"dice", values}};
    if (auto listed = whose.Shown()) shown["for"] = *listed;
    return shown;
}

ChosenFields ViduVoTables::ChosenOutcomeFields() const {
    return ViduVoFields();
}

std::size_t ViduVoTables::TableCount() {
    std::lock_guard<std::mutex> guard(_mMutex);
    return _mTables.size();
}

// Answers from the _mSeated set under its own mutex, so a REST call does not wait for a tick that
// holds _mMutex while it plays tables and writes to the database.
bool ViduVoTables::IsInTable(std::int64_t userId) {
    std::lock_guard<std::mutex> guard(_mSeatedMutex);
    return _mSeated.count(userId) > 0;
}

// ---- the clock ----

void ViduVoTables::Tick(std::int64_t nowMs) {
    std::lock_guard<std::mutex> guard(_mMutex);
    for (auto& [id, table] : _mTables) Advance(table, nowMs);
    // Finished tables go only after the loop, because erasing one inside it would invalidate the
    // iterator in use. A match won through a player's message also stays until the next tick;
    // TableOf skips it meanwhile, so its players can already join another.
    std::erase_if(_mTables, [](const auto& entry) { return entry.second.wait == Wait::Over; });
}

// Makes at most one change of state per call, and each new deadline counts from `now`, so after a
// long gap between ticks a table continues step by step instead of racing through missed turns.
// EndGraces runs first because it may set simAt, which is read just below.
void ViduVoTables::Advance(Table& table, std::int64_t now) {
    EndGraces(table, now);
    bool due = now >= table.deadline;
    // A simAt of 0 means the server has no move of its own pending; then only the deadline can
    // play the turn for a player who does not act.
    bool simulatedDue = table.simAt != 0 && now >= table.simAt;
    switch (table.wait) {
        case Wait::Matching:
            if (!due) return;
            FillWithSimulated(table);
            return StartMatch(table, now);
        case Wait::Starting:
        case Wait::Moving:
            if (due) AskRoll(table, now);
            return;
        case Wait::Roll:
            if (due || simulatedDue) PlayRoll(table, now);
            return;
        case Wait::Choose:
            if (due || simulatedDue) PlayChoice(table, table.game->AutoChoice(), now);
            return;
        case Wait::Over:
            return;
    }
}

// Hands a seat to the server once its player has been away for graceMs: with awaySince at 10000
// and a grace of 30000, the first tick at 40000 or later does it. autoPlayed is not cleared again
// during the match, so a player who returns later can only watch.
void ViduVoTables::EndGraces(Table& table, std::int64_t now) {
    for (Seat& seat : table.seats) {
        if (!seat.awaySince || seat.autoPlayed || now < *seat.awaySince + _mTiming.graceMs) continue;
        seat.autoPlayed = true;
        _mServices.log("ViduVo table " + std::to_string(table.id) + ": " + ColourName(seat.colour) +
                       " did not come back and is played by the server");
        // A turn of the seat already waiting is played now: it has waited out the grace.
        bool waiting = table.wait == Wait::Roll || table.wait == Wait::Choose;
        if (waiting && table.game->Turn() == seat.colour) table.simAt = now;
    }
}

void ViduVoTables::FillWithSimulated(Table& table) {
    for (Seat& seat : table.seats) {
        if (seat.userId) continue;
        // The counter runs on across tables and gives each simulated player id, name and avatar: n
        // = 13 gives id 800014, name 13 % 8 = 5 (Farid) and avatar 2 + 3 = 5. Ids repeat after
        // 1000, so the `simulated` flag, not the id, tells these seats from real ones.
        int n = _mNextSimulated++;
        seat.userId = kFirstSimulatedId + n % 1000;
        seat.simulated = true;
        seat.nickName = kSimulatedNames[n % std::size(kSimulatedNames)];
        seat.avatarIndex = 2 + n % 10;
    }
}

// Needs every seat taken, which both callers ensure: JoinNewTable checks that the table is full,
// and Advance fills the empty seats first. LudoGame keeps a reference to the board, not a copy, so
// the board passed in must outlive the match.
void ViduVoTables::StartMatch(Table& table, std::int64_t now) {
    std::vector<Colour> colours;
    for (const Seat& seat : table.seats) colours.push_back(seat.colour);
    table.game = std::make_unique<LudoGame>(LudoBoard::Shared(), colours);
    table.wait = Wait::Starting;
    table.deadline = now + _mTiming.startMs;
    Broadcast(table, WsServerMessageCmd::ViduVoGameWillStart, Json{{"table", TableJson(table)}});
}

void ViduVoTables::AskRoll(Table& table, std::int64_t now) {
    Colour colour = table.game->Turn();
    table.wait = Wait::Roll;
    table.deadline = now + _mTiming.rollMs;
    const Seat* seat = SeatOf(table, colour);
    // A seat the server plays rolls after thinkMs; for a player at the screen simAt stays 0 and
    // the turn is rolled for them only when rollMs runs out.
    table.simAt = seat && seat->ServerPlays() ? now + _mTiming.thinkMs : 0;
    Broadcast(table, WsServerMessageCmd::ViduVoNeedsPlayerRoll, Json{{"rollColor", ColourName(colour)}});
}

void ViduVoTables::PlayRoll(Table& table, std::int64_t now) {
    int value = NextDice(table);
    TurnStep step = table.game->Roll(value);
    // Kept on the table because Rejoin needs it to work out again which pieces a pending choice
    // allows.
    table.rollNumber = value;
    Broadcast(table, WsServerMessageCmd::ViduVoPlayerAction, ActionJson(table, step));
    if (!step.needsChoose) return AfterMoves(table, step, now);
    table.wait = Wait::Choose;
    table.deadline = now + _mTiming.chooseMs;
    const Seat* seat = SeatOf(table, step.colour);
    table.simAt = seat && seat->ServerPlays() ? now + _mTiming.thinkMs : 0;
}

// The server's choice, for a time-out or a seat it plays. A player's own choice goes through
// HandleChoose, which must answer a wrong piece with an error.
void ViduVoTables::PlayChoice(Table& table, int piece, std::int64_t now) {
    auto step = table.game->Choose(piece);
    if (!step) return;  // AutoChoice only names pieces the roll can move
    Broadcast(table, WsServerMessageCmd::ViduVoPlayerAction, ActionJson(table, *step));
    AfterMoves(table, *step, now);
}

// Every completed roll or choice ends here, including a roll that moved nothing. The winner is
// checked first, since a finished match must not be given another turn.
void ViduVoTables::AfterMoves(Table& table, const TurnStep& step, std::int64_t now) {
    table.simAt = 0;
    if (step.winner) return Settle(table, *step.winner);
    // The next turn waits for the screens to show the dice and walk the piece.
    std::size_t steps = step.moves.empty() ? 0 : step.moves.front().steps.size();
    table.wait = Wait::Moving;
    // The first move is the moving piece, and captures add one stepMs together, however many
    // pieces go home. A roll that walks 4 steps and captures waits diceMs + 5 * stepMs; the same
    // move made by a choice has roll 0 and waits 5 * stepMs, as the dice were shown with the roll.
    // The cast keeps the product signed.
    table.deadline = now + (step.roll ? _mTiming.diceMs : 0) +
                     _mTiming.stepMs * static_cast<std::int64_t>(steps + (step.moves.size() > 1 ? 1 : 0));
}

void ViduVoTables::Settle(Table& table, Colour winner) {
    const Seat* seat = SeatOf(table, winner);
    // The stakes of simulated seats count in the pot as well: four seats at 1000 make 4000, the 10
    // percent fee takes 400 and the winner gets 3600.
    Minor amount = WinAmount(table.level.joinAmount, table.level.players);
    {
        Database& db = _mServices.db;
        auto lock = db.Lock();
        // Payout and closing of the escrows share one transaction. If the payout stood alone and
        // the server stopped, the open escrows would be refunded at the next start on top of it. A
        // simulated winner gets no ledger row, but the escrows are closed all the same.
        db.InTransaction([&] {
            if (seat && !seat->simulated) PostTransaction(db, seat->userId, "LDGW", amount, _mServices.now());
            CloseEscrows(db, Game::ViduVo, std::to_string(table.id));
        });
    }
    table.wait = Wait::Over;
    Broadcast(table, WsServerMessageCmd::ViduVoPlayerWin,
              Json{{"winnerUserId", std::to_string(seat ? seat->userId : 0)},
                   {"winnerUserNickName", seat ? seat->nickName : ""},
                   {"winAmount", MoneyJson(amount)}});
    for (const Seat& s : table.seats)
        if (!s.simulated) SetSeated(s.userId, false);
    _mServices.log("ViduVo table " + std::to_string(table.id) + " won by " + ColourName(winner));
}

// ---- players ----

void ViduVoTables::OnOpen(const std::shared_ptr<GameConnection>& connection) {
    {
        std::lock_guard<std::mutex> guard(_mMutex);
        // A second connection of the same player replaces the first here, and OnClose compares
        // against this entry so that the old one's closing does not count as the player leaving.
        _mConnections[connection->UserId()] = connection;
    }
    connection->Send(WsServerMessageCmd::ViduVoWebSocketConnected, Json::object());
}

void ViduVoTables::OnClose(const std::shared_ptr<GameConnection>& connection) {
    std::lock_guard<std::mutex> guard(_mMutex);
    std::int64_t userId = connection->UserId();
    auto it = _mConnections.find(userId);
    if (it == _mConnections.end() || it->second.lock() != connection) return;  // a newer one took over
    _mConnections.erase(it);
    Table* table = TableOf(userId);
    if (!table) return;
    // Before the start, leaving frees the seat and returns the stake. Once the match runs the
    // stake stays in and only the grace begins; a seat already played by the server needs no new
    // grace.
    if (!table->Started()) return LeaveBeforeStart(*table, userId);
    Seat* seat = SeatOfUser(*table, userId);
    if (!seat->autoPlayed) seat->awaySince = _mClock();
}

void ViduVoTables::OnMessage(const std::shared_ptr<GameConnection>& connection, int cmd,
                             const Json& payload) {
    // Held for the whole message, and the handlers below rely on it. The mutex is not recursive,
    // so none of them may call Tick or TableCount.
    std::lock_guard<std::mutex> guard(_mMutex);
    if (cmd == WsClientMessageCmd::ViduVoFindGameTable) HandleFind(connection, payload);
    if (cmd == WsClientMessageCmd::ViduVoPlayerRequestRoll) HandleRoll(connection);
    if (cmd == WsClientMessageCmd::ViduVoChoosePieceMove) HandleChoose(connection, payload);
}

void ViduVoTables::HandleFind(const std::shared_ptr<GameConnection>& connection, const Json& payload) {
    constexpr int kJoin = WsServerMessageCmd::ViduVoPlayerJoin;
    // A player who already has a seat in a live match gets that table back whatever level was
    // asked for. This keeps a player to one table and one stake at a time, which TableOf relies on
    // when it returns the first match.
    if (Table* table = TableOf(connection->UserId())) return Rejoin(*table, connection);
    auto id = payload.contains("levelConfigId") ? IdOf(payload["levelConfigId"]) : std::nullopt;
    auto level = id ? FindLevelConfig(static_cast<int>(*id)) : std::nullopt;
    if (!level) return SendError(connection, kJoin, "unknown_level", "This level does not exist");
    const Json* amount = payload.contains("levelJoinAmount") ? &payload["levelJoinAmount"] : nullptr;
    auto stake = amount && amount->is_string() ? ParseAmountText(amount->get<std::string>()) : std::nullopt;
    // The client sends the amount it showed, as text, and the server's own amount must equal it,
    // so nobody is charged a stake they did not see. A missing amount or one sent as a number is
    // refused the same way.
    if (!stake || *stake != level->joinAmount)
        return SendError(connection, kJoin, "stake_changed",
                         "The stake of this level has changed, please choose again");
    JoinNewTable(connection, *level);
}

void ViduVoTables::JoinNewTable(const std::shared_ptr<GameConnection>& connection, const LevelConfig& level) {
    std::int64_t userId = connection->UserId();
    std::string nickName = "Player";
    int avatar = 1;
    {
        auto lock = _mServices.db.Lock();
        auto row = _mServices.db.Select("SELECT nick_name, avatar_index FROM users WHERE id = ?", userId);
        if (row.Next()) nickName = row.Text(0), avatar = static_cast<int>(row.Int(1));
    }
    Table* table = nullptr;
    for (auto& [id, t] : _mTables) {
        bool room = std::any_of(t.seats.begin(), t.seats.end(), [](const Seat& s) { return s.userId == 0; });
        if (t.wait == Wait::Matching && t.level.id == level.id && room) table = &t;
    }
    // The next id is only borrowed until the escrow succeeds. A player refused for lack of balance
    // thus uses up no id and leaves no empty table behind.
    int tableId = table ? table->id : _mNextTableId;
    try {
        Escrow(userId, tableId, level.joinAmount);
    } catch (const Refusal&) {
        return SendError(connection, WsServerMessageCmd::ViduVoPlayerJoin, "insufficient_balance",
                         "Insufficient balance, please recharge");
    }
    if (!table) {
        ++_mNextTableId;
        Table fresh(tableId, level);
        // Set once, when the table opens; later players joining do not extend it, so the first one
        // waits matchMs at most before simulated players fill the seats.
        fresh.deadline = _mClock() + _mTiming.matchMs;
        for (Colour colour : ColoursFor(level.players)) fresh.seats.emplace_back(colour);
        // Points at the element inside the map, since `fresh` has been moved from and ends with
        // this block.
        table = &_mTables.emplace(tableId, std::move(fresh)).first->second;
    }
    for (Seat& seat : table->seats)
        if (seat.userId == 0) {
            seat = Seat(seat.colour, userId, false, nickName, avatar);
            break;
        }
    SetSeated(userId, true);
    Broadcast(*table, WsServerMessageCmd::ViduVoPlayerJoin, Json{{"table", TableJson(*table)}});
    bool full =
        std::none_of(table->seats.begin(), table->seats.end(), [](const Seat& s) { return s.userId == 0; });
    if (full) StartMatch(*table, _mClock());
}

// Within the grace the seat is the player's again; after it the player watches the server play it.
void ViduVoTables::Rejoin(Table& table, const std::shared_ptr<GameConnection>& connection) {
    // Only this ends the absence: a new connection alone does not, the player has to ask for the
    // table again. autoPlayed is left as it is.
    SeatOfUser(table, connection->UserId())->awaySince.reset();
    connection->Send(WsServerMessageCmd::ViduVoPlayerJoin, Json{{"table", TableJson(table)}});
    // Broadcasts sent while the player was away are lost to them, so the prompt still open is sent
    // again after the table. Its deadline does not start anew.
    if (table.wait == Wait::Roll)
        connection->Send(WsServerMessageCmd::ViduVoNeedsPlayerRoll,
                         Json{{"rollColor", ColourName(table.game->Turn())}});
    if (table.wait == Wait::Choose) {
        TurnStep waiting(table.game->Turn(), table.rollNumber);
        waiting.needsChoose = true;
        waiting.canChoose = table.game->Movable(table.rollNumber);
        connection->Send(WsServerMessageCmd::ViduVoPlayerAction, ActionJson(table, waiting));
    }
}

void ViduVoTables::HandleRoll(const std::shared_ptr<GameConnection>& connection) {
    Table* table = TableOf(connection->UserId());
    // The game exists only after the start, so Started is tested before Turn is read. The message
    // carries no dice value; PlayRoll draws it on the server.
    const Seat* seat = table && table->Started() ? SeatOf(*table, table->game->Turn()) : nullptr;
    if (!table || table->wait != Wait::Roll || !seat || seat->userId != connection->UserId())
        return SendError(connection, WsServerMessageCmd::ViduVoPlayerAction, "not_your_turn",
                         "It is not your turn to roll");
    if (seat->autoPlayed) return RefuseAutoPlayed(connection);
    PlayRoll(*table, _mClock());
}

void ViduVoTables::HandleChoose(const std::shared_ptr<GameConnection>& connection, const Json& payload) {
    constexpr int kAction = WsServerMessageCmd::ViduVoPlayerAction;
    Table* table = TableOf(connection->UserId());
    const Seat* seat = table && table->Started() ? SeatOf(*table, table->game->Turn()) : nullptr;
    if (!table || table->wait != Wait::Choose || !seat || seat->userId != connection->UserId())
        return SendError(connection, kAction, "not_your_turn", "It is not your turn to move");
    if (seat->autoPlayed) return RefuseAutoPlayed(connection);
    const Json* piece = payload.contains("pieceNumber") ? &payload["pieceNumber"] : nullptr;
    // The game itself checks the piece against the current roll. After a refusal the table stays
    // in Choose with its deadline unchanged, so the player may try another piece until the time
    // runs out.
    auto step = piece && piece->is_number_integer() ? table->game->Choose(piece->get<int>()) : std::nullopt;
    if (!step) return SendError(connection, kAction, "bad_piece", "This piece cannot move");
    Broadcast(*table, kAction, ActionJson(*table, *step));
    AfterMoves(*table, *step, _mClock());
}

// The seat keeps its colour and becomes free for the next player. A failed refund is logged rather
// than thrown, so the remaining players still get the updated table.
void ViduVoTables::LeaveBeforeStart(Table& table, std::int64_t userId) {
    for (Seat& seat : table.seats)
        if (seat.userId == userId) seat = Seat(seat.colour);
    SetSeated(userId, false);
    try {
        ReleaseEscrow(userId, table.id, "LDGE");
    } catch (const std::exception& error) {
        _mServices.log.Write(LogLevel::error, std::string("ViduVo refund failed: ") + error.what());
    }
    bool anyone =
        std::any_of(table.seats.begin(), table.seats.end(), [](const Seat& s) { return s.userId != 0; });
    if (!anyone) {
        // Destroys the object `table` refers to, so nothing may use it afterwards; OnClose returns
        // straight away for the same reason.
        _mTables.erase(table.id);
        return;
    }
    Broadcast(table, WsServerMessageCmd::ViduVoPlayerJoin, Json{{"table", TableJson(table)}});
}

// ---- messages ----

Json ViduVoTables::TableJson(const Table& table) const {
    // Indexed by the numeric value of Wait, so the entries must follow the order of that enum, and
    // a new state needs its entry here.
    static const char* kStatus[] = {"wait", "playing", "playing", "playing", "playing", "over"};
    Json json = Json::object();
    json["status"] = kStatus[static_cast<int>(table.wait)];
    json["peoples"] =
        std::count_if(table.seats.begin(), table.seats.end(), [](const Seat& s) { return s.userId; });
    json["people_limit"] = table.level.players;
    for (const Seat& seat : table.seats) {
        std::string colour = ColourName(seat.colour);
        if (seat.userId) {
            json[colour + "_user_id"] = std::to_string(seat.userId);
            json[colour + "_nick_name"] = seat.nickName;
            json[colour + "_avatar_index"] = seat.avatarIndex;
            json[colour + "_is_ready"] = 1;
            // A seat the server plays for an absent player is not the player's to play.
            json[colour + "_is_online"] =
                seat.simulated || (IsConnected(seat.userId) && !seat.autoPlayed) ? 1 : 0;
        }
        // Sent for empty seats too, unlike the user fields above. Before the match there is no
        // game to ask, so the pieces show their base slots: piece 3 is 203.
        for (int piece = 1; piece <= kPiecesPerColour; ++piece)
            json[colour + "_piece" + std::to_string(piece)] =
                table.game ? table.game->Code(seat.colour, piece) : kBaseCode + piece;
    }
    return json;
}

// Built after the game has applied the step, so "table" already holds the final positions while
// "actions" tells how the pieces got there.
Json ViduVoTables::ActionJson(const Table& table, const TurnStep& step) const {
    Json actions = Json::array();
    for (const PieceMove& move : step.moves)
        actions.push_back(
            Json{{"color", ColourName(move.colour)}, {"pieceNumber", move.piece}, {"steps", move.steps}});
    Json json = {{"rollColor", ColourName(step.colour)},
                 {"rollNumber", step.roll},
                 {"table", TableJson(table)},
                 {"needsChoose", step.needsChoose}};
    if (step.needsChoose) json["canChoosePieces"] = step.canChoose;
    json["actions"] = std::move(actions);
    return json;
}

// Players without a live connection are passed over and nothing is kept for them; Rejoin sends
// them the current state instead.
void ViduVoTables::Broadcast(const Table& table, int cmd, const Json& payload) {
    for (const Seat& seat : table.seats) {
        if (!seat.userId || seat.simulated) continue;
        auto it = _mConnections.find(seat.userId);
        if (it == _mConnections.end()) continue;
        if (auto connection = it->second.lock()) connection->Send(cmd, payload);
    }
}

void ViduVoTables::SendError(const std::shared_ptr<GameConnection>& connection, int cmd,
                             const std::string& tag, const std::string& msg) {
    // An error goes out under the command the client expects as the answer, and the errorTag field
    // tells it from a success.
    connection->Send(cmd, Json{{"errorTag", tag}, {"msg", msg}});
}

void ViduVoTables::RefuseAutoPlayed(const std::shared_ptr<GameConnection>& connection) {
    SendError(connection, WsServerMessageCmd::ViduVoPlayerAction, "played_by_server",
              "You were away too long: the server plays your seat to the end of the match");
}

ViduVoTables::Seat* ViduVoTables::SeatOfUser(Table& table, std::int64_t userId) {
    for (Seat& seat : table.seats)
        if (seat.userId == userId && !seat.simulated) return &seat;
    return nullptr;
}

ViduVoTables::Table* ViduVoTables::TableOf(std::int64_t userId) {
    for (auto& [id, table] : _mTables)
        for (const Seat& seat : table.seats)
            if (seat.userId == userId && !seat.simulated && table.wait != Wait::Over) return &table;
    return nullptr;
}

const ViduVoTables::Seat* ViduVoTables::SeatOf(const Table& table, Colour colour) const {
    for (const Seat& seat : table.seats)
        if (seat.colour == colour) return &seat;
    return nullptr;
}

bool ViduVoTables::IsConnected(std::int64_t userId) const {
    auto it = _mConnections.find(userId);
    // The map holds weak pointers, so an entry may outlast its connection when OnClose was not
    // called for it; such a player counts as offline.
    return it != _mConnections.end() && !it->second.expired();
}

int ViduVoTables::NextDice(const Table& table) {
    // Counts the rolls of all tables together, chosen or random, so a table's recorded rolls can
    // have gaps: "table 7 roll 42" need not be that table's 42nd roll.
    ++_mRolls;
    std::vector<std::int64_t> seated;
    for (const Seat& seat : table.seats)
        if (seat.userId && !seat.simulated) seated.push_back(seat.userId);
    if (std::optional<int> chosen = _mChosen.Take(seated)) {
        auto lock = _mServices.db.Lock();
        RecordChosenRound(_mServices.db, Game::ViduVo,
                          "table " + std::to_string(table.id) + " roll " + std::to_string(_mRolls),
                          Json{{"dice", *chosen}}, _mServices.now());
        return *chosen;
    }
    return std::uniform_int_distribution<int>(1, 6)(_mDice);
}

// Must accompany each change of a real player's seat, since IsInTable reads this set and not the
// tables. Callers hold _mMutex already.
void ViduVoTables::SetSeated(std::int64_t userId, bool seated) {
    std::lock_guard<std::mutex> guard(_mSeatedMutex);
    if (seated)
        _mSeated.insert(userId);
    else
        _mSeated.erase(userId);
}

// Stakes are filed by player, game and table id; ReleaseEscrow and Settle must use the same id as
// text to find them. A Refusal thrown here reaches JoinNewTable, which reports it as insufficient
// balance.
void ViduVoTables::Escrow(std::int64_t userId, int tableId, Minor amount) {
    Database& db = _mServices.db;
    auto lock = db.Lock();
    db.InTransaction([&] {
        PlaceEscrow(db, userId, Game::ViduVo, std::to_string(tableId), "LDGJ", amount, _mServices.now());
    });
}

void ViduVoTables::ReleaseEscrow(std::int64_t userId, int tableId, const char* type) {
    Database& db = _mServices.db;
    auto lock = db.Lock();
    db.InTransaction(
        [&] { RefundEscrow(db, userId, Game::ViduVo, std::to_string(tableId), type, _mServices.now()); });
}

// ---- REST ----

void AddViduVoRoutes(Router& router, std::shared_ptr<ViduVoTables> tables) {
    router.AddJson("GET", "/viduvo/level_configs", Access::Player, [tables](Call& call) {
        std::string players = call.QueryText("players_type_int");
        if (players != "2" && players != "4") Refuse("players_type_int must be 2 or 4");
        Json list = Json::array();
        for (const LevelConfig& level : LevelConfigs()) {
            // Compares as text, which is enough because only "2" and "4" get this far.
            if (std::to_string(level.players) != players) continue;
            list.push_back(Json{{"id", level.id},
                                {"level", level.level},
                                {"title", level.title},
                                {"join_amount", MoneyJson(level.joinAmount)},
                                {"players_type", level.PlayersType()}});
        }
        return Json{{"is_in_table", tables->IsInTable(call.UserId())}, {"queryset", list}};
    });
}

}  // namespace devserver::viduvo

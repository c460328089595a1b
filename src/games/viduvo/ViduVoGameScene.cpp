/*
 * Turns the messages of one match socket into what the player sees and hears: seats, pieces, dice,
 * countdowns, toasts and sounds. Start numbers the board, creates the hidden pieces, registers the
 * handlers and opens the socket; once connected, the screen asks for a table, and the tables that
 * come back fill the seats and show the pieces. An action animates its moves and leaves its
 * resulting table in _mTableDetailDict, which the next action applies before its own moves.
 * Delayed steps go through Invoke under a name, while _mGameTableStatus, _mIsGameOver and
 * _mPlayedByServer decide what taps, ticks and reconnections may still do.
 */
#include "games/viduvo/ViduVoGameScene.h"

#include <algorithm>

#include "core/LangSupport.h"
#include "core/NetConfig.h"
#include "core/NetWebSocket.h"
#include "core/SettingsKeys.h"
#include "core/Toast.h"
#include "core/Utils.h"
#include "core/protocol/GameCatalog.h"
#include "games/viduvo/ViduVoChoosePieceButton.h"
#include "ui/Engine.h"
#include "widgets/Navigation.h"

namespace viduvo {

namespace {

// How long a refusal's toast stays readable before the screen is left.
constexpr double kEndDelaySeconds = 3.5;
constexpr double kWinDelaySeconds = 3.0;
constexpr double kWinRepeatSeconds = 4.0;
// Leaves the rolled number in view before the piece sets off.
constexpr double kDiceBeforeMoveSeconds = 1.0;
// Half of kMoveStepSeconds, so each step's sound falls in the middle of that step.
constexpr double kMoveSoundOffsetSeconds = 0.3;
constexpr double kChooseButtonsDelaySeconds = 1.2;
constexpr int kRollCountDown = 5;
// Above the largest number a seat can show: the countdown is blank for its first second, then runs
// from 9 to 1, unlike the roll's 5, which shows at once.
constexpr int kChooseCountDown = 10;
constexpr int kReminderEverySeconds = 5;
constexpr const char* kMatchingText = "Matching opponent, please wait..";

}  // namespace

// Ties scene names to members: Field for objects in the scene, Template for the prefabs given to
// Instantiate, Value for the plain clip name. It must have run before Start, which dereferences
// these members without checking them.
void ViduVoGameScene::Bind(ui::Binder& b) {
    b.Field("canvas", canvas);
    b.Template("toastPrefab", toastPrefab);
    b.Field("backButton", backButton);
    b.Field("exitConfirmPanel", exitConfirmPanel);
    b.Field("exitPanelCloseButton", exitPanelCloseButton);
    b.Field("exitPanelConfirmButton", exitPanelConfirmButton);
    b.Field("redSeat", redSeat);
    b.Field("greenSeat", greenSeat);
    b.Field("yellowSeat", yellowSeat);
    b.Field("blueSeat", blueSeat);
    b.Field("realTable", realTable);
    b.Template("piecePrefab", piecePrefab);
    b.Field("path", path);
    b.Field("redBase", redBase);
    b.Field("yellowBase", yellowBase);
    b.Field("blueBase", blueBase);
    b.Field("greenBase", greenBase);
    b.Field("redFinalLine", redFinalLine);
    b.Field("yellowFinalLine", yellowFinalLine);
    b.Field("blueFinalLine", blueFinalLine);
    b.Field("greenFinalLine", greenFinalLine);
    b.Field("redFinalPoint", redFinalPoint);
    b.Field("yellowFinalPoint", yellowFinalPoint);
    b.Field("blueFinalPoint", blueFinalPoint);
    b.Field("greenFinalPoint", greenFinalPoint);
    b.Template("choosePieceButtonPrefab", choosePieceButtonPrefab);
    b.Field("choosePieceButtonContainer", choosePieceButtonContainer);
    b.Field("bgmAudio", bgmAudio);
    b.Field("startAudio", startAudio);
    b.Field("diceAudio", diceAudio);
    b.Field("selectAudio", selectAudio);
    b.Field("moveAudio", moveAudio);
    b.Field("destroyAudio", destroyAudio);
    b.Field("winAudio", winAudio);
    b.Field("loseAudio", loseAudio);
    b.Value("tapClip", tapClip);
}

// ---- start-up ----

void ViduVoGameScene::Start() {
    ApplyTexts();

    // The board has to be numbered before SetupGame, which asks it for the base cells; with an
    // empty board the pieces would be created without a starting place.
    _mBoard.InitPathPositions(*path);
    const std::pair<const char*, ui::Element*> bases[] = {{"red", redBase.get()},
                                                          {"yellow", yellowBase.get()},
                                                          {"blue", blueBase.get()},
                                                          {"green", greenBase.get()}};
    const std::pair<const char*, ui::Element*> lines[] = {{"red", redFinalLine.get()},
                                                          {"yellow", yellowFinalLine.get()},
                                                          {"blue", blueFinalLine.get()},
                                                          {"green", greenFinalLine.get()}};
    const std::pair<const char*, ui::Element*> points[] = {{"red", redFinalPoint.get()},
                                                           {"yellow", yellowFinalPoint.get()},
                                                           {"blue", blueFinalPoint.get()},
                                                           {"green", greenFinalPoint.get()}};
    for (auto [colour, cells] : bases) _mBoard.InitCampBase(colour, *cells);
    for (auto [colour, cells] : lines) _mBoard.InitFinalLine(colour, *cells);
    for (auto [colour, cells] : points) _mBoard.InitFinalPoint(colour, *cells);

    backButton->onClick.AddListener([this] { BackButtonClick(); });
    exitPanelCloseButton->onClick.AddListener([this] { ExitPanelCloseButtonClick(); });
    exitPanelConfirmButton->onClick.AddListener([this] { ExitPanelConfirmButtonClick(); });
    exitConfirmPanel->SetActive(false);

    ui::SettingsStore& settings = engine().settings();
    _mSelfUserId = settings.GetString(Keys::UserId);
    // Only "FP" gives a four-player table; any other value, an unset one included, gives two.
    // _mGamePlayers then also fixes how many seats are read from each table message and which
    // seats SeatOfColor can return.
    if (settings.GetString(Keys::ViduVoJoinLevelPlayersType) == "FP") {
        _mGamePlayers = 4;
        SetupGame(4);
    } else {
        _mGamePlayers = 2;
        SetupGame(2);
        // A two-player table uses red and yellow only, and its messages never touch the other two
        // seats, so they are hidden once here.
        blueSeat->element().SetActive(false);
        greenSeat->element().SetActive(false);
    }

    // Handlers are registered before the socket opens, so that even the first message finds its
    // handler.
    BindMessages();
    OpenWebSocket();

    PlayMusic(*bgmAudio);
    // The effects only; the music was started separately by PlayMusic.
    SetEffectsVolume({startAudio.get(), diceAudio.get(), selectAudio.get(), moveAudio.get(),
                      destroyAudio.get(), winAudio.get(), loseAudio.get()});
}

void ViduVoGameScene::BindMessages() {
    using Cmd = WsServerMessageCmd;
    On<&ViduVoGameScene::HandleConnectRefuse>(Cmd::ViduVoConnectRefuse);
    On<&ViduVoGameScene::HandleWebSocketConnected>(Cmd::ViduVoWebSocketConnected);
    On<&ViduVoGameScene::HandlePlayerJoin>(Cmd::ViduVoPlayerJoin);
    On<&ViduVoGameScene::HandleGameWillStart>(Cmd::ViduVoGameWillStart);
    On<&ViduVoGameScene::HandlePlayerWin>(Cmd::ViduVoPlayerWin);
    On<&ViduVoGameScene::HandleNeedsPlayerRoll>(Cmd::ViduVoNeedsPlayerRoll);
    On<&ViduVoGameScene::HandlePlayerAction>(Cmd::ViduVoPlayerAction);
}

// Creates four pieces per colour in play, hidden on their own base slots until a table seats a
// player of that colour. They are kept under colour plus number: the third yellow piece is
// "yellow3" and starts on code 203.
void ViduVoGameScene::SetupGame(int players) {
    std::vector<std::string> colours = players == 4
                                           ? std::vector<std::string>{"red", "green", "yellow", "blue"}
                                           : std::vector<std::string>{"red", "yellow"};
    for (const std::string& colour : colours)
        for (int number = 1; number <= kPiecesPerColour; ++number) {
            ui::Element* instance = engine().Instantiate(piecePrefab, realTable.get());
            auto* piece = instance ? instance->Get<ViduVoPiece>() : nullptr;
            // A piece that could not be created is left out of the dictionary; Piece then returns
            // null for it, and the code that moves pieces logs and goes on.
            if (!piece) continue;
            piece->SetColor(colour);
            instance->SetActive(false);
            if (auto place = _mBoard.GetPieceVector3(colour, 200 + number)) instance->SetPosition(*place);
            _mPiecesDict[colour + std::to_string(number)] = piece;
        }
}

// ---- server messages ----

void ViduVoGameScene::HandleWebSocketConnected(const MessageDict&) {
    ui::SettingsStore& settings = engine().settings();
    MessageDict find = {{"levelConfigId", settings.GetString(Keys::ViduVoJoinLevelConfigId)},
                        {"levelJoinAmount", settings.GetString(Keys::ViduVoJoinLevelJoinAmount)},
                        {"checkPoint", "noready"}};
    // After a reconnection the same request finds the seat the server kept.
    Net::WebSocketSend(_mWebSocket, WsClientMessageCmd::ViduVoFindGameTable, find);
}

// A refusal without an error is ignored. Otherwise the socket closes at once, while the screen
// stays for 3.5 s so that the toast can be read.
void ViduVoGameScene::HandleConnectRefuse(const MessageDict& data) {
    auto error = ReadError(data);
    if (!error) return;
    ShowToast(*error);
    CloseWebSocket();
    Invoke("Exit", kEndDelaySeconds, [this] { Exit(); });
}

// The answer to the table request. An error leads back to the ViduVo scene to choose again, not
// home as a refused connection does.
void ViduVoGameScene::HandlePlayerJoin(const MessageDict& data) {
    if (auto error = ReadError(data)) {
        ShowToast(*error);
        CloseWebSocket();
        Invoke("LoadViduVo", kEndDelaySeconds, [this] { LoadViduVo(); });
        return;
    }
    auto table =
        ReadOrDrop("ViduVoPlayerJoin", [&] { return ReadTable(md::Object(data, "table"), _mGamePlayers); });
    if (!table) return;
    // TakeResync stands first so that it is called for every readable table, whatever the status.
    // The match is gone when the last status was a started one and the new table says "wait". This
    // must be decided before ReloadTable, which overwrites the old status.
    bool matchGone =
        TakeResync() && !_mGameTableStatus.empty() && _mGameTableStatus != "wait" && table->status == "wait";
    if (matchGone) {
        // The seat was given up while the screen was away: the server seated the player at a new
        // table instead, which leaving gives back.
        ShowToast(LangSupport::GetText("Your match could not be resumed"));
        CloseWebSocket();
        Invoke("Exit", kEndDelaySeconds, [this] { Exit(); });
        return;
    }
    ReloadTable(*table);
}

void ViduVoGameScene::HandleGameWillStart(const MessageDict& data) {
    auto table = ReadOrDrop("ViduVoGameWillStart",
                            [&] { return ReadTable(md::Object(data, "table"), _mGamePlayers); });
    if (!table) return;
    ReloadTable(*table);
    ShowToast(LangSupport::GetText("The game starts now"));
    startAudio->Play();
}

// Marks whose turn it is: the countdown and the dice button go to the rolling seat, and the seat
// that had them before loses its dice. When the same colour rolls again, its dice stays.
void ViduVoGameScene::HandleNeedsPlayerRoll(const MessageDict& data) {
    auto colour = ReadOrDrop("ViduVoNeedsPlayerRoll", [&] { return md::TextOr(data, "rollColor", ""); });
    if (!colour) return;
    ViduVoSeat* seat = SeatOfColor(*colour);
    seat->StartCountDown(kRollCountDown);
    seat->ShowDiceBaseButton();
    if (_mPrevShowDiceBaseSeat && _mPrevShowDiceBaseSeat.get() != seat) _mPrevShowDiceBaseSeat->HideDice();
    _mPrevShowDiceBaseSeat = seat;
}

// Shows one roll and what follows from it: either a choice of piece or a list of moves. The
// message is read completely before anything changes, so an unreadable one leaves the screen as it
// was.
void ViduVoGameScene::HandlePlayerAction(const MessageDict& data) {
    // Tested before the general error, so that this refusal switches the screen to watching
    // instead of only showing its text.
    if (IsPlayedByServer(data)) return SeatPlayedByServer();
    if (auto error = ReadError(data)) return ShowToast(*error);
    auto action = ReadOrDrop("ViduVoPlayerAction", [&] { return ReadPlayerAction(data, _mGamePlayers); });
    if (!action) return;
    RemoveAllChoosePieceButtons();
    // Brings the board to the state the previous action ended in, so that the new moves start from
    // the server's positions even if an earlier animation was skipped or cut short.
    if (_mTableDetailDict) ReloadTable(*_mTableDetailDict);
    ViduVoSeat* seat = SeatOfColor(action->rollColor);
    if (action->rollNumber > 0) {
        seat->ShowDice(action->rollNumber);
        diceAudio->Play();
    }
    if (action->needsChoose) {
        // The held table has just been applied and no move follows yet. Clearing it keeps the
        // action after the choice from applying it a second time.
        _mTableDetailDict.reset();
        seat->StartCountDown(kChooseCountDown);
        // Other players' choices show only as a countdown on their seat. Once the server plays
        // this seat, the player gets no buttons either.
        if (action->rollColorUserId == _mSelfUserId && !_mPlayedByServer)
            ShowChoosePieceButtons(action->rollColor, action->canChoosePieces);
        return;
    }
    seat->HideCountDown();
    // Held back rather than applied now: it describes the board after the moves, and showing it
    // here would put the pieces at their goals before the animation.
    _mTableDetailDict = std::move(action->table);
    if (!action->actions) return;
    // Replaces the whole list and marks its front as the first move, which PlayPieceMoveAnimation
    // plays alone.
    _mActions = std::move(*action->actions);
    _mIsFirstAction = true;
    // With a roll the moves wait one second for the dice; with rollNumber 0 no dice was shown, so
    // they start at once.
    if (action->rollNumber != 0)
        Invoke("PlayPieceMoveAnimation", kDiceBeforeMoveSeconds, [this] { PlayPieceMoveAnimation(); });
    else
        PlayPieceMoveAnimation();
}

// The result is shown after 3 s, but the match counts as over immediately: from here a lost
// connection is not resumed, and the back button leaves without asking.
void ViduVoGameScene::HandlePlayerWin(const MessageDict& data) {
    auto win = ReadOrDrop("ViduVoPlayerWin", [&] { return ReadPlayerWin(data); });
    if (!win) return;
    _mPlayerWinData = std::move(*win);
    _mIsGameOver = true;
    Invoke("PlayerWin", kWinDelaySeconds, [this] { PlayerWin(); });
}

// _mPlayedByServer is never cleared again, so for the rest of this screen RequestRoll sends
// nothing and no choice buttons appear.
void ViduVoGameScene::SeatPlayedByServer() {
    // The match goes on without the player's taps: it is watched to its end, and the player told
    // once rather than at every refused tap.
    RemoveAllChoosePieceButtons();
    if (_mPlayedByServer) return;
    _mPlayedByServer = true;
    ShowToast(LangSupport::GetText("The server played your seat while you were away"));
}

void ViduVoGameScene::OnConnectionLost() {
    // The server sends the roll or the choice again to a player who comes back in time.
    RemoveAllChoosePieceButtons();
    SetSeatsOnline(false);
}

void ViduVoGameScene::OnReconnected() {
    SetSeatsOnline(true);
}

void ViduVoGameScene::SetSeatsOnline(bool online) {
    for (ViduVoSeat* seat : {redSeat.get(), greenSeat.get(), yellowSeat.get(), blueSeat.get()})
        if (seat) seat->SetOnline(online);
}

// Caps the wait between attempts only while there is a seat to save: the match has started, is not
// over and is still the player's own. A normal longest step of 10 s becomes 2 s, while one of 1 s
// stays 1 s.
double ViduVoGameScene::LongestReconnectStep() const {
    double longest = LiveScreenOf::LongestReconnectStep();
    bool seatHeld =
        !_mGameTableStatus.empty() && _mGameTableStatus != "wait" && !_mIsGameOver && !_mPlayedByServer;
    return seatHeld ? std::min(longest, kHeldSeatLongestStep) : longest;
}

// ---- the table ----

ViduVoSeat* ViduVoGameScene::SeatOfColor(const std::string& colour) const {
    if (colour == "yellow") return yellowSeat.get();
    if (_mGamePlayers == 4 && colour == "blue") return blueSeat.get();
    if (_mGamePlayers == 4 && colour == "green") return greenSeat.get();
    return redSeat.get();
}

ViduVoPiece* ViduVoGameScene::Piece(const std::string& colour, int piece) const {
    auto it = _mPiecesDict.find(colour + std::to_string(piece));
    return it == _mPiecesDict.end() ? nullptr : it->second.get();
}

// Applies the table held from the last action, if there is one, and keeps it, so the next action
// may apply it again.
void ViduVoGameScene::ReloadTableWithDict() {
    if (_mTableDetailDict) ReloadTable(*_mTableDetailDict);
}

// The one place where the status changes. It stays empty until the first table arrives, which the
// checks elsewhere treat as no match yet.
void ViduVoGameScene::ReloadTable(const TableState& table) {
    for (size_t i = 0; i < table.seats.size(); ++i) ReloadSeat(table, i);
    _mGameTableStatus = table.status;
}

// Makes one seat and its four pieces match the table; seatIndex counts in kSeatOrder. An empty
// seat is cleared and its pieces hidden, so that a player who joins later has them placed afresh.
void ViduVoGameScene::ReloadSeat(const TableState& table, size_t seatIndex) {
    std::string colour = kSeatOrder[seatIndex];
    ViduVoSeat* seat = SeatOfColor(colour);
    const auto& state = table.seats[seatIndex];
    if (!state) {
        seat->HideReadyButton();
        seat->SetAvatarNone();
        seat->SetNickName("");
        for (int number = 1; number <= kPiecesPerColour; ++number)
            if (ViduVoPiece* piece = Piece(colour, number)) piece->element().SetActive(false);
        return;
    }
    seat->SetDelegate(this);
    bool self = state->userId == _mSelfUserId;
    seat->SetSelfPlayer(self);
    seat->SetAvatarIndex(state->avatarIndex);
    seat->SetNickName(state->nickName);
    if (self) seat->ShowAvatarBackgroundColor();
    // Finished pieces are spread over the home slots in piece order: with codes 106, 5, 106, 201,
    // piece 1 takes slot 1 and piece 3 slot 2. A move to 106 ends on the fourth slot instead, so
    // the next table shifts the piece to its own.
    auto spots = SpotsOfTable(colour, state->pieces);
    for (int number = 1; number <= kPiecesPerColour; ++number) {
        ViduVoPiece* piece = Piece(colour, number);
        auto place = _mBoard.Position(spots[number - 1]);
        // An unknown code costs only this piece its update: it stays where it was and the others
        // are still placed.
        if (!piece || !place) {
            engine().Log("ViduVo piece " + colour + std::to_string(number) + " has no place for code " +
                         std::to_string(state->pieces[number - 1]));
            continue;
        }
        // A piece already in view glides to its cell in a single step; a hidden one is placed
        // first and then shown, so that it does not appear to travel from its old place.
        if (piece->element().activeSelf()) {
            piece->StartMoveAnimation({*place});
        } else {
            piece->element().SetPosition(*place);
            piece->element().SetActive(true);
        }
    }
}

// ---- the moves ----

bool ViduVoGameScene::StartMove(const PieceMoveData& move) {
    ViduVoPiece* piece = Piece(move.color, static_cast<int>(move.pieceNumber));
    if (!piece) {
        engine().Log("ViduVo move skipped: no piece " + move.color + std::to_string(move.pieceNumber));
        return false;
    }
    std::deque<ui::Vec3> steps;
    for (int64_t code : move.steps) {
        if (auto place = _mBoard.GetPieceVector3(move.color, code))
            steps.push_back(*place);
        else
            engine().Log("ViduVo move step skipped: no cell for code " + std::to_string(code));
    }
    piece->element().SetAsLastSibling();
    piece->StartMoveAnimation(std::move(steps));
    return true;
}

// Runs twice for a list of moves. The first call plays the front move alone and schedules the
// second for when it has ended; the second starts all remaining moves together, each with the
// destroy sound. If there was only one move, the second call finds the list empty and returns.
void ViduVoGameScene::PlayPieceMoveAnimation() {
    if (_mActions.empty()) return;
    if (_mIsFirstAction) {
        _mIsFirstAction = false;
        PieceMoveData first = std::move(_mActions.front());
        _mActions.erase(_mActions.begin());
        StartMove(first);
        // Counts every step sent, skipped ones included. Three steps give move sounds at 0.3, 0.9
        // and 1.5 s and the second call at 1.8 s.
        size_t steps = first.steps.size();
        Invoke("PlayPieceMoveAnimation", static_cast<double>(steps) * kMoveStepSeconds,
               [this] { PlayPieceMoveAnimation(); });
        for (size_t i = 0; i < steps; ++i)
            Invoke("PlayPieceMoveAudio", kMoveSoundOffsetSeconds + static_cast<double>(i) * kMoveStepSeconds,
                   [this] { PlayPieceMoveAudio(); });
        return;
    }
    for (const PieceMoveData& move : _mActions)
        if (StartMove(move)) destroyAudio->Play();
    _mActions.clear();
}

void ViduVoGameScene::PlayPieceMoveAudio() {
    moveAudio->Play();
}

// ---- choosing a piece ----

void ViduVoGameScene::ShowChoosePieceButtons(const std::string& colour,
                                             const std::vector<int64_t>& pieceNumbers) {
    RemoveAllChoosePieceButtons();
    choosePieceButtonContainer->SetActive(false);
    for (int64_t number : pieceNumbers) {
        ViduVoPiece* piece = Piece(colour, static_cast<int>(number));
        if (!piece) {
            engine().Log("ViduVo choice skipped: no piece " + colour + std::to_string(number));
            continue;
        }
        ui::Element* instance =
            engine().Instantiate(choosePieceButtonPrefab, choosePieceButtonContainer.get());
        if (!instance) continue;
        if (auto* label = instance->GetInChildren<ui::Text>()) label->text = std::to_string(number);
        instance->SetPosition(piece->element().Position());
        // The number is captured by value, since the tap comes long after this loop has ended.
        if (auto* button = instance->Get<ui::Button>())
            button->onClick.AddListener([this, number] { ChoosePieceButtonClick(number); });
    }
    Invoke("SetAllChoosePieceButtonsActive", kChooseButtonsDelaySeconds,
           [this] { SetAllChoosePieceButtonsActive(); });
}

void ViduVoGameScene::SetAllChoosePieceButtonsActive() {
    choosePieceButtonContainer->SetActive(true);
}

// Goes by the marker behaviour, so other children of the container stay. Safe to call when there
// are no buttons, as most callers do.
void ViduVoGameScene::RemoveAllChoosePieceButtons() {
    for (const auto& child : choosePieceButtonContainer->children())
        if (child->Get<ViduVoChoosePieceButton>()) engine().Destroy(child.get());
}

void ViduVoGameScene::ChoosePieceButtonClick(int64_t pieceNumber) {
    // Ignored while the connection is down; the server asks for the choice again after the player
    // returns.
    if (Reconnecting()) return;
    selectAudio->Play();
    // Removed before sending, so that one choice cannot be tapped twice.
    RemoveAllChoosePieceButtons();
    Net::WebSocketSend(_mWebSocket, WsClientMessageCmd::ViduVoChoosePieceMove,
                       MessageDict{{"pieceNumber", pieceNumber}});
}

// ---- the seats' calls ----

void ViduVoGameScene::SeatReadyButtonClick(bool currentReadyStatus) {
    if (Reconnecting()) return;
    selectAudio->Play();
    Net::WebSocketSend(_mWebSocket, WsClientMessageCmd::ViduVoSetPlayerReady,
                       MessageDict{{"readyTag", currentReadyStatus ? 0 : 1}});
}

void ViduVoGameScene::RequestRoll() {
    if (Reconnecting() || _mPlayedByServer) return;
    Net::WebSocketSend(_mWebSocket, WsClientMessageCmd::ViduVoPlayerRequestRoll, MessageDict::object());
}

// ---- per second ----

void ViduVoGameScene::OnNewSecond(int64_t second) {
    // Only a table still waiting for players gets reminders; before the first table the status is
    // empty and nothing is shown.
    if (_mGameTableStatus != "wait") return;
    _mCountDownSec = second;
    // Goes by the clock's own seconds divisible by 5, so the first reminder may come sooner than 5
    // s after joining. An open exit panel suppresses it.
    if (second % kReminderEverySeconds == 0 && !exitConfirmPanel->activeSelf())
        ShowToast(LangSupport::GetText(kMatchingText));
}

// ---- the end ----

void ViduVoGameScene::PlayerWin() {
    if (!_mPlayerWinData) return;
    bool won = _mPlayerWinData->winnerUserId == _mSelfUserId;
    if (!_mIsPlayFinalAudio) {
        _mIsPlayFinalAudio = true;
        (won ? winAudio : loseAudio)->Play();
        if (_mPrevShowDiceBaseSeat) _mPrevShowDiceBaseSeat->HideDice();
    }
    ShowToast(won ? LangSupport::GetText("Congratulations on your victory, you won ") +
                        LangSupport::formatDecimal(_mPlayerWinData->winAmount)
                  : LangSupport::GetText("Sorry you lost this game, winner is ") +
                        _mPlayerWinData->winnerUserNickName);
    backButton->interactable = true;
    Invoke("PlayerWin", kWinRepeatSeconds, [this] { PlayerWin(); });
}

void ViduVoGameScene::BackButtonClick() {
    TapSound();
    // After the end there is no match to abandon, so no confirmation is asked.
    if (_mIsGameOver) {
        // A second tap finds "Exit" already pending and adds nothing. The exit scheduled after a
        // refusal has the same name, so a tap does not replace that one either.
        if (!IsInvoking("Exit")) Invoke("Exit", widgets::kNavigationDelaySeconds, [this] { Exit(); });
        return;
    }
    exitConfirmPanel->SetActive(true);
}

void ViduVoGameScene::ExitPanelCloseButtonClick() {
    TapSound();
    exitConfirmPanel->SetActive(false);
}

void ViduVoGameScene::ExitPanelConfirmButtonClick() {
    TapSound();
    if (!IsInvoking("Exit")) Invoke("Exit", widgets::kNavigationDelaySeconds, [this] { Exit(); });
}

void ViduVoGameScene::Exit() {
    CloseWebSocket();
    LoadHome();
}

// Does not close the socket itself; HandlePlayerJoin has done so before scheduling this.
void ViduVoGameScene::LoadViduVo() {
    engine().LoadScene("Scenes/ViduVo");
}

void ViduVoGameScene::TapSound() {
    Utils::PlayEffectSound(tapClip, {0, 0, 0});
}

}  // namespace viduvo

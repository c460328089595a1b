#pragma once
// The ViduVo match: one socket to the ViduVo endpoint while the screen is open, a table found for
// the level chosen on the level screen, the turn cycle as the server runs it (whose roll, the roll,
// the choice of a piece, the moves), the winner and leaving. The server decides everything; the
// screen shows it and sends the player's roll and choice.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/LiveScreen.h"
#include "games/viduvo/ViduVoBoard.h"
#include "games/viduvo/ViduVoMessages.h"
#include "games/viduvo/ViduVoPiece.h"
#include "games/viduvo/ViduVoSeat.h"
#include "ui/Binder.h"
#include "ui/Controls.h"
#include "widgets/Screen.h"

namespace viduvo {

class ViduVoGameScene : public core::LiveScreenOf<ViduVoGameScene, widgets::Screen<core::LiveScreen>> {
  public:
    static constexpr char kSceneKey[] = "viduvo";
    static constexpr double kMoveStepSeconds = 0.6;
    // The server keeps a started match's seat for a grace after a drop (30 s unless it is told
    // otherwise) and no longer: while the seat is held the attempts come at most this far apart, so
    // that a cut that ends well inside the grace still finds the seat.
    static constexpr double kHeldSeatLongestStep = 2;

    void Bind(ui::Binder& b) override;
    void Start() override;

    // Server messages.
    void HandleConnectRefuse(const MessageDict& data);
    void HandleWebSocketConnected(const MessageDict& data);
    void HandlePlayerJoin(const MessageDict& data);
    void HandleGameWillStart(const MessageDict& data);
    void HandlePlayerWin(const MessageDict& data);
    void HandleNeedsPlayerRoll(const MessageDict& data);
    void HandlePlayerAction(const MessageDict& data);
    void SeatPlayedByServer();

    // What the seats and buttons call.
    void SeatReadyButtonClick(bool currentReadyStatus);
    void RequestRoll();
    void ChoosePieceButtonClick(int64_t pieceNumber);
    void ReloadTableWithDict();

    // Timed calls.
    void Exit();
    void LoadViduVo();
    void PlayerWin();
    void PlayPieceMoveAnimation();
    void PlayPieceMoveAudio();
    void SetAllChoosePieceButtonsActive();

    const std::string& GameTableStatus() const { return _mGameTableStatus; }
    bool IsOffline() const { return Reconnecting(); }
    ViduVoPiece* Piece(const std::string& colour, int piece) const;
    ViduVoSeat* SeatOfColor(const std::string& colour) const;

    ui::Ref<ui::Button> backButton;
    ui::Ref<ui::Element> exitConfirmPanel;
    ui::Ref<ui::Button> exitPanelCloseButton, exitPanelConfirmButton;
    ui::Ref<ViduVoSeat> redSeat, greenSeat, yellowSeat, blueSeat;
    ui::Ref<ui::Element> realTable;
    std::string piecePrefab;
    ui::Ref<ui::Element> path;
    ui::Ref<ui::Element> redBase, yellowBase, blueBase, greenBase;
    ui::Ref<ui::Element> redFinalLine, yellowFinalLine, blueFinalLine, greenFinalLine;
    ui::Ref<ui::Element> redFinalPoint, yellowFinalPoint, blueFinalPoint, greenFinalPoint;
    std::string choosePieceButtonPrefab;
    ui::Ref<ui::Element> choosePieceButtonContainer;
    ui::Ref<ui::AudioSource> bgmAudio, startAudio, diceAudio, selectAudio, moveAudio, destroyAudio, winAudio,
        loseAudio;
    std::string tapClip;

  protected:
    void OnNewSecond(int64_t second) override;
    // The server keeps the seat for a while after a drop: the screen reconnects and finds its
    // table again (until the match is over, when there is nothing left to resume).
    bool ReconnectsWhenLost() const override { return !_mIsGameOver; }
    void OnConnectionLost() override;
    void OnReconnected() override;
    double LongestReconnectStep() const override;

  private:
    void BindMessages();
    void SetupGame(int players);
    void ReloadTable(const TableState& table);
    void ReloadSeat(const TableState& table, size_t seatIndex);
    void ShowChoosePieceButtons(const std::string& colour, const std::vector<int64_t>& pieceNumbers);
    void RemoveAllChoosePieceButtons();
    // False when the move names a piece this table does not have.
    bool StartMove(const PieceMoveData& move);
    void BackButtonClick();
    void ExitPanelCloseButtonClick();
    void ExitPanelConfirmButtonClick();
    void TapSound();
    void SetSeatsOnline(bool online);

    ViduVoBoard _mBoard;
    std::map<std::string, ui::Ref<ViduVoPiece>> _mPiecesDict;
    std::string _mSelfUserId;
    int _mGamePlayers = 2;
    std::string _mGameTableStatus;
    bool _mIsGameOver = false;
    std::optional<PlayerWinData> _mPlayerWinData;
    bool _mIsPlayFinalAudio = false;
    int64_t _mCountDownSec = 0;
    ui::Ref<ViduVoSeat> _mPrevShowDiceBaseSeat;
    std::optional<TableState> _mTableDetailDict;
    std::vector<PieceMoveData> _mActions;
    bool _mIsFirstAction = false;
    // The server refused a roll or choice because it plays the seat now.
    bool _mPlayedByServer = false;
};

}  // namespace viduvo

/*
 * Keeps one match's state: each piece's progress, whose turn it is, the last roll and the run of
 * sixes. Roll plays the dice value its caller gives; it moves a lone movable piece itself, but
 * with several it waits for Choose, for which AutoChoice can supply a piece. Both paths end in
 * EndRoll, which decides between a win, another roll and the next player.
 */
#include "games/viduvo/LudoGame.h"

#include <algorithm>
#include <stdexcept>

namespace devserver::viduvo {

namespace {

constexpr int kSix = 6;

}  // namespace

LudoGame::LudoGame(const LudoBoard& board, std::vector<Colour> colours)
    : _mBoard(board), _mColours(std::move(colours)) {
    if (_mColours.empty()) throw std::invalid_argument("a match needs players");
    // -1 is a piece in its base; 0 is its start cell.
    for (auto& pieces : _mProgress) pieces.fill(-1);
}

int LudoGame::Code(Colour colour, int piece) const {
    int progress = ProgressOf(colour, piece);
    return progress >= _mBoard.FinishedProgress() ? _mBoard.FinishedCode()
                                                  : _mBoard.CodeAt(colour, piece, progress);
}

// Home needs an exact roll: if home is 56, a piece at 54 can move with a 2 but not with a 3.
bool LudoGame::CanMove(int piece, int roll) const {
    int progress = ProgressOf(Turn(), piece);
    if (progress < 0) return roll == kSix;
    return progress + roll <= _mBoard.FinishedProgress() && progress < _mBoard.FinishedProgress();
}

int LudoGame::TargetProgress(int piece, int roll) const {
    int progress = ProgressOf(Turn(), piece);
    // The six that frees a piece is spent on reaching the start cell.
    return progress < 0 ? 0 : progress + roll;
}

std::vector<int> LudoGame::Movable(int roll) const {
    std::vector<int> pieces;
    for (int piece = 1; piece <= kPiecesPerColour; ++piece)
        if (CanMove(piece, roll)) pieces.push_back(piece);
    return pieces;
}

TurnStep LudoGame::Roll(int value) {
    if (_mPhase != Phase::Roll) throw std::logic_error("not a time to roll");
    if (value < 1 || value > kSix) throw std::invalid_argument("a dice shows 1 to 6");
    TurnStep step(Turn(), value);
    _mRoll = value;
    _mSixes = value == kSix ? _mSixes + 1 : 0;
    // The six that reaches the limit moves nothing, and EndRoll then passes the turn.
    std::vector<int> movable = _mSixes >= kSixesEndingTurn ? std::vector<int>{} : Movable(value);
    if (movable.size() > 1) {
        _mPhase = Phase::Choose;
        step.needsChoose = true;
        step.canChoose = std::move(movable);
        // Returns without EndRoll, so the turn and _mRoll stay as they are for Choose.
        return step;
    }
    if (movable.size() == 1) Move(movable.front(), step);
    EndRoll(step);
    return step;
}

std::optional<TurnStep> LudoGame::Choose(int piece) {
    // The range is tested before CanMove, which would look up the piece's progress. A refused
    // choice changes nothing, so the player can choose again.
    if (_mPhase != Phase::Choose || piece < 1 || piece > kPiecesPerColour || !CanMove(piece, _mRoll))
        return std::nullopt;
    TurnStep step(Turn(), 0);
    Move(piece, step);
    EndRoll(step);
    return step;
}

// Prefers the lowest-numbered piece that captures, otherwise the one furthest along, the lower
// number on a tie. Returns 0 when nothing can move.
int LudoGame::AutoChoice() const {
    std::vector<int> movable = Movable(_mRoll);
    if (movable.empty()) return 0;
    Colour colour = Turn();
    auto captures = [&](int piece) {
        int target = TargetProgress(piece, _mRoll);
        if (target >= _mBoard.trackLength - 1) return false;
        int cell = _mBoard.CodeAt(colour, piece, target);
        if (_mBoard.IsSafe(cell)) return false;
        for (Colour other : _mColours)
            for (int p = 1; other != colour && p <= kPiecesPerColour; ++p)
                if (Code(other, p) == cell) return true;
        return false;
    };
    for (int piece : movable)
        if (captures(piece)) return piece;
    return *std::max_element(movable.begin(), movable.end(),
                             [&](int a, int b) { return ProgressOf(colour, a) < ProgressOf(colour, b); });
}

void LudoGame::Move(int piece, TurnStep& step) {
    Colour colour = Turn();
    int from = ProgressOf(colour, piece);
    int to = TargetProgress(piece, _mRoll);
    PieceMove move{colour, piece, {}};
    // Records every cell passed: from 3 with a 4 the steps are 4 to 7, while from base there is
    // just progress 0.
    for (int progress = std::max(from + 1, 0); progress <= to; ++progress) {
        Progress(colour, piece) = progress;
        move.steps.push_back(Code(colour, piece));
    }
    step.moves.push_back(std::move(move));
    int cell = Code(colour, piece);
    // All colours share the final line and home codes, so comparing them below would send home
    // pieces that stand on another line.
    if (cell > _mBoard.trackLength || _mBoard.IsSafe(cell)) return;
    for (Colour other : _mColours) {
        if (other == colour) continue;
        for (int p = 1; p <= kPiecesPerColour; ++p) {
            if (Code(other, p) != cell) continue;
            // Set before Code is called, so the recorded step is the base slot.
            Progress(other, p) = -1;
            step.moves.push_back(PieceMove{other, p, {Code(other, p)}});
        }
    }
}

void LudoGame::EndRoll(TurnStep& step) {
    // Tested before the six, so a winning six ends the match instead of giving another roll.
    if (AllHome(Turn())) {
        _mWinner = Turn();
        step.winner = _mWinner;
        _mPhase = Phase::Over;
        return;
    }
    _mPhase = Phase::Roll;
    if (_mRoll == kSix && _mSixes < kSixesEndingTurn) return;
    _mSixes = 0;
    _mTurn = (_mTurn + 1) % _mColours.size();
}

bool LudoGame::AllHome(Colour colour) const {
    for (int piece = 1; piece <= kPiecesPerColour; ++piece)
        if (ProgressOf(colour, piece) < _mBoard.FinishedProgress()) return false;
    return true;
}

}  // namespace devserver::viduvo

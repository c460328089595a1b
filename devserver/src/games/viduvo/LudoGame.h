#pragma once
// The rules of one Ludo match, as pure logic: whose turn it is, what a roll allows, the move it
// makes with every piece it sends home, and the winner. The socket code rolls the dice, keeps the
// clock and sends what a step returns; nothing here waits or talks.
#include <array>
#include <optional>
#include <vector>

#include "games/viduvo/LudoBoard.h"

namespace devserver::viduvo {

// One piece's way along the board in position codes: the moving piece first, then each piece it
// captured, sent back to its base.
struct PieceMove {
    Colour colour;
    int piece;  // 1 to 4
    std::vector<int> steps;
};

// What a roll or a choice did.
struct TurnStep {
    TurnStep(Colour turn, int dice) : colour(turn), roll(dice) {}

    Colour colour;  // whose roll it was
    int roll = 0;   // the dice, 0 for a choice that follows an earlier roll
    bool needsChoose = false;
    std::vector<int> canChoose;  // the pieces the roll can move, when there is a choice
    std::vector<PieceMove> moves;
    std::optional<Colour> winner;
};

class LudoGame {
  public:
    static constexpr int kSixesEndingTurn = 3;

    enum class Phase { Roll, Choose, Over };

    // `colours` in the order of play; each is one player.
    LudoGame(const LudoBoard& board, std::vector<Colour> colours);

    Phase phase() const { return _mPhase; }
    Colour Turn() const { return _mColours[_mTurn]; }
    const std::vector<Colour>& colours() const { return _mColours; }
    std::optional<Colour> Winner() const { return _mWinner; }
    int Code(Colour colour, int piece) const;
    // The pieces of the colour to play that `roll` can move: a six leaves the base, and a piece
    // may not overshoot home.
    std::vector<int> Movable(int roll) const;

    // The roll of the colour to play (1 to 6). With one piece to move it moves; with several the
    // player chooses; with none, or on the third six in a row, the roll is spent.
    TurnStep Roll(int value);
    // The choice after a roll; empty when the piece is not among those the roll can move.
    std::optional<TurnStep> Choose(int piece);
    // What a time-out or a simulated player picks: a capture, else the piece nearest home.
    int AutoChoice() const;
    // Puts a piece `progress` steps past its start cell (-1: its base); for setting up positions.
    void Place(Colour colour, int piece, int progress) { Progress(colour, piece) = progress; }

  private:
    int& Progress(Colour colour, int piece) { return _mProgress[static_cast<int>(colour)][piece - 1]; }
    int ProgressOf(Colour colour, int piece) const { return _mProgress[static_cast<int>(colour)][piece - 1]; }
    bool CanMove(int piece, int roll) const;
    int TargetProgress(int piece, int roll) const;
    void Move(int piece, TurnStep& step);
    void EndRoll(TurnStep& step);
    bool AllHome(Colour colour) const;

    const LudoBoard& _mBoard;
    std::vector<Colour> _mColours;
    std::array<std::array<int, kPiecesPerColour>, kColourCount> _mProgress;  // -1: in base
    std::size_t _mTurn = 0;
    int _mSixes = 0;
    int _mRoll = 0;
    Phase _mPhase = Phase::Roll;
    std::optional<Colour> _mWinner;
};

}  // namespace devserver::viduvo

#pragma once
// The board of the match screen: the places of its cells, numbered once at start-up from the
// cells placed in the scene, and the rule that turns a position code from the server into one of
// them. The development server reads the same scene, so both number the cells alike.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "games/viduvo/ViduVoMessages.h"
#include "ui/Vec.h"

namespace ui {
class Element;
}

namespace viduvo {

inline constexpr int64_t kFinishedCode = 106;

// Where a code puts a piece: a cell of the shared path, or one of the colour's own cells.
struct BoardSpot {
    int64_t pathCell = 0;  // > 0 for a path cell
    std::string campKey;   // "{colour}_base_{code}", "{colour}_final_line_{code}", "{colour}_final_point_{n}"
    bool operator==(const BoardSpot&) const = default;
};
// Codes below 100 are path cells, above 200 base slots, 101 to 105 the final line, anything else
// (106 in a move) the colour's fourth home slot.
BoardSpot SpotOfCode(const std::string& colour, int64_t code);
// A table object's four codes: finished pieces take the home slots 1, 2, ... in piece order.
std::array<BoardSpot, kPiecesPerColour> SpotsOfTable(const std::string& colour,
                                                     const std::array<int64_t, kPiecesPerColour>& codes);

class ViduVoBoard {
  public:
    // The cells under `path`, numbered from 1.
    void InitPathPositions(const ui::Element& path);
    // For red, yellow, blue, green in turn: base cells from 201, then final lines from 101, then
    // home slots from 1, each group from the children of its parent in the scene.
    void InitCampBase(const std::string& colour, const ui::Element& baseObj);
    void InitFinalLine(const std::string& colour, const ui::Element& finalLine);
    void InitFinalPoint(const std::string& colour, const ui::Element& finalPointObj);

    // None for a cell the board does not have (a code outside it).
    std::optional<ui::Vec3> Position(const BoardSpot& spot) const;
    std::optional<ui::Vec3> GetPieceVector3(const std::string& colour, int64_t code) const {
        return Position(SpotOfCode(colour, code));
    }

  private:
    std::map<int64_t, ui::Vec3> _mPathPositionDict;
    std::map<std::string, ui::Vec3, std::less<>> _mCampPositionDict;
};

}  // namespace viduvo

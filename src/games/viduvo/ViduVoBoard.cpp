/*
 * Resolves position codes to places in two steps: a code becomes a BoardSpot, and a spot is looked
 * up in maps filled from the scene's cells. CampKey builds the keys for both filling and lookup,
 * so the two sides match. The Init methods have to run before Position can find anything.
 */
#include "games/viduvo/ViduVoBoard.h"

#include "ui/Element.h"

namespace viduvo {

namespace {

constexpr int64_t kFirstFinalLineCode = 101;
constexpr int64_t kLastFinalLineCode = 105;
constexpr int64_t kFirstBaseCode = 201;
constexpr int64_t kPathLimit = 100;
constexpr int64_t kBaseAbove = 200;

std::string CampKey(const std::string& colour, const char* part, int64_t number) {
    return colour + part + std::to_string(number);
}

}  // namespace

BoardSpot SpotOfCode(const std::string& colour, int64_t code) {
    if (code < kPathLimit) return BoardSpot{code, ""};
    // The code itself is part of the key: red with 203 gives "red_base_203".
    if (code > kBaseAbove) return BoardSpot{0, CampKey(colour, "_base_", code)};
    if (code >= kFirstFinalLineCode && code <= kLastFinalLineCode)
        return BoardSpot{0, CampKey(colour, "_final_line_", code)};
    // A single code cannot tell how many pieces are already home, so the last slot is used;
    // SpotsOfTable sees all four codes and numbers them.
    return BoardSpot{0, CampKey(colour, "_final_point_", kPiecesPerColour)};
}

std::array<BoardSpot, kPiecesPerColour> SpotsOfTable(const std::string& colour,
                                                     const std::array<int64_t, kPiecesPerColour>& codes) {
    std::array<BoardSpot, kPiecesPerColour> spots;
    // Rises only for finished pieces: codes 106, 12, 106, 203 give home slot 1, path cell 12, home
    // slot 2 and base cell 203.
    int finishedSlot = 1;
    for (size_t i = 0; i < codes.size(); ++i)
        spots[i] = codes[i] == kFinishedCode ? BoardSpot{0, CampKey(colour, "_final_point_", finishedSlot++)}
                                             : SpotOfCode(colour, codes[i]);
    return spots;
}

void ViduVoBoard::InitPathPositions(const ui::Element& path) {
    int64_t number = 1;
    // The order of the children is the numbering, so rearranging the cells in the scene changes
    // which place a code means.
    for (const auto& cell : path.children()) _mPathPositionDict[number++] = cell->Position();
}

void ViduVoBoard::InitCampBase(const std::string& colour, const ui::Element& baseObj) {
    int64_t code = kFirstBaseCode;
    for (const auto& cell : baseObj.children())
        _mCampPositionDict[CampKey(colour, "_base_", code++)] = cell->Position();
}

void ViduVoBoard::InitFinalLine(const std::string& colour, const ui::Element& finalLine) {
    int64_t code = kFirstFinalLineCode;
    for (const auto& cell : finalLine.children())
        _mCampPositionDict[CampKey(colour, "_final_line_", code++)] = cell->Position();
}

void ViduVoBoard::InitFinalPoint(const std::string& colour, const ui::Element& finalPointObj) {
    int64_t slot = 1;
    for (const auto& cell : finalPointObj.children())
        _mCampPositionDict[CampKey(colour, "_final_point_", slot++)] = cell->Position();
}

std::optional<ui::Vec3> ViduVoBoard::Position(const BoardSpot& spot) const {
    // A positive pathCell selects the path map and campKey is ignored; otherwise the key decides.
    // Using find keeps a failed lookup from adding a cell.
    if (spot.pathCell > 0) {
        auto it = _mPathPositionDict.find(spot.pathCell);
        return it == _mPathPositionDict.end() ? std::nullopt : std::optional(it->second);
    }
    auto it = _mCampPositionDict.find(spot.campKey);
    return it == _mCampPositionDict.end() ? std::nullopt : std::optional(it->second);
}

}  // namespace viduvo

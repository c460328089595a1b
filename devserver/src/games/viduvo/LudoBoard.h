#pragma once
// The Ludo board as the match screen's scene draws it. The scene is the one description of the
// board: the server counts its cells and reads which of them are start and safe cells, so that
// every position code it sends lands on the cell the player sees.
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace devserver::viduvo {

// In the order of play around the board.
enum class Colour { Red = 0, Green = 1, Yellow = 2, Blue = 3 };
inline constexpr int kColourCount = 4;
inline constexpr int kPiecesPerColour = 4;
const char* ColourName(Colour colour);
std::optional<Colour> ColourFromName(std::string_view name);

// Position codes: 1 to trackLength the shared track, 101 on the colour's final line, FinishedCode()
// home, 200 + piece number the piece's own base slot.
inline constexpr int kFinalLineFirstCode = 101;
inline constexpr int kBaseCode = 200;

struct LudoBoard {
    int trackLength = 0;
    int finalLineLength = 0;
    std::array<int, kColourCount> startCell{};  // by Colour
    std::vector<bool> safeCell;                 // by cell number; [0] unused

    int FinishedCode() const { return kFinalLineFirstCode + finalLineLength; }
    // Steps from the start cell to home: once round the track less one cell, then the final line.
    int FinishedProgress() const { return trackLength - 1 + finalLineLength; }
    // The code of a piece `progress` steps past its start cell (-1: in its base).
    int CodeAt(Colour colour, int piece, int progress) const;
    bool IsSafe(int code) const { return code >= 1 && code <= trackLength && safeCell[code]; }

    // Reads the board from a scene: the cells under "path" in order, start cells drawn with the
    // sprite "viduvo_start_<colour>", safe cells with "viduvo_safe" (start cells are safe too), and
    // each colour's final line, base and home cells. Throws std::runtime_error naming what is wrong.
    static LudoBoard FromScene(const nlohmann::ordered_json& scene);
    // The board of the match screen's scene, built into the server.
    static const LudoBoard& Shared();
};

}  // namespace devserver::viduvo

/*
 * Turns the scene's JSON into the numbers the game plays by, and a piece's progress into the
 * position code sent for it. FromScene looks up named elements anywhere in the scene tree, counts
 * their cells and throws when the layout does not fit the codes. The parsed board is built once
 * and then shared read-only.
 */
#include "games/viduvo/LudoBoard.h"

#include <stdexcept>
#include <string>

#include "games/viduvo/ViduVoScene.h"

namespace devserver::viduvo {

namespace {

// Indexed by Colour, so the order must follow the enum. The same words end the start sprites and
// begin the scene's element names.
constexpr const char* kColourNames[kColourCount] = {"red", "green", "yellow", "blue"};

// Searches depth first and returns the first match, so an element is found before its own
// children; null when the name is nowhere below.
const nlohmann::ordered_json* FindElement(const nlohmann::ordered_json& element, std::string_view name) {
    if (!element.is_object()) return nullptr;
    if (auto it = element.find("name"); it != element.end() && it->is_string() && *it == name)
        return &element;
    auto children = element.find("children");
    if (children == element.end() || !children->is_array()) return nullptr;
    for (const auto& child : *children)
        if (const auto* found = FindElement(child, name)) return found;
    return nullptr;
}

// A `count` of 0 accepts any number of cells, even none. The result refers into `scene`, which
// must outlive it.
const nlohmann::ordered_json& CellsOf(const nlohmann::ordered_json& scene, const std::string& name,
                                      std::size_t count) {
    const auto* element = FindElement(scene, name);
    if (!element) throw std::runtime_error("board: no element " + name);
    auto children = element->find("children");
    if (children == element->end() || !children->is_array() || (count && children->size() != count))
        throw std::runtime_error("board: " + name + " needs " + std::to_string(count) + " cells");
    return *children;
}

}  // namespace

const char* ColourName(Colour colour) {
    return kColourNames[static_cast<int>(colour)];
}

std::optional<Colour> ColourFromName(std::string_view name) {
    for (int i = 0; i < kColourCount; ++i)
        if (name == kColourNames[i]) return static_cast<Colour>(i);
    return std::nullopt;
}

int LudoBoard::CodeAt(Colour colour, int piece, int progress) const {
    if (progress < 0) return kBaseCode + piece;
    // Cells count from 1, hence the shift before and after the modulo. On a track of 52 with start
    // cell 14, progress 40 gives (13 + 40) % 52 + 1 = 2, and progress 51 is already code 101.
    if (progress < trackLength - 1)
        return (startCell[static_cast<int>(colour)] - 1 + progress) % trackLength + 1;
    return kFinalLineFirstCode + progress - (trackLength - 1);
}

LudoBoard LudoBoard::FromScene(const nlohmann::ordered_json& scene) {
    LudoBoard board;
    const auto& path = CellsOf(scene, "path", 0);
    board.trackLength = static_cast<int>(path.size());
    // At most 99 keeps track codes below the final line's 101.
    if (board.trackLength < kColourCount * 2 || board.trackLength > 99)
        throw std::runtime_error("board: the path needs 8 to 99 cells");
    board.safeCell.assign(board.trackLength + 1, false);
    board.startCell.fill(0);
    for (int cell = 1; cell <= board.trackLength; ++cell) {
        std::string sprite = path[cell - 1].value("sprite", "");
        if (sprite == "viduvo_safe") board.safeCell[cell] = true;
        if (!sprite.starts_with("viduvo_start_")) continue;
        auto colour = ColourFromName(std::string_view(sprite).substr(13));
        // Zero means not found yet, so a second start cell of one colour is refused.
        if (!colour || board.startCell[static_cast<int>(*colour)])
            throw std::runtime_error("board: bad start cell " + std::to_string(cell));
        board.startCell[static_cast<int>(*colour)] = cell;
        board.safeCell[cell] = true;
    }
    for (int c = 0; c < kColourCount; ++c) {
        std::string name = kColourNames[c];
        if (!board.startCell[c]) throw std::runtime_error("board: no start cell for " + name);
        int length = static_cast<int>(CellsOf(scene, name + "FinalLine", 0).size());
        if (c == 0) board.finalLineLength = length;
        // With 98 cells the home code is 199, still below the base codes.
        if (length != board.finalLineLength || length < 1 || length > 98)
            throw std::runtime_error("board: the final lines differ in length");
        CellsOf(scene, name + "Base", kPiecesPerColour);
        CellsOf(scene, name + "FinalPoint", kPiecesPerColour);
    }
    return board;
}

const LudoBoard& LudoBoard::Shared() {
    // Parsed on the first call; if that throws, the next call tries again.
    static const LudoBoard board = FromScene(nlohmann::ordered_json::parse(kViduVoGameSceneJson));
    return board;
}

}  // namespace devserver::viduvo

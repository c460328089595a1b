#pragma once
// What the match screen reads from the ViduVo table messages. Each reader takes the whole message
// apart before the screen changes anything and throws md::FieldError naming the field, so that a
// message that cannot be read is dropped whole (LiveScreen::ReadOrDrop).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/MessageDict.h"

namespace viduvo {

inline constexpr int kPiecesPerColour = 4;
// The seats in the order a table object is applied: red and yellow at every table, then blue and
// green at a four-player table.
inline constexpr std::array<const char*, 4> kSeatOrder{"red", "yellow", "blue", "green"};
inline constexpr int kTwoPlayerSeats = 2;

struct SeatState {
    std::string userId;
    std::string nickName;
    int64_t avatarIndex = 0;
    std::array<int64_t, kPiecesPerColour> pieces{};  // position codes of pieces 1 to 4
};

struct TableState {
    std::string status;
    // By kSeatOrder; only the first two at a two-player table. Empty: nobody sits there.
    std::vector<std::optional<SeatState>> seats;
};
TableState ReadTable(const MessageDict& table, int players);

struct PieceMoveData {
    std::string color;
    int64_t pieceNumber = 0;
    std::vector<int64_t> steps;  // position codes
};

struct PlayerAction {
    std::string rollColor;
    int64_t rollNumber = 0;
    TableState table;
    std::string rollColorUserId;  // the table's rollColor + "_user_id", empty when absent
    bool needsChoose = false;
    std::vector<int64_t> canChoosePieces;               // empty when missing or not an array
    std::optional<std::vector<PieceMoveData>> actions;  // none when not an array
};
PlayerAction ReadPlayerAction(const MessageDict& data, int players);

struct PlayerWinData {
    std::string winnerUserId;
    std::string winnerUserNickName;
    std::string winAmount;
};
PlayerWinData ReadPlayerWin(const MessageDict& data);

// The server's refusal: present when the message carries "errorTag", with its "msg".
std::optional<std::string> ReadError(const MessageDict& data);
// The refusal of a roll or choice from a seat the server took over after the player was away too
// long.
bool IsPlayedByServer(const MessageDict& data);

}  // namespace viduvo

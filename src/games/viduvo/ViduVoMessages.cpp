/*
 * Turns the server's loosely typed messages into the structs the match screen works with.
 * ReadPlayerAction builds on ReadTable, and both take the number of players because it decides how
 * many seats are read. Optional fields get defaults, while malformed moves or tables throw
 * md::FieldError.
 */
#include "games/viduvo/ViduVoMessages.h"

#include "core/MessageDictHelpers.h"

namespace viduvo {

namespace {

std::string Key(const char* colour, const char* field) {
    return std::string(colour) + field;
}

}  // namespace

TableState ReadTable(const MessageDict& table, int players) {
    if (!table.is_object()) throw md::FieldError("table: not an object");
    TableState state;
    state.status = md::TextOr(table, "status", "");
    // Any count other than 4 is read as a two-player table.
    int seats = players == 4 ? 4 : kTwoPlayerSeats;
    for (int i = 0; i < seats; ++i) {
        const char* colour = kSeatOrder[i];
        // A missing or null user id marks an empty seat. It still gets an entry, because
        // ReloadTable matches seats to colours by index in kSeatOrder.
        if (!md::Has(table, Key(colour, "_user_id")) || table[Key(colour, "_user_id")].is_null()) {
            state.seats.emplace_back();
            continue;
        }
        SeatState seat;
        md::Within("table", [&] {
            seat.userId = md::ScalarText(table, Key(colour, "_user_id"));
            seat.nickName = md::TextOr(table, Key(colour, "_nick_name"), "");
            seat.avatarIndex = md::IntOr(table, Key(colour, "_avatar_index"), 0);
            // Pieces are numbered from 1 in the message and from 0 in the array: "red_piece1" goes
            // to pieces[0].
            for (int piece = 1; piece <= kPiecesPerColour; ++piece)
                seat.pieces[piece - 1] =
                    md::Int(table, Key(colour, ("_piece" + std::to_string(piece)).c_str()));
        });
        state.seats.push_back(std::move(seat));
    }
    return state;
}

PlayerAction ReadPlayerAction(const MessageDict& data, int players) {
    PlayerAction action;
    action.rollColor = md::TextOr(data, "rollColor", "");
    action.rollNumber = md::IntOr(data, "rollNumber", 0);
    const MessageDict& table = md::Object(data, "table");
    action.table = ReadTable(table, players);
    // The roller's id is looked up in the table by colour: for "yellow" the key is
    // "yellow_user_id". With an empty seat the id keeps its default.
    std::string ownerKey = action.rollColor + "_user_id";
    if (md::Has(table, ownerKey) && !table[ownerKey].is_null())
        action.rollColorUserId = md::AsText(table[ownerKey]);
    action.needsChoose = md::Has(data, "needsChoose") && md::Bool(data, "needsChoose");
    if (md::Has(data, "canChoosePieces") && data["canChoosePieces"].is_array())
        for (const MessageDict& piece : data["canChoosePieces"])
            action.canChoosePieces.push_back(md::AsInt(piece, "canChoosePieces"));
    // Without an array, actions stays unset, which differs from an empty list: HandlePlayerAction
    // stops at the former.
    if (md::Has(data, "actions") && data["actions"].is_array()) {
        std::vector<PieceMoveData> moves;
        const MessageDict& list = data["actions"];
        for (size_t i = 0; i < list.size(); ++i)
            moves.push_back(md::Within("actions[" + std::to_string(i) + "]", [&] {
                if (!list[i].is_object()) throw md::FieldError("not an object");
                PieceMoveData move{md::Text(list[i], "color"), md::Int(list[i], "pieceNumber"), {}};
                for (const MessageDict& step : md::Array(list[i], "steps"))
                    move.steps.push_back(md::AsInt(step, "steps"));
                return move;
            }));
        // Assigned only after every move has been read, so one bad move rejects the whole action.
        action.actions = std::move(moves);
    }
    return action;
}

PlayerWinData ReadPlayerWin(const MessageDict& data) {
    return PlayerWinData{md::ScalarText(data, "winnerUserId"), md::TextOr(data, "winnerUserNickName", ""),
                         md::ScalarText(data, "winAmount")};
}

// The tag alone makes it an error: without "msg" the result is an empty text, which callers still
// treat as a failure.
std::optional<std::string> ReadError(const MessageDict& data) {
    if (!md::Has(data, "errorTag")) return std::nullopt;
    return md::Has(data, "msg") ? md::AsText(data["msg"]) : std::string();
}

bool IsPlayedByServer(const MessageDict& data) {
    return md::TextOr(data, "errorTag", "") == "played_by_server";
}

}  // namespace viduvo

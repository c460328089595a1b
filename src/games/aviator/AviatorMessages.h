#pragma once
// What the Aviator screen reads from the server's messages and replies. Every reader takes the
// whole message apart before the screen changes anything and throws md::FieldError naming the
// field, so that a message that cannot be read is dropped whole (LiveScreen::ReadOrDrop).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/MessageDict.h"

namespace aviator {

// The player's bet of the round, as the group info sent on connect lists it.
struct MyBet {
    std::int64_t stake = 0;  // hundredths
    bool cashedOut = false;
};

struct GroupInfo {
    std::optional<std::string> period;  // none: the game is under maintenance
    std::optional<std::string> serverSeed;
    int status = 0;
    std::optional<MyBet> myBet;  // only in the copy sent on connect, and only with a bet
};
GroupInfo ReadGroupInfo(const MessageDict& data);

struct Coefficient {
    std::optional<std::string> tag;
    std::string text;  // exactly as the server wrote the number
    bool flyEnd = false;
};
// A coefficient that is not a number is unreadable.
Coefficient ReadCoefficient(const MessageDict& data);

// None when "results" is missing or not an array (the strip empties); a result that is not a
// number makes the message unreadable.
std::optional<std::vector<double>> ReadResults(const MessageDict& data);

struct PlayerStatus {
    std::string nickName;
    std::string avatarIndex;
    std::string betAmount;
    bool cashedOut = false;
    std::string coefficient;
    std::string cashAmount;
};
// None when "players" is missing or not an array (the list empties, the count is blank).
std::optional<std::vector<PlayerStatus>> ReadPlayers(const MessageDict& data);

struct BetResult {
    bool status = false;
    std::optional<std::string> msg;
};
BetResult ReadBetResult(const MessageDict& data);

struct CashOutResult {
    bool status = false;
    std::optional<std::string> msg;
    bool cashSuccess = false;
    std::string cashCoefficient;
    std::string cashAmount;
};
CashOutResult ReadCashOutResult(const MessageDict& data);

// One record of "/aviator/user_records" as its row shows it.
struct MyBetRow {
    std::int64_t period = 0;
    std::string date;  // "dd/MM\nHH:mm:ss", local time
    std::string betAmount;
    std::string multiValue;
    std::string cashOut;  // "-" when the player did not cash out
    bool cashedOut = false;
};
MyBetRow ReadMyBetRow(const MessageDict& record);

// The "entity" of "/aviator/round_detail".
struct RoundDetail {
    double result = 0;
    std::string resultText;
    std::string serverSeed;
    std::string avatars[3], nickNames[3], seeds[3];
    std::string sha512hash, hex, decimal;
};
RoundDetail ReadRoundDetail(const MessageDict& entity);

}  // namespace aviator

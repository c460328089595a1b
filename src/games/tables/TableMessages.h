#pragma once
// What the live tables read from the server's messages. Every reader takes the whole message
// apart before the screen changes anything, and throws md::FieldError naming the field (with
// its path, "desk.l2: ...") when one the screen needs is missing or of the wrong kind, so that a
// bad message is dropped whole.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/MessageDict.h"
#include "core/MessageDictHelpers.h"

namespace tables {

// The fixed order of every per-seat loop.
inline constexpr std::array<const char*, 6> kSeatKeys{"l1", "l2", "l3", "r1", "r2", "r3"};

// The readers' pieces live in core (md::), where every game's readers find them.
using md::ObjectField;
using md::ScalarText;
using md::Within;

// periodInfo.todayTimes: the round a result belongs to.
std::string ReadResultPeriod(const MessageDict& data);

struct SeatInfo {
    std::string userId;
    std::string avatarIndex;
    std::string balance;
    bool IsEmpty() const { return userId == "0"; }
};
// The seats that `desk` names, by their index in kSeatKeys.
std::vector<std::pair<size_t, SeatInfo>> ReadDesk(const MessageDict& data);

struct BetResult {
    std::string period;
    std::string betResult;
    std::string oddNo;
    int64_t betPrice = 0;
    bool status = false;
    std::optional<std::string> msg;
};
BetResult ReadBetResult(const MessageDict& data);

struct PlayerBet {
    std::string userId;
    std::string type;
    std::string from;
    std::vector<std::pair<int64_t, int64_t>> chips;  // (value, count) in the message's order
};
std::vector<PlayerBet> ReadPlayerBets(const MessageDict& data);

// The player's own accepted stakes of the open round, in whole units by area (the order of
// `keys`, an area the object leaves out at 0), from the object "mine" that the table info sent
// on connect carries; none when the message has no "mine". A stake that is not a whole number of
// units, or is negative, makes the message unreadable.
std::optional<std::vector<int64_t>> ReadOwnStakes(const MessageDict& data,
                                                  const std::vector<std::string>& keys);

// The texts of `keys` in the object `key` ({"a", "b", "t"} of canBet and betTotal).
template <size_t N>
std::array<std::string, N> ReadKeyedTexts(const MessageDict& data, std::string_view key,
                                          const std::array<const char*, N>& keys);

struct PlayerResult {
    bool win = false;
    bool hasChange = false;
    double changeAmount = 0;
    std::optional<std::string> balance;
};
struct ProfitLoss {
    std::string period;
    PlayerResult mine;
    std::array<PlayerResult, 6> seats;
};
// `withSeats`: the tables with seats send one object per seat key.
ProfitLoss ReadProfitLoss(const MessageDict& data, bool withSeats);

struct SitDownResult {
    bool success = false;
    std::string msg;
};
SitDownResult ReadSitDownResult(const MessageDict& data);

struct CardData {
    std::string suit;
    int64_t rank = 0;
};
CardData ReadCard(const MessageDict& data, std::string_view key);
// The outcomes of a result list as text, in the server's order.
std::vector<std::string> ReadResultList(const MessageDict& data);

// ---- templates ----

template <size_t N>
std::array<std::string, N> ReadKeyedTexts(const MessageDict& data, std::string_view key,
                                          const std::array<const char*, N>& keys) {
    const MessageDict& values = ObjectField(data, key);
    std::array<std::string, N> out;
    Within(std::string(key), [&] {
        for (size_t i = 0; i < N; ++i) out[i] = ScalarText(values, keys[i]);
    });
    return out;
}

}  // namespace tables

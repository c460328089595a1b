#pragma once
// The answers a game has given to the serials its players send with a bet or a cash-out in the
// open round. A serial that comes again (a resend after an answer was lost, or the same command
// from a second socket of the player) is answered with its first answer and changes nothing, so a
// stake is never taken twice. The game clears them when the round closes; a player's serials of
// one round are bounded, and a serial past the bound is refused without being kept.
#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace devserver {

class AnsweredSerials {
  public:
    // The client's serials are 16 characters; a longer one is refused, not echoed.
    static constexpr std::size_t kMaxSerialChars = 32;
    static constexpr std::size_t kMaxPerPlayer = 256;

    // The first answer to the player's command with this serial, or null.
    const nlohmann::ordered_json* Find(std::int64_t userId, int cmd, const std::string& serial) const {
        auto player = _mAnswers.find(userId);
        if (player == _mAnswers.end()) return nullptr;
        auto answer = player->second.find({cmd, serial});
        return answer == player->second.end() ? nullptr : &answer->second;
    }
    // Whether the player has used up the round's serials.
    bool Full(std::int64_t userId) const {
        auto player = _mAnswers.find(userId);
        return player != _mAnswers.end() && player->second.size() >= kMaxPerPlayer;
    }
    void Keep(std::int64_t userId, int cmd, const std::string& serial, nlohmann::ordered_json answer) {
        if (Full(userId)) return;
        _mAnswers[userId].emplace(std::make_pair(cmd, serial), std::move(answer));
    }
    void Clear() { _mAnswers.clear(); }

  private:
    std::map<std::int64_t, std::map<std::pair<int, std::string>, nlohmann::ordered_json>> _mAnswers;
};

}  // namespace devserver

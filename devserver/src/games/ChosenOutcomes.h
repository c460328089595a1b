#pragma once
// Chosen outcomes, for QA under --qa: the operator queues a game's next outcome, the game plays it
// in its next round instead of a drawn one, and the round's record says so. Written once here: the
// queue, the reading of the operator's form fields, and the stored record of the rounds that played
// a chosen outcome. Each game reads its own fields and deals its own round (its folder's hook).
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "games/GameHandler.h"
#include "http/Api.h"

namespace devserver {

using FormFields = std::map<std::string, std::string>;

// A game's chosen outcomes, first in first out; each is taken once. Its mutex is a leaf: the
// operator's routes queue with the store held, a game takes under its own lock.
template <typename T>
class ChosenQueue {
  public:
    // `shown` is how GET /dev/qa/queue lists the outcome.
    void Push(T outcome, Json shown) {
        std::lock_guard<std::mutex> guard(_mMutex);
        _mQueue.emplace_back(std::move(outcome), std::move(shown));
    }
    std::optional<T> Take() {
        return TakeIf([](const T&) { return true; });
    }
    // The first outcome when `fits` it; the queue as it was otherwise.
    template <typename Fits>
    std::optional<T> TakeIf(Fits fits) {
        std::lock_guard<std::mutex> guard(_mMutex);
        if (_mQueue.empty() || !fits(_mQueue.front().first)) return std::nullopt;
        T outcome = std::move(_mQueue.front().first);
        _mQueue.pop_front();
        return outcome;
    }
    Json List() const {
        std::lock_guard<std::mutex> guard(_mMutex);
        Json list = Json::array();
        for (const auto& entry : _mQueue) list.push_back(entry.second);
        return list;
    }

  private:
    mutable std::mutex _mMutex;
    std::deque<std::pair<T, Json>> _mQueue;
};

// The operator's form fields; every refusal names the field and what it may hold.
// A field given and not empty.
std::optional<std::string> GivenField(const FormFields& form, const std::string& key);
// One of `choices`, required.
std::string ChoiceField(const FormFields& form, const std::string& key,
                        const std::vector<std::string>& choices);
// A whole number from `min` to `max`; nothing when the field is missing or empty.
std::optional<int> OptionalIntField(const FormFields& form, const std::string& key, int min, int max);
int IntField(const FormFields& form, const std::string& key, int min, int max);

// The record of a round that played a chosen outcome: game, round (the game's own period or
// table), what was chosen and when. The store is held.
void RecordChosenRound(Database& db, Game game, const std::string& round, const Json& outcome,
                       std::int64_t now);
// The rounds of `game` that played a chosen outcome, newest first (at most `limit`).
Json ChosenRounds(Database& db, Game game, int limit);

}  // namespace devserver

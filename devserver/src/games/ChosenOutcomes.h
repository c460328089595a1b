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

// Whose round a chosen outcome waits for (the form's `for`): the next round dealt; the first round
// in which a real (not simulated) player holds a stake; or the first in which one named player does.
// Without the wait, an outcome queued before anyone could bet is used up by the simulated players.
struct ChosenFor {
    enum class Whose { Next, Staked, Player };
    Whose whose = Whose::Next;
    std::int64_t userId = 0;  // Player
    std::string mobile{};     // Player: as stored, how the queue lists it

    // `stakers`: the real players who hold a stake in the round.
    bool Fits(const std::vector<std::int64_t>& stakers) const;
    // How the queue lists it; nothing for the next round, as the queue always listed those.
    std::optional<std::string> Shown() const;
};

// A game's chosen outcomes, first in first out; each is taken once, by the first round that fits
// the front one's ChosenFor: those behind it wait with it, so that they play in the order queued.
// Its mutex is a leaf: the operator's routes queue with the store held, a game takes under its own
// lock.
template <typename T>
class ChosenQueue {
  public:
    // Long enough for any scenario, short enough that a script gone wrong cannot bury the game's
    // rounds under its outcomes for hours.
    static constexpr std::size_t kMaxQueued = 20;

    // `shown` is how GET /dev/qa/queue lists the outcome. Refused when the queue is full.
    void Push(T outcome, Json shown, ChosenFor whose = {}) {
        std::lock_guard<std::mutex> guard(_mMutex);
        if (_mQueue.size() >= kMaxQueued)
            Refuse("The queue is full (" + std::to_string(kMaxQueued) +
                   " outcomes): clear it or let rounds play them");
        if (auto listed = whose.Shown()) shown["for"] = *listed;
        _mQueue.push_back(Entry{std::move(outcome), std::move(shown), std::move(whose)});
    }
    std::optional<T> Take(const std::vector<std::int64_t>& stakers) {
        return TakeIf(stakers, [](const T&) { return true; });
    }
    // The first outcome when the round fits it (its stakers, and `fits` of the outcome); the queue
    // as it was otherwise.
    template <typename Fits>
    std::optional<T> TakeIf(const std::vector<std::int64_t>& stakers, Fits fits) {
        std::lock_guard<std::mutex> guard(_mMutex);
        if (_mQueue.empty() || !_mQueue.front().whose.Fits(stakers) || !fits(_mQueue.front().outcome))
            return std::nullopt;
        T outcome = std::move(_mQueue.front().outcome);
        _mQueue.pop_front();
        return outcome;
    }
    // Whether nothing is queued, so that a game need not gather its round's stakers.
    bool Empty() const {
        std::lock_guard<std::mutex> guard(_mMutex);
        return _mQueue.empty();
    }
    std::size_t Size() const {
        std::lock_guard<std::mutex> guard(_mMutex);
        return _mQueue.size();
    }
    // How many were thrown away.
    std::size_t Clear() {
        std::lock_guard<std::mutex> guard(_mMutex);
        std::size_t count = _mQueue.size();
        _mQueue.clear();
        return count;
    }
    Json List() const {
        std::lock_guard<std::mutex> guard(_mMutex);
        Json list = Json::array();
        for (const Entry& entry : _mQueue) list.push_back(entry.shown);
        return list;
    }

  private:
    struct Entry {
        T outcome;
        Json shown;
        ChosenFor whose;
    };
    mutable std::mutex _mMutex;
    std::deque<Entry> _mQueue;
};

// The form's `for`: absent, empty or "next", "staked", or a registered player's mobile number in
// any spelling the accounts take; refused otherwise. The store is held.
ChosenFor ForField(Database& db, const FormFields& form);

// One field of a game's chosen outcome. A game's list of them is the one place the operator
// page's inputs, the refusals' "what it may hold" and GET /dev/qa's listing come from.
struct ChosenField {
    enum class Kind { Choice, Number, Decimal, Text };
    std::string key{};
    std::string label{};
    Kind kind = Kind::Choice;
    std::vector<std::string> choices{};  // Choice
    std::vector<std::string> shown{};    // Choice: how the page names each, when not by itself
    std::int64_t min = 0;                // Number; Decimal in hundredths
    std::int64_t max = 0;
    std::string text{};  // Text: what it may hold; Decimal: what it is ("a coefficient")
    bool required = true;
    std::string placeholder{};
    // What it may hold, as a refusal says it: "one of A, B, T", "1 to 13".
    std::string Holds() const;
};
using ChosenFields = std::vector<ChosenField>;
// The fields' inputs of the operator page's form.
std::string FieldInputs(const ChosenFields& fields);
// The fields as GET /dev/qa lists them.
Json FieldsJson(const ChosenFields& fields);
// The `for` field, which every game's form has.
const ChosenField& ForFieldEntry();

// The operator's form fields; every refusal names the field and what it may hold.
// A field given and not empty.
std::optional<std::string> GivenField(const FormFields& form, const std::string& key);
// "Bad <key>: <value> (<what it may hold>)".
[[noreturn]] void RefuseField(const ChosenField& field, const std::string& value);
// One of the field's choices; nothing when it is missing or empty, refused when not required.
std::optional<std::string> OptionalChoiceField(const FormFields& form, const ChosenField& field);
std::string ChoiceField(const FormFields& form, const ChosenField& field);
// A whole number within the field's range; nothing when the field is missing or empty.
std::optional<int> OptionalIntField(const FormFields& form, const ChosenField& field);
int IntField(const FormFields& form, const ChosenField& field);
// The field's text, required.
std::string TextField(const FormFields& form, const ChosenField& field);

// The record of a round that played a chosen outcome: game, round (the game's own period or
// table), what was chosen and when. The store is held.
void RecordChosenRound(Database& db, Game game, const std::string& round, const Json& outcome,
                       std::int64_t now);
// The rounds of `game` that played a chosen outcome, newest first (at most `limit`).
Json ChosenRounds(Database& db, Game game, int limit);

}  // namespace devserver

#include "games/ChosenOutcomes.h"

#include <algorithm>
#include <charconv>

#include "accounts/Accounts.h"

namespace devserver {

bool ChosenFor::Fits(const std::vector<std::int64_t>& stakers) const {
    switch (whose) {
        case Whose::Next:
            return true;
        case Whose::Staked:
            return !stakers.empty();
        case Whose::Player:
            return std::find(stakers.begin(), stakers.end(), userId) != stakers.end();
    }
    return false;
}

std::optional<std::string> ChosenFor::Shown() const {
    switch (whose) {
        case Whose::Next:
            return std::nullopt;
        case Whose::Staked:
            return "staked";
        case Whose::Player:
            return mobile;
    }
    return std::nullopt;
}

ChosenFor ForField(Database& db, const FormFields& form) {
    auto value = GivenField(form, "for");
    if (!value || *value == "next") return {};
    if (*value == "staked") return ChosenFor{ChosenFor::Whose::Staked};
    RegisteredMobile player;
    try {
        CheckMobile(*value);
        player = FindPlayer(db, *value);
    } catch (const Refusal&) {
    }
    if (!player.id)
        Refuse("Bad for: " + value->substr(0, 40) + " (next, staked or a registered player's mobile number)");
    return ChosenFor{ChosenFor::Whose::Player, player.id, player.mobile};
}

std::optional<std::string> GivenField(const FormFields& form, const std::string& key) {
    auto it = form.find(key);
    if (it == form.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

std::string ChoiceField(const FormFields& form, const std::string& key,
                        const std::vector<std::string>& choices) {
    std::string list;
    for (const std::string& choice : choices) list += (list.empty() ? "" : ", ") + choice;
    auto value = GivenField(form, key);
    if (!value) Refuse("Missing " + key + " (one of " + list + ")");
    if (std::find(choices.begin(), choices.end(), *value) == choices.end())
        Refuse("Bad " + key + ": " + value->substr(0, 40) + " (one of " + list + ")");
    return *value;
}

std::optional<int> OptionalIntField(const FormFields& form, const std::string& key, int min, int max) {
    auto text = GivenField(form, key);
    if (!text) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || value < min || value > max)
        Refuse("Bad " + key + ": " + text->substr(0, 40) + " (" + std::to_string(min) + " to " +
               std::to_string(max) + ")");
    return value;
}

int IntField(const FormFields& form, const std::string& key, int min, int max) {
    auto value = OptionalIntField(form, key, min, max);
    if (!value) Refuse("Missing " + key + " (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    return *value;
}

void RecordChosenRound(Database& db, Game game, const std::string& round, const Json& outcome,
                       std::int64_t now) {
    db.Execute(
        "INSERT OR REPLACE INTO chosen_rounds(game, round, outcome, create_timestamp) VALUES (?, ?, ?, ?)",
        std::string(protocol::GameRow(game).key), round, outcome.dump(), now);
}

Json ChosenRounds(Database& db, Game game, int limit) {
    Json rounds = Json::array();
    auto row = db.Select(
        "SELECT round, outcome, create_timestamp FROM chosen_rounds WHERE game = ? ORDER BY create_timestamp "
        "DESC, rowid DESC LIMIT ?",
        std::string(protocol::GameRow(game).key), limit);
    while (row.Next())
        rounds.push_back(
            Json{{"round", row.Text(0)}, {"chosen", Json::parse(row.Text(1))}, {"at", row.Int(2)}});
    return rounds;
}

}  // namespace devserver

/*
 * Turns an operator's form into a chosen outcome's values, describes the fields that form may
 * hold, and stores and lists the rounds that played one. One ChosenField serves both sides:
 * FieldInputs and FieldsJson present it, the readers check a value against it, and Holds gives the
 * listing and the refusals the same wording. The readers build on GivenField, so an absent field
 * and an empty one are alike; the optional ones then return nothing, the required ones refuse.
 * RecordChosenRound writes the outcome as JSON text, which ChosenRounds parses back.
 */
#include "games/ChosenOutcomes.h"

#include <algorithm>
#include <charconv>

#include "accounts/Accounts.h"

namespace devserver {

// Next fits even a round without stakers. With stakers {4, 9}, a Player wait for 9 fits, while one
// for 5 does not and so keeps its place at the front of the queue.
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

// Nothing here makes ChosenQueue::Push leave the "for" key out of the listed entry.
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
    // A Refusal thrown in here is dropped, so that the id check below answers for a malformed
    // number as it does for an unknown one: with a message that names the field and what it may
    // hold.
    try {
        CheckMobile(*value);
        player = FindPlayer(db, *value);
    } catch (const Refusal&) {
    }
    if (!player.id) RefuseField(ForFieldEntry(), *value);
    return ChosenFor{ChosenFor::Whose::Player, player.id, player.mobile};
}

// A browser posts an untouched text input as an empty string, so empty has to count as not given.
std::optional<std::string> GivenField(const FormFields& form, const std::string& key) {
    auto it = form.find(key);
    if (it == form.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

namespace {

// Pads the remainder to two digits: 1205 splits into 12 and 5 and gives "12.05", where without the
// zero it would read "12.5".
std::string Hundredths(std::int64_t value) {
    std::string cents = std::to_string(value % 100);
    return std::to_string(value / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) list += (list.empty() ? "" : ", ") + item;
    return list;
}

}  // namespace

// Number prints its bounds as they are, Decimal reads them as hundredths: text "a coefficient"
// with min 101 and max 5000 gives "a coefficient from 1.01 to 50.00".
std::string ChosenField::Holds() const {
    switch (kind) {
        case Kind::Choice:
            return "one of " + Joined(choices);
        case Kind::Number:
            return std::to_string(min) + " to " + std::to_string(max);
        case Kind::Decimal:
            return text + " from " + Hundredths(min) + " to " + Hundredths(max);
        case Kind::Text:
            return text;
    }
    return text;
}

std::string FieldInputs(const ChosenFields& fields) {
    std::string html;
    for (const ChosenField& field : fields) {
        if (!html.empty()) html += " ";
        html += "<label>" + HtmlEscape(field.label) + " ";
        if (field.kind == ChosenField::Kind::Choice) {
            html += "<select name=\"" + field.key + "\">";
            // The blank value comes back as an empty field, which OptionalChoiceField reads as no
            // choice made.
            if (!field.required) html += "<option value=\"\">either</option>";
            // The posted value is the choice itself, since OptionalChoiceField compares against
            // choices; shown only changes the label. It may be shorter than choices, and an entry
            // past its end is labelled with its choice.
            for (std::size_t i = 0; i < field.choices.size(); ++i)
                html += "<option value=\"" + HtmlEscape(field.choices[i]) + "\">" +
                        HtmlEscape(i < field.shown.size() ? field.shown[i] : field.choices[i]) + "</option>";
            html += "</select>";
        } else {
            std::string placeholder = field.placeholder.empty() ? field.Holds() : field.placeholder;
            // The width follows the placeholder within 3 to 14 characters: "1 to 13" gives 7, and
            // a text of 24 characters gives 14.
            html += "<input name=\"" + field.key + "\" size=\"" +
                    std::to_string(std::clamp<std::size_t>(placeholder.size(), 3, 14)) + "\" placeholder=\"" +
                    HtmlEscape(placeholder) + "\">";
        }
        html += "</label>";
    }
    return html;
}

Json FieldsJson(const ChosenFields& fields) {
    Json list = Json::array();
    for (const ChosenField& field : fields) {
        Json entry = {{"field", field.key}, {"label", field.label}, {"required", field.required}};
        switch (field.kind) {
            case ChosenField::Kind::Choice:
                entry["type"] = "choice";
                entry["choices"] = field.choices;
                break;
            case ChosenField::Kind::Number:
                entry["type"] = "integer";
                entry["min"] = field.min;
                entry["max"] = field.max;
                break;
            // Decimal bounds go out as strings such as "1.01", unlike the integer bounds above, so
            // the two digits after the point survive.
            case ChosenField::Kind::Decimal:
                entry["type"] = "decimal";
                entry["min"] = Hundredths(field.min);
                entry["max"] = Hundredths(field.max);
                break;
            case ChosenField::Kind::Text:
                entry["type"] = "text";
                break;
        }
        entry["holds"] = field.Holds();
        list.push_back(entry);
    }
    return list;
}

const ChosenField& ForFieldEntry() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const ChosenField entry{.key = "for",
                                   .label = "For",
                                   .kind = ChosenField::Kind::Text,
                                   .text = "next, staked or a registered player's mobile number",
                                   .required = false,
                                   .placeholder = "next, staked or a mobile"};
    return entry;
}

void RefuseField(const ChosenField& field, const std::string& value) {
    // The value is cut to its first 40 bytes so that a long input cannot swamp the message.
    Refuse("Bad " + field.key + ": " + value.substr(0, 40) + " (" + field.Holds() + ")");
}

std::optional<std::string> OptionalChoiceField(const FormFields& form, const ChosenField& field) {
    auto value = GivenField(form, field.key);
    if (!value) return std::nullopt;
    // The match is exact, case and spaces included: "a" is refused where the choice is "A".
    if (std::find(field.choices.begin(), field.choices.end(), *value) == field.choices.end())
        RefuseField(field, *value);
    return value;
}

std::string ChoiceField(const FormFields& form, const ChosenField& field) {
    auto value = OptionalChoiceField(form, field);
    if (!value) Refuse("Missing " + field.key + " (" + field.Holds() + ")");
    return *value;
}

std::optional<int> OptionalIntField(const FormFields& form, const ChosenField& field) {
    auto text = GivenField(form, field.key);
    if (!text) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // from_chars takes no leading space or plus sign and stops at the first character that is not
    // part of the number, so the end check is what refuses "12x". A number too large for int sets
    // ec. With a range of 1 to 13, "13" passes and "14" is refused.
    if (ec != std::errc() || end != text->data() + text->size() || value < field.min || value > field.max)
        RefuseField(field, *text);
    return value;
}

int IntField(const FormFields& form, const ChosenField& field) {
    auto value = OptionalIntField(form, field);
    if (!value) Refuse("Missing " + field.key + " (" + field.Holds() + ")");
    return *value;
}

// Only presence is checked here; whether the text makes sense is for the caller to decide.
std::string TextField(const FormFields& form, const ChosenField& field) {
    auto value = GivenField(form, field.key);
    if (!value) Refuse("Missing " + field.key + " (" + field.Holds() + ")");
    return *value;
}

void RecordChosenRound(Database& db, Game game, const std::string& round, const Json& outcome,
                       std::int64_t now) {
    // With OR REPLACE, a row that clashes with a stored one on a unique key takes its place
    // instead of failing.
    db.Execute(
        "INSERT OR REPLACE INTO chosen_rounds(game, round, outcome, create_timestamp) VALUES (?, ?, ?, ?)",
        std::string(protocol::GameRow(game).key), round, outcome.dump(), now);
}

Json ChosenRounds(Database& db, Game game, int limit) {
    Json rounds = Json::array();
    // Rounds stored with the same timestamp are ordered by rowid, so the later insert normally
    // comes first.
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

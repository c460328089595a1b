/*
 * Turns the server's date, stage and match lists into what the screen shows and sends. The filter
 * options and MatchesPath share one numbering, in which 0 is "All" and n is element n - 1 of the
 * list. ReadMatches builds a record and a drop-down entry for each readable match, and
 * OptionRecords later expands one record's rate map into score options. Match fields that cannot
 * be read become empty text or drop the match, so one bad element does not spoil the list.
 */
#include "games/rozadove/RozadoVeMatches.h"

#include <cmath>
#include <limits>

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/Utils.h"

namespace rozadove {

namespace {

// Kick-offs beyond this many seconds from 1970 cannot be a fixture, and would overflow in
// milliseconds.
constexpr int64_t kLatestKickOff = 100'000'000'000;

// Gives "" both for a missing field and for one that cannot be read as text, so callers need only
// test for empty.
std::string Field(const MessageDict& dict, const char* key) {
    try {
        return md::TextOr(dict, key, "");
    } catch (const md::FieldError&) {
        return "";
    }
}

// The maps of both markets' rates, by label in sorted order; unreadable rates are left out. The
// match is walked once: looking each of its 25 rates up would compare every key 25 times.
void ReadRates(const MessageDict& match, MessageDict& record) {
    std::optional<float> ft[kFullTimeGoals + 1][kFullTimeGoals + 1];
    std::optional<float> ht[kHalfTimeGoals + 1][kHalfTimeGoals + 1];
    for (const auto& [key, value] : match.items()) {
        // "ft_" or "ht_", then one digit, "_" and one digit.
        if (key.size() != 6 || key[2] != '_' || key[4] != '_' || key[1] != 't') continue;
        // A character that is not a digit lands below 0 or above 9, so the range check below
        // refuses it too. "ft_2_1" gives home 2 and away 1 and ends up under "2-1"; "ht_3_0" is
        // dropped because 3 is above kHalfTimeGoals.
        int home = key[3] - '0', away = key[5] - '0';
        bool full = key[0] == 'f';
        int most = full ? kFullTimeGoals : kHalfTimeGoals;
        if ((!full && key[0] != 'h') || home < 0 || home > most || away < 0 || away > most) continue;
        double rate = 0;
        try {
            rate = md::AsDecimal(value, key);
        } catch (const md::FieldError&) {
            continue;
        }
        // Rates are kept as floats; one beyond their range cannot be a quote.
        if (!std::isfinite(rate) || std::fabs(rate) > std::numeric_limits<float>::max()) continue;
        (full ? ft[home][away] : ht[home][away]) = static_cast<float>(rate);
    }
    // Walks home goals and then away goals, which is the order ScoreLabels uses, and skips scores
    // that had no usable rate. With no rates at all it still returns an empty object, so a record
    // from MatchRecord has both "ft" and "ht".
    auto fill = [](auto& rates, int most) {
        MessageDict map = MessageDict::object();
        for (int home = 0; home <= most; ++home)
            for (int away = 0; away <= most; ++away)
                if (rates[home][away])
                    map[std::to_string(home) + "-" + std::to_string(away)] = *rates[home][away];
        return map;
    };
    record["ft"] = fill(ft, kFullTimeGoals);
    record["ht"] = fill(ht, kHalfTimeGoals);
}

}  // namespace

// Gives (maxGoals + 1) squared labels: 16 for kFullTimeGoals and 9 for kHalfTimeGoals.
std::vector<std::string> ScoreLabels(int maxGoals) {
    std::vector<std::string> labels;
    for (int home = 0; home <= maxGoals; ++home)
        for (int away = 0; away <= maxGoals; ++away)
            labels.push_back(std::to_string(home) + "-" + std::to_string(away));
    return labels;
}

std::string DateTokenText(const std::string& token) {
    if (token.size() != 8) return token;
    return token.substr(0, 4) + "-" + token.substr(4, 2) + "-" + token.substr(6, 2);
}

std::vector<std::string> DateOptions(const MessageDict& queryset) {
    // "All" takes index 0, which moves element i to option i + 1; MatchesPath subtracts that 1
    // again.
    std::vector<std::string> options{LangSupport::GetText("All")};
    if (queryset.is_array())
        for (const MessageDict& token : queryset) options.push_back(DateTokenText(md::AsText(token)));
    return options;
}

std::vector<std::string> StageOptions(const MessageDict& queryset) {
    std::vector<std::string> options{LangSupport::GetText("All")};
    // A stage that is not an object or has no readable name still gets an entry, an empty one.
    // Skipping it would shift the later options away from the stages they select.
    if (queryset.is_array())
        for (const MessageDict& stage : queryset)
            options.push_back(stage.is_object() ? Field(stage, "stage_name") : "");
    return options;
}

std::string MatchesPath(int dateSelection, const MessageDict& dates, int leagueSelection,
                        const MessageDict& stages) {
    std::string path = "/rozadove/matches?t=0";
    // Selection 1 is list[0]. Selection 0, a negative one, one past the end or a list that is not
    // an array gives nullptr, which the code below turns into the "All" values. The lower bound is
    // tested first, so the cast to size_t never sees a negative number.
    auto at = [](const MessageDict& list, int selection) -> const MessageDict* {
        if (selection < 1 || !list.is_array() || static_cast<size_t>(selection) > list.size()) return nullptr;
        return &list[static_cast<size_t>(selection - 1)];
    };
    const MessageDict* date = at(dates, dateSelection);
    path += date ? "&date=" + md::AsText(*date) : "&date=all";
    const MessageDict* stage = at(stages, leagueSelection);
    // A chosen stage whose id cannot be read falls back to "0", the same value as no stage filter.
    std::string stageId = stage && stage->is_object() ? Field(*stage, "stage_id") : "";
    path += "&stage_id=" + (stageId.empty() ? "0" : stageId);
    return path;
}

std::optional<MessageDict> MatchRecord(const MessageDict& match) {
    if (!match.is_object()) return std::nullopt;
    int64_t matchId = 0, start = 0;
    try {
        matchId = md::Int(match, "match_id");
        start = md::Int(match, "start_timestamp");
    } catch (const md::FieldError&) {
        return std::nullopt;
    }
    // Must come before the multiplications by 1000 below: at the limit the product is 10^14, well
    // inside int64_t.
    if (start < -kLatestKickOff || start > kLatestKickOff) return std::nullopt;
    std::string home = Field(match, "home_name"), away = Field(match, "away_name");
    if (home.empty() || away.empty()) return std::nullopt;
    std::string kickOffTime = Utils::FormatDateFromMilliseconds(start * 1000);
    // kickOffTimeShort cuts 11 characters from position 5, so "2024-06-14 21:00" becomes "06-14
    // 21:00". That needs 16 characters, and a shorter text is kept whole.
    MessageDict record{
        {"matchId", matchId},
        {"stageName", Field(match, "stage_name")},
        {"homeName", home},
        {"clientName", away},
        {"kickOffTimestamp", start * 1000},
        {"kickOffTime", kickOffTime},
        {"kickOffTimeShort", kickOffTime.size() >= 16 ? kickOffTime.substr(5, 11) : kickOffTime}};
    ReadRates(match, record);
    return record;
}

std::string MatchEntry(const MessageDict& record) {
    return "[" + Field(record, "kickOffTimeShort") + "] " + Field(record, "homeName") + " vs " +
           Field(record, "clientName");
}

MatchList ReadMatches(const MessageDict& queryset) {
    MatchList list;
    if (!queryset.is_array()) return list;
    for (const MessageDict& match : queryset) {
        auto record = MatchRecord(match);
        if (!record) continue;
        // The entry is made before the record is moved into the list, since the move may leave the
        // record empty. Both pushes happen for the same match, which keeps the two vectors
        // aligned.
        list.entries.push_back(MatchEntry(*record));
        list.records.push_back(std::move(*record));
    }
    return list;
}

std::vector<MessageDict> OptionRecords(const MessageDict& record, int index, const std::string& timeType) {
    std::vector<MessageDict> options;
    // Any timeType other than "FT" reads the half-time map, while the option records carry the
    // text as it was given.
    const char* market = timeType == "FT" ? "ft" : "ht";
    if (!record.is_object() || !record.contains(market) || !record[market].is_object()) return options;
    for (const auto& [label, rate] : record[market].items()) {
        if (!rate.is_number()) continue;
        // The index is passed through unchanged, so an option can be traced back to its match. The
        // rate is stored as text, the form ProfitPercent takes.
        options.push_back(MessageDict{{"index", index},
                                      {"timeType", timeType},
                                      {"option", label},
                                      {"profit", Utils::NumberText(rate.get<float>())}});
    }
    return options;
}

std::string ProfitPercent(const std::string& profit) {
    return LangSupport::formatDecimal(profit) + "%";
}

}  // namespace rozadove

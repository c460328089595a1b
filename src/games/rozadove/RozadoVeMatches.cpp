#include "games/rozadove/RozadoVeMatches.h"

#include <charconv>
#include <cmath>

#include "core/LangSupport.h"
#include "core/MessageDictHelpers.h"
#include "core/Utils.h"

namespace rozadove {

namespace {

// Kick-offs beyond this many seconds from 1970 cannot be a fixture, and would overflow in
// milliseconds.
constexpr int64_t kLatestKickOff = 100'000'000'000;

template <class Number>
std::string Shortest(Number value) {
    if (!std::isfinite(value)) return "0";
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "0";
}

std::string Field(const MessageDict& dict, const char* key) {
    try {
        return md::TextOr(dict, key, "");
    } catch (const md::FieldError&) {
        return "";
    }
}

// The map of one market's rates, by label in sorted order; unreadable rates are left out.
MessageDict Rates(const MessageDict& match, const char* prefix, int maxGoals) {
    MessageDict rates = MessageDict::object();
    for (int home = 0; home <= maxGoals; ++home)
        for (int away = 0; away <= maxGoals; ++away) {
            std::string key = std::string(prefix) + std::to_string(home) + "_" + std::to_string(away);
            try {
                float rate = static_cast<float>(md::Decimal(match, key));
                if (std::isfinite(rate)) rates[std::to_string(home) + "-" + std::to_string(away)] = rate;
            } catch (const md::FieldError&) {
            }
        }
    return rates;
}

}  // namespace

std::vector<std::string> ScoreLabels(int maxGoals) {
    std::vector<std::string> labels;
    for (int home = 0; home <= maxGoals; ++home)
        for (int away = 0; away <= maxGoals; ++away)
            labels.push_back(std::to_string(home) + "-" + std::to_string(away));
    return labels;
}

std::string GeneralNumber(float value) {
    return Shortest(value);
}

std::string GeneralNumber(double value) {
    return Shortest(value);
}

std::string DateTokenText(const std::string& token) {
    if (token.size() != 8) return token;
    return token.substr(0, 4) + "-" + token.substr(4, 2) + "-" + token.substr(6, 2);
}

std::vector<std::string> DateOptions(const MessageDict& queryset) {
    std::vector<std::string> options{"All"};
    if (queryset.is_array())
        for (const MessageDict& token : queryset) options.push_back(DateTokenText(md::AsText(token)));
    return options;
}

std::vector<std::string> StageOptions(const MessageDict& queryset) {
    std::vector<std::string> options{"All"};
    if (queryset.is_array())
        for (const MessageDict& stage : queryset)
            options.push_back(stage.is_object() ? Field(stage, "stage_name") : "");
    return options;
}

std::string MatchesPath(int dateSelection, const MessageDict& dates, int leagueSelection,
                        const MessageDict& stages) {
    std::string path = "/rozadove/matches?t=0";
    auto at = [](const MessageDict& list, int selection) -> const MessageDict* {
        if (selection < 1 || !list.is_array() || static_cast<size_t>(selection) > list.size()) return nullptr;
        return &list[static_cast<size_t>(selection - 1)];
    };
    const MessageDict* date = at(dates, dateSelection);
    path += date ? "&date=" + md::AsText(*date) : "&date=all";
    const MessageDict* stage = at(stages, leagueSelection);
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
    if (start < -kLatestKickOff || start > kLatestKickOff) return std::nullopt;
    std::string home = Field(match, "home_name"), away = Field(match, "away_name");
    if (home.empty() || away.empty()) return std::nullopt;
    std::string kickOffTime = Utils::FormatDateFromMilliseconds(start * 1000);
    MessageDict record{
        {"matchId", matchId},
        {"stageName", Field(match, "stage_name")},
        {"homeName", home},
        {"clientName", away},
        {"kickOffTimestamp", start * 1000},
        {"kickOffTime", kickOffTime},
        {"kickOffTimeShort", kickOffTime.size() >= 16 ? kickOffTime.substr(5, 11) : kickOffTime}};
    record["ft"] = Rates(match, "ft_", kFullTimeGoals);
    record["ht"] = Rates(match, "ht_", kHalfTimeGoals);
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
        list.entries.push_back(MatchEntry(*record));
        list.records.push_back(std::move(*record));
    }
    return list;
}

std::vector<MessageDict> OptionRecords(const MessageDict& record, int index, const std::string& timeType) {
    std::vector<MessageDict> options;
    const char* market = timeType == "FT" ? "ft" : "ht";
    if (!record.is_object() || !record.contains(market) || !record[market].is_object()) return options;
    for (const auto& [label, rate] : record[market].items()) {
        if (!rate.is_number()) continue;
        options.push_back(MessageDict{{"index", index},
                                      {"timeType", timeType},
                                      {"option", label},
                                      {"profit", GeneralNumber(rate.get<float>())}});
    }
    return options;
}

std::string ProfitPercent(const std::string& profit) {
    return LangSupport::formatDecimal(profit) + "%";
}

}  // namespace rozadove

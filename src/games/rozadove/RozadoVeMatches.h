#pragma once
// What the RozadoVe screen makes of the server's lists: the filter entries, the match path, the
// match records with their quoted rates, the drop-down entries and the score option records.
// A match that cannot be read is left out of the entries and the records together, so that a
// drop-down index is always the index of its record.
#include <optional>
#include <string>
#include <vector>

#include "core/MessageDict.h"

namespace rozadove {

inline constexpr int kFullTimeGoals = 3;
inline constexpr int kHalfTimeGoals = 2;

// "0-0", "0-1", ... by home goals and then away goals, up to `maxGoals` a side.
std::vector<std::string> ScoreLabels(int maxGoals);

// "20240614" as "2024-06-14"; a token of another length is shown as it is.
std::string DateTokenText(const std::string& token);
// "All" and then one entry per element of `queryset` (date tokens, or stages by "stage_name");
// anything but an array gives "All" alone.
std::vector<std::string> DateOptions(const MessageDict& queryset);
std::vector<std::string> StageOptions(const MessageDict& queryset);

// "/rozadove/matches?t=0&date=...&stage_id=..." for the two filters' selections, 0 being "All".
// A selection beyond its list reads as "All".
std::string MatchesPath(int dateSelection, const MessageDict& dates, int leagueSelection,
                        const MessageDict& stages);

// The match record of one element of the match list: matchId, stageName, homeName, clientName,
// kickOffTimestamp (ms), kickOffTime, kickOffTimeShort and the "ft" and "ht" rate maps in label
// order. Empty when the match has no id, no readable kick-off, or an empty team name. A rate
// that is missing or not a number leaves its score out of the map.
std::optional<MessageDict> MatchRecord(const MessageDict& match);
// "[06-14 21:00] Home vs Away"
std::string MatchEntry(const MessageDict& record);

struct MatchList {
    std::vector<std::string> entries;  // the drop-down's
    std::vector<MessageDict> records;  // the same matches, in the same order
};
MatchList ReadMatches(const MessageDict& queryset);

// One option record (index, timeType, option, profit) per score of the match's map for
// `timeType` ("FT" or "HT"), in label order.
std::vector<MessageDict> OptionRecords(const MessageDict& record, int index, const std::string& timeType);

// A rate as the option cell shows it: "12.5%", "12,5%" in Portuguese.
std::string ProfitPercent(const std::string& profit);

}  // namespace rozadove

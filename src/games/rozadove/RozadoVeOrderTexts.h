#pragma once
// The texts of a RozadoVe bet and its orders: the bet dialog's three lines and amount field, the
// order row, the result by status, the estimated profit and the detail lines. Records are the
// server's and may lack fields: a missing field shows as empty text.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/MessageDict.h"

namespace rozadove {

// ---- the bet dialog ----

// Translated "Kick-off", then the match record's kickOffTime in blue.
std::string KickOffText(const MessageDict& matchInfo);
// "[league] home [Home] vs away" in the league's, home's and away's colours.
std::string MatchTitleText(const MessageDict& matchInfo);
// "Against this match Full Time 2-1  Estimate profit: 12.5%" with its size and colours.
std::string ScoreLineText(const MessageDict& option);

// The whole amount closest to the stored balance, halves to even (1234.5 gives 1234, 1235.5
// gives 1236); empty when no balance is stored or it is not a number.
std::optional<int64_t> AllInAmount(const std::string& storedBalance);
// What the amount field shows for an amount: nothing for 0.
std::string AmountFieldText(int64_t amount);
// The typed amount when it is a whole number within 32 bits.
std::optional<int32_t> SubmitAmount(const std::string& typed);

// ---- the orders ----

// Translated "Full Time" for "FT", otherwise translated "Half Time".
std::string TimeTypeText(const std::string& selectType);
// A record's Unix-seconds field as local "yyyy-MM-dd HH:mm:ss"; empty when it cannot be read.
std::string OrderTimeText(const MessageDict& order, const char* key);
// A record's field as text; empty when it is absent.
std::string OrderField(const MessageDict& order, const char* key);

std::string OrderMatchText(const MessageDict& order);
std::string OrderSelectScoreText(const MessageDict& order);
// "Wait", "Invalid", "Success: +x" or "Fail: x" by status, in the status's colour.
std::string OrderResultText(const MessageDict& order);

// r percent of a, less 5 %, cut (not rounded) to two decimals: 12.5 on 100 gives 11.87.
double EstimatedProfit(double rate, double amount);
// "12.5% (11.87)", with decimal commas in Portuguese; empty when the rate or amount is missing.
std::string EstimatedProfitText(const MessageDict& order);

inline constexpr size_t kDetailLines = 12;
// The detail lines' labels (untranslated) and keys, in order; a key without "__" names the
// record field shown.
extern const std::array<const char*, kDetailLines> kDetailLabels;
extern const std::array<const char*, kDetailLines> kDetailKeys;
// The label and value of line `key` for `order`; `label` is the translated label of the table.
std::pair<std::string, std::string> DetailLine(const MessageDict& order, const std::string& key,
                                               const std::string& label);

}  // namespace rozadove

#pragma once
// What the bet dialog computes: the stake list of the market, the count field's bounds, the total
// and the request body of a bet.
#include <array>
#include <optional>
#include <string>

#include "core/MessageDict.h"

namespace zaziz {

inline constexpr int kMinCount = 1;
inline constexpr int kMaxCount = 100;

std::array<int, 4> StakeOptions(const std::string& language);

// A whole number as the count field holds it: blanks around it and a sign allowed, nothing else.
std::optional<int> ReadWholeNumber(const std::string& text);
// The text the count field must be corrected to, or none when it stands (a whole number within
// the bounds, or no whole number at all).
std::optional<std::string> CountCorrection(const std::string& text);
// The field's text after plus (+1) or minus (-1); none when the field holds no whole number.
std::optional<std::string> SteppedCount(const std::string& text, int step);
// "Total: " (through LangSupport) + stake × count, no currency and no decimals.
std::string TotalText(int stake, int count);

// The body of POST "/win/add_user_guess", members in the server's order. None when the join type
// is neither a colour nor a number.
std::optional<MessageDict> BetBody(const std::string& category, int stake, int count,
                                   const std::string& period, const std::string& joinType);

}  // namespace zaziz

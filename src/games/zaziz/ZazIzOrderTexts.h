#pragma once
// How an order and a drawn number read on the ZazIz screens: the colour of each number, what was
// bet on, the status and the amount, and the rows of an order's detail. Records come from the
// server as they are: a missing or mistyped field shows as empty and never stops the rest.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/MessageDict.h"

namespace zaziz {

inline constexpr const char* kGreen = "<color=#5AC561>Green</color> ";
inline constexpr const char* kRed = "<color=#EC5F59>Red</color> ";
inline constexpr const char* kViolet = "<color=#5C25F5>Violet</color> ";

// A field as received, in text; empty when absent, null, an object or an array.
std::string FieldText(const MessageDict& record, const char* key);

// "Green ", "Number 7 ", ... in their colours; empty for another type.
std::string SelectText(const MessageDict& order);
std::string WaitText();
// The list row's result: the wait text, or the status with the amount in green or red; none for
// another status (the row keeps what it showed).
std::optional<std::string> ListResultText(const MessageDict& order);
// The drawn number in blue followed by its colours; nothing after the number outside 0 to 9.
std::string NumberAndColourText(int number);

// (label, value) of the detail rows, labels translated; rows 6, 7 and 9 left out while waiting.
std::vector<std::pair<std::string, std::string>> OrderDetailRows(const MessageDict& order);

}  // namespace zaziz

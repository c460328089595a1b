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

// "Green", "Red" or "Violet" in the display language and in its colour, then a blank.
std::string ColourText(const std::string& colour);

// A title around a category's name: `pattern` ("My {0} Record") in the display language with the
// name in place of "{0}".
std::string CategoryTitle(const std::string& pattern, const std::string& category);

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

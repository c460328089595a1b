/*
 * Turns the bet dialog's text and choices into checked numbers and a request body, without
 * touching the screen or keeping any state. The count functions all read the field through
 * ReadWholeNumber, so they agree on what counts as a number, and an empty result tells the caller
 * that there is nothing to put in the field.
 */
#include "games/zaziz/ZazIzBet.h"

#include <charconv>
#include <limits>

#include "core/LangSupport.h"

namespace zaziz {

std::array<int, 4> StakeOptions(const std::string& language) {
    if (language == "Portuguese") return {1, 10, 100, 1000};
    return {10, 100, 1000, 10000};
}

std::optional<int> ReadWholeNumber(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    size_t last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // std::from_chars accepts a minus sign but no plus, so the plus is skipped by hand.
    if (*begin == '+') ++begin;
    int value = 0;
    auto [stop, error] = std::from_chars(begin, end, value);
    // Digits followed by anything else, as in "12a", and numbers too large for an int are both
    // refused.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// "0" becomes "1" and "250" becomes "100", while "50" and an empty field are left alone.
std::optional<std::string> CountCorrection(const std::string& text) {
    std::optional<int> n = ReadWholeNumber(text);
    if (!n) return std::nullopt;
    if (*n < kMinCount) return std::to_string(kMinCount);
    if (*n > kMaxCount) return std::to_string(kMaxCount);
    return std::nullopt;
}

std::optional<std::string> SteppedCount(const std::string& text, int step) {
    std::optional<int> n = ReadWholeNumber(text);
    if (!n) return std::nullopt;
    // The bounds of an int: a field of 2147483647 does not wrap on plus.
    int64_t next = static_cast<int64_t>(*n) + step;
    if (next > std::numeric_limits<int>::max() || next < std::numeric_limits<int>::min()) return std::nullopt;
    return std::to_string(next);
}

std::string TotalText(int stake, int count) {
    // Widened before multiplying, so the product cannot overflow an int.
    return LangSupport::GetText("Total") + ": " + std::to_string(static_cast<int64_t>(stake) * count);
}

std::optional<MessageDict> BetBody(const std::string& category, int stake, int count,
                                   const std::string& period, const std::string& joinType) {
    MessageDict body = MessageDict::object();
    body["category"] = category;
    body["contract_money"] = stake;
    body["contract_count"] = count;
    body["period"] = period;
    // Colour bets keep this -1; a number bet replaces it below, so "5" gives type "N" with number
    // 5.
    body["number"] = -1;
    if (joinType == "Violet") {
        body["guess_type"] = "V";
    } else if (joinType == "Green") {
        body["guess_type"] = "G";
    } else if (joinType == "Red") {
        body["guess_type"] = "R";
    } else {
        std::optional<int> number = ReadWholeNumber(joinType);
        if (!number) return std::nullopt;
        body["guess_type"] = "N";
        body["number"] = *number;
    }
    return body;
}

}  // namespace zaziz

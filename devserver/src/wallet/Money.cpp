/*
 * Converts between the text or JSON forms of an amount and integer minor units. Parsing works
 * digit by digit without floating point, so no cent is lost on the way in.
 */
#include "wallet/Money.h"

#include <cstdio>

namespace devserver {

std::optional<Minor> ParseAmountText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    Minor whole = 0;
    std::size_t i = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        // Leading zeros count towards the twelve digits too.
        if (digits == 12) return std::nullopt;  // far beyond any balance; keeps the sum in range
        whole = whole * 10 + (text[i] - '0');
    }
    if (digits == 0) return std::nullopt;
    Minor fraction = 0;
    if (i < text.size()) {
        if (text[i] != '.' && text[i] != ',') return std::nullopt;
        ++i;
        std::size_t decimals = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals) {
            if (decimals == 2) return std::nullopt;
            fraction = fraction * 10 + (text[i] - '0');
        }
        // A separator needs a digit after it, so "12." is refused, as is anything left over.
        if (decimals == 0 || i != text.size()) return std::nullopt;
        // A single decimal means tenths: "12.5" gives 12 * 100 + 50 = 1250.
        if (decimals == 1) fraction *= 10;
    }
    return whole * kMinorPerUnit + fraction;
}

nlohmann::ordered_json MoneyJson(Minor amount) {
    // 1200 becomes the integer 12, while 1250 becomes 12.5.
    if (amount % kMinorPerUnit == 0) return amount / kMinorPerUnit;
    // The division is correctly rounded, so the nearest double prints back as the two-decimal text.
    return static_cast<double>(amount) / static_cast<double>(kMinorPerUnit);
}

std::string MoneyText(Minor amount) {
    char text[40];
    const char* sign = amount < 0 ? "-" : "";
    // The sign is printed apart because -50 / 100 is 0 and would lose it; -50 gives "-0.50".
    Minor magnitude = amount < 0 ? -amount : amount;
    std::snprintf(text, sizeof text, "%s%lld.%02lld", sign, static_cast<long long>(magnitude / kMinorPerUnit),
                  static_cast<long long>(magnitude % kMinorPerUnit));
    return text;
}

}  // namespace devserver

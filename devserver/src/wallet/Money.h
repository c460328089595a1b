#pragma once
// Money is held in integer minor units (hundredths) everywhere; only the edges convert.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

using Minor = std::int64_t;

inline constexpr Minor kMinorPerUnit = 100;

// A positive or zero amount typed by a player: digits with at most two decimals after "." or ","
// (the Brazilian market types a comma). Anything else, including signs and exponents, is empty.
std::optional<Minor> ParseAmountText(std::string_view text);

// An amount as the client reads it: a JSON integer when whole, otherwise a decimal number whose
// shortest form has at most two decimals.
nlohmann::ordered_json MoneyJson(Minor amount);

// Two decimals always ("1234.50"), for the HTML pages.
std::string MoneyText(Minor amount);

}  // namespace devserver

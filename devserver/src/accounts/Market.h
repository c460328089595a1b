#pragma once
// The market a player plays in, known from the area code of the mobile number: the server's content
// (the announcement, the deposit notice, the order of the deposit channels) follows it.
#include <string_view>

namespace devserver {

// The codes kept in the store's market columns.
inline constexpr const char* kIndianMarket = "IN";
inline constexpr const char* kBrazilianMarket = "BR";

// "BR" for a number with the area code +55, "IN" for any other (the client's default market).
const char* MarketOfMobile(std::string_view mobile);

}  // namespace devserver

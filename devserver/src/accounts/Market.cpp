#include "accounts/Market.h"

namespace devserver {

const char* MarketOfMobile(std::string_view mobile) {
    return mobile.starts_with("+55") ? kBrazilianMarket : kIndianMarket;
}

}  // namespace devserver

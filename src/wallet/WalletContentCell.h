#pragma once
// A row of the wallet's records: three columns.
#include "wallet/ThreeTextCell.h"

namespace wallet {

class WalletContentCell : public ThreeTextCell {};

}  // namespace wallet

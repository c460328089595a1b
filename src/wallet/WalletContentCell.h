#pragma once
// A row of the wallet's records: three columns.
#include "widgets/ThreeTextCell.h"

namespace wallet {

class WalletContentCell : public widgets::ThreeTextCell {};

}  // namespace wallet

#pragma once
// A row of a commission record's detail: who played, which game, how much it brought.
#include "wallet/ThreeTextCell.h"

namespace promotion {

class BonusDetailContentCell : public wallet::ThreeTextCell {};

}  // namespace promotion

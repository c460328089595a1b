#pragma once
// A row of a commission record's detail: who played, which game, how much it brought.
#include "widgets/ThreeTextCell.h"

namespace promotion {

class BonusDetailContentCell : public widgets::ThreeTextCell {};

}  // namespace promotion

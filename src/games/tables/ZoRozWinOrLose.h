#pragma once
// ZO Roz's settlement popup: the tables' popup under the name its template gives it.
#include "games/tables/WinOrLosePopup.h"

namespace tables {

class ZoRozWinOrLose : public WinOrLosePopup {};

}  // namespace tables

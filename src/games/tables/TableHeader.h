#pragma once
// The tables' header is the player header every game screen shows.
#include "widgets/PlayerHeader.h"

namespace tables {

using TableHeader = widgets::PlayerHeader;

}  // namespace tables

#pragma once
// Marks the buttons for choosing a piece, so that the match screen finds and removes them.
#include "ui/Behaviour.h"

namespace viduvo {

class ViduVoChoosePieceButton : public ui::Behaviour {};

}  // namespace viduvo

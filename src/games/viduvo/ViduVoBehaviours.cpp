#include "games/viduvo/ViduVoBehaviours.h"

#include "games/viduvo/ViduVoChoosePieceButton.h"
#include "games/viduvo/ViduVoGameScene.h"
#include "games/viduvo/ViduVoLevelButton.h"
#include "games/viduvo/ViduVoPiece.h"
#include "games/viduvo/ViduVoScene.h"
#include "games/viduvo/ViduVoSeat.h"
#include "ui/Registry.h"

void RegisterViduVoBehaviours(ui::BehaviourRegistry& registry) {
    registry.Register<viduvo::ViduVoScene>("ViduVoScene");
    registry.Register<viduvo::ViduVoLevelButton>("ViduVoLevelButton");
    registry.Register<viduvo::ViduVoGameScene>("ViduVoGameScene");
    registry.Register<viduvo::ViduVoSeat>("ViduVoSeat");
    registry.Register<viduvo::ViduVoPiece>("ViduVoPiece");
    registry.Register<viduvo::ViduVoChoosePieceButton>("ViduVoChoosePieceButton");
}

/*
 * Ties the game to the program's registries: one function registers its behaviours under their
 * names, and a module record joins that function with the game's id and its two ways into the
 * match scene.
 */
#include "games/viduvo/ViduVoBehaviours.h"

#include "core/SettingsKeys.h"
#include "games/GameRegistration.h"
#include "games/viduvo/ViduVoChoosePieceButton.h"
#include "games/viduvo/ViduVoGameScene.h"
#include "games/viduvo/ViduVoLevelButton.h"
#include "games/viduvo/ViduVoPiece.h"
#include "games/viduvo/ViduVoScene.h"
#include "games/viduvo/ViduVoSeat.h"
#include "ui/Registry.h"
#include "ui/Services.h"

void RegisterViduVoBehaviours(ui::BehaviourRegistry& registry) {
    registry.Register<viduvo::ViduVoScene>("ViduVoScene");
    registry.Register<viduvo::ViduVoLevelButton>("ViduVoLevelButton");
    registry.Register<viduvo::ViduVoGameScene>("ViduVoGameScene");
    registry.Register<viduvo::ViduVoSeat>("ViduVoSeat");
    registry.Register<viduvo::ViduVoPiece>("ViduVoPiece");
    registry.Register<viduvo::ViduVoChoosePieceButton>("ViduVoChoosePieceButton");
}

namespace games::viduvo {

using protocol::GameId;

namespace {

// The match screen plays a two-player or a four-player table, as the level screen stored.
void TwoPlayers(ui::SettingsStore& settings) {
    // This function and the next write the same settings key, so the later call decides the table
    // type.
    settings.SetString(Keys::ViduVoJoinLevelPlayersType, "TWP");
}
void FourPlayers(ui::SettingsStore& settings) {
    settings.SetString(Keys::ViduVoJoinLevelPlayersType, "FP");
}

}  // namespace

// A const object at namespace scope is private to its source file by default; this declaration
// gives it external linkage so that other files can refer to it.
extern const GameModule kModule;
// Both entries open the same scene under the same id and differ only in the function that stores
// the table type.
const GameModule kModule{"viduvo",
                         {GameId::ViduVo},
                         &RegisterViduVoBehaviours,
                         {{GameId::ViduVo, "Scenes/ViduVoGame", &TwoPlayers},
                          {GameId::ViduVo, "Scenes/ViduVoGame", &FourPlayers}}};

}  // namespace games::viduvo

#pragma once
// A game folder's one registration: what the app, the socket-frame fuzzer, the asset test and the
// benchmarks need to know of the folder's games. They find the games through the catalogue and
// these registrations, so that adding a game never means adding it to their lists.
//
// Each folder under src/games/ named in the build's list of game folders (src/games/CMakeLists.txt)
// defines its registration as games::<folder>::kModule:
//
//     namespace games::aviator {
//     extern const GameModule kModule;
//     const GameModule kModule{"aviator", {protocol::GameId::Aviator}, &RegisterAviatorBehaviours,
//                              {{protocol::GameId::Aviator, "Scenes/Aviator"}}};
//     }
#include <span>
#include <string_view>
#include <vector>

#include "core/protocol/GameCatalog.h"

namespace ui {
class BehaviourRegistry;
class SettingsStore;
}  // namespace ui

namespace games {

// A live screen the socket-frame fuzzer drives: its game, its scene and what is stored before
// the scene loads (a match's number of players, say).
struct FuzzTarget {
    protocol::GameId game;
    std::string_view scene;
    void (*prepare)(ui::SettingsStore& settings) = nullptr;
};

struct GameModule {
    // The folder under src/games/.
    std::string_view folder;
    // The catalogue rows whose screens the folder holds.
    std::vector<protocol::GameId> games;
    // The behaviour classes the folder's scenes and templates name.
    void (*registerBehaviours)(ui::BehaviourRegistry& registry);
    // One at least for every socket game of `games`.
    std::vector<FuzzTarget> fuzzTargets;
};

// Every game folder of the build, in the order of its list.
std::span<const GameModule* const> AllGameModules();
// The module whose folder holds `game`, or null.
const GameModule* ModuleOf(protocol::GameId game);
// Every module's behaviours.
void RegisterGameBehaviours(ui::BehaviourRegistry& registry);

}  // namespace games

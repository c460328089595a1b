#pragma once
// What a game is to the development server: one module per catalogue row, made from the options
// (and their seed) by the factory in the game's folder. The server upgrades the module's tables,
// attaches its routes and operator forms, gives it the game's socket and ticks it on the one game
// clock; a game touches nothing outside its folder to take part.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "games/ChosenOutcomes.h"
#include "games/GameHandler.h"
#include "http/Api.h"

namespace devserver {

// A form the operator page posts to /dev/<game key>/<action>; the server checks the operator key
// before the handler runs.
struct OperatorForm {
    std::string action;
    Router::PageHandler handler;
};

// A moment of the game clock.
struct GameTime {
    std::int64_t millis = 0;  // Unix milliseconds
    constexpr std::int64_t Seconds() const { return millis / 1000; }
};

class GameModule : public GameHandler {
  public:
    // Creates or upgrades the game's own tables; the store is held. Runs before anything else.
    virtual void UpgradeSchema(Database& db) { (void)db; }
    virtual void AddRoutes(Router& router) { (void)router; }
    virtual std::vector<OperatorForm> OperatorForms() { return {}; }
    // The game's part of the operator page (HTML), empty when it has none; the store is held.
    virtual std::string OperatorSection(Services& services) {
        (void)services;
        return "";
    }
    // After the routes, before the first tick: what a previous run left unfinished is settled here.
    virtual void Start() {}
    // Plays the game up to `now`. Called from the clock's thread with no lock held (the lock order
    // is Api.h's).
    virtual void Tick(GameTime now) { (void)now; }
    // After the clock has stopped, in the reverse order of creation.
    virtual void Stop() {}
    // Chosen outcomes (only under --qa, through /dev/qa/): queues the game's next outcome from the
    // operator's form fields and returns how the queue lists it; a bad value is refused (Refuse)
    // with what the field may hold. `whose` is the round it waits for. The store is held, so a
    // game takes no lock of its own here.
    virtual Json ChooseOutcome(const FormFields& fields, const ChosenFor& whose) {
        (void)fields;
        (void)whose;
        Refuse("This game has no chosen outcomes");
    }
    // Throws away what is queued; how many.
    virtual std::size_t ClearChosenOutcomes() { return 0; }
    // What is queued, first first.
    virtual Json ChosenOutcomes() const { return Json::array(); }
    // The fields of its chosen outcomes, which ChooseOutcome reads, the page's form shows and
    // GET /dev/qa lists; none when it has no chosen outcomes.
    virtual ChosenFields ChosenOutcomeFields() const { return {}; }
    // What the game's socket sends a player whose token it refuses, before it closes with `reason`;
    // nothing by default.
    virtual std::optional<std::pair<int, Json>> TokenRefusal(const std::string& reason) const {
        (void)reason;
        return std::nullopt;
    }
};

// Made by each game folder's CreateModule; the build lists the folders (GameModules.cpp is
// generated from them).
using ModuleFactory = std::shared_ptr<GameModule> (*)(Services& services);
// The factory of a catalogue key, or null when no folder provides one.
ModuleFactory FactoryOf(Game game);

}  // namespace devserver

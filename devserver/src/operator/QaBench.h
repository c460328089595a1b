#pragma once
// The QA bench's chosen outcomes, only under --qa and behind the operator key: POST /dev/qa/next
// (fields `game` = the catalogue key and the game's own) queues a game's next outcome, GET
// /dev/qa/queue lists what is queued and the rounds that played one, and the operator page gets a
// form per game. Without --qa none of it exists.
#include <memory>
#include <string>
#include <vector>

#include "games/GameModule.h"

namespace devserver {

// `modules` in catalogue order.
void AddQaRoutes(Router& router, std::vector<std::shared_ptr<GameModule>> modules);
// The operator page's part: a form per game that has chosen outcomes, with its queue.
std::string QaSection(Services& services, const std::vector<std::shared_ptr<GameModule>>& modules);

}  // namespace devserver

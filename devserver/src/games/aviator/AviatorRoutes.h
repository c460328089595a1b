#pragma once
// The REST side of Aviator: a finished round's detail, with what recomputes its result, and the
// player's own bets page by page. Both read what AviatorGame keeps in the store.
#include "http/Api.h"

namespace devserver::aviator {

void AddAviatorRoutes(Router& router);

}  // namespace devserver::aviator

#pragma once
// The players and state a QA scenario starts from, read from a JSON file at start-up (--fixtures)
// and written through the code the REST routes write with: players as registration makes them,
// cards as the card form adds them, deposits and withdrawals as the wallet takes them, and
// RozadoVe matches quoted as the book's own. The file's format is in the README ("QA bench").
#include <stdexcept>
#include <string>

#include "http/Api.h"

namespace devserver {

// A file that cannot be loaded; the message names the file, the entry and the field.
class FixtureError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Loads the file in one transaction: all of it, or nothing and a FixtureError. A player whose
// number is registered already stops it too, so a file is loaded into a store once. The store must
// be held; the kick-off times relative to now are on the services' clock.
void LoadFixtures(Services& services, const std::string& path);

}  // namespace devserver

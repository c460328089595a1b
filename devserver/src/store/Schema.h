#pragma once
#include "http/Api.h"

namespace devserver {

// Creates the tables on a fresh database and seeds it: channels, a notice, a gift event and the
// demonstration player. An existing database is left as it is.
void PrepareDatabase(Services& services);

// The demonstration player of a fresh database.
struct DemoPlayer {
    static constexpr const char* kMobile = "+919876543210";
    static constexpr const char* kPassword = "demo1234";
    static constexpr std::int64_t kBalance = 100000;  // 1000.00
};

}  // namespace devserver

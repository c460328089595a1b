#pragma once
// A Unix second as text, in the server's local zone or in UTC. The development server runs on the
// player's machine, so its local zone is the player's: days and clock times on pages and in the
// events follow it.
#include <cstdint>
#include <string>

namespace devserver {

// `format` is strftime's; the text is at most 63 characters.
std::string LocalTimeText(std::int64_t unixSeconds, const char* format);
std::string UtcTimeText(std::int64_t unixSeconds, const char* format);

}  // namespace devserver

#pragma once
// The same reading as protocol::ReadJson, done by the SIMD JSON library, for comparing the two
// on the client's own frames and replies. Throws protocol::JsonSyntaxError or JsonTooDeepError.
// One difference stays: an integer beyond 64 bits is refused where the reader makes it a double.
#include <nlohmann/json.hpp>
#include <string_view>

namespace wsbench {

nlohmann::ordered_json ReadJsonWithLibrary(std::string_view text, int maxDepth);

}  // namespace wsbench

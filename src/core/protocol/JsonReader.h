#pragma once
// A strict JSON reader (RFC 8259, UTF-8 checked) that builds the same ordered_json values as the
// library's own parser, several times faster: frames arrive by the thousand a second and the
// library's parser spends most of its time keeping text for error messages. Nesting is bounded
// while reading, so hostile input cannot exhaust the stack.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace protocol {

class JsonSyntaxError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class JsonTooDeepError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Duplicate keys keep their first place and take the last value, as the library's parser does.
// Unlike the library, which ends the text at a NUL byte, a NUL outside a string is refused.
// Throws JsonSyntaxError or JsonTooDeepError.
nlohmann::ordered_json ReadJson(std::string_view text, int maxDepth);

// Reads a JSON text but keeps only the named members of its top-level object (the last of each
// name, in the order of `keys`); the rest is checked and dropped. Empty when the text is JSON
// but not an object. Throws as ReadJson.
std::optional<std::vector<std::optional<nlohmann::ordered_json>>> ReadMembers(
    std::string_view text, int maxDepth, std::initializer_list<std::string_view> keys);

}  // namespace protocol

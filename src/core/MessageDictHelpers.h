#pragma once
// Reading decoded replies the lenient way the server's numbers need: an integer field may come as
// a JSON integer, a JSON decimal (rounded half to even) or a string of digits. Typed look-ups
// throw FieldError naming the field, so that inside a REST success step a missing or mistyped
// field reaches the request's failure step.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/MessageDict.h"

namespace md {

class FieldError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Value conversions; `what` names the value in the error.
int64_t AsInt(const MessageDict& value, std::string_view what = "value");
double AsDecimal(const MessageDict& value, std::string_view what = "value");  // number or numeric text
bool AsBool(const MessageDict& value, std::string_view what = "value");  // true/false, 1/0, "true"/"false"
// The text form of any value: strings as they are, numbers and booleans as JSON writes them,
// null as "", objects and arrays as compact JSON.
std::string AsText(const MessageDict& value);

// Look-ups in an object; a missing key (or a value of the wrong kind) throws FieldError.
bool Has(const MessageDict& dict, std::string_view key);
const MessageDict& Field(const MessageDict& dict, std::string_view key);
int64_t Int(const MessageDict& dict, std::string_view key);
double Decimal(const MessageDict& dict, std::string_view key);
bool Bool(const MessageDict& dict, std::string_view key);
std::string Text(const MessageDict& dict, std::string_view key);
const MessageDict& Object(const MessageDict& dict, std::string_view key);
const MessageDict& Array(const MessageDict& dict, std::string_view key);

// With a default when the key is absent or null; a present value of the wrong kind still throws.
int64_t IntOr(const MessageDict& dict, std::string_view key, int64_t fallback);
std::string TextOr(const MessageDict& dict, std::string_view key, const std::string& fallback);

// What the game screens' message readers are built from. A reader takes a whole message apart
// before the screen changes anything, so that a message it cannot read is dropped whole.

// A text, a number or a boolean as text; null, objects and arrays are the wrong kind.
std::string ScalarText(const MessageDict& dict, std::string_view key);
const MessageDict& ObjectField(const MessageDict& dict, std::string_view key);
// Runs `read` and puts `path` before the name of a field it finds wrong ("desk.l2: ...").
template <class Read>
auto Within(const std::string& path, Read&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const FieldError& error) {
        throw FieldError(path + ": " + error.what());
    }
}
// The message `read` takes apart, or none after one line through `log` naming the command and the
// field.
template <class Log, class Read>
auto ReadOrDrop(Log&& log, std::string_view command, Read&& read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const FieldError& error) {
        log(std::string(command) + " dropped: " + error.what());
        return std::nullopt;
    }
}

}  // namespace md

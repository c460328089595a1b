#pragma once
// The envelope of every game-socket frame, in both directions: compact JSON with "cmd" (an
// integer command code, first) and "data" (the compact JSON text of the payload object, as a
// JSON string). On receipt "data" may also be the object itself; its text form is what counts.
// Shared by the client and the development server, so it depends on nlohmann json only.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace protocol {

using Json = nlohmann::ordered_json;

// Frames larger than this are refused before any parsing: nothing the games send comes close,
// and it bounds what one frame can cost.
inline constexpr std::size_t kMaxFrameBytes = 1024 * 1024;
// Deeper nesting is refused while parsing: copying and writing JSON values recurses, so a
// deep frame could exhaust the stack. Game payloads nest a few levels.
inline constexpr int kMaxJsonDepth = 64;

// Why a frame or payload was refused. The message is what the error log line shows.
class EnvelopeError : public std::runtime_error {
  public:
    enum class Kind { TooLarge, TooDeep, NotJson, NotObject, CmdNotInteger, DataMissing, DataWrongType };
    EnvelopeError(Kind kind, const std::string& message) : std::runtime_error(message), _mKind(kind) {}
    Kind kind() const { return _mKind; }

  private:
    Kind _mKind;
};

// {"cmd":<cmd>,"data":"<compact payload>"}. Text that is not valid UTF-8 is replaced by U+FFFD
// rather than refused, so that a sender never fails on odd text.
std::string BuildEnvelope(int cmd, const Json& payload);
// The same with the payload already written as JSON text.
std::string BuildEnvelopeFromText(int cmd, std::string_view dataText);

// Parses text that must be one JSON object (a whole frame or a payload). Throws EnvelopeError.
Json ParseJsonObject(std::string_view text);

struct EnvelopeHead {
    int cmd = 0;
    std::string dataText;  // the text form of "data"
};

// Reads "cmd" and the text form of "data" from a parsed frame. Empty when the frame has no
// "cmd" at all (such frames are ignored without a word); throws EnvelopeError when "cmd" is not
// an integer of int range or "data" is missing or neither a string nor an object.
std::optional<EnvelopeHead> ReadEnvelopeHead(const Json& frame);
// The same, taking the data text out of the frame instead of copying it.
std::optional<EnvelopeHead> ReadEnvelopeHead(Json&& frame);

// Reads "cmd" and the text form of "data" straight from frame text, by the rules of
// ParseJsonObject and ReadEnvelopeHead, without building the frame's other members.
std::optional<EnvelopeHead> ReadEnvelope(std::string_view text);

struct Envelope {
    int cmd = 0;
    std::string dataText;
    Json payload;  // always an object
};

// The whole receiving path in one call: frame text to command code and payload object.
// Empty when the frame has no "cmd"; throws EnvelopeError for everything else that is wrong.
std::optional<Envelope> ParseEnvelope(std::string_view text);

}  // namespace protocol

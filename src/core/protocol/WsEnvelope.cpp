/*
 * Builds frame text from a command code and a payload, and reads such text back into a code, the
 * data text and, in ParseEnvelope, the payload object. Receiving checks the size before parsing
 * and looks at "cmd" before "data", so a frame without "cmd" gives an empty result whatever its
 * "data" holds. The reader's exceptions are rethrown as EnvelopeError, each with its own kind.
 * Parsed frames and raw text go through the same CmdFrom and DataTextFrom, which keeps both routes
 * to one set of rules.
 */
#include "core/protocol/WsEnvelope.h"

#include <limits>
#include <vector>

#include "core/protocol/JsonReader.h"

namespace protocol {

namespace {

using Kind = EnvelopeError::Kind;

// An indent of -1 selects the single-line form. The replace handler matters because dump throws on
// invalid UTF-8 by default.
std::string Compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string BuildEnvelope(int cmd, const Json& payload) {
    return BuildEnvelopeFromText(cmd, Compact(payload));
}

std::string BuildEnvelopeFromText(int cmd, std::string_view dataText) {
    Json envelope;
    envelope["cmd"] = cmd;
    // Stored as a string, the payload is escaped when the envelope is written: code 5015 with
    // {"a":1} becomes {"cmd":5015,"data":"{\"a\":1}"}. The text is not checked to be JSON.
    envelope["data"] = std::string(dataText);
    return Compact(envelope);
}

namespace {

int CmdFrom(const Json& cmd) {
    // Tested first because is_number_integer is true for unsigned values too, and a huge one read
    // as int64 would wrap before its range check. 2147483648 is refused here; 5015.0 is a float
    // and falls through to the last throw.
    if (cmd.is_number_unsigned()) {
        auto value = cmd.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            throw EnvelopeError(Kind::CmdNotInteger, "\"cmd\" is out of range");
        return static_cast<int>(value);
    }
    if (cmd.is_number_integer()) {
        auto value = cmd.get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            throw EnvelopeError(Kind::CmdNotInteger, "\"cmd\" is out of range");
        return static_cast<int>(value);
    }
    throw EnvelopeError(Kind::CmdNotInteger, "\"cmd\" is not an integer");
}

std::string DataTextFrom(const Json* data) {
    if (!data) throw EnvelopeError(Kind::DataMissing, "\"data\" is missing");
    if (data->is_string()) return data->get_ref<const std::string&>();
    if (data->is_object()) return Compact(*data);
    throw EnvelopeError(Kind::DataWrongType, "\"data\" is neither a string nor an object");
}

// Takes the text out of a frame that is not needed any more.
std::string DataTextFrom(Json* data) {
    if (data && data->is_string()) return std::move(data->get_ref<std::string&>());
    // The cast selects the const overload; without it this function would call itself forever.
    return DataTextFrom(static_cast<const Json*>(data));
}

template <class Frame>
std::optional<EnvelopeHead> ReadHead(Frame& frame) {
    auto cmd = frame.find("cmd");
    // Only an absent "cmd" ends here; a null one is found and then refused by CmdFrom.
    if (cmd == frame.end()) return std::nullopt;
    EnvelopeHead head;
    head.cmd = CmdFrom(*cmd);
    auto data = frame.find("data");
    head.dataText = DataTextFrom(data == frame.end() ? nullptr : &*data);
    return head;
}

// The limit itself is allowed: 1048576 bytes pass, 1048577 do not.
void CheckSize(std::string_view text) {
    if (text.size() > kMaxFrameBytes)
        throw EnvelopeError(Kind::TooLarge, "frame of " + std::to_string(text.size()) + " bytes exceeds " +
                                                std::to_string(kMaxFrameBytes));
}

}  // namespace

Json ParseJsonObject(std::string_view text) {
    CheckSize(text);
    Json value;
    try {
        value = ReadJson(text, kMaxJsonDepth);
    } catch (const JsonTooDeepError& e) {
        throw EnvelopeError(Kind::TooDeep, e.what());
    } catch (const JsonSyntaxError& e) {
        throw EnvelopeError(Kind::NotJson, e.what());
    }
    if (!value.is_object()) throw EnvelopeError(Kind::NotObject, "JSON text is not an object");
    return value;
}

std::optional<EnvelopeHead> ReadEnvelopeHead(const Json& frame) {
    return ReadHead(frame);
}

std::optional<EnvelopeHead> ReadEnvelopeHead(Json&& frame) {
    // A named rvalue reference is an lvalue, so Frame deduces to non-const Json and the overload
    // that moves the text is chosen. A string "data" is left moved-from in the caller's frame.
    return ReadHead(frame);
}

std::optional<EnvelopeHead> ReadEnvelope(std::string_view text) {
    CheckSize(text);
    std::optional<std::vector<std::optional<Json>>> members;
    try {
        members = ReadMembers(text, kMaxJsonDepth, {"cmd", "data"});
    } catch (const JsonTooDeepError& e) {
        throw EnvelopeError(Kind::TooDeep, e.what());
    } catch (const JsonSyntaxError& e) {
        throw EnvelopeError(Kind::NotJson, e.what());
    }
    if (!members) throw EnvelopeError(Kind::NotObject, "JSON text is not an object");
    // Slots follow the order of the keys passed to ReadMembers, so reordering those keys means
    // changing these indices.
    std::optional<Json>& cmd = (*members)[0];
    std::optional<Json>& data = (*members)[1];
    if (!cmd) return std::nullopt;
    EnvelopeHead head;
    head.cmd = CmdFrom(*cmd);
    head.dataText = DataTextFrom(data ? &*data : nullptr);
    return head;
}

std::optional<Envelope> ParseEnvelope(std::string_view text) {
    auto head = ReadEnvelope(text);
    if (!head) return std::nullopt;
    Envelope envelope{head->cmd, std::move(head->dataText), {}};
    // Parses the envelope's own copy, since the head's text has been moved away. The payload is a
    // separate text here, with its own size check and its depth counted afresh.
    envelope.payload = ParseJsonObject(envelope.dataText);
    return envelope;
}

}  // namespace protocol

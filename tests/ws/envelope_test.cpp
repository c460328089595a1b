// The envelope codec that the client and the development server share.
#include <gtest/gtest.h>

#include <string>

#include "core/protocol/WsCommands.h"
#include "core/protocol/WsEnvelope.h"

namespace {

using protocol::EnvelopeError;
using protocol::Json;
using Kind = EnvelopeError::Kind;

// The payload is serialized twice, first to JSON text and then as a string inside the envelope.
// The value a"b becomes a\"b in the inner text and a\\\"b in the frame. Keys keep the order they
// were inserted in: sorted, "amount" would come first.
TEST(WsEnvelope, BuildsCompactJsonWithCmdFirstAndPayloadAsText) {
    Json payload;
    payload["period"] = "20240101001";
    payload["area"] = 2;
    payload["sn"] = "a\"b";
    payload["amount"] = 10.5;
    payload["auto"] = true;
    EXPECT_EQ(
        protocol::BuildEnvelope(WsClientMessageCmd::ZoRozBet, payload),
        R"({"cmd":1015,"data":"{\"period\":\"20240101001\",\"area\":2,\"sn\":\"a\\\"b\",\"amount\":10.5,\"auto\":true}"})");
    EXPECT_EQ(protocol::BuildEnvelope(WsClientMessageCmd::ViduVoFindGameTable, Json::object()),
              R"({"cmd":2001,"data":"{}"})");
}

TEST(WsEnvelope, BuildingNeverFailsOnBrokenText) {
    Json payload;
    // The byte 0xFF can't occur in UTF-8. It comes back as U+FFFD, whose encoding is the three
    // bytes EF BF BD, and the rest of the text survives.
    payload["nick"] = std::string("ok\xff");
    auto parsed = protocol::ParseEnvelope(protocol::BuildEnvelope(1015, payload));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->payload["nick"], "ok\xEF\xBF\xBD");
}

TEST(WsEnvelope, ParsesWhatItBuildsAndTheObjectFormAlike) {
    Json payload = Json::parse(R"({"seat":3,"name":"Zé","list":[1,{"x":null}]})");
    auto fromString = protocol::ParseEnvelope(protocol::BuildEnvelope(2002, payload));
    auto fromObject =
        protocol::ParseEnvelope(R"({"cmd":2002,"data":{"seat":3,"name":"Zé","list":[1,{"x":null}]}})");
    ASSERT_TRUE(fromString && fromObject);
    EXPECT_EQ(fromString->cmd, 2002);
    EXPECT_EQ(fromString->payload, payload);
    EXPECT_EQ(fromObject->payload, payload);
    // Both forms must yield the same text, so code that reads dataText need not know which one the
    // peer sent.
    EXPECT_EQ(fromObject->dataText, fromString->dataText);
}

// The result is empty instead of an exception. The second frame lacks data as well, so a missing
// cmd has to be noticed before a missing data is reported.
TEST(WsEnvelope, FrameWithoutCmdIsIgnoredNotAnError) {
    EXPECT_FALSE(protocol::ParseEnvelope(R"({"data":"{}"})"));
    EXPECT_FALSE(protocol::ParseEnvelope(R"({})"));
}

TEST(WsEnvelope, CmdAtTheEdgesOfIntRange) {
    EXPECT_EQ(protocol::ParseEnvelope(R"({"cmd":2147483647,"data":"{}"})")->cmd, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain negative
    // literal would have a wider type.
    EXPECT_EQ(protocol::ParseEnvelope(R"({"cmd":-2147483648,"data":"{}"})")->cmd, -2147483647 - 1);
}

struct BadFrame {
    const char* name;
    std::string text;
    Kind kind;
};

// Nested(3) gives [[[]]], which is valid JSON exactly three levels deep.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

class WsEnvelopeRefuses : public testing::TestWithParam<BadFrame> {};

TEST_P(WsEnvelopeRefuses, WithItsReason) {
    try {
        protocol::ParseEnvelope(GetParam().text);
        // Reached only if parsing did not throw. An exception of another type is not caught here
        // and fails the test too.
        ADD_FAILURE() << "accepted";
    } catch (const EnvelopeError& e) {
        EXPECT_EQ(e.kind(), GetParam().kind) << e.what();
    }
}

// The cmd limits are tested one past each end of int, and with 2^64-1, which would turn into -1 if
// it were narrowed unchecked. In both depth cases the enclosing object adds a level to
// Nested(kMaxJsonDepth), giving the limit plus one. In "DataTooDeep" those levels sit inside the
// data string, so the payload's depth has to be checked apart from the frame's. Faults in the data
// text use the same kinds as faults in the frame.
INSTANTIATE_TEST_SUITE_P(
    Frames, WsEnvelopeRefuses,
    testing::Values(
        BadFrame{"NotJson", "cmd=1002", Kind::NotJson}, BadFrame{"Empty", "", Kind::NotJson},
        BadFrame{"TruncatedObject", R"({"cmd":1002,"data":"{}")", Kind::NotJson},
        BadFrame{"Array", R"([1002,"{}"])", Kind::NotObject}, BadFrame{"Number", "1002", Kind::NotObject},
        BadFrame{"CmdString", R"({"cmd":"1002","data":"{}"})", Kind::CmdNotInteger},
        BadFrame{"CmdDecimal", R"({"cmd":1002.0,"data":"{}"})", Kind::CmdNotInteger},
        BadFrame{"CmdBool", R"({"cmd":true,"data":"{}"})", Kind::CmdNotInteger},
        BadFrame{"CmdNull", R"({"cmd":null,"data":"{}"})", Kind::CmdNotInteger},
        BadFrame{"CmdTooBig", R"({"cmd":2147483648,"data":"{}"})", Kind::CmdNotInteger},
        BadFrame{"CmdTooSmall", R"({"cmd":-2147483649,"data":"{}"})", Kind::CmdNotInteger},
        BadFrame{"CmdHuge", R"({"cmd":18446744073709551615,"data":"{}"})", Kind::CmdNotInteger},
        BadFrame{"NoData", R"({"cmd":1002})", Kind::DataMissing},
        BadFrame{"DataNumber", R"({"cmd":1002,"data":5})", Kind::DataWrongType},
        BadFrame{"DataArray", R"({"cmd":1002,"data":[1]})", Kind::DataWrongType},
        BadFrame{"DataNull", R"({"cmd":1002,"data":null})", Kind::DataWrongType},
        BadFrame{"DataTextNotJson", R"({"cmd":1002,"data":"{seat:1}"})", Kind::NotJson},
        BadFrame{"DataTextArray", R"({"cmd":1002,"data":"[1,2]"})", Kind::NotObject},
        BadFrame{"DataTextEmpty", R"({"cmd":1002,"data":""})", Kind::NotJson},
        BadFrame{"TooLarge", R"({"cmd":1002,"data":")" + std::string(protocol::kMaxFrameBytes, 'x') + R"("})",
                 Kind::TooLarge},
        BadFrame{"FrameTooDeep", R"({"cmd":1002,"data":"{}","x":)" + Nested(protocol::kMaxJsonDepth) + "}",
                 Kind::TooDeep},
        BadFrame{"DataTooDeep", R"({"cmd":1002,"data":"{\"x\":)" + Nested(protocol::kMaxJsonDepth) + R"(}"})",
                 Kind::TooDeep}),
    [](const testing::TestParamInfo<BadFrame>& info) { return std::string(info.param.name); });

TEST(WsEnvelope, DepthCountsOnlyBracketsOutsideStrings) {
    // Brackets inside strings, and escaped quotes before them, are text.
    std::string text = R"({"cmd":1,"data":"{\"t\":\")" + std::string(200, '[') + R"(\\\"\"}"})";
    auto parsed = protocol::ParseEnvelope(text);
    ASSERT_TRUE(parsed);
    // 200 brackets plus the one escaped quote that belongs to the value; the quote after it ends
    // the inner string.
    EXPECT_EQ(parsed->payload["t"].get<std::string>().size(), 201u);
    // At the limit itself, nesting is fine.
    std::string deepest = R"({"cmd":1,"data":"{}","x":)" + Nested(protocol::kMaxJsonDepth - 1) + "}";
    // The outer object is one level and Nested adds kMaxJsonDepth - 1, which makes exactly the
    // limit. The unknown key "x" does not get the frame refused.
    EXPECT_TRUE(protocol::ParseEnvelope(deepest));
}

}  // namespace

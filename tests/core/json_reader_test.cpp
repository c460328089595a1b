/*
 * Holds the protocol's JSON reader to the behaviour of nlohmann's parser. Fixed lists cover valid
 * and invalid texts, and a seeded generator adds random documents that nlohmann writes and both
 * parsers read back. The body function in Net is tested as well, for what its errors reveal and
 * for how deep a reply may nest.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/NetCipher.h"
#include "core/protocol/JsonReader.h"

namespace {

constexpr int kDepth = 64;

// Reply bodies are read with the protocol's reader instead of nlohmann's parser, so it must agree
// with it on what a server may send: the same value (order included) for valid text and an error
// for invalid text.
TEST(JsonReaderTest, AgreesWithTheReferenceParserOnValidText) {
    // The numbers reach both ends of the 64-bit range (18446744073709551615 and
    // -9223372036854775808), go past it with 30 digits, and underflow with 1e-400. The raw
    // literals hand their backslashes to the parser, so "tab\there" tests an escape and not a tab
    // byte.
    const char* documents[] = {
        R"({"code":200,"msg":"ok"})",
        R"({"b":1,"a":2,"c":{"z":[1,2,{"y":null}],"x":true}})",
        R"(  [ 1 , -2 , 3.5 , -0 , 0 , 1e3 , 1E-2 , -1.5e+2 , 18446744073709551615 , -9223372036854775808 ] )",
        R"(["", "\"\\\/\b\f\n\r\t", "\u00e9\u4e2d", "\ud83d\ude00", "Olá, não há", "tab\there"])",
        R"({"dup":1,"other":2,"dup":3})",
        R"(123456789012345678901234567890)",
        R"(1e-400)",
        R"({})",
        R"([])",
        R"("just a string")",
        R"(true)",
        R"(null)",
        "{\"k\":\"\xe2\x82\xb9 12\"}",
    };
    for (const char* text : documents) {
        MessageDict ours = protocol::ReadJson(text, kDepth);
        MessageDict reference = MessageDict::parse(text);
        // Equality alone is too weak, because nlohmann compares numbers across kinds and 1000
        // equals 1000.0. The dump tells those apart at any depth, and type() also separates signed
        // from unsigned at the top level.
        EXPECT_EQ(ours, reference) << text;
        EXPECT_EQ(ours.dump(), reference.dump()) << text;
        EXPECT_EQ(ours.type(), reference.type()) << text;
    }
}

TEST(JsonReaderTest, RefusesWhatTheReferenceRefuses) {
    // The string cases include lone surrogates, both escaped and as the bytes ed a0 80, the
    // overlong form c0 af, and c3 without its continuation byte. 1e400 overflows a double and is
    // refused, while 1e-400 above is accepted.
    const std::string invalid[] = {
        "",
        " ",
        "{",
        "}",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a:1}",
        "[01]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[+1]",
        "tru",
        "nul",
        "\"unterminated",
        "\"bad \\x escape\"",
        "\"\\u12\"",
        "\"\\ud800\"",
        "\"\\udc00 x\"",
        "\"ctrl \x01 char\"",
        "\"\xff\xfe\"",
        "\"\xc3\x28\"",
        "\"\xed\xa0\x80\"",
        "\"\xc0\xaf\"",
        "[1] [2]",
        "{\"a\":1} x",
        "1e400",
        "[-]",
        "NaN",
        "[Infinity]",
    };
    for (const std::string& text : invalid) {
        EXPECT_THROW(protocol::ReadJson(text, kDepth), std::runtime_error) << text;
        EXPECT_THROW(MessageDict reference = MessageDict::parse(text), nlohmann::json::exception) << text;
    }
}

TEST(JsonReaderTest, BodyErrorsNameNoContentAndNestingIsBounded) {
    try {
        // The trailing comma makes the body invalid only after the token has been read, when a
        // careless message could quote it.
        Net::DecryptRespBodyIfNeeded(R"({"token":"abc123secret",})");
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).find("abc123secret"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not JSON"), std::string::npos) << e.what();
    }
    // 100,000 open brackets must end in an exception, not in an exhausted stack. The 20 arrays
    // below, 21 levels with the object, must still pass.
    const std::string hostile = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_THROW(Net::DecryptRespBodyIfNeeded(hostile), std::runtime_error);
    const std::string nested = "{\"a\":" + std::string(20, '[') + std::string(20, ']') + "}";
    EXPECT_NO_THROW(Net::DecryptRespBodyIfNeeded(nested));
}

// Random documents written by the reference writer come back identical.
MessageDict RandomValue(std::mt19937& rng, int depth) {
    // Beyond depth 3 the range stops at 5, which leaves only scalars and ends the recursion.
    // Containers therefore nest at most four deep, well inside kDepth.
    std::uniform_int_distribution<int> kind(0, depth > 3 ? 5 : 7);
    switch (kind(rng)) {
        case 0:
            return nullptr;
        case 1:
            return rng() % 2 == 0;
        case 2:
            // A 32-bit draw less 2^31 spans -2147483648 to 2147483647, so negative integers occur.
            return static_cast<int64_t>(rng()) - (1LL << 31);
        case 3:
            return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
        case 4:
            // One draw fills the high half and one the low half, giving values above the signed
            // 64-bit maximum too.
            return static_cast<uint64_t>(rng()) << 32 | rng();
        case 5: {
            std::string s;
            // Strings are built from whole UTF-8 characters, since dump() throws on invalid UTF-8.
            // The quote, backslash, newline and control character force escapes.
            const char* pieces[] = {"a", "é", "\"", "\\", "\n", "\x01", "中", "😀", " ", "/"};
            for (int i = rng() % 8; i > 0; --i) s += pieces[rng() % 10];
            return s;
        }
        case 6: {
            MessageDict a = MessageDict::array();
            for (int i = rng() % 5; i > 0; --i) a.push_back(RandomValue(rng, depth + 1));
            return a;
        }
        default: {
            MessageDict o = MessageDict::object();
            // Up to four entries share seven possible keys, so a repeated key overwrites its
            // earlier value and the object may end up smaller.
            for (int i = rng() % 5; i > 0; --i)
                o["k" + std::to_string(rng() % 7)] = RandomValue(rng, depth + 1);
            return o;
        }
    }
}

TEST(JsonReaderTest, RoundTripsRandomDocuments) {
    // The fixed seed repeats the same documents on each run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    for (int i = 0; i < 500; ++i) {
        MessageDict value = RandomValue(rng, 0);
        // Every third document is indented by 2 and the rest are compact, so whitespace between
        // tokens is covered too.
        std::string text = value.dump(i % 3 == 0 ? 2 : -1);
        EXPECT_EQ(protocol::ReadJson(text, kDepth), MessageDict::parse(text)) << text;
    }
}

}  // namespace

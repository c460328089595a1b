// The frame reader must read exactly what the JSON library reads, value for value and type for
// type, and refuse exactly what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "core/protocol/JsonReader.h"

namespace {

using Json = nlohmann::ordered_json;

// Same acceptance, same value, same types all the way down, same key order.
void ExpectReadsLikeTheLibrary(const std::string& text) {
    SCOPED_TRACE(text);
    Json expected = Json::parse(text, nullptr, false);
    if (expected.is_discarded()) {
        EXPECT_THROW(protocol::ReadJson(text, 1000), protocol::JsonSyntaxError);
        return;
    }
    Json actual;
    ASSERT_NO_THROW(actual = protocol::ReadJson(text, 1000));
    EXPECT_EQ(actual.dump(), expected.dump());
    // dump() hides the difference between 1 as unsigned and as signed; the walk does not.
    std::function<void(const Json&, const Json&)> sameTypes = [&](const Json& a, const Json& b) {
        ASSERT_EQ(a.type(), b.type()) << a.dump();
        if (a.is_structured())
            for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) sameTypes(*ia, *ib);
    };
    sameTypes(actual, expected);
}

TEST(JsonReader, ReadsLikeTheLibrary) {
    const std::string cases[] = {
        // values and numbers
        "{}",
        "[]",
        "0",
        "-0",
        "1",
        "-1",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "1.5",
        "-0.0",
        "1e3",
        "1E+3",
        "2.5e-3",
        "1e400",
        "-1e400",
        "1e-400",
        "123456789012345678901234567890",
        "0.1",
        "true",
        "false",
        "null",
        " \t\r\n{ \"a\" : [ 1 , 2 ] } \n",
        // refusals of the grammar
        "",
        " ",
        "01",
        "1.",
        ".5",
        "+1",
        "1e",
        "1e+",
        "-",
        "--1",
        "0x10",
        "NaN",
        "Infinity",
        "tru",
        "nul",
        "[1,]",
        "[,1]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a:1}",
        "{'a':1}",
        "[1 2]",
        "{}{}",
        "[",
        "]",
        "{\"a\":}",
        "\"abc",
        // strings
        R"("a\"b\\c\/d\b\f\n\r\t")",
        R"("\u0041\u00e9\u20ac\ud83d\ude00")",
        R"("\u0000")",
        R"("\ud83d")",
        R"("\ude00")",
        R"("\ud83d\u0041")",
        R"("\x41")",
        R"("\u12")",
        R"("\u12g4")",
        "\"tab\there\"",
        "\"line\nbreak\"",
        "\"caf\xC3\xA9\"",
        "\"\xE2\x82\xAC\"",
        "\"\xF0\x9F\x98\x80\"",
        "\"\xC0\xAF\"",
        "\"\xE0\x80\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xFF\"",
        "\"\xC3\"",
        "\"\x80\"",
        "\xEF\xBB\xBF{\"bom\":1}",
        // objects: order kept, duplicates keep their place and take the last value
        R"({"b":1,"a":2,"c":{"z":[],"y":{}}})",
        R"({"a":1,"b":2,"a":3})",
    };
    for (const std::string& text : cases) ExpectReadsLikeTheLibrary(text);
}

TEST(JsonReader, ANulByteIsNotTheEndOfTheText) {
    // The library would read {"cmd":1} here and ignore the rest.
    EXPECT_THROW(protocol::ReadJson(std::string("{\"cmd\":1}\0{\"cmd\":2}", 19), 10),
                 protocol::JsonSyntaxError);
}

TEST(JsonReader, ManyKeysAndDuplicatesBeyondTheLinearSearch) {
    std::string text = "{";
    for (int i = 0; i < 200; ++i) text += "\"k" + std::to_string(i % 150) + "\":" + std::to_string(i) + ",";
    text += "\"last\":true}";
    ExpectReadsLikeTheLibrary(text);
}

TEST(JsonReader, NestingIsBoundedWhileReading) {
    std::string deep = std::string(10, '[') + std::string(10, ']');
    EXPECT_NO_THROW(protocol::ReadJson(deep, 10));
    EXPECT_THROW(protocol::ReadJson(deep, 9), protocol::JsonTooDeepError);
    // Far deeper than any stack would take if the bound were not checked on the way down.
    std::string hostile = std::string(1 << 20, '[');
    EXPECT_THROW(protocol::ReadJson(hostile, 64), protocol::JsonTooDeepError);
}

}  // namespace

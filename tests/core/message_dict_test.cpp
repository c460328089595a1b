/*
 * Fixes how reply fields are read: leniently where servers vary, such as a number sent as text,
 * and with md::FieldError where no sensible value exists. AsInt and AsText convert a bare value,
 * and the named lookups add the field's name to the error. The last test covers taking a nested
 * object out of a reply with its key order intact.
 */
#include <gtest/gtest.h>

#include "core/MessageDictHelpers.h"
#include "core/NetRest.h"

namespace {

TEST(MessageDictTest, IntegersAreReadLeniently) {
    struct Case {
        const char* json;
        int64_t value;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. 9007199254740993 is 2^53 +
    // 1, which a detour through double would turn into 9007199254740992.
    const Case cases[] = {
        {"42", 42},       {"-7", -7},       {"2.5", 2},     {"3.5", 4},
        {"-2.5", -2},     {"2.4999", 2},    {"2.51", 3},    {"1e3", 1000},
        {"\"123\"", 123}, {"\"-15\"", -15}, {"\" 8 \"", 8}, {"9007199254740993", 9007199254740993},
    };
    for (const Case& c : cases) EXPECT_EQ(md::AsInt(MessageDict::parse(c.json)), c.value) << c.json;
}

TEST(MessageDictTest, NonIntegersAreFieldErrors) {
    // A fraction is rounded when it arrives as a number but refused as text, as "1.5" shows.
    // 18446744073709551615 is valid JSON yet too large for int64_t.
    for (const char* json : {"\"12a\"", "\"\"", "\"1.5\"", "true", "null", "[]", "{}", "\"-\"",
                             "18446744073709551615", "1e300", "\"99999999999999999999\""})
        EXPECT_THROW(md::AsInt(MessageDict::parse(json)), md::FieldError) << json;
}

TEST(MessageDictTest, TextFormOfEveryKind) {
    struct Case {
        const char* json;
        const char* text;
    };
    // Text comes back without its quotes and null as empty, while arrays and objects become
    // compact JSON in their original key order.
    const Case cases[] = {{"\"abc\"", "abc"},
                          {"12", "12"},
                          {"12.5", "12.5"},
                          {"true", "true"},
                          {"null", ""},
                          {"[1,\"a\"]", "[1,\"a\"]"},
                          {"{\"b\":1,\"a\":2}", "{\"b\":1,\"a\":2}"}};
    for (const Case& c : cases) EXPECT_EQ(md::AsText(MessageDict::parse(c.json)), c.text) << c.json;
}

TEST(MessageDictTest, TypedLookupsNameTheFieldThatIsMissingOrMistyped) {
    // The code is sent as text and the flag as 1 on purpose, since Int and Bool must accept both.
    // A null field counts as absent for IntOr, which then returns the fallback.
    MessageDict reply = MessageDict::parse(
        R"({"code":"200","msg":"ok","entry":{"balance":12.5},"queryset":[1,2],"n":null,"flag":1})");
    EXPECT_EQ(md::Int(reply, "code"), 200);
    EXPECT_EQ(md::Text(reply, "msg"), "ok");
    EXPECT_DOUBLE_EQ(md::Decimal(md::Object(reply, "entry"), "balance"), 12.5);
    EXPECT_EQ(md::Array(reply, "queryset").size(), 2u);
    EXPECT_TRUE(md::Bool(reply, "flag"));
    EXPECT_EQ(md::IntOr(reply, "absent", 7), 7);
    EXPECT_EQ(md::IntOr(reply, "n", 7), 7);
    EXPECT_EQ(md::TextOr(reply, "absent", "-"), "-");

    // Only FieldError is caught here, so an exception of another type escapes and fails the test.
    // "no error" stands for a call that returned normally.
    auto messageOf = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const md::FieldError& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(messageOf([&] { md::Int(reply, "page"); }), "field \"page\" is missing");
    EXPECT_EQ(messageOf([&] { md::Object(reply, "msg"); }), "field \"msg\" is a text, not an object");
    EXPECT_EQ(messageOf([&] { md::Array(reply, "entry"); }), "field \"entry\" is an object, not an array");
    EXPECT_EQ(messageOf([&] { md::Int(reply, "msg"); }), "field \"msg\" is not a whole number");
    // The container itself is an array here, so no field can be looked up. An error is required,
    // but its wording is left open.
    EXPECT_NE(messageOf([&] { md::Int(MessageDict::parse("[1]"), "code"); }), "no error");
}

TEST(MessageDictTest, DictionaryFromJObjectKeepsOrderAndRefusesNonObjects) {
    MessageDict reply = MessageDict::parse(R"({"user_info":{"z":1,"a":2},"list":[]})");
    MessageDict user = Net::DictionaryFromJObject(reply["user_info"]);
    // The keys are not in alphabetical order, so a sorting container would give a before z and
    // fail.
    EXPECT_EQ(user.dump(), "{\"z\":1,\"a\":2}");
    EXPECT_THROW(Net::DictionaryFromJObject(reply["list"]), md::FieldError);
}

}  // namespace

/*
 * Turns values of a decoded JSON message into integers, decimals, booleans and text, and throws
 * FieldError naming the field when a value does not fit. The work is layered: a look-up by key
 * goes through Field, which settles that the key exists, then passes the value to a converter or a
 * kind test. The error texts start with the field, so that Within can prefix them and ReadOrDrop
 * can log them. Nothing here keeps state, and returned references point into the caller's
 * dictionary, so they last only as long as it does.
 */
#include "core/MessageDictHelpers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/Utils.h"

namespace md {

namespace {

// Never returns, so a converter can end in a call to it with no return value after it.
[[noreturn]] void Fail(std::string_view what, const std::string& problem) {
    throw FieldError("field \"" + std::string(what) + "\" " + problem);
}

const char* KindOf(const MessageDict& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a text";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        default:
            return "a number";
    }
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t RoundHalfEven(double d, std::string_view what) {
    if (!std::isfinite(d)) Fail(what, "is not a finite number");
    double r = std::nearbyint(d);  // the default rounding mode: to nearest, ties to even
    // Tested before the cast, because converting an out-of-range double is undefined. The bounds
    // differ because -2^63 fits int64_t while 2^63 does not.
    if (r < -9.2233720368547758e18 || r >= 9.2233720368547758e18) Fail(what, "is out of the integer range");
    return static_cast<int64_t>(r);
}

}  // namespace

int64_t AsInt(const MessageDict& v, std::string_view what) {
    if (v.is_number_integer()) {
        // The library counts unsigned values as integers too, and one above the signed maximum
        // would come out of get<int64_t> negative.
        if (v.is_number_unsigned() &&
            v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            Fail(what, "is out of the integer range");
        return v.get<int64_t>();
    }
    if (v.is_number_float()) return RoundHalfEven(v.get<double>(), what);
    if (v.is_string()) {
        std::string_view s = Utils::Trim(v.get_ref<const std::string&>(), " \t");
        // One sign at most is set aside, so "-12" passes while "+-5", "1.5" and a blank text are
        // refused.
        std::string_view digits = !s.empty() && (s[0] == '-' || s[0] == '+') ? s.substr(1) : s;
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
            Fail(what, "is not a whole number");
        // from_chars takes a leading minus but not a leading plus.
        if (s[0] == '+') s.remove_prefix(1);
        int64_t out = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // Only digits are left by now, so what fails here is a number too large for int64_t.
        if (ec != std::errc() || end != s.data() + s.size()) Fail(what, "is out of the integer range");
        return out;
    }
    Fail(what, std::string("is ") + KindOf(v) + ", not a whole number");
}

double AsDecimal(const MessageDict& v, std::string_view what) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        std::string_view s = Utils::Trim(v.get_ref<const std::string&>(), " \t");
        if (!s.empty() && s[0] == '+') s.remove_prefix(1);
        double out = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // from_chars also reads "inf" and "nan", which isfinite refuses; the end test refuses
        // trailing text, as in "1.5x".
        if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(out))
            Fail(what, "is not a number");
        return out;
    }
    Fail(what, std::string("is ") + KindOf(v) + ", not a number");
}

bool AsBool(const MessageDict& v, std::string_view what) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) {
        int64_t i = AsInt(v, what);
        // Other integers fall through to Fail, so 2 is an error rather than true.
        if (i == 0 || i == 1) return i == 1;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "true" || s == "True" || s == "1") return true;
        if (s == "false" || s == "False" || s == "0") return false;
    }
    Fail(what, std::string("is ") + KindOf(v) + ", not true or false");
}

std::string AsText(const MessageDict& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "";
    // dump would put a text in quotes and write null as a word, so both are handled before it.
    return v.dump();
}

bool Has(const MessageDict& dict, std::string_view key) {
    return dict.is_object() && dict.find(key) != dict.end();
}

// A key present with null passes; the converter then decides, so Int throws on it and Text gives
// an empty string.
const MessageDict& Field(const MessageDict& dict, std::string_view key) {
    if (!dict.is_object())
        throw FieldError("looking up \"" + std::string(key) + "\" in " + KindOf(dict) + ", not an object");
    auto it = dict.find(key);
    if (it == dict.end()) Fail(key, "is missing");
    return *it;
}

int64_t Int(const MessageDict& dict, std::string_view key) {
    return AsInt(Field(dict, key), key);
}
double Decimal(const MessageDict& dict, std::string_view key) {
    return AsDecimal(Field(dict, key), key);
}
bool Bool(const MessageDict& dict, std::string_view key) {
    return AsBool(Field(dict, key), key);
}
std::string Text(const MessageDict& dict, std::string_view key) {
    return AsText(Field(dict, key));
}

const MessageDict& Object(const MessageDict& dict, std::string_view key) {
    const MessageDict& v = Field(dict, key);
    if (!v.is_object()) Fail(key, std::string("is ") + KindOf(v) + ", not an object");
    return v;
}

const MessageDict& Array(const MessageDict& dict, std::string_view key) {
    const MessageDict& v = Field(dict, key);
    if (!v.is_array()) Fail(key, std::string("is ") + KindOf(v) + ", not an array");
    return v;
}

int64_t IntOr(const MessageDict& dict, std::string_view key, int64_t fallback) {
    // Has must come first: for an absent key find returns the end iterator, which must not be
    // dereferenced.
    if (!Has(dict, key) || dict.find(key)->is_null()) return fallback;
    return Int(dict, key);
}

std::string TextOr(const MessageDict& dict, std::string_view key, const std::string& fallback) {
    if (!Has(dict, key) || dict.find(key)->is_null()) return fallback;
    return Text(dict, key);
}

std::string ScalarText(const MessageDict& dict, std::string_view key) {
    const MessageDict& value = Field(dict, key);
    if (value.is_null() || value.is_object() || value.is_array())
        throw FieldError("field \"" + std::string(key) + "\" is not a text or a number");
    return AsText(value);
}

const MessageDict& ObjectField(const MessageDict& dict, std::string_view key) {
    return Object(dict, key);
}

}  // namespace md
